// The individual-event mode: the payroll product starts the program with a shortcut code and a
// record key to send one event of one record. The first showing locates the record, shows it,
// decides from the history whether the event is new or replaces one already receipted, and
// enables the generation only when the record exists.

#include "app/common/eFuncoeseSocial.h"
#include "app/controller/uControlador.h"
#include "app/controller/uPortaOperador.h"
#include "app/data/uTiposEvento.h"
#include "app/view/uTextoExibido.h"
#include "esocial/core/pcesRelogio.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>

using platform::DbfRecord;
using platform::DbfRowSet;
using platform::DbfValue;

struct TControlador::TPreparoIndividual {
  int operacao = 1; // 1 inclusion, 2 alteration
  bool enviado = false;
  bool achou = false;
  int codReg = 0; // the history row of the last receipt
  // What the history test looks for; no test when tipoReg is 0.
  int tipoReg = 0;
  std::string chaveHistorico;
  std::string periodo; // payroll events by row: the statement's period
  // The key of the event about to be built, beyond its record (uTiposEvento).
  std::string chaveEvento;
  // A statement or payments: one event per CPF and period, whichever code a row carries.
  bool folhaDoCpf = false, pagamentos = false;
  std::string cpf;
  // A leave: its start, or its end alone; of a worker without bond.
  bool afastamento = false, semVinculo = false;

  void Folha(bool doPagamento, const std::string& doCpf, const std::string& doPeriodo) {
    folhaDoCpf = true;
    pagamentos = doPagamento;
    cpf = doCpf;
    periodo = doPeriodo;
  }
  std::string exclusao;
  // The locate chain stopped: the operator is told which key was not found.
  bool chaveAusente = false;
};

namespace {

std::string Texto(const DbfRecord& r, std::string_view campo) {
  return platform::Trim(r.GetText(campo));
}

// A column some installations do not have reads as "".
std::string Opcional(const DbfRecord& r, std::string_view campo) {
  return r.layout().FieldIndex(campo) ? Texto(r, campo) : "";
}

std::optional<DbfRecord> Localiza(DbfRowSet linhas, const std::string& campo,
                                  const std::string& valor) {
  if (linhas.empty() || !linhas.Locate({{campo, DbfValue::Text(valor)}}))
    return std::nullopt;
  return linhas.Current();
}

// A code of digits as the column keeps it: the shortcut's zero-padded key may be kept under
// another width.
std::optional<DbfRecord> LocalizaCodigo(const DbfRowSet& linhas, const std::string& campo,
                                        const std::string& chave) {
  std::optional<DbfRecord> r = Localiza(linhas, campo, chave);
  if (r || linhas.empty())
    return r;
  const platform::DbfLayout& layout = linhas.rows().front().layout();
  for (const std::string& grafia :
       GrafiasDoCodigo(layout.fields()[layout.RequireField(campo)], chave))
    if ((r = Localiza(linhas, campo, grafia)))
      return r;
  return r;
}

std::string ComZeros(int valor, std::size_t largura) {
  std::string s = std::to_string(valor);
  return s.size() < largura ? std::string(largura - s.size(), '0') + s : s;
}

// A change is dated the day it is built.
std::string ChaveDeHoje() {
  return ChaveDeAlteracao(platform::FormatDateTime("yyyy-mm-dd", AgoraeSocial()));
}

std::string DiaDaSemana(const std::string& tipo) {
  static const char* const kDias[] = {"Domingo", "Segunda", "Terça", "Quarta",
                                      "Quinta",  "Sexta",   "Sabado"};
  const int n = platform::StrToIntDef(tipo, 0);
  return n >= 1 && n <= 7 ? kDias[n - 1] : "Não Encontrado";
}

// The codes whose already-sent record is sent again as a rectification of its receipt.
bool RetificaAtalho(int atalho) {
  return atalho == 8 || (atalho >= 18 && atalho <= 24) || (atalho >= 26 && atalho <= 30) ||
         atalho == 36;
}

// The dismissal of the employee's current contract: the last row dated from his admission on;
// the first row found when none is.
std::optional<DbfRecord> DemissaoDoContrato(const DbfRowSet& demissoes,
                                            const DbfRecord& funcionario,
                                            const DbfRecord& primeira) {
  const platform::TDateTime admissao = funcionario.GetDate("DT_ADM_FUN");
  const std::string codigo = Texto(primeira, "CODFUN_REC");
  std::optional<DbfRecord> atual;
  for (const DbfRecord& r : demissoes.rows())
    if (Texto(r, "CODFUN_REC") == codigo && r.GetDate("DT_DEM") >= admissao)
      atual = r;
  return atual ? atual : primeira;
}

TGrade Grade(const DbfRowSet& linhas) {
  TGrade g;
  if (linhas.empty())
    return g;
  for (const auto& campo : linhas.rows().front().layout().fields())
    g.Colunas.push_back(campo.name);
  for (const DbfRecord& r : linhas.rows()) {
    std::vector<std::string> celulas;
    for (const std::string& c : g.Colunas)
      celulas.push_back(TextoExibido(r.Get(c)));
    g.Linhas.push_back(std::move(celulas));
  }
  g.Row = 0;
  return g;
}

} // namespace

