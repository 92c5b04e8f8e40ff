/*
 * Keeps the wait window and the page choice as plain state: each change is made first in the
 * controller's own fields and then passed to Porta, so the view copies a finished state. Text
 * reported through Contexto takes the same path, because the constructor hooks its callback to
 * AdicionaAguarde.
 */
#include "app/uControlador.h"

#include "app/uPortaOperador.h"
#include "app/uRelogio.h"

const std::array<const char*, 7> TControlador::kSSLTypes = {
    "LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1", "LT_TLSv1_1", "LT_TLSv1_2", "LT_SSHv2"};
const std::array<const char*, 2> TControlador::kVersoesWebService = {"Versão 2.4.01",
                                                                     "Versão 2.4.02"};

TControlador::TControlador(TPortaOperador& porta, TRelogio& relogio, TPastas pastas)
    : Contexto(DM), Pastas(std::move(pastas)), Porta(porta), Relogio(relogio),
      eMostraMsgAguarde(Contexto.eMostraMsgAguarde), sTipoTrabalhador(Contexto.sTipoTrabalhador),
      i_TIPO_REG(Contexto.i_TIPO_REG), sEvento_Codigo(Contexto.Validacoes.sEvento_Codigo),
      sEvento_Descricao(Contexto.Validacoes.sEvento_Descricao) {
  Contexto.Componente = &ZEVeeSocial1;
  // The lambda keeps this, so the controller must stay at the same address for as long as Contexto
  // can call it.
  Contexto.OnAguarde = [this](const std::string& linha) { AdicionaAguarde(linha); };
}

TControlador::~TControlador() = default;

// --- the wait window

void TControlador::MostraJanelaAguarde(bool fecharHabilitado) {
  frmAguarde.btnFechar.Enabled = fecharHabilitado;
  // The button is set before the window is shown, so one AtualizaAguarde call carries both.
  frmAguarde.FormShow();
  Porta.AtualizaAguarde(frmAguarde);
}

void TControlador::EscondeJanelaAguarde() {
  frmAguarde.Visible = false;
  Porta.AtualizaAguarde(frmAguarde);
}

void TControlador::AdicionaAguarde(const std::string& linha) {
  frmAguarde.Memo1.Add(linha);
  Porta.AtualizaAguarde(frmAguarde);
}

void TControlador::LimpaAguarde() {
  frmAguarde.Memo1.Clear();
  Porta.AtualizaAguarde(frmAguarde);
}

void TControlador::HabilitaFecharAguarde(bool habilitado) {
  frmAguarde.btnFechar.Enabled = habilitado;
  Porta.AtualizaAguarde(frmAguarde);
}

void TControlador::Bombeia() {
  Porta.BombeiaEventos();
}

void TControlador::MostraPagina(int pagina) {
  PageControl1Index = pagina;
  Porta.MostraPagina(pagina);
}
