// How the dispatcher walks each kind of table (not sent, without receipt, from the current row,
// one CPF of the month) and notes which event each staging row became.

#include "app/dispatch/uDespachante.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/data/uDMeSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <new>
#include <stdexcept>

using platform::DbfRecord;
using platform::DbfRowSet;
using platform::DbfValue;

namespace {

std::string Texto(const DbfRecord& r, std::string_view campo) {
  return r.GetText(campo);
}

bool Preenchido(const DbfRecord& r, std::string_view campo) {
  return !platform::Trim(Texto(r, campo)).empty();
}

// "S-1000" -> "1000"
std::string Numero(const char* evento) {
  const std::string e = evento;
  return e.size() > 2 ? e.substr(2) : e;
}

std::optional<DbfRecord> Localiza(DbfRowSet linhas, const std::string& campo,
                                  const std::string& valor) {
  if (!linhas.Locate({{campo, DbfValue::Text(valor)}}))
    return std::nullopt;
  return linhas.Current();
}

} // namespace

TDespachante::TDespachante(TContextoBuilder& ctx, std::span<const TLinhaEvento> tabela)
    : FCtx(ctx), FTabela(tabela) {}

void TDespachante::GeraEventosSelecionados() {
  if (bEvento_Individual)
    Individual();
  for (const TLinhaEvento& linha : FTabela) {
    if (!*linha.Caixa || !CaixaMarcada || !CaixaMarcada(linha.Caixa))
      continue;
    if (Bloco(linha))
      return;
  }
}

void TDespachante::Individual() {
  FCtx.eMostraMsgAguarde = false;
  const TLinhaEvento* linha = LinhaDoAtalho(FTabela, iAtalho);
  if (!linha)
    return;
  if (linha->GrupoDoAtalho >= 0)
    FCtx.rdgGrupo = linha->GrupoDoAtalho;
  // The exclusion goes through the record's own builder: its staging row (operation 3) stands
  // for the S-3000, so the exclusion is recorded and its receipt finds its history row.
  if (cbS3000)
    FCtx.IndiceOperacao = 2;
  Constroi(*linha, Posicionados[linha->Tabela]);
}

bool TDespachante::Bloco(const TLinhaEvento& linha) {
  switch (linha.Percurso) {
  case TPercurso::Posicionado:
    Posicionado(linha);
    break;
  case TPercurso::NaoEnviados:
    NaoEnviados(linha);
    break;
  case TPercurso::SemRecibo:
    SemRecibo(linha);
    break;
  case TPercurso::Rubricas:
  case TPercurso::Funcoes:
    DaLinhaAtual(linha);
    break;
  case TPercurso::Folha:
    Folha(linha);
    break;
  }
  return linha.Encerra;
}

// Closing or reopening the month is a deliberate act: the send notes it, and its box goes
// unticked only once the post carrying it is answered.
void TDespachante::Posicionado(const TLinhaEvento& linha) {
  if (Constroi(linha, Posicionados[linha.Tabela]) > 0 && ControleDePeriodo(linha.Evento))
    FControlesDoEnvio.push_back(linha.Caixa);
}

void TDespachante::Aguarde(const std::string& texto) {
  if (FCtx.OnAguarde)
    FCtx.OnAguarde(texto);
}

// The boxes that go on to the next block write every event's progress line; those that end
// the dispatcher only their first.
void TDespachante::NaoEnviados(const TLinhaEvento& linha) {
  const DbfRowSet linhas = DbfRowSet::Read(FCtx.DM().Tabela(linha.Tabela, linha.Pasta));
  const bool removeEmpregador = std::string_view(linha.Evento) == "S-1000" && chkS1000Excluir;
  int contados = 0;
  FCtx.eMostraMsgAguarde = true;
  // "Excluir S1000" builds the employer's removal form, when the table has its builder.
  const TLinhaEvento* remocao =
      removeEmpregador ? LinhaDaCaixa(FTabela, "chkS1000Excluir") : nullptr;
  for (const DbfRecord& r : linhas.rows()) {
    if (removeEmpregador || r.GetInteger("CDES_REG") == 0) {
      ++contados;
      Constroi(remocao ? *remocao : linha, {&r, nullptr, Texto(r, linha.Chave)});
      FCtx.eMostraMsgAguarde = !linha.Encerra;
    }
    if (linha.Encerra)
      FCtx.eMostraMsgAguarde = false;
    if (removeEmpregador)
      break;
  }
  if (contados == 0)
    Aguarde("Evento " + Numero(linha.Evento) + " sem registros informados");
}