tpNatAtividade TControlador::BuscaNatAtividade(const std::string& natureza) {
  return natureza == "2" ? tpNatAtividade::navRural : tpNatAtividade::navUrbano;
}

// --- the first showing

// Every history row and every kept batch: an older protocol still unanswered under a receipted
// last row holds the sends as much as the last one.
void TControlador::ChecaTrocaAtalho() {
  FPendentesInicio = DM.Pendentes(true);
  if (!FPendentesInicio.empty())
    bConsultaProtocoloPendente = true;
}

void TControlador::eSocialEvento(const std::string& sEvento) {
  btnGerar.Enabled = false;
  bEvento_Individual = false;
  FRegistrosIndividuais.clear();
  Despachante.Posicionados.clear();
  FHistoricoIndividual.reset();
  FSegueGrade = false;
  FSoFimDoAfastamento = false;
  FSemRetificacao = false;
  TPreparoIndividual p;

  TTabSheet& aba = PagCont_Eventos[peEventoIndividual];
  aba.TabVisible = true;
  aba.Caption = sEvento;
  PagCont_EventosIndex = peEventoIndividual;
  lb_Evento_Individual = sEvento + ":";
  edt_Evento_Individual_Codigo.Text = mSelecao1;
  edt_Evento_Individual_Descricao.Text = "Não Encontrado";

  try {
    LocalizaIndividual(p);
    if (p.achou && p.tipoReg != 0) {
      const std::optional<DbfRecord> h = HistoricoDoPreparo(p);
      // Sent and not answered: nothing more goes before its protocol is.
      const std::optional<TPendente> pendente =
          DM.RegistroPendente(p.tipoReg, p.chaveHistorico, p.periodo);
      if (pendente) {
        p.achou = false;
        if (!bConsultaProtocoloPendente) {
          bConsultaProtocoloPendente = true;
          FPendentesInicio = {*pendente};
        }
      }
      if (h && h->GetInteger("OPCAO") != 3) {
        p.operacao = 2;
        p.enviado = true;
        p.codReg = static_cast<int>(h->GetInteger("COD_REG"));
        FHistoricoIndividual = h;
        if (!p.exclusao.empty())
          PreparaExclusao(p.exclusao);
        const TTipoDeEvento* tipo = TipoEvento(p.tipoReg);
        FSemRetificacao = tipo && !tipo->retificavel;
      }
    }

    if (FSemRetificacao) {
      // Sent once for good: only its exclusion can follow.
      PreencheReciboSemRetificar(p.codReg);
      Porta.Mensagem(TextoSemRetificacao());
    } else if (FSoFimDoAfastamento && p.codReg == 0) {
      // The end goes as an original; the start's receipt stays at hand, should the clerk
      // choose to rectify the start itself.
      PreencheReciboSemRetificar(FInicioDoAfastamento);
    } else {
      PreencheRecibo(p.codReg);
    }
    if (p.codReg > 0) {
      const DbfRowSet protocolo = DM.adsq_Consulta_Protocolo_ES_HIST(std::to_string(p.codReg));
      if (!protocolo.empty())
        edProtocolo.Text = protocolo.rows().front().GetText("PROTOCOLO");
    }
    rdgOperacao.ItemIndex = p.operacao - 1;
    PreparaValidadeMantida(p.achou ? p.codReg : 0);
    // Only an inclusion is possible for a record never receipted.
    rdgOperacaoItemEnabled = {true, p.enviado, p.enviado};
    if (FSemRetificacao)
      rdgOperacaoItemEnabled = {false, false, true};
    else if (FSoFimDoAfastamento && FInicioDoAfastamento > 0)
      rdgOperacaoItemEnabled = {true, true, true};
    if (p.achou) {
      bEvento_Individual = true;
      btnGerar.Enabled = true;
    } else {
      FRegistrosIndividuais.clear();
      Despachante.Posicionados.clear();
      if (p.chaveAusente)
        Porta.Mensagem("Registro não encontrado :" + mSelecao1);
    }
  } catch (const std::exception& e) {
    bEvento_Individual = false;
    btnGerar.Enabled = false;
    MostraErro(e);
    Porta.FechaJanela();
  }
}

void TControlador::Posiciona(const std::string& tabela, const DbfRecord& registro,
                             const std::string& chave, const DbfRowSet* linhas) {
  FRegistrosIndividuais.insert_or_assign(tabela, registro);
  Despachante.Posicionados[tabela] = {&FRegistrosIndividuais.at(tabela), linhas, chave};
}

