// The main window's side of the web export: what the window knows (company, environment, wait
// window, clock) handed to the export of the history.

#include "app/controller/uControlador.h"
#include "app/controller/uPortaOperador.h"
#include "app/controller/uRelogio.h"
#include "app/data/uExportaWeb.h"

void TControlador::ExportaBDMysql() {
  TEmpresaWeb empresa;
  empresa.CnpjCpf = edt_IDEMPREGADO.Text;
  empresa.Empresa = edt_EMPRESANOME.Text;
  empresa.Producao = BuscaAmbiente() == 0;

  TPortaExportaWeb porta;
  porta.Mensagem = [this](const std::string& texto) { Porta.Mensagem(texto); };
  porta.AbreAguarde = [this](const std::string& linha) {
    LimpaAguarde();
    AdicionaAguarde(linha);
    MostraJanelaAguarde(false);
  };
  porta.FechaAguarde = [this] {
    Bombeia();
    Relogio.Espera(200);
    EscondeJanelaAguarde();
  };
  ::ExportaBDMysql(DM, TConfiguracaoWeb::Carrega(Pastas.ArquivoIni), empresa, porta);
}