void TDespachante::SemRecibo(const TLinhaEvento& linha) {
  const DbfRowSet linhas = DbfRowSet::Read(FCtx.DM().Tabela(linha.Tabela, linha.Pasta));
  int contados = 0;
  FCtx.eMostraMsgAguarde = true;
  for (const DbfRecord& r : linhas.rows()) {
    if (FCtx.DM().BuscaUltimoCod_Es_Hist(linha.TipoReg, Texto(r, linha.Chave)) != 0)
      continue;
    ++contados;
    Constroi(linha, {&r, nullptr, Texto(r, linha.Chave)});
    FCtx.eMostraMsgAguarde = false;
  }
  if (contados == 0)
    Aguarde("Evento " + Numero(linha.Evento) + " sem registros informados");
}

platform::DbfRowSet& TDespachante::Cursor(const TLinhaEvento& linha) {
  auto it = Cursores.find(linha.Tabela);
  if (it == Cursores.end())
    it =
        Cursores
            .emplace(
                linha.Tabela,
                DbfRowSet::Read(FCtx.DM().Tabela(linha.Tabela, linha.Pasta)).OrderBy({linha.Chave}))
            .first;
  return it->second;
}

// Rubrics and job positions go on from the row the table stands on, so the batch mode sends
// them batch after batch; the table stays on the row where the batch filled up.
void TDespachante::DaLinhaAtual(const TLinhaEvento& linha) {
  const bool rubricas = linha.Percurso == TPercurso::Rubricas;
  // Only validating, every rubric goes into one run.
  const int limite = rubricas && FCtx.SomenteValidar ? 0 : linha.Limite;
  DbfRowSet& tabela = Cursor(linha);
  int contados = 0;
  std::string primeiro;
  for (; !tabela.Eof(); tabela.Next()) {
    const DbfRecord& r = tabela.Current();
    const std::string codigo = Texto(r, linha.Chave);
    const bool candidato = rubricas ? Texto(r, "STATUS_EVE") != "N"
                                    : Preenchido(r, "COD_FUNC") && Preenchido(r, "DESC_FUNC");
    if (candidato && FCtx.DM().BuscaUltimoCod_Es_Hist(linha.TipoReg, codigo) == 0) {
      ++contados;
      if (primeiro.empty())
        primeiro = codigo;
      if (rubricas) {
        const std::optional<DbfRecord> rubrica =
            Localiza(FCtx.DM().adsq_Eventos(), linha.Chave, codigo);
        if (rubrica)
          Constroi(linha, {&*rubrica, nullptr, codigo});
      } else {
        Constroi(linha, {&r, nullptr, codigo});
      }
      FCtx.eMostraMsgAguarde = false;
    }
    if (limite > 0 && contados >= limite)
      break;
  }
  if (primeiro.empty())
    return;
  const DbfRecord& fim = tabela.Eof() ? tabela.rows().back() : tabela.Current();
  Aguarde(std::string(rubricas ? "Rubricas de:" : "Funções de:") + primeiro + " a " +
          Texto(fim, linha.Chave));
}