// Finds the record of the shortcut code and shows it. The record a builder takes is
// positioned under its table's name; a chain of locates stops at the first that fails.
void TControlador::LocalizaIndividual(TPreparoIndividual& p) {
  const std::string chave = platform::Trim(mSelecao1);
  // The key as a number raises on a key that is no number: the preparation then fails.
  const auto numero = [&] { return platform::StrToInt(chave); };
  const auto digitos = [&](std::size_t n) { return ComZeros(numero(), n); };
  const auto tabela = [&](const std::string& t, const std::string& flag = "") {
    return DbfRowSet::Read(DM.Tabela(t, flag));
  };
  std::string& descricao = edt_Evento_Individual_Descricao.Text;
  const auto encontrado = [&](int tipoReg, const std::string& chaveHistorico,
                              const std::string& exclusao = "") {
    p.achou = true;
    p.tipoReg = tipoReg;
    p.chaveHistorico = chaveHistorico;
    p.exclusao = exclusao;
  };
  // Each locate of a chain: the row, or the chain stops.
  const auto ausente = [&](const std::optional<DbfRecord>& r) {
    if (!r)
      p.chaveAusente = true;
    return !r;
  };
  // An employee located in FUNCIONA and in the employee query, positioned for the builder.
  const auto funcionario = [&](const std::string& codigo) -> std::optional<DbfRecord> {
    if (ausente(Localiza(tabela("FUNCIONA"), "CODIGO_FUN", codigo)))
      return std::nullopt;
    std::optional<DbfRecord> f = Localiza(DM.adsq_FUNCIONARIOS(), "CODIGO_FUN", codigo);
    if (ausente(f))
      return std::nullopt;
    Posiciona("FUNCIONA", *f, codigo);
    return f;
  };

  switch (iAtalho) {
  case 4: {
    if (ausente(Localiza(tabela("FUNCAO", "ARQ_FUN"), "COD_FUNC", chave)))
      return;
    const std::optional<DbfRecord> f = Localiza(DM.adsq_FUNCAO(), "COD_FUNC", chave);
    if (ausente(f))
      return;
    descricao = f->GetText("DESC_FUNC");
    Posiciona("FUNCAO", *f, chave);
    encontrado(48, Texto(*f, "COD_FUNC"));
    return;
  }
  case 5: {
    const std::optional<DbfRecord> l = Localiza(tabela("ES_1020"), "NO_REG", chave);
    if (ausente(l))
      return;
    descricao = l->GetText("NRINSC");
    Posiciona("ES_1020", *l, chave);
    encontrado(47, Texto(*l, "NO_REG"));
    return;
  }
  case 6: {
    const std::optional<DbfRecord> e =
        Localiza(tabela("ES_1005"), "NO_REG", std::to_string(numero()));
    if (ausente(e))
      return;
    descricao = Texto(*e, "NRINSC") + " - " + Texto(*e, "INIVALID");
    edt_IDEMPREGADO.Text = Texto(*e, "NRINSC");
    Posiciona("ES_1005", *e, Texto(*e, "NO_REG"));
    encontrado(57, Texto(*e, "NO_REG"));
    return;
  }
  case 7: {
    if (ausente(Localiza(tabela("EVENTOS", "ARQ_EVE"), "CODIGO_EVE", chave)))
      return;
    const std::optional<DbfRecord> r = Localiza(DM.adsq_Eventos(), "CODIGO_EVE", chave);
    if (ausente(r))
      return;
    descricao = r->GetText("DESC_EVE");
    Posiciona("EVENTOS", *r, chave);
    encontrado(49, Texto(*r, "CODIGO_EVE"));
    return;
  }
  case 8:
  case 18:
  case 20:
  case 21: {
    // Only the admission pads the key; the other worker events take it as given.
    const std::string codigo = iAtalho == 8 ? digitos(5) : chave;
    const std::optional<DbfRecord> f = funcionario(codigo);
    if (!f)
      return;
    descricao = f->GetText("NOME_FUN");
    static const std::pair<int, const char*> kEventos[] = {
        {51, "S2200"}, {58, "S2205"}, {78, "S2190"}, {59, "S2206"}};
    const auto& [tipoReg, exclusao] = kEventos[iAtalho == 8    ? 0
                                               : iAtalho == 18 ? 1
                                               : iAtalho == 20 ? 2
                                                               : 3];
    encontrado(tipoReg, codigo, exclusao);
    // An admission is of its contract; a change, of the day it is made.
    if (iAtalho == 8)
      p.chaveEvento = ChaveDoContratoDe(*f);
    else if (iAtalho == 18 || iAtalho == 21)
      p.chaveEvento = ChaveDeHoje();
    return;
  }
  case 9: {
    const std::optional<DbfRecord> h = Localiza(DM.adsq_FOTABESC(), "COD_ESC", chave);
    if (ausente(h))
      return;
    descricao =
        DiaDaSemana(Opcional(*h, "TIPO")) + " " + h->GetText("ENT_01") + " " + h->GetText("SAI_01");
    Posiciona("FOTABESC", *h, chave);
    encontrado(50, Texto(*h, "COD_ESC"));
    return;
  }
  case 10: {
    const std::optional<DbfRecord> r =
        Localiza(tabela("ES_PROCJ"), "COD_REG", std::to_string(numero()));
    if (ausente(r))
      return;
    descricao = r->GetText("CDES_REG");
    Posiciona("ES_PROCJ", *r, Texto(*r, "COD_REG"));
    p.achou = true;
    // The process's own back-link says whether it was receipted; a process never sent is
    // an inclusion.
    p.codReg = static_cast<int>(r->GetInteger("CDES_REG"));
    if (p.codReg > 0) {
      p.operacao = 2;
      p.enviado = true;
    }
    return;
  }
  case 22: {
    const std::optional<DbfRecord> a =
        Localiza(tabela("FO_AVISOP"), "NO_REG", std::to_string(numero()));
    if (ausente(a))
      return;
    const std::string codigo = Texto(*a, "CODIGO_FUN");
    const std::optional<DbfRecord> f = funcionario(codigo);
    if (!f)
      return;
    Posiciona("FO_AVISOP", *a, Texto(*a, "NO_REG"));
    descricao = f->GetText("NOME_FUN") + " Dt. Aviso:" + DataExibida(*a, "DTAVPRV");
    edt_Evento_Individual_Codigo.Text = codigo;
    encontrado(62, codigo, "S2250");
    // A notice and its cancellation are two events.
    p.chaveEvento = ChaveDoAvisoDe(*a);
    return;
  }
  case 23: {
    const std::string codigo = digitos(6);
    const std::optional<DbfRecord> a = LocalizaCodigo(tabela("FUNAFA"), "CODIGO_AFA", codigo);
    if (ausente(a))
      return;
    const std::optional<DbfRecord> f = funcionario(Texto(*a, "CODFUN_AFA"));
    if (!f)
      return;
    // The leave's history key is its code as the table keeps it, as the batch mode records it.
    const std::string chave = Texto(*a, "CODIGO_AFA");
    Posiciona("FUNAFA", *a, chave);
    descricao = f->GetText("CODIGO_FUN") + " - " + f->GetText("NOME_FUN") +
                " Dt. Aviso:" + DataExibida(*a, "DTINI_AFA") +
                " Cod.Afast:" + a->GetText("CODAFA_AFA");
    edt_Evento_Individual_Codigo.Text = codigo;
    encontrado(64, chave, "S2230");
    p.afastamento = true;
    return;
  }
  case 24: {
    const std::optional<DbfRecord> primeira =
        Localiza(tabela("FORECISA"), "CODFUN_REC", digitos(5));
    if (ausente(primeira))
      return;
    const std::optional<DbfRecord> f =
        Localiza(tabela("FUNCIONA"), "CODIGO_FUN", Texto(*primeira, "CODFUN_REC"));
    if (ausente(f))
      return;
    const std::optional<DbfRecord> r = DemissaoDoContrato(tabela("FORECISA"), *f, *primeira);
    Posiciona("FORECISA", *r, Texto(*r, "CODFUN_REC"));
    Posiciona("FUNCIONA", *f, Texto(*f, "CODIGO_FUN"));
    descricao = f->GetText("NOME_FUN") + " -" + DataExibida(*r, "DT_DEM");
    edt_Evento_Individual_Codigo.Text = Texto(*f, "CODIGO_FUN");
    encontrado(63, Texto(*f, "CODIGO_FUN"), "S2299");
    // A dismissal is of the contract it names.
    p.chaveEvento = ChaveDaDemissaoDe(*f);
    return;
  }
  case 25: {
    const std::optional<DbfRecord> e =
        Localiza(tabela("ES_1000"), "NO_REG", std::to_string(numero()));
    if (ausente(e))
      return;
    descricao = Texto(*e, "NMRAZAO") + " - " + Texto(*e, "NRINSC");
    edt_EMPRESANOME.Text = e->GetText("NMRAZAO");
    edt_EMPRESA_CLASSTRIB.Text = e->GetText("CLASSTRIB");
    edt_EMPRESA_NATJURIDICA.Text = e->GetText("NATJURID");
    Posiciona("ES_1000", *e, Texto(*e, "NO_REG"));
    encontrado(56, Texto(*e, "NO_REG"));
    return;
  }
  case 26:
  case 27: {
    const std::string codigo = digitos(5);
    if (ausente(Localiza(tabela("FUNCIONA"), "CODIGO_FUN", codigo)))
      return;
    const bool pagamentos = iAtalho == 27;
    const std::string periodo = edt_MES_FOLHA.Text;
    std::optional<DbfRecord> f;
    if (pagamentos) {
      // The payments of the worker's month, by the period and the worker's CPF.
      const DbfRecord empregado = *Localiza(tabela("FUNCIONA"), "CODIGO_FUN", codigo);
      FFolhaIndividual = DM.ADSq_ES1210(periodo, Texto(empregado, "CPF_FUN"));
      if (ausente(Localiza(FFolhaIndividual, "CPF", Texto(empregado, "CPF_FUN"))))
        return;
    } else {
      // The employee's statement holds every row of his CPF in the month: one S-1200 per CPF
      // and period, as the month's run builds it.
      const DbfRowSet doCodigo =
          DM.ADSq_ES1200(periodo, "1", codigo)
              .Where({{"TP_TRAB", platform::DbfOp::Equal, DbfValue::Text("F")}});
      if (ausente(Localiza(doCodigo, "CODTRAB", codigo)))
        return;
      FFolhaIndividual = DM.ADSq_ES1200PorCPF(periodo, "1", Texto(doCodigo.rows().front(), "CPF"));
      if (FFolhaIndividual.empty())
        FFolhaIndividual = doCodigo;
    }
    f = funcionario(codigo);
    if (!f)
      return;
    sTipoTrabalhador = "F";
    PagCont_Eventos[peEventoIndividual].Enabled = true;
    MostraGradeFolha(!pagamentos);
    Posiciona(pagamentos ? "ES1210" : "ES1200", *f, codigo, &FFolhaIndividual);
    descricao = f->GetText("NOME_FUN");
    encontrado(pagamentos ? 53 : 52, codigo, pagamentos ? "S1210" : "S1200");
    p.Folha(pagamentos, Texto(*f, "CPF_FUN"), ChaveDoPeriodo(periodo));
    return;
  }
  case 28: {
    rdgGrupo.ItemIndex = 1;
    const std::string codigo = digitos(5);
    const std::optional<DbfRecord> a = Localiza(tabela("FOCADAUT"), "CODCAD_AUT", codigo);
    if (ausente(a))
      return;
    const std::string categoria = Texto(*a, "CODCATEG");
    descricao = a->GetText("NOME_AUT") + " Categoria:" + categoria;
    if (categoria != "722") {
      Porta.Mensagem("Trabalhador TSV com Categoria:" + categoria + "\r\r\r" +
                     "Não pode enviar Evento S-2300.");
      return;
    }
    Posiciona("FOCADAUT", *a, codigo);
    encontrado(61, codigo, "S2300");
    // Another start date is another term.
    p.chaveEvento = ChaveDoTermoDe(*a);
    return;
  }
  case 29:
  case 30: {
    rdgGrupo.ItemIndex = 2;
    const std::string codigo = digitos(5);
    const std::optional<DbfRecord> pg = Localiza(tabela("FOAUTONO"), "CODIGO_AUT", codigo);
    if (ausente(pg))
      return;
    const std::string autonomo = ComZeros(platform::StrToIntDef(Texto(*pg, "CODAUT_AUT"), 0), 5);
    const std::optional<DbfRecord> a = Localiza(tabela("FOCADAUT"), "CODCAD_AUT", autonomo);
    if (ausente(a))
      return;
    Posiciona("FOAUTONO", *pg, codigo);
    Posiciona("FOCADAUT", *a, autonomo);
    descricao = a->GetText("NOME_AUT") + "(" + autonomo +
                ") Dt. Adm: " + DataExibida(*a, "DATA_ADM") +
                " Vr.:" + platform::FormatFloat("R$ ###,###,##0.00", pg->GetNumber("VRSAL_AUT"));
    edt_Evento_Individual_Codigo.Text = codigo;
    // Looked up as the statement is recorded: under the worker's code, for the month.
    encontrado(65, Texto(*pg, "CODAUT_AUT"), "S1200");
    p.Folha(iAtalho == 30, Texto(*a, "CPF_AUT"), ChaveDoPeriodo(edt_MES_FOLHA.Text));
    return;
  }
  case 31:
  case 32: {
    const bool chamada = iAtalho == 31;
    if (chamada)
      rdgGrupo.ItemIndex = 1;
    const std::string codigo = digitos(5);
    const char* arquivo = chamada ? "ES_2260" : "ES_2298";
    const std::optional<DbfRecord> r = Localiza(tabela(arquivo), "NO_REG", codigo);
    if (ausente(r))
      return;
    const std::string fun = ComZeros(platform::StrToIntDef(Texto(*r, "CODIGO_FUN"), 0), 5);
    const std::optional<DbfRecord> f =
        chamada ? funcionario(fun) : Localiza(tabela("FUNCIONA"), "CODIGO_FUN", fun);
    if (ausente(f))
      return;
    if (chamada) {
      if (ausente(Localiza(tabela("FOTABESC", "ARQ_HOR"), "COD_ESC", Texto(*r, "COD_ESC"))))
        return;
      descricao = f->GetText("NOME_FUN");
    } else {
      Posiciona("FUNCIONA", *f, fun);
      descricao = f->GetText("NOME_FUN") + "(" + fun + ") Turno: ";
    }
    Posiciona(arquivo, *r, codigo);
    edt_Evento_Individual_Codigo.Text = codigo;
    // The history keeps the row as its builder registered it, so an event sent is found again
    // (to be rectified or excluded).
    encontrado(chamada ? 67 : 68, Texto(*r, "NO_REG"), chamada ? "S2260" : "S2298");
    return;
  }
  case 36: {
    const std::string codigo = digitos(6);
    const std::optional<DbfRecord> a = LocalizaCodigo(tabela("AUTAFA"), "CODIGO_AFA", codigo);
    if (ausente(a))
      return;
    const std::optional<DbfRecord> t =
        Localiza(tabela("FOCADAUT"), "CODCAD_AUT", Texto(*a, "CODFUN_AFA"));
    if (ausente(t))
      return;
    const std::string chave = Texto(*a, "CODIGO_AFA");
    Posiciona("AUTAFA", *a, chave);
    Posiciona("FOCADAUT", *t, Texto(*t, "CODCAD_AUT"));
    // A table of leaves without bond may keep the leave's code only as its motive.
    const char* codAfast = a->layout().FieldIndex("CODAFA_AFA") ? "CODAFA_AFA" : "CODMOTAFA";
    descricao = t->GetText("CODCAD_AUT") + " - " + t->GetText("NOME_AUT") +
                " Dt. Aviso:" + DataExibida(*a, "DTINI_AFA") +
                " Cod.Afast:" + Opcional(*a, codAfast);
    edt_Evento_Individual_Codigo.Text = codigo;
    encontrado(72, chave, "S2230");
    p.afastamento = p.semVinculo = true;
    return;
  }
  case 37:
  case 38:
  case 39:
  case 40:
  case 41: {
    rdgGrupo.ItemIndex = 2;
    const std::string codigo = std::to_string(numero());
    static const struct {
      const char *arquivo, *exclusao;
      int tipoReg;
    } kPeriodicos[] = {{"ES_1270", "S1270", 73},
                       {"ES_1280", "S1280", 74},
                       {"ES_1300", "S1300", 75},
                       {"ES_1250", "S1250", 76},
                       {"ES_1260", "S1260", 77}};
    const auto& ev = kPeriodicos[iAtalho - 37];
    const std::optional<DbfRecord> r = Localiza(tabela(ev.arquivo), "NO_REG", codigo);
    if (ausente(r))
      return;
    edt_Evento_Individual_Codigo.Text = codigo;
    std::optional<DbfRecord> estab;
    if (iAtalho != 37 && iAtalho != 39) {
      estab = Localiza(tabela("ES_1005"), "NO_REG", Texto(*r, "COD_S1005"));
      if (ausente(estab))
        return;
    }
    if (iAtalho == 39) {
      const std::optional<DbfRecord> e =
          Localiza(tabela("FOENTIDA", "ARQ_ENT"), "CODIGO_ENT", Texto(*r, "COD_ENT"));
      if (ausente(e))
        return;
      descricao = e->GetText("DESC_ENT") + " - " + r->GetText("PERAPUR");
    } else if (iAtalho == 40 || iAtalho == 41) {
      const bool aquisicao = iAtalho == 40;
      const std::vector<platform::DbfGroup> totais =
          aquisicao ? DM.adsq_s1250Adq(codigo) : DM.adsq_s1260IndCom(codigo);
      double total = 0;
      for (const platform::DbfGroup& g : totais)
        total += g.sums.empty() ? 0 : g.sums.front();
      descricao = Texto(*estab, "NRINSC") + " -  " + std::to_string(totais.size()) +
                  (aquisicao ? " Indicativo da Aquisição" : " Indicativo de Comercialização") +
                  " - Valor Total: " + FormataNumero(2, total);
      // An acquisition without totals has nothing to send.
      if (aquisicao && totais.empty())
        return;
    } else {
      descricao = r->GetText("PERAPUR");
    }
    Posiciona(ev.arquivo, *r, codigo);
    encontrado(ev.tipoReg, codigo, ev.exclusao);
    return;
  }
  case 46:
  case 47:
    LocalizaFolhaPorLinha(p, iAtalho == 47);
    return;
  default:
    return;
  }
}

