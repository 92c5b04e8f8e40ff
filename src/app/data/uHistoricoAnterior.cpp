// The history rows an earlier version wrote: without the key of their event, and a 13th
// salary's statement under the month the clerk had to type. The event as sent says what it
// was: where it is kept, the row takes its key and its period from it, once per company, so
// that every look-up reads the row as the event it records.

#include "app/common/eFuncoeseSocial.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "app/data/uDMeSocial.h"
#include "app/data/uTiposEvento.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;
using platform::DbfRecord;
using platform::DbfTable;

namespace {

// VNHISTCH's row under this code (never a history row's) says the company's rows were read.
constexpr int kCodigoRevisto = 0;
constexpr const char* kRevisto = "historico anterior revisto";

std::string Texto(const DbfRecord& r, const char* campo) {
  return platform::Trim(r.GetText(campo));
}

// The events kept in each batch folder, by the digits of their identifier: the component
// names each "<digits>-S-nnnn-<n>.xml" (with "-2"... when filed beside a namesake).
class TEventosGuardados {
public:
  explicit TEventosGuardados(std::string pasta) : FPasta(std::move(pasta)) {}

  // The event with identifier `id` as it went in the batch of `protocolo`; none when it is not
  // kept there (or a link holds its place: it is never followed).
  std::optional<std::string> Evento(const std::string& protocolo, const std::string& id) {
    const std::string digitos = platform::OnlyDigits(id);
    if (protocolo.empty() || digitos.empty())
      return std::nullopt;
    const std::map<std::string, fs::path>& arquivos = Arquivos(PastaDoLote(protocolo));
    const auto it = arquivos.find(digitos);
    if (it == arquivos.end())
      return std::nullopt;
    std::optional<std::string> xml = platform::ReadFileNoFollow(it->second.string());
    // The file is the event only when it says that identifier.
    if (xml && xml->find("Id=\"" + id + "\"") == std::string::npos)
      xml.reset();
    return xml;
  }

private:
  const std::map<std::string, fs::path>& Arquivos(const std::string& lote) {
    const auto [it, novo] = FLotes.try_emplace(lote);
    if (!novo)
      return it->second;
    std::error_code ec;
    const fs::path pasta = fs::path(FPasta) / lote;
    if (fs::is_symlink(fs::symlink_status(pasta, ec)) || !fs::is_directory(pasta, ec))
      return it->second;
    for (const auto& e : fs::directory_iterator(pasta, ec)) {
      const std::string nome = e.path().filename().string();
      const std::size_t traco = nome.find("-S-");
      if (traco == std::string::npos || e.path().extension() != ".xml" ||
          !fs::is_regular_file(e.symlink_status(ec)))
        continue;
      it->second.try_emplace(nome.substr(0, traco), e.path());
    }
    return it->second;
  }

  std::string FPasta;
  std::map<std::string, std::map<std::string, fs::path>> FLotes;
};

// The receipt an exclusion (S-3000) names.
std::string ReciboExcluido(const std::string& xml) {
  const std::size_t abre = xml.find("<nrRecEvt>");
  const std::size_t fecha = xml.find("</nrRecEvt>", abre);
  if (abre == std::string::npos || fecha == std::string::npos)
    return "";
  const std::size_t inicio = abre + std::string_view("<nrRecEvt>").size();
  return platform::Trim(xml.substr(inicio, fecha - inicio));
}

// The statement and payments rows, whose period the earlier version may have misread.
const char* TabelaDaFolha(int tipoReg) {
  switch (tipoReg) {
  case 52:
  case 65:
    return "ES1200";
  case 53:
  case 66:
    return "ES1210";
  default:
    return nullptr;
  }
}

} // namespace

TRevisaoAnterior TDMeSocial::RevisaHistoricoAnterior(const std::string& pastaLotes) {
  TRevisaoAnterior feito;
  if (!ChaveDaLinha(kCodigoRevisto).empty())
    return feito;
  NovaLeitura();
  DbfTable& hist = Tabela("ES_HIST");
  hist.Refresh();
  std::vector<DbfRecord> linhas;
  std::set<int> codigos;
  // One pass over the file; the keys were read whole by the look-up above.
  hist.Scan([&](const DbfRecord& r) {
    const int codReg = static_cast<int>(r.GetInteger("COD_REG"));
    if (EstaEmBranco(r.GetText("NR_RECIBO")) ||
        !TipoEvento(static_cast<int>(r.GetInteger("TIPO_REG"))) || FChaves.count(codReg))
      return;
    codigos.insert(codReg);
    linhas.push_back(r);
  });
  const std::map<int, std::string> ids = Historico().IdsDosCodigos(codigos);
  TEventosGuardados guardados(pastaLotes);
  // An exclusion takes the key and period of the event it excludes: those are read first.
  for (const bool exclusoes : {false, true})
    for (DbfRecord& r : linhas) {
      if ((r.GetInteger("OPCAO") == 3) != exclusoes)
        continue;
      const auto id = ids.find(static_cast<int>(r.GetInteger("COD_REG")));
      const std::optional<std::string> xml =
          id == ids.end() ? std::nullopt : guardados.Evento(Texto(r, "PROTOCOLO"), id->second);
      if (xml && RevisaLinhaAnterior(r, *xml, feito))
        continue;
      if (auto duvida = DuvidaDaLinha(r))
        feito.duvidosas.push_back(std::move(*duvida));
    }
  GuardaChave(kCodigoRevisto, kRevisto);
  return feito;
}