// One event per CPF of the month: the builder takes every payroll row of the CPF from the
// first whose worker is found. A CPF may be an employee and a worker without bond at once, and
// its one event is staged under the first of them: once any of its workers has a receipt for
// the period, the CPF's event went.
void TDespachante::Folha(const TLinhaEvento& linha) {
  FCtx.rdgGrupo = 2;
  TCpfsDoMes& cpfs = CpfsDoMes[linha.Tabela];
  const bool remuneracao = std::string_view(linha.Evento) == "S-1200";
  TDMeSocial& dm = FCtx.DM();
  int contados = 0;
  for (; cpfs.Posicao < cpfs.Grupos.size(); ++cpfs.Posicao) {
    const platform::DbfGroup& g = cpfs.Grupos[cpfs.Posicao];
    const std::string perApur = g.keys.at(0).asText(), indApur = g.keys.at(1).asText(),
                      cpf = g.keys.at(2).asText();
    // Keyed reads: a month of thousands of CPFs must not scan its tables once per worker.
    const DbfRowSet trabalhador =
        remuneracao ? dm.ADSq_ES1200PorCPF(perApur, indApur, cpf)
                    : dm.ADSq_ES1210(perApur, cpf)
                          .Where({{"INDAPUR", platform::DbfOp::Equal, DbfValue::Text(indApur)}});
    // Looked up as the individual mode looks it up: the CPF's one event of the period.
    if (dm.UltimoDaFolhaDoCpf(!remuneracao, cpf, perApur))
      continue;
    for (const DbfRecord& r : trabalhador.rows()) {
      FCtx.sTipoTrabalhador = Texto(r, "TP_TRAB");
      const bool empregado = FCtx.sTipoTrabalhador == "F";
      const std::string codTrab = Texto(r, "CODTRAB");
      const std::vector<DbfRecord>& vinculos =
          empregado ? dm.LinhasPorChave("FUNCIONA", "", "CODIGO_FUN", codTrab)
                    : dm.LinhasPorChave("FOCADAUT", "", "CODCAD_AUT", codTrab);
      const std::optional<DbfRecord> vinculo =
          vinculos.empty() ? std::nullopt : std::optional<DbfRecord>(vinculos.front());
      if (vinculo) {
        // The builder takes this row and the ones after it.
        std::vector<DbfRecord> resto;
        bool daqui = false;
        for (const DbfRecord& x : trabalhador.rows())
          if ((daqui = daqui || &x == &r))
            resto.push_back(x);
        const DbfRowSet linhas(std::move(resto));
        Constroi(linha, {&*vinculo, &linhas, codTrab});
        ++contados;
        break;
      }
      if (FCtx.Validacoes.TemValidacoes())
        break;
    }
    if (FCtx.Validacoes.TemValidacoes() || contados >= linha.Limite)
      break;
  }
}

std::vector<TeSocialEvento*> TDespachante::Eventos() {
  std::vector<TeSocialEvento*> eventos;
  if (!FCtx.Componente)
    return eventos;
  for (TeSocialGrupoEventos* grupo : FCtx.Componente->Eventos().Grupos())
    for (IEventoLista* lista : grupo->Listas())
      for (std::size_t i = 0; i < lista->Count(); ++i)
        eventos.push_back(&lista->Evento(i));
  return eventos;
}

// Notes which event each staging row became, so the send can keep the event's identifier
// with its history row.
std::size_t TDespachante::Constroi(const TLinhaEvento& linha, const TEntradaBuilder& entrada) {
  if (!linha.Builder)
    throw std::runtime_error("Evento " + std::string(linha.Evento) +
                             " não disponível nesta versão do programa");
  const std::vector<TeSocialEvento*> antes = Eventos();
  const std::size_t linhasAntes = FCtx.DM().vt_esENVIO().size();
  if (ConstroiRegistro(linha, entrada, linhasAntes, antes))
    DescartaPendente(linhasAntes, antes);
  const std::size_t linhasDepois = FCtx.DM().vt_esENVIO().size();
  const std::vector<TeSocialEvento*> depois = Eventos();

  std::vector<TeSocialEvento*> novos;
  for (TeSocialEvento* e : depois)
    if (std::find(antes.begin(), antes.end(), e) == antes.end())
      novos.push_back(e);
  // A builder may replace an event built before (the batch keeps one S-1000): its row loses it.
  FEventosDoEnvio.resize(linhasAntes, nullptr);
  for (TeSocialEvento*& e : FEventosDoEnvio)
    if (e && std::find(depois.begin(), depois.end(), e) == depois.end())
      e = nullptr;
  for (std::size_t i = linhasAntes; i < linhasDepois; ++i)
    FEventosDoEnvio.push_back(linhasDepois - linhasAntes == 1 && novos.size() == 1 ? novos[0]
                                                                                   : nullptr);
  return novos.size();
}