// Codes 46 and 47: the key is a row of the payroll table; the event takes every statement (or
// payment) of that worker's period.
void TControlador::LocalizaFolhaPorLinha(TPreparoIndividual& p, bool pagamentos) {
  const char* arquivo = pagamentos ? "ES1210" : "ES1200";
  const DbfRowSet todas = DbfRowSet::Read(DM.Tabela(arquivo));
  const std::optional<DbfRecord> linha = Localiza(todas, "NO_REG", platform::Trim(mSelecao1));
  if (!linha) {
    p.chaveAusente = true;
    return;
  }
  const std::string codTrab = Texto(*linha, "CODTRAB"), perApur = Texto(*linha, "PERAPUR"),
                    indApur = Texto(*linha, "INDAPUR"), cpf = Texto(*linha, "CPF");
  sTipoTrabalhador = Texto(*linha, "TP_TRAB");
  const bool empregado = sTipoTrabalhador == "F";
  const std::optional<DbfRecord> trabalhador =
      empregado ? Localiza(DbfRowSet::Read(DM.Tabela("FUNCIONA")), "CODIGO_FUN", codTrab)
                : Localiza(DbfRowSet::Read(DM.Tabela("FOCADAUT")), "CODCAD_AUT", codTrab);
  if (!trabalhador) {
    p.chaveAusente = true;
    return;
  }
  const std::string nome = trabalhador->GetText(empregado ? "NOME_FUN" : "NOME_AUT");
  if (pagamentos && !PeriodoAnual(perApur).empty()) {
    // Posted as a year it would be refused, and as a month it would be another month's.
    edt_Evento_Individual_Descricao.Text = nome + " Período: " + perApur;
    Porta.Mensagem(ComoEscreverPagamentoDo13(mSelecao1, perApur, Texto(*linha, "DT_PGTO")) +
                   " Nada foi gerado.");
    return;
  }
  p.achou = true;
  // Only the statements of this worker's kind: an employee and a worker without bond may
  // share a CPF's period but not an event.
  FFolhaIndividual = todas.Where({{"PERAPUR", platform::DbfOp::Equal, DbfValue::Text(perApur)},
                                  {"INDAPUR", platform::DbfOp::Equal, DbfValue::Text(indApur)},
                                  {"CPF", platform::DbfOp::Equal, DbfValue::Text(cpf)}});
  // The CPF's whole statement or payments, whatever code or kind each row carries: one
  // S-1200 and one S-1210 per CPF and period.
  if (!pagamentos)
    FFolhaIndividual = FFolhaIndividual.OrderBy({"PERAPUR", "CODCATEG", "IDEDMDEV", "CPF"});
  edt_MES_FOLHA.Text = perApur;
  DM.sPerApur = perApur;
  if (FFolhaIndividual.empty())
    return;
  if (empregado && !pagamentos) {
    const std::optional<DbfRecord> f = Localiza(DM.adsq_FUNCIONARIOS(), "CODIGO_FUN", codTrab);
    if (f)
      Posiciona("FUNCIONA", *f, codTrab);
  }
  PagCont_Eventos[peEventoIndividual].Enabled = true;
  MostraGradeFolha(!pagamentos);
  Posiciona(arquivo, *trabalhador, codTrab, &FFolhaIndividual);
  edt_Evento_Individual_Descricao.Text = nome + " Período: " + perApur;
  p.tipoReg = pagamentos ? (empregado ? 53 : 66) : (empregado ? 52 : 65);
  p.chaveHistorico = codTrab;
  // The event carries its rows' period, and its receipt is kept under it.
  p.exclusao = pagamentos ? "S1210" : "S1200";
  p.Folha(pagamentos, cpf, ChaveDoPeriodo(perApur));
}

