// The records both eSocial answers are read into (status and occurrences, reception and
// processing data, the receipt with its contract summary), and the field readings the two
// answer readers share.

#pragma once

#include "dfe/pcnLeitor.h"
#include "esocial/core/pcesCommon.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

class TOcorrenciasCollectionItem {
public:
  int Codigo = 0;
  std::string Descricao;
  std::uint8_t Tipo = 0;
  std::string Localizacao;
};
using TOcorrenciasCollection = TColecao<TOcorrenciasCollectionItem>;
using TOcorrenciasProcCollectionItem = TOcorrenciasCollectionItem;
using TOcorrenciasProcCollection = TColecao<TOcorrenciasProcCollectionItem>;

class TStatus {
public:
  int cdResposta = 0;
  std::string descResposta;
  int tempoEstimadoConclusao = 0;
  TOcorrenciasCollection Ocorrencias;
};

class TDadosRecepcaoLote {
public:
  platform::TDateTime dhRecepcao = 0;
  std::string versaoAplicRecepcao;
  std::string Protocolo;
};

class TdadosProcLote {
public:
  std::string versaoAplicProcLote;
};

class TRecepcao {
public:
  TpTpAmb tpAmb{};
  platform::TDateTime dhRecepcao = 0;
  std::string versaoAplicRecepcao;
  std::string Protocolo;
};

class TProcessamento {
public:
  int cdResposta = 0;
  std::string descResposta;
  std::string versaoAplicProcLote;
  platform::TDateTime dhProcessamento = 0;
  TOcorrenciasProcCollection Ocorrencias;
};

class TTrabalhadorConsulta {
public:
  std::string CpfTrab;
  std::string NisTrab;
  std::string NmTrab;
};

class TInfoDeficienciaConsulta {
public:
  std::string InfoCota;
};

class TVinculoConsulta {
public:
  std::string Matricula;
};

class TInfoCeletistaConsulta {
public:
  platform::TDateTime DtAdm = 0;
  tpTpRegJor TpRegJor{};
  int dtBase = 0; // the month of the base date
  std::string cnpjSindCategProf;
};

class TInfoEstatutarioConsulta {
public:
  platform::TDateTime DtPosse = 0;
  platform::TDateTime DtExercicio = 0;
};

class TCargo {
public:
  std::string codCargo;
  std::string nmCargo;
  std::string codCBO;
};

class TFuncao {
public:
  std::string codFuncao;
  std::string nmFuncao;
  std::string codCBO;
};

class TinfoContratoConsulta {
public:
  TCargo Cargo;
  TFuncao Funcao;
  std::string codCateg;
};

class TLocalTrabGeralConsulta {
public:
  tpTpInsc TpInsc{};
  std::string NrInsc;
  std::string Cnae;
};

class THorarioConsultaCollectionItem {
public:
  tpTpDia dia{};
  std::string codHorContrat;
  std::string hrEntr;
  std::string hrSaida;
  int durJornada = 0;
  std::string perHorFlexivel;
  THorarioIntervaloCollection horarioIntervalo;
};
using THorarioConsultaCollection = TColecao<THorarioConsultaCollectionItem>;

class THorContratualConsulta {
public:
  double QtdHrsSem = 0; // the answer's schema types it as a decimal
  tpTpJornada TpJornada{};
  std::string DscTpJorn;
  tpTmpParc tmpParc{};
  THorarioConsultaCollection horario;
};

class TContrato {
public:
  TInscricao IdeEmpregador;
  TTrabalhadorConsulta Trabalhador;
  TInfoDeficienciaConsulta InfoDeficiencia;
  TVinculoConsulta Vinculo;
  TInfoCeletistaConsulta InfoCeletista;
  TInfoEstatutarioConsulta InfoEstatutario;
  TinfoContratoConsulta InfoContrato;
  TRemuneracao Remuneracao;
  TDuracao Duracao;
  TLocalTrabGeralConsulta LocalTrabGeral;
  THorContratualConsulta HorContratual;
};

class TRecibo {
public:
  std::string nrRecibo;
  std::string Hash;
  TContrato Contrato;
};

// Field readings of the answers, from the reader's current group. An absent field gives empty
// text, 0 or no date. A value that is not what its field holds (a malformed number, date or
// code) is reported, one line per value, and leaves its field as it was: the other fields are
// still read, so one bad value loses nothing else.
class TLeituraRetorno {
public:
  TLeituraRetorno(TLeitor& Leitor, std::string& Erros) : FLeitor(Leitor), FErros(Erros) {}

  TLeitor& Leitor() { return FLeitor; }
  std::string& Erros() { return FErros; }

  // The item-th group `Tag` inside the group of level `Nivel` - 1; false when absent.
  bool Grupo(int Nivel, const std::string& Tag, int Item = 1);
  // Every group `Tag` at `Nivel`, in document order: each found adds an item and is read
  // into it.
  template <class TLista, class Ler>
  void Lista(int Nivel, const std::string& Tag, TLista& L, Ler ler) {
    for (int k = 1; Grupo(Nivel, Tag, k); ++k)
      ler(L.Add());
  }

