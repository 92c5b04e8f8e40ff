// The choice of events on the main window and the dispatcher's run over it.

#include "app/common/eFuncoeseSocial.h"
#include "app/controller/uControlador.h"
#include "app/controller/uPortaOperador.h"

#include <utility>

namespace {

constexpr const char* kTextoFechamento =
    "Destina-se a informar ao ambiente do eSocial o encerramento da transmissão dos eventos "
    "periódicos, no período de apuração. Neste momento são consolidadas todas as informações "
    "prestadasnos eventos S-1200 a S-1280.\r\rA aceitação deste evento pelo eSocial, após "
    "processadas asdevidas validações, conclui a totalização das bases de cálculorelativas à "
    "remuneração dos trabalhadores e possibilita a integração com a respectiva DCTF.Apos o Envio "
    ", as guias de recolhimento poderáo ser geradas pelo eSocial.\r\r\r";

// The period as the closing questions name it.
std::string FolhaDoPeriodo(const std::string& periodo) {
  return PeriodoAnual(periodo).empty() ? "folha do mês " + periodo
                                       : "folha anual (13º salário) de " + periodo;
}

} // namespace

void TControlador::cbS1000Click() {
  if (FExecucao)
    return;
  ChecaSelecionados();
}

// At most one table box is ticked: the first in the table's order wins, so a later box cannot
// override an earlier one until the operator unticks it.
void TControlador::ChecaSelecionados() {
  if (bGerandoLote)
    return;
  c_Lote_2200.Checked = false;
  c_Lote_2300.Checked = false;
  TCheckBox* caixas[] = {&cbS1000, &cbS1005, &cbS1010, &cbS1020, &cbS1030, &cbS1050, &cbS1070};
  for (TCheckBox* vencedora : caixas) {
    if (!vencedora->Checked)
      continue;
    rdgGrupo.ItemIndex = 0;
    for (TCheckBox* outra : caixas)
      if (outra != vencedora)
        outra->Checked = false;
    return;
  }
}

void TControlador::cbS1295Click() {
  if (FExecucao)
    return;
  // Clicked, the box is the operator's, whatever the program ticked it for: it goes with the
  // window's month, as any box the operator ticks.
  FDevidosMarcados.erase("cbS1295");
}

void TControlador::cbS1298Click() {
  if (FExecucao)
    return;
  FDevidosMarcados.erase("cbS1298");
  if (!cbS1298.Checked)
    return;
  const std::string mes = edt_MES_FOLHA.Text;
  if (!Porta.Confirma("Deseja reabrir movimento do  período " + mes +
                      " já encerrado, possibilitando o envio de retificações" +
                      " ou novos eventos periódicos." + "\r\r\r" +
                      "Confirma a Reabertura da Folha do mês: " + mes))
    cbS1298.Checked = false;
}

void TControlador::cbS1299Click() {
  if (FExecucao)
    return;
  FDevidosMarcados.erase("cbS1299");
  if (!cbS1299.Checked)
    return;
  if (!ConfirmaFechamento(false))
    cbS1299.Checked = false;
}

// A second closing of a period eSocial closed already is no routine confirmation: the question
// starts with that closing and its receipt. `soFechado`: asked only of a period closed already,
// and not again of the closing the clerk confirmed for it.
bool TControlador::ConfirmaFechamento(bool soFechado) {
  const std::string periodo = ChaveDoPeriodo(edt_MES_FOLHA.Text);
  std::string recibo, anterior;
  if (!DM.DiretorioEmpresa().empty()) {
    try {
      recibo = DM.FechamentoEmVigor(periodo);
      if (!recibo.empty())
        anterior = "A " + FolhaDoPeriodo(periodo) + " já foi fechada no eSocial (recibo " + recibo +
                   "). Deseja enviar um novo fechamento?\r\r";
    } catch (const std::exception& e) {
      anterior = "Não foi possível conferir no histórico se a " + FolhaDoPeriodo(periodo) +
                 " já foi fechada no eSocial: " + e.what() + "\r\r";
    }
  }
  const std::pair<std::string, std::string> fechamento{periodo, recibo};
  if (soFechado && (anterior.empty() || FFechamentoConfirmado == fechamento))
    return true;
  if (!Porta.Confirma(anterior + kTextoFechamento +
                      "Confirma o Fechamento da Folha do mês: " + edt_MES_FOLHA.Text))
    return false;
  FFechamentoConfirmado = fechamento;
  return true;
}