// The payroll rows in the first grid; for statements the second grid shows the rubrics of the
// current one and follows it.
void TControlador::MostraGradeFolha(bool segundaGrade) {
  dbGridAuxiliar = Grade(FFolhaIndividual);
  dbGridAuxiliar.Visible = true;
  FSegueGrade = segundaGrade;
  dbGridAuxiliar2 = {};
  dbGridAuxiliar2.Visible = segundaGrade;
  if (segundaGrade)
    dsGridAuxiliarDataChange();
}

void TControlador::dsGridAuxiliarDataChange() {
  if (!FSegueGrade || dbGridAuxiliar.Row < 0 ||
      dbGridAuxiliar.Row >= static_cast<int>(FFolhaIndividual.size()))
    return;
  const DbfRecord& r = FFolhaIndividual.rows()[static_cast<std::size_t>(dbGridAuxiliar.Row)];
  dbGridAuxiliar2 = Grade(DM.ADSq_ES1200RE(std::to_string(r.GetInteger("NO_REG"))));
  dbGridAuxiliar2.Visible = true;
}

void TControlador::AbreES1200SA() {
  ADSq_ES1200SA = {};
  if (FFolhaIndividual.Eof())
    return;
  ADSq_ES1200SA = DM.ADSq_ES1200SA(std::to_string(FFolhaIndividual.Current().GetInteger("NO_REG")));
}