// The row takes its event's key and period; false when the event does not say them (an
// exclusion whose excluded row is not in the history).
bool TDMeSocial::RevisaLinhaAnterior(DbfRecord& historico, const std::string& xml,
                                     TRevisaoAnterior& feito) {
  const int codReg = static_cast<int>(historico.GetInteger("COD_REG"));
  std::string chave, periodo;
  if (historico.GetInteger("OPCAO") == 3) {
    const std::optional<DbfRecord> excluido = LinhaDoRecibo(ReciboExcluido(xml));
    if (!excluido)
      return false;
    chave = ChaveDaLinha(static_cast<int>(excluido->GetInteger("COD_REG")));
    periodo = ChaveDoPeriodo(Texto(*excluido, "PERAPUR"));
  } else {
    chave = ChaveDoEnviado(static_cast<int>(historico.GetInteger("TIPO_REG")), xml);
    periodo = PeriodoDoEnviado(xml);
  }
  if (!chave.empty()) {
    GuardaChave(codReg, chave);
    ++feito.chaves;
  }
  if (!periodo.empty() && ChaveDoPeriodo(Texto(historico, "PERAPUR")) != periodo) {
    CorrigePeriodo(historico, periodo);
    ++feito.periodos;
  }
  return true;
}

// In place, as an answer is recorded, so that the history's keys in memory learn it; the web
// copy of the row is offered to the export again.
void TDMeSocial::CorrigePeriodo(DbfRecord& historico, const std::string& periodo) {
  DbfTable& hist = Tabela("ES_HIST");
  TIndiceHistorico& indice = Historico();
  const DbfRecord antes = hist.Read(historico.recno());
  if (antes.GetInteger("COD_REG") != historico.GetInteger("COD_REG"))
    return;
  historico = antes;
  historico.SetText("PERAPUR", periodo);
  if (historico.layout().FieldIndex("ST_WEB"))
    historico.SetText("ST_WEB", "");
  hist.Update(historico);
  indice.Atualizada(antes, historico);
}

// A statement or payments row under a month for which the payroll has no row of its worker,
// while it has one of that year's 13th salary: the event, not kept, may have been that.
std::optional<std::string> TDMeSocial::DuvidaDaLinha(const DbfRecord& historico) {
  const char* tabela = TabelaDaFolha(static_cast<int>(historico.GetInteger("TIPO_REG")));
  const std::string mes = ChaveDoPeriodo(Texto(historico, "PERAPUR"));
  if (!tabela || mes.size() != 7 || historico.GetInteger("OPCAO") == 3)
    return std::nullopt;
  const std::string ano = mes.substr(0, 4);
  bool doAno = false;
  for (const DbfRecord& r : LinhasPorChave(tabela, "", "CODTRAB", Texto(historico, "REGISTRO"))) {
    const std::string periodo = ChaveDoPeriodo(Texto(r, "PERAPUR"));
    if (periodo == mes)
      return std::nullopt;
    doAno = doAno || periodo == ano;
  }
  if (!doAno)
    return std::nullopt;
  return Texto(historico, "EVENTO") + " do trabalhador " + Texto(historico, "REGISTRO") +
         " gravado no histórico (código " + Texto(historico, "COD_REG") + ", recibo " +
         Texto(historico, "NR_RECIBO") + ") em " + mes +
         ", mês sem folha desse trabalhador: pode ser o 13º salário de " + ano +
         ", e o evento enviado não está guardado para conferir. Confira no portal do eSocial "
         "antes de enviar a folha de " +
         ano + " desse trabalhador.";
}

std::vector<std::string> TDMeSocial::DuvidasDoAno(const std::string& sCpf,
                                                  const std::string& sAno) {
  std::set<std::pair<int, std::string>> codigos;
  for (const DbfRecord& r : LinhasPorChave("ES1200", "", "CPF", platform::Trim(sCpf)))
    codigos.emplace(platform::Trim(Texto(r, "TP_TRAB")) == "F" ? 52 : 65,
                    platform::Trim(Texto(r, "CODTRAB")));
  std::vector<std::string> duvidas;
  for (const auto& [tipo, codigo] : codigos)
    for (const DbfRecord& h : Historico().LinhasDoRegistro(codigo)) {
      if (static_cast<int>(h.GetInteger("TIPO_REG")) != tipo ||
          EstaEmBranco(Texto(h, "NR_RECIBO")) ||
          !ChaveDoPeriodo(Texto(h, "PERAPUR")).starts_with(sAno + "-") ||
          !ChaveDaLinha(static_cast<int>(h.GetInteger("COD_REG"))).empty())
        continue;
      if (std::optional<std::string> duvida = DuvidaDaLinha(h))
        duvidas.push_back(std::move(*duvida));
    }
  return duvidas;
}
