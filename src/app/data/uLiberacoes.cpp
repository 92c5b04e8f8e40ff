// Answers that end a wait the service cannot end: a batch refused whole is recorded on its
// rows; what the operator releases (a protocol the service does not answer about, a kept batch
// of unknown outcome) is recorded as released, so that its records may go again; and what the
// operator found on the eSocial portal is recorded with the receipt the portal shows, so that
// its records count as sent.

#include "app/data/uDMeSocial.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/common/uFormaRecibo.h"
#include "platform/AppPath.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string_view>

using platform::DbfRecord;
using platform::DbfTable;

namespace {

std::string Campo(const DbfRecord& r, std::string_view campo) {
  return platform::Trim(r.GetText(campo));
}

// Each of the program's codes, as written now and as the previous version wrote it.
struct TGrafia {
  const char* escrito;
  const char* codigo;
};
constexpr TGrafia kGrafias[] = {
    {TDMeSocial::kCodigoLiberado, TDMeSocial::kCodigoLiberado},
    {"LIBERADO", TDMeSocial::kCodigoLiberado},
    {TDMeSocial::kCodigoConfirmado, TDMeSocial::kCodigoConfirmado},
    {TDMeSocial::kCodigoIdTomado, TDMeSocial::kCodigoIdTomado},
    {TDMeSocial::kCodigoAguardaOperador, TDMeSocial::kCodigoAguardaOperador},
};

} // namespace

const char* TDMeSocial::CodigoDoPrograma(const std::string& codRet, std::size_t largura) {
  const std::string valor = platform::Trim(codRet);
  if (valor.empty())
    return nullptr;
  for (const TGrafia& g : kGrafias)
    if (valor == std::string(g.escrito).substr(0, largura))
      return g.codigo;
  return nullptr;
}

const char* TDMeSocial::CodigoDoPrograma(const DbfRecord& historico) {
  const platform::DbfLayout& layout = historico.layout();
  return CodigoDoPrograma(historico.GetText("COD_RET"),
                          layout.fields().at(layout.RequireField("COD_RET")).length);
}

bool TDMeSocial::TemCodigoDoPrograma(const DbfRecord& historico, const char* codigo) {
  const char* lido = CodigoDoPrograma(historico);
  return lido && std::string_view(lido) == codigo;
}

bool TDMeSocial::SemResposta(const DbfRecord& r) {
  return (EstaEmBranco(r.GetText("COD_RET")) && EstaEmBranco(r.GetText("NR_RECIBO"))) ||
         TemCodigoDoPrograma(r, kCodigoAguardaOperador);
}

std::string TDMeSocial::DefeitoDoReciboInformado(const std::string& recibo) {
  if (const std::string defeito = DefeitoDaChave("NR_RECIBO", recibo); !defeito.empty())
    return defeito;
  // The portal shows the batch's protocol beside the receipts: named, the mistake is plain.
  if (TemFormaDeProtocolo(recibo))
    return std::string("é um protocolo, não um recibo (um recibo tem ") + kExemploFormaRecibo + ")";
  if (!TemFormaDeRecibo(recibo))
    return std::string("não tem a forma de um recibo do eSocial (") + kExemploFormaRecibo + ")";
  NovaLeitura();
  const std::vector<DbfRecord> comRecibo = Historico().LinhasComRecibo(recibo);
  if (!comRecibo.empty()) {
    const DbfRecord& r = comRecibo.front();
    return "já está no histórico, no registro " + Campo(r, "EVENTO") + " " +
           TipoEChave(Campo(r, "TIPO"), Campo(r, "REGISTRO"), Campo(r, "PERAPUR")) + " (COD_REG " +
           Campo(r, "COD_REG") + ")";
  }
  return "";
}

std::string TDMeSocial::DefeitoDosRecibosInformados(const std::vector<std::string>& recibos,
                                                    const std::vector<std::string>& nomes) {
  // A receipt held by no row lets it be written: the keys are proven against the bytes first,
  // once for the list.
  NovaLeitura();
  Historico().Comprova();
  // One receipt however its numbers are written.
  std::map<std::string, std::size_t> vistos;
  for (std::size_t i = 0; i < recibos.size(); ++i) {
    const std::string recibo = platform::Trim(recibos[i]);
    if (recibo.empty())
      continue;
    const std::string nome = i < nomes.size() ? nomes[i] : std::to_string(i + 1);
    std::string defeito;
    if (const auto [outro, novo] = vistos.emplace(TIndiceHistorico::ReciboCanonico(recibo), i);
        !novo)
      defeito =
          "foi informado também para " +
          (outro->second < nomes.size() ? nomes[outro->second] : std::to_string(outro->second + 1));
    else
      defeito = DefeitoDoReciboInformado(recibo);
    if (!defeito.empty())
      return "O recibo \"" + platform::Utf8Copy(recibo, 0, 60) + "\" informado para " + nome + " " +
             defeito + ".";
  }
  return "";
}