// --- which receipt the record's event rectifies

std::optional<DbfRecord> TControlador::HistoricoDoPreparo(TPreparoIndividual& p) {
  FInicioDoAfastamento = 0;
  if (p.afastamento) {
    const DbfRecord& afastamento = FRegistrosIndividuais.at(p.semVinculo ? "AUTAFA" : "FUNAFA");
    TEventoAfastamento ev =
        EventoDoAfastamento(p.tipoReg, p.chaveHistorico, afastamento, p.semVinculo);
    FSoFimDoAfastamento = ev.soFim;
    return ev.historico;
  }
  std::optional<DbfRecord> h =
      DM.UltimoDoEvento(p.tipoReg, p.chaveHistorico, p.periodo, p.chaveEvento);
  if (p.folhaDoCpf)
    if (auto doCpf = DM.UltimoDaFolhaDoCpf(p.pagamentos, p.cpf, p.periodo);
        doCpf && (!h || doCpf->GetInteger("COD_REG") > h->GetInteger("COD_REG")))
      h = std::move(doCpf);
  if (!h && p.folhaDoCpf && !p.pagamentos && !PeriodoAnual(p.periodo).empty() &&
      !OriginalDoAnoConfirmado(p))
    p.achou = false;
  return h;
}

// A 13th-salary statement an earlier version may have recorded under a month goes as an
// original only on the clerk's word.
bool TControlador::OriginalDoAnoConfirmado(const TPreparoIndividual& p) {
  const std::vector<std::string> duvidas = DM.DuvidasDoAno(p.cpf, p.periodo);
  if (duvidas.empty())
    return true;
  std::string pergunta;
  for (const std::string& d : duvidas)
    pergunta += d + "\r";
  pergunta += "\rEnviar o S-1200 de " + p.periodo +
              " deste trabalhador como um evento novo (original) mesmo assim?";
  return Porta.Confirma(pergunta);
}

