// Answers that end a wait the service cannot end: a batch refused whole is recorded on its
// rows, and what the operator releases (a protocol the service does not answer about, a kept
// batch of unknown outcome) is recorded as released, so that its records may go again.

#include "app/data/uDMeSocial.h"

#include "app/common/eFuncoeseSocial.h"
#include "platform/AppPath.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <map>
#include <set>

using platform::DbfRecord;
using platform::DbfTable;

namespace {

std::string Campo(const DbfRecord& r, std::string_view campo) {
  return platform::Trim(r.GetText(campo));
}

bool SemResposta(const DbfRecord& r) {
  return EstaEmBranco(r.GetText("COD_RET")) && EstaEmBranco(r.GetText("NR_RECIBO"));
}

} // namespace

int TDMeSocial::GravaRetornoDoProtocolo(const std::string& sProtocolo, const std::string& sCodRet,
                                        const std::string& sDescricao) {
  NovaLeitura();
  std::vector<DbfRecord> linhas = adsq_Consulta_Protocolo_Auxiliar(sProtocolo).rows();
  int gravadas = 0;
  for (DbfRecord& r : linhas)
    if (SemResposta(r)) {
      GravaRetorno(r, sCodRet, "", sDescricao);
      ++gravadas;
    }
  return gravadas;
}

// Each identifier goes beside its row before the row: a release stopped between the two finds
// the identifier's code free and gives it its row; one stopped after both finds the row and
// adds none. The kept file goes last, so until then the records stay held.
void TDMeSocial::LiberaLoteGuardado(const TLoteGuardado& lote, const std::string& sDescricao) {
  if (lote.outraEmpresa)
    return;
  if (lote.arquivo == PastaLotesPendentes())
    throw std::runtime_error("A pasta " + lote.arquivo +
                             " não é uma pasta comum (um link ou um arquivo): o programa não a "
                             "apaga. Remova-a e envie de novo.");
  if (!lote.defeito.empty() || lote.linhas.empty()) {
    RemoveLote(lote.arquivo);
    return;
  }
  NovaLeitura();
  DbfTable& hist = Tabela("ES_HIST");
  DbfTable& ids = TabelaIds();
  DbfTable::AppendLock trava(hist);
  hist.Refresh();
  ids.Refresh();
  TIndiceHistorico& indice = Historico();
  // A line kept without identifier (older files) is known by its record among the released
  // rows, which have no protocol; those are read only when such a line is there.
  std::set<std::string> liberados;
  const auto chave = [](const std::string& evento, const std::string& tipoReg,
                        const std::string& registro, const std::string& perapur) {
    return platform::Trim(evento) + "|" + tipoReg + "|" + platform::Trim(registro) + "|" +
           platform::Trim(perapur);
  };
  if (std::any_of(lote.linhas.begin(), lote.linhas.end(),
                  [](const TvtEnvio& l) { return platform::Trim(l.NR_ID).empty(); })) {
    const platform::DbfRowSet semProtocolo = adsq_Consulta_Protocolo_Auxiliar("");
    for (const DbfRecord& r : semProtocolo.rows())
      if (Campo(r, "COD_RET") == kCodigoLiberado)
        liberados.insert(chave(Campo(r, "EVENTO"), Campo(r, "TIPO_REG"), Campo(r, "REGISTRO"),
                               Campo(r, "PERAPUR")));
  }

  int proximo = ProximoCodReg();
  for (const TvtEnvio& l : lote.linhas) {
    const std::string id = platform::Trim(l.NR_ID);
    int codReg = 0;
    if (!id.empty()) {
      const std::set<int> codigos = indice.CodigosDoId(id);
      if (!codigos.empty()) {
        if (!indice.LinhasDosCodigos(codigos).empty())
          continue;
        codReg = *codigos.rbegin();
      }
    } else if (liberados.count(
                   chave(l.EVENTO, std::to_string(l.TIPO_REG), l.REGISTRO, l.PERAPUR))) {
      continue;
    }
    if (codReg == 0) {
      codReg = proximo++;
      if (!id.empty()) {
        DbfRecord r = ids.NewRecord();
        r.SetInteger("COD_REG", codReg);
        r.SetText("NR_ID", id);
        ids.Append(r);
        indice.Anexada(ids, r);
      }
    }
    DbfRecord r = LinhaDoHistorico(hist, codReg, l);
    if (!platform::IsZeroDate(lote.envio)) {
      r.SetDate("DATA", platform::DateOf(lote.envio));
      r.SetText("HORA", platform::FormatDateTime("hh:nn:ss", lote.envio));
    }
    r.SetText("COD_RET", kCodigoLiberado);
    r.SetText("DESCRICAO", sDescricao);
    hist.Append(r);
    indice.Anexada(hist, r);
  }
  RemoveLote(lote.arquivo);
}

namespace {

bool MesmoProtocolo(const DbfRecord& r, const std::string& protocolo) {
  return Campo(r, "PROTOCOLO") == platform::Trim(protocolo);
}

} // namespace

void TDMeSocial::MarcaReenvio(const std::string& sProtocolo) {
  const std::string caminho =
      platform::IncludeTrailingPathDelimiter(FDiretorioEmpresa) + kTabelaReenvios;
  DbfTable::AppendLock trava(Tabela("ES_HIST"));
  if (!DbfTable::FindFile(caminho + ".dbf"))
    FTabelas[caminho] =
        DbfTable::Create(caminho + ".dbf", {{"PROTOCOLO", platform::DbfType::Character, 35, 0}},
                         platform::DbfFlavor::DBase3);
  DbfTable& tabela = Tabela(kTabelaReenvios);
  tabela.Refresh();
  bool marcado = false;
  tabela.Scan([&](const DbfRecord& r) { marcado = marcado || MesmoProtocolo(r, sProtocolo); });
  if (marcado)
    return;
  DbfRecord r = tabela.NewRecord();
  r.SetText("PROTOCOLO", sProtocolo);
  tabela.Append(r);
}

bool TDMeSocial::ProtocoloDeReenvio(const std::string& sProtocolo) {
  const std::string caminho =
      platform::IncludeTrailingPathDelimiter(FDiretorioEmpresa) + kTabelaReenvios;
  if (!DbfTable::FindFile(caminho + ".dbf"))
    return false;
  DbfTable& tabela = Tabela(kTabelaReenvios);
  tabela.Refresh();
  bool marcado = false;
  tabela.Scan([&](const DbfRecord& r) { marcado = marcado || MesmoProtocolo(r, sProtocolo); });
  return marcado;
}