int TDMeSocial::GravaRetornoDoProtocolo(const std::string& sProtocolo, const std::string& sCodRet,
                                        const std::string& sDescricao,
                                        const std::set<int>& codigos) {
  NovaLeitura();
  std::vector<DbfRecord> linhas = adsq_Consulta_Protocolo_Auxiliar(sProtocolo).rows();
  int gravadas = 0;
  for (DbfRecord& r : linhas)
    if (SemResposta(r) &&
        (codigos.empty() || codigos.count(platform::StrToIntDef(Campo(r, "COD_REG"), 0)))) {
      GravaRetorno(r, sCodRet, "", sDescricao);
      ++gravadas;
    }
  return gravadas;
}

namespace {

std::vector<std::string> Nomes(const std::vector<std::string>& recibos) {
  std::vector<std::string> nomes;
  for (std::size_t i = 0; i < recibos.size(); ++i)
    nomes.push_back("o " + std::to_string(i + 1) + "º registro");
  return nomes;
}

void ExigeRecibos(TDMeSocial& dm, const std::vector<std::string>& recibos) {
  if (const std::string defeito = dm.DefeitoDosRecibosInformados(recibos, Nomes(recibos));
      !defeito.empty())
    throw std::runtime_error(defeito + " Nada foi gravado.");
}

} // namespace

// Every receipt is checked before the first is written; each row is then written as a receipt
// from the service is, so a stop between two rows leaves the rest waiting, to be confirmed again.
int TDMeSocial::ConfirmaRecibosDoProtocolo(const std::string& sProtocolo,
                                           const std::map<int, std::string>& recibos,
                                           const std::string& sDescricao) {
  std::vector<std::string> lista;
  for (const auto& [codReg, recibo] : recibos)
    lista.push_back(platform::Trim(recibo));
  ExigeRecibos(*this, lista);
  NovaLeitura();
  std::vector<DbfRecord> linhas = adsq_Consulta_Protocolo_Auxiliar(sProtocolo).rows();
  int gravadas = 0;
  for (DbfRecord& r : linhas) {
    const auto it = recibos.find(platform::StrToIntDef(Campo(r, "COD_REG"), 0));
    if (it == recibos.end() || platform::Trim(it->second).empty() || !SemResposta(r))
      continue;
    GravaRetorno(r, kCodigoConfirmado, platform::Trim(it->second), sDescricao);
    ++gravadas;
  }
  return gravadas;
}

int TDMeSocial::ConfirmaLoteGuardado(const TLoteGuardado& lote,
                                     const std::vector<std::string>& recibos,
                                     const std::string& sDescricao) {
  std::vector<std::string> lista;
  for (const std::string& recibo : recibos)
    lista.push_back(platform::Trim(recibo));
  ExigeRecibos(*this, lista);
  return GravaLinhasDoLote(lote, sDescricao, [&](std::size_t i) -> std::optional<TRespostaLinha> {
    if (i >= lista.size() || lista[i].empty())
      return std::nullopt;
    return TRespostaLinha{kCodigoConfirmado, lista[i]};
  });
}

std::map<int, std::string> TDMeSocial::IdsDasLinhas(const std::set<int>& codigos) {
  NovaLeitura();
  return Historico().IdsDosCodigos(codigos);
}

std::vector<TvtEnvio> TDMeSocial::LinhasSemResposta(const TLoteGuardado& lote) {
  NovaLeitura();
  TIndiceHistorico& indice = Historico();
  std::vector<TvtEnvio> linhas;
  for (const TvtEnvio& l : lote.linhas) {
    const std::string id = platform::Trim(l.NR_ID);
    if (id.empty() || indice.LinhasDosCodigos(indice.CodigosDoId(id)).empty())
      linhas.push_back(l);
  }
  return linhas;
}