// The tick's question was for the period then shown and the closing eSocial then held: a send
// about to close a period closed already is asked of it, unless that is what was confirmed. A
// box the program ticked for an owed closing is checked apart.
void TControlador::ConfereFechamentoDoPeriodo() {
  if (!cbS1299.Checked || FDevidosMarcados.count("cbS1299") || ConfirmaFechamento(true))
    return;
  cbS1299.Checked = false;
  AdicionaAguarde("O S-1299 de " + ChaveDoPeriodo(edt_MES_FOLHA.Text) +
                  " não foi enviado: o novo fechamento não foi confirmado, e a sua caixa foi "
                  "desmarcada.");
}

void TControlador::chb_RetificacaoClick() {
  if (!chb_Retificacao.Checked || !EstaEmBranco(edRecibo.Text))
    return;
  Porta.Mensagem("Para retificação é necessario o No do Recibo");
  chb_Retificacao.Checked = false;
}

bool TControlador::CaixaDeControle(std::string_view caixa) const {
  const TLinhaEvento* linha = LinhaDaCaixa(Despachante.Tabela(), caixa);
  return linha && ControleDePeriodo(linha->Evento);
}

// The window's choices as the builders and the dispatcher read them.
void TControlador::PreparaDespacho() {
  SincronizaContexto();

  const std::pair<const char*, const TCheckBox*> caixas[] = {
      {"cbS1000", &cbS1000}, {"cbS1005", &cbS1005}, {"cbS1010", &cbS1010},
      {"cbS1020", &cbS1020}, {"cbS1030", &cbS1030}, {"cbS1050", &cbS1050},
      {"cbS1070", &cbS1070}, {"cbS1200", &cbS1200}, {"cbS1210", &cbS1210},
      {"cbS1295", &cbS1295}, {"cbS1298", &cbS1298}, {"cbS1299", &cbS1299},
      {"cbS2200", &cbS2200}, {"cbS2300", &cbS2300}, {"c_Lote_2230", &c_Lote_2230}};
  // The leave box stays ticked for the whole batch mode: it builds only in the leave group,
  // never into another group's batch. In "Envia Lote" a period-control event goes in a batch
  // of its own, with nothing else, and in no other group's batch.
  Despachante.CaixaMarcada = [this, caixas](std::string_view nome) {
    if (bGerandoLote && (CaixaDeControle(nome) || !FControleDoLote.empty()) &&
        nome != FControleDoLote)
      return false;
    for (const auto& [caixa, estado] : caixas)
      if (nome == caixa)
        return estado->Checked && (nome != "c_Lote_2230" || (bGerandoLote && cbS2230.Checked));
    return false;
  };
  Despachante.chkS1000Excluir = chkS1000Excluir.Checked;
  Despachante.bEvento_Individual = bEvento_Individual;
  Despachante.cbS3000 = cbS3000.Checked;
  Despachante.iAtalho = iAtalho;
}

void TControlador::GeraEventosSelecionados() {
  // A receipted event without rectification goes again only as its exclusion.
  if (bEvento_Individual && FSemRetificacao && rdgOperacao.ItemIndex != 2) {
    Porta.Mensagem(TextoSemRetificacao());
    return;
  }
  PreparaDespacho();
  // Tables may have changed since the last generation.
  DM.NovaLeitura();
  Despachante.GeraEventosSelecionados();
  // The dispatcher and the builders choose the batch's group (an S-3000 goes with the
  // non-periodic events) and the S-1000 removal puts the operation back at inclusion: the window
  // shows, and the send uses, what they left.
  rdgGrupo.ItemIndex = Contexto.rdgGrupo;
  rdgOperacao.ItemIndex = Contexto.IndiceOperacao;
}