// A leave's start and its end are two events: once the start has a receipt, an end it did not
// hold goes alone, as an original, and later starts rectify the end's own receipt.
TControlador::TEventoAfastamento TControlador::EventoDoAfastamento(int tipoReg,
                                                                   const std::string& registro,
                                                                   const DbfRecord& afastamento,
                                                                   bool semVinculo) {
  TEventoAfastamento ev;
  const std::string inicio = DataDaColuna(afastamento, "DTINI_AFA");
  const std::string fim = DataDaColuna(afastamento, "DTFIM_AFA");
  // The builder reports only the end of a leave begun before the non-periodic events.
  const bool soFim =
      inicio.empty() || (!semVinculo && afastamento.GetDate("DTINI_AFA") <
                                            Contexto.dDataInicio_eSocial_NaoPeriodicos);
  if (soFim) {
    ev.historico = DM.UltimoDoEvento(tipoReg, registro, "", ChaveDeFimDeAfastamento(fim));
    return ev;
  }
  const std::optional<DbfRecord> doInicio =
      DM.UltimoDoEvento(tipoReg, registro, "", ChaveDeInicioDeAfastamento(inicio));
  ev.historico = doInicio;
  if (!doInicio || doInicio->GetInteger("OPCAO") == 3 || fim.empty())
    return ev;
  const std::string chave = DM.ChaveDaLinha(static_cast<int>(doInicio->GetInteger("COD_REG")));
  ev.inicioLegado = chave.empty();
  if (ChaveTemFim(chave, fim))
    return ev;
  ev.soFim = true;
  FInicioDoAfastamento = static_cast<int>(doInicio->GetInteger("COD_REG"));
  ev.historico = DM.UltimoDoEvento(tipoReg, registro, "", ChaveDeFimDeAfastamento(fim));
  return ev;
}