platform::TDateTime TDMeSocial::DataDoArquivoLote(const std::string& arquivo) {
  namespace fs = std::filesystem;
  // "envio-yyyymmddhhnnss-..." as GuardaLoteAntesDoEnvio names it.
  const std::string nome = fs::path(arquivo).filename().string();
  static const std::regex kNome("envio-([0-9]{4})([0-9]{2})([0-9]{2})([0-9]{2})([0-9]{2})([0-9]{2})"
                                "-.*");
  std::smatch m;
  platform::TDateTime data = 0;
  if (std::regex_match(nome, m, kNome)) {
    const auto n = [&](int i) { return std::stoi(m[i].str()); };
    platform::TDateTime dia = 0, hora = 0;
    if (platform::TryEncodeDate(n(1), n(2), n(3), dia) &&
        platform::TryEncodeTime(n(4), n(5), n(6), 0, hora))
      return dia + hora;
  }
  std::error_code ec;
  const fs::file_time_type escrito = fs::last_write_time(arquivo, ec);
  if (ec)
    return data;
  const std::time_t t =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(escrito));
  std::tm local{};
  if (!localtime_r(&t, &local))
    return data;
  return platform::EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                  local.tm_hour, local.tm_min, local.tm_sec, 0);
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
  if (lote.linhas.empty()) {
    RemoveLote(lote.arquivo);
    return;
  }
  GravaLinhasDoLote(lote, sDescricao, [](std::size_t) -> std::optional<TRespostaLinha> {
    return TRespostaLinha{kCodigoLiberado, ""};
  });
}

// Each identifier goes beside its row before the row, and a receipt's back-link before the row
// too: a stop between them finds the identifier's code free and gives it its row; one stopped
// after finds the row and adds none. The kept file goes last, once every line has its row, so
// until then the records stay held.
int TDMeSocial::GravaLinhasDoLote(
    const TLoteGuardado& lote, const std::string& sDescricao,
    const std::function<std::optional<TRespostaLinha>(std::size_t)>& resposta) {
  NovaLeitura();
  DbfTable& hist = Tabela("ES_HIST");
  DbfTable& ids = TabelaIds();
  DbfTable::AppendLock trava(hist);
  hist.Refresh();
  ids.Refresh();
  TIndiceHistorico& indice = Historico();
  // A line kept without identifier (older files) is known by its record among the rows the
  // operator answered, which have no protocol; those are read only when such a line is there.
  std::set<std::string> respondidos;
  const auto chave = [](const std::string& evento, const std::string& tipoReg,
                        const std::string& registro, const std::string& perapur) {
    return platform::Trim(evento) + "|" + tipoReg + "|" + platform::Trim(registro) + "|" +
           ChaveDoPeriodo(perapur);
  };
  if (std::any_of(lote.linhas.begin(), lote.linhas.end(),
                  [](const TvtEnvio& l) { return platform::Trim(l.NR_ID).empty(); })) {
    const platform::DbfRowSet semProtocolo = adsq_Consulta_Protocolo_Auxiliar("");
    for (const DbfRecord& r : semProtocolo.rows())
      if (CodigoDoPrograma(r))
        respondidos.insert(chave(Campo(r, "EVENTO"), Campo(r, "TIPO_REG"), Campo(r, "REGISTRO"),
                                 Campo(r, "PERAPUR")));
  }

  int proximo = ProximoCodReg();
  int gravadas = 0;
  bool faltam = false;
  for (std::size_t i = 0; i < lote.linhas.size(); ++i) {
    const TvtEnvio& l = lote.linhas[i];
    const std::string id = platform::Trim(l.NR_ID);
    int codReg = 0;
    if (!id.empty()) {
      const std::set<int> codigos = indice.CodigosDoId(id);
      if (!codigos.empty()) {
        if (!indice.LinhasDosCodigos(codigos).empty())
          continue;
        codReg = *codigos.rbegin();
      }
    } else if (respondidos.count(
                   chave(l.EVENTO, std::to_string(l.TIPO_REG), l.REGISTRO, l.PERAPUR))) {
      continue;
    }
    const std::optional<TRespostaLinha> r = resposta(i);
    if (!r) {
      faltam = true;
      continue;
    }
    if (codReg == 0) {
      codReg = proximo++;
      if (!id.empty()) {
        DbfRecord linhaId = ids.NewRecord();
        linhaId.SetInteger("COD_REG", codReg);
        linhaId.SetText("NR_ID", id);
        ids.Append(linhaId);
        indice.Anexada(ids, linhaId);
      }
    }
    DbfRecord linha = LinhaDoHistorico(hist, codReg, l);
    if (!platform::IsZeroDate(lote.envio)) {
      linha.SetDate("DATA", platform::DateOf(lote.envio));
      linha.SetText("HORA", platform::FormatDateTime("hh:nn:ss", lote.envio));
    }
    linha.SetText("COD_RET", r->codRet);
    linha.SetText("NR_RECIBO", r->recibo);
    linha.SetText("DESCRICAO", sDescricao);
    if (!r->recibo.empty())
      Vincula(l.TIPO_REG, l.REGISTRO, codReg, &linha);
    hist.Append(linha);
    indice.Anexada(hist, linha);
    ++gravadas;
  }
  if (!faltam)
    RemoveLote(lote.arquivo);
  return gravadas;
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