  void Texto(const std::string& Tag, std::string& Campo);
  std::string Texto(const std::string& Tag);
  // A whole number, its sign kept; nothing else is a number.
  void Inteiro(const std::string& Tag, int& Campo);
  template <class TInt> void Inteiro(const std::string& Tag, TInt& Campo) {
    int v = Campo;
    Inteiro(Tag, v);
    if (v < std::numeric_limits<TInt>::min() || v > std::numeric_limits<TInt>::max()) {
      Erro(Tag, std::to_string(v) + " fora do intervalo do campo");
      return;
    }
    Campo = static_cast<TInt>(v);
  }
  // "." or "," as the decimal point.
  void Decimal(const std::string& Tag, double& Campo);
  // A number written in full; an empty field is 0.
  void InteiroDeTexto(const std::string& Tag, int& Campo);
  void Data(const std::string& Tag, platform::TDateTime& Campo);
  void DataHora(const std::string& Tag, platform::TDateTime& Campo);
  // A code of the layout's table ("02" and "+2" are the code "2"). An absent field leaves the
  // field as it is; a code outside the table is reported.
  template <class T>
  void Codigo(const std::string& Tag, T& Campo, T (*De)(bool&, std::string_view)) {
    LerCodigo(Tag, Campo, De);
  }
  // An optional code: absent stays empty, never the table's first value.
  template <class T>
  void Codigo(const std::string& Tag, std::optional<T>& Campo, T (*De)(bool&, std::string_view)) {
    T v{};
    if (LerCodigo(Tag, v, De))
      Campo = v;
  }

  // "tpInsc" and "nrInsc" of the group extracted last.
  void Inscricao(TInscricao& Inscricao);
  void Erro(const std::string& Tag, const std::string& Msg);

private:
  std::string TextoDeCodigo(const std::string& Tag);
  // True when the field holds a code of the table, now in Campo.
  template <class T>
  bool LerCodigo(const std::string& Tag, T& Campo, T (*De)(bool&, std::string_view)) {
    const std::string t = TextoDeCodigo(Tag);
    if (t.empty())
      return false;
    bool ok = false;
    const T v = De(ok, t);
    if (!ok) {
      Erro(Tag, "'" + t + "' não é um código válido");
      return false;
    }
    Campo = v;
    return true;
  }

  TLeitor& FLeitor;
  std::string& FErros;
  std::string FGrupoAtual;
};

namespace retorno {

// The text with its element names stripped of their name-space prefix ("<ns2:status>" becomes
// "<status>"), comments and processing instructions dropped and every entity decoded once, so
// the reader finds every element by its local name and reads nothing that is no data. The
// content of every element named Intacto keeps its names: it is a document of its own. Raises
// when the text is no well-formed XML.
std::string TextoParaLeitura(const std::string& Xml, std::string_view Intacto = {});

// While it lives, the reader holds its text as TextoParaLeitura gives it; the text as received is
// put back when it ends.
class TLeituraNormalizada {
public:
  explicit TLeituraNormalizada(TLeitor& Leitor, std::string_view Intacto = {})
      : FLeitor(Leitor),
        FRecebido(Leitor.TrocarArquivo(TextoParaLeitura(Leitor.Arquivo(), Intacto))) {}
  ~TLeituraNormalizada() { FLeitor.TrocarArquivo(std::move(FRecebido)); }
  TLeituraNormalizada(const TLeituraNormalizada&) = delete;
  TLeituraNormalizada& operator=(const TLeituraNormalizada&) = delete;

private:
  TLeitor& FLeitor;
  std::string FRecebido;
};

// Value of the attribute Nome (entities decoded, blanks around it trimmed) of the first element
// that carries it; with SoPrimeiraTag, of the text's first start tag only. Empty when there is
// none.
std::string AtributoXml(const std::string& Texto, const std::string& Nome, bool SoPrimeiraTag);

// "ocorrencias" at nivel, each "ocorrencia" one level below, appended to the list.
void LerOcorrencias(TLeituraRetorno& L, int Nivel, TOcorrenciasCollection& Ocorrencias);
// "status" at nivel: code, description, estimated time and occurrences.
void LerStatus(TLeituraRetorno& L, int Nivel, TStatus& Status);
// "dadosRecepcaoLote" at nivel.
void LerDadosRecepcaoLote(TLeituraRetorno& L, int Nivel, TDadosRecepcaoLote& Dados);
// The head both batch answers open with, at level 2: employer, transmitter, status and
// reception data.
void LerCabecalhoDoLote(TLeituraRetorno& L, TInscricao& Empregador, TInscricao& Transmissor,
                        TStatus& Status, TDadosRecepcaoLote& Recepcao);
// "contrato" at nivel, with its groups below it.
void LerContrato(TLeituraRetorno& L, int Nivel, TContrato& Contrato);

} // namespace retorno
