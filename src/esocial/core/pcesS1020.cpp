// S-1020 event: one tax and work location - its FPAS code, third-party proceedings and partial
// contractor written, and read from INI text.

#include "esocial/core/pcesS1020.h"

#include "esocial/core/pcesLeitorIni.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace {

bool SoDigitos(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

const TIdePeriodo* TevtTabLotacao::NovaValidadeInformada() const {
  return infoLotacao.novaValidadeInst() ? &infoLotacao.novaValidade() : nullptr;
}

void TevtTabLotacao::GerarIdentificacao() {
  const auto& ide = infoLotacao.ideLotacao;
  GerarIdeCodigo("ideLotacao", "codLotacao", 1, 30, ide.codLotacao, ide.iniValid, ide.fimValid);
}

void TevtTabLotacao::GerarDados() {
  // Required in inclusion and alteration: asking for it creates it.
  const TDadosLotacao& dados = infoLotacao.dadosLotacao();
  // Kinds 02 to 09 stand for a registered place or contractor; a kind that is no number
  // cannot be decided and fails the event.
  const int tipo = platform::StrToInt(dados.tpLotacao);

  Grupo("dadosLotacao");
  Campo(tcStr, "tpLotacao", 2, 2, 1, dados.tpLotacao);
  if (tipo >= 2 && tipo <= 9)
    Campo(tcStr, "tpInsc", 1, 1, 0, tpTpInscToStr(dados.tpInsc));
  Campo(tcStr, "nrInsc", 1, 15, 0, dados.nrInsc);
  GerarFPasLotacao(dados.fPasLotacao);
  if (!dados.infoEmprParcial.NrInscContrat.empty())
    GerarInfoEmprParcial(dados.infoEmprParcial);
  Grupo("/dadosLotacao");
}

void TevtTabLotacao::GerarFPasLotacao(const TFPasLotacao& fpas) {
  Grupo("fpasLotacao");
  Campo(tcStr, "fpas", 1, 3, 1, fpas.Fpas);
  Campo(tcStr, "codTercs", 1, 4, 1, fpas.codTercs);
  Campo(tcStr, "codTercsSusp", 1, 4, 0, fpas.codTercsSusp);
  if (fpas.infoProcJudTerceirosInst() && !fpas.infoProcJudTerceiros().procJudTerceiro.empty())
    GerarInfoProcJudTerceiros(fpas.infoProcJudTerceiros().procJudTerceiro);
  Grupo("/fpasLotacao");
}

void TevtTabLotacao::GerarInfoProcJudTerceiros(const TProcJudTerceiroCollection& lista) {
  Grupo("infoProcJudTerceiros");
  for (const TProcJudTerceiroCollectionItem& proc : lista) {
    Grupo("procJudTerceiro");
    Campo(tcStr, "codTerc", 1, 4, 1, proc.codTerc);
    Campo(tcStr, "nrProcJud", 1, 20, 1, proc.nrProcJud());
    GerarCodSusp(proc.codSusp);
    Grupo("/procJudTerceiro");
  }
  AlertaLimiteLista(lista.Count(), 99, "infoProcJudTerceiros",
                    "Lista de Processos Judic. Terceiros");
  Grupo("/infoProcJudTerceiros");
}

// The code is a number of up to 14 digits, more than an integer field holds: its digits are
// written as given, without leading zeros. Text that is no number is written as it stands,
// with an alert, so that nothing silently becomes 0.
void TevtTabLotacao::GerarCodSusp(const std::string& codSusp) {
  const std::string valor = platform::Trim(codSusp);
  if (valor.empty())
    return;
  if (!SoDigitos(valor)) {
    Gerador().wAlerta("", "codSusp", "", "Conteúdo inválido [" + valor + "]");
    Campo(tcStr, "codSusp", 1, 14, 1, valor);
    return;
  }
  const std::size_t primeiro = valor.find_first_not_of('0');
  Campo(tcStr, "codSusp", 1, 14, 1,
        primeiro == std::string::npos ? std::string("0") : valor.substr(primeiro));
}

void TevtTabLotacao::GerarInfoEmprParcial(const TInfoEmprParcial& info) {
  Grupo("infoEmprParcial");
  Campo(tcStr, "tpInscContrat", 1, 1, 1, TptpInscContratanteToStr(info.tpInscContrat));
  Campo(tcStr, "nrInscContrat", 1, 14, 1, info.NrInscContrat);
  Campo(tcStr, "tpInscProp", 1, 1, 1, TpTpInscPropToStr(info.tpInscProp));
  Campo(tcStr, "nrInscProp", 1, 14, 1, info.nrInscProp);
  Grupo("/infoEmprParcial");
}

void TevtTabLotacao::LerIdentificacao(const TLeitorIniEvento& Ini) {
  auto& ide = infoLotacao.ideLotacao;
  LerIdeCodigo(Ini, "ideLotacao", "codLotacao", ide.codLotacao, ide.iniValid, ide.fimValid);
}

namespace {

void LerFPasLotacao(const TLeitorIniEvento& ini, TFPasLotacao& fpas) {
  const std::string s = "fpasLotacao";
  fpas.Fpas = ini.Texto(s, "fpas");
  fpas.codTercs = ini.Texto(s, "codTercs");
  fpas.codTercsSusp = ini.Texto(s, "codTercsSusp");
  ini.Lista("procJudTerceiro", 2, "codTerc", [&](const std::string& secao, const std::string& cod) {
    TProcJudTerceiroCollectionItem& proc = fpas.infoProcJudTerceiros().procJudTerceiro.Add();
    proc.codTerc = cod;
    proc.nrProcJud() = ini.Texto(secao, "nrProcJud");
    proc.codSusp = ini.Texto(secao, "codSusp");
  });
}

void LerInfoEmprParcial(const TLeitorIniEvento& ini, TInfoEmprParcial& info) {
  const std::string s = "infoEmprParcial";
  if (!ini.Presente(s, "tpInscContrat"))
    return;
  info.tpInscContrat = ini.Codigo(s, "tpInscContrat", "1", StrToTptpInscContratante);
  info.NrInscContrat = ini.Texto(s, "nrInscContrat");
  info.tpInscProp = ini.Codigo(s, "tpInscProp", "1", StrToTpTpInscProp);
  info.nrInscProp = ini.Texto(s, "nrInscProp");
}

} // namespace

void TevtTabLotacao::LerDados(const TLeitorIniEvento& Ini) {
  const std::string s = "dadosLotacao";
  TDadosLotacao& d = infoLotacao.dadosLotacao();
  d.tpLotacao = Ini.Texto(s, "tpLotacao");
  d.tpInsc = Ini.Codigo(s, "tpInsc", "1", StrTotpTpInsc);
  d.nrInsc = Ini.Texto(s, "nrInsc");
  LerFPasLotacao(Ini, d.fPasLotacao);
  LerInfoEmprParcial(Ini, d.infoEmprParcial);
}