std::string TControlador::TextoSemRetificacao() const {
  return "O S-2190 deste funcionário já está no eSocial (recibo " + edRecibo.Text +
         "). O S-2190 não tem retificação: corrija-o pela sua exclusão (operação "
         "\"Exclusão\") ou pela admissão (S-2200). Só a exclusão pode ser gerada aqui.";
}

// --- receipt and exclusion fields

// The receipt at hand, without ticking "Retificação": the send goes as an original.
void TControlador::PreencheReciboSemRetificar(int codReg) {
  if (MostraRecibo(codReg))
    chb_Retificacao.Checked = false;
}

void TControlador::PreencheRecibo(int codReg) {
  if (!MostraRecibo(codReg))
    return;
  if (RetificaAtalho(iAtalho) || rdgGrupo.ItemIndex == 1 || rdgGrupo.ItemIndex == 2) {
    chb_Retificacao.Checked = true;
    chb_RetificacaoClick();
  }
}

bool TControlador::MostraRecibo(int codReg) {
  if (codReg <= 0)
    return false;
  const std::optional<DbfRecord> h =
      Localiza(DbfRowSet::Read(DM.Tabela("ES_HIST")), "COD_REG", std::to_string(codReg));
  if (!h)
    return false;
  edRetificador.Text = Texto(*h, "NR_RECIBO");
  edRecibo.Text = edRetificador.Text;
  return true;
}

void TControlador::PreparaExclusao(const std::string& evento) {
  const auto it = std::find(cbEvento.Items.begin(), cbEvento.Items.end(), evento);
  if (it == cbEvento.Items.end())
    Porta.Mensagem("Não foi configurado o Evento 3000 com o Tipo de Evento");
  else
    cbEvento.ItemIndex = static_cast<int>(it - cbEvento.Items.begin());
  if (FHistoricoIndividual) {
    edRetificador.Text = Texto(*FHistoricoIndividual, "NR_RECIBO");
    edRecibo.Text = edRetificador.Text;
  }
  // The worker's numbers come from the worker located for the record; none is read from a
  // row that was not located for it.
  const bool semVinculo = iAtalho >= 28 && iAtalho <= 30;
  const auto r = FRegistrosIndividuais.find(semVinculo ? "FOCADAUT" : "FUNCIONA");
  if (r == FRegistrosIndividuais.end())
    return;
  edCPF.Text = Texto(r->second, semVinculo ? "CPF_AUT" : "CPF_FUN");
  edNIS.Text = Texto(r->second, semVinculo ? "INSC_AUT" : "NO_PIS_FUN");
}
