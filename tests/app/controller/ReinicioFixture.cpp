// The restarting batch fixture: what each start of the program is given and what it posts.
#include "app/controller/ReinicioFixture.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

ReinicioFixture::ReinicioFixture() {
  Captura(*c);
}

void ReinicioFixture::Captura(TControladorTeste& controlador) {
  TControladorTeste* alvo = &controlador;
  controlador.ZEVeeSocial1.OnTransmissaoEventos = [this, alvo](const std::string& xml,
                                                               TeSocialEventos tipo) {
    AntesDaTransmissao(tipo);
    alvo->TransmissaoEventos(xml, tipo);
    if (tipo == TeSocialEventos::eseEnvioLote)
      Lotes.push_back(xml);
  };
}

void ReinicioFixture::Reinicia(const std::string& atalho, const std::string& chave) {
  c->FormClose();
  SalvaConfiguracao();
  LimpaPorta();
  TPastas pastas{dados.path().string() + "/", testenv::schemasDir(),
                 (dados / "config" / "varnelo" / "Varnelo.ini").string(),
                 (dados / "data").string() + "/"};
  c = std::make_unique<TControladorTeste>(porta, relogio, pastas);
  // As the first start: exchanges the service answers at once get room for a handshake on a
  // loaded sanitizer build, which the program's 5 s do not always leave.
  c->ZEVeeSocial1.Configuracoes().WebServices().SetTimeOut(10000);
  c->Despachante.Tabela(tabela);
  c->FormCreate({firma1, "ana", atalho, {chave}});
  ASSERT_TRUE(c->FormShow());
  c->FormActivate();
  Captura(*c);
}

void ReinicioFixture::EnviaLote(const std::vector<std::string>& grupos) {
  for (const std::string& g : grupos)
    c->CaixaDoLote(g).Checked = true;
  c->Bnt_Lote_TabelasClick();
  for (const std::string& g : grupos)
    c->CaixaDoLote(g).Checked = false;
}

void ReinicioFixture::SemResposta(const std::function<void()>& envia) {
  // The batch must leave before the time-out: a loaded sanitizer build has taken near 3 s for
  // the handshake alone. The service holds the request longer still.
  c->ZEVeeSocial1.Configuracoes().WebServices().SetTimeOut(9000);
  servico.Forma("sem-resposta");
  servico.AtrasoMs(14000);
  envia();
  servico.Forma("normal");
}

void ReinicioFixture::LimpaPorta() {
  porta.Mensagens.clear();
  porta.LinhasAguarde.clear();
}

std::set<std::string> ReinicioFixture::Ids(const std::string& lote) {
  std::set<std::string> ids;
  const std::regex evento("<evento Id=\"(ID[0-9]+)\"");
  for (std::sregex_iterator i(lote.begin(), lote.end(), evento), fim; i != fim; ++i)
    ids.insert((*i)[1]);
  return ids;
}