// A record whose data cannot be built (a date that does not read, a required field missing)
// is left out like one a check refuses, and named; the rest of its group goes. Nothing of it
// stays to be signed. False when it was left out.
bool TDespachante::ConstroiRegistro(const TLinhaEvento& linha, const TEntradaBuilder& entrada,
                                    std::size_t linhasAntes,
                                    const std::vector<TeSocialEvento*>& eventosAntes) {
  TValidacoes& validacoes = FCtx.Validacoes;
  const TValidacoes::TMarca marca = validacoes.Marca();
  const std::string codigo = validacoes.sEvento_Codigo, descricao = validacoes.sEvento_Descricao;
  try {
    linha.Builder(FCtx, entrada);
    return true;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    Desfaz(linhasAntes, eventosAntes);
    // A builder that failed before naming its record is named by the record's key.
    if (validacoes.sEvento_Codigo == codigo && validacoes.sEvento_Descricao == descricao) {
      validacoes.sEvento_Codigo = linha.Evento;
      validacoes.sEvento_Descricao = "Registro:" + platform::Trim(entrada.Chave);
    }
    validacoes.RegistroDeFora(marca, std::string(e.what()) + "; o registro fica de fora do envio.");
    Aguarde("Não enviado: " + validacoes.sEvento_Codigo + " " +
            platform::Trim(validacoes.sEvento_Descricao) + ": " + e.what() +
            ". Corrija o dado e envie-o de novo.");
    return false;
  }
}

// Every builder names its record in its staging row: a record whose earlier event is still
// waiting for its protocol's answer is not sent again, whichever block or mode built it.
void TDespachante::DescartaPendente(std::size_t linhasAntes,
                                    const std::vector<TeSocialEvento*>& eventosAntes) {
  TDMeSocial& dm = FCtx.DM();
  std::vector<TvtEnvio>& linhas = dm.vt_esENVIO();
  std::optional<TPendente> pendente;
  for (std::size_t i = linhasAntes; i < linhas.size() && !pendente; ++i)
    pendente = dm.RegistroPendente(linhas[i].TIPO_REG, linhas[i].REGISTRO, linhas[i].PERAPUR);
  if (!pendente)
    return;
  Desfaz(linhasAntes, eventosAntes);
  Aguarde("Não enviado: " + pendente->evento + " " +
          TipoEChave(pendente->tipo, pendente->registro, pendente->perapur) +
          (pendente->aguardaOperador
               ? " aguarda a sua resposta no botão de consulta: o recibo informado para ele foi "
                 "dado pelo eSocial a outro registro."
           : pendente->protocolo.empty()
               ? " está num lote enviado sem resposta do eSocial."
               : " aguarda a resposta do protocolo " + pendente->protocolo + "."));
}

// The staging rows and events the last builder added go, so that nothing of its record is
// signed or sent.
void TDespachante::Desfaz(std::size_t linhasAntes,
                          const std::vector<TeSocialEvento*>& eventosAntes) {
  TDMeSocial& dm = FCtx.DM();
  std::vector<TvtEnvio>& linhas = dm.vt_esENVIO();
  const std::size_t novas = linhas.size() > linhasAntes ? linhas.size() - linhasAntes : 0;
  if (novas > 0)
    linhas.resize(linhasAntes);
  dm.iNoEventos_Enviar -= static_cast<int>(
      std::min<std::size_t>(novas, static_cast<std::size_t>(std::max(dm.iNoEventos_Enviar, 0))));
  if (FCtx.Componente)
    for (TeSocialGrupoEventos* grupo : FCtx.Componente->Eventos().Grupos())
      for (IEventoLista* lista : grupo->Listas())
        for (std::size_t i = lista->Count(); i-- > 0;)
          if (std::find(eventosAntes.begin(), eventosAntes.end(), &lista->Evento(i)) ==
              eventosAntes.end())
            lista->Delete(i);
}
