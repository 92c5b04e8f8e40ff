// The body every employer-table event writes and reads from INI text alike: the operation group
// with identification, data and new validity, as the operation asks.

#include "esocial/core/pcesEventoTabela.h"

#include "esocial/core/pcesLeitorIni.h"

// GerarXML calls this between the opening and closing of the event's element, so the order of
// calls here is the order of the groups in the signed XML.
void TeSocialEventoTabela::GerarConteudo() {
  GerarIdeEvento(ideEvento);
  GerarIdeEmpregador(ideEmpregador);

  const std::string grupo = GrupoInformacao();
  Grupo(grupo);
  GerarInicioModoLancamento(ModoLancamento);
  GerarIdentificacao();
  if (ModoLancamento != TModoLancamento::mlExclusao) {
    GerarDados();
    // Null leaves the group out. A new validity still held by an event whose operation is
    // mlInclusao is not written either.
    const TIdePeriodo* nova = NovaValidadeInformada();
    if (ModoLancamento == TModoLancamento::mlAlteracao && nova)
      GerarIdePeriodo(*nova, "novaValidade");
  }
  GerarFimModoLancamento(ModoLancamento);
  Grupo("/" + grupo);
}

// Fills the event and then writes it, so one call ends with signed and validated XML. Failure
// shows only as an exception, never as a false result.
bool TeSocialEventoTabela::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  // Must run first: ModoLancamento, handed over here, decides below which sections are read.
  LerCabecalhoTabela(ini, TTipoEventoToNomeEvento(TipoEvento()), *this, ModoLancamento, ideEvento,
                     ideEmpregador, Owner().TipoEmpregador());
  LerIdentificacao(ini);
  if (ModoLancamento != TModoLancamento::mlExclusao)
    LerDados(ini);
  // NovaValidadeParaLer creates the object it returns, so it is called only for an alteration.
  if (ModoLancamento == TModoLancamento::mlAlteracao)
    LerPeriodo(ini, "novaValidade", NovaValidadeParaLer());

  // Raises when signing or validation fails; the fields read above stay filled.
  GerarXML();
  return true;
}

// Both dates take exactly 7 characters, as in "2018-01"; the start is required (1), the end
// optional (0).
void TeSocialEventoTabela::GerarValidade(const std::string& IniValid, const std::string& FimValid) {
  Campo(tcStr, "iniValid", 7, 7, 1, IniValid);
  Campo(tcStr, "fimValid", 7, 7, 0, FimValid);
}

void TeSocialEventoTabela::GerarIdeCodigo(const std::string& NomeGrupo,
                                          const std::string& TagCodigo, int MinCodigo,
                                          int MaxCodigo, const std::string& Codigo,
                                          const std::string& IniValid,
                                          const std::string& FimValid) {
  Grupo(NomeGrupo);
  Campo(tcStr, TagCodigo, MinCodigo, MaxCodigo, 1, Codigo);
  GerarValidade(IniValid, FimValid);
  Grupo("/" + NomeGrupo);
}

// Lengths are not checked here; the limits are given to Campo when the event is written.
void TeSocialEventoTabela::LerIdeCodigo(const TLeitorIniEvento& Ini, const std::string& Secao,
                                        const std::string& ChaveCodigo, std::string& Codigo,
                                        std::string& IniValid, std::string& FimValid) {
  Codigo = Ini.Texto(Secao, ChaveCodigo);
  LerValidade(Ini, Secao, IniValid, FimValid);
}

void TeSocialEventoTabela::LerValidade(const TLeitorIniEvento& Ini, const std::string& Secao,
                                       std::string& IniValid, std::string& FimValid) {
  IniValid = Ini.Texto(Secao, "iniValid");
  FimValid = Ini.Texto(Secao, "fimValid");
}
