// A payroll month from the tables: a generated company of N workers (10,000 by default), each
// with one July statement of 25 rubrics in DBF tables, read by the S-1200 builder one CPF at a
// time as the monthly run walks them, and signed and validated in batches of 49. Next to N bare
// RSA-2048 signatures with the same key. States two ratios of the same run: the whole to the
// bare signatures, and reading and filling to signing and validating; and the peak memory.
// Times are the process's processor time (the work is on one thread): on a shared machine the
// wall clock counts other programs too.
//
// BM_LoteFolhaDoMes runs the same month through the batch mode's remuneration group, as the
// operator's "Envia Lote" does, send after send through the send cycle, only validating (no
// service to send to): its peak memory shows what the run keeps as the month grows. Peaks are
// the process's, so the counts run from the smallest up, or one per process.

#include "BenchCertificado.h"
#include "DemoCompany.h"
#include "DemoFolha.h"
#include "OperadorDeBench.h"
#include "app/builders/uBuildersFolha.h"
#include "app/builders/uContextoBuilder.h"
#include "app/controller/uControlador.h"
#include "app/data/uDMeSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/Certificate.h"
#include "platform/Crypto.h"
#include "platform/Pkcs12.h"
#include "support/ControladorTeste.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ctime>
#include <stdexcept>

namespace {

constexpr const char* kCnpj = "11222333000181";
constexpr std::size_t kLote = 49;

// Seconds of processor time the process has used.
double Processador() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_FolhaDoMes(benchmark::State& state) {
  const auto trabalhadores = static_cast<std::size_t>(state.range(0));
  const CertificadoDeBench cert;
  const std::filesystem::path raiz = cert.dir / "empresa";
  demo::WriteDemoCompany(raiz.string());
  const std::size_t linhas = demo::WriteGeneratedMonth(raiz.string(), trabalhadores, 25);

  for (auto _ : state) {
    const platform::CertContext chave = platform::ImportPfx(cert.pfx, cert.senha);
    const std::string digest = platform::Digest(platform::DigestAlg::SHA256, "SignedInfo");
    auto t0 = Processador();
    for (std::size_t i = 0; i < trabalhadores; ++i)
      benchmark::DoNotOptimize(chave.key.SignDigest(platform::DigestAlg::SHA256, digest));
    const double rsa = Processador() - t0;

    TZEVeeSocial comp;
    TConfiguracoeseSocial& conf = comp.Configuracoes();
    conf.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    conf.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    conf.Geral().SetVersaoDF(TVersaoeSocial::ve02_04_02);
    conf.Geral().SetIdEmpregador(kCnpj);
    conf.Certificados().SetArquivoPFX((cert.dir / "e.pfx").string());
    conf.Certificados().SetSenha(cert.senha);
    conf.Arquivos().SetPathSchemas(VARNELO_SCHEMAS_DIR_DEFAULT);

    TDMeSocial dm;
    const std::string firma1 = (raiz / "FIRMA1").string();
    dm.Conecta(firma1, TDMeSocial::DiretorioFIRMA0(firma1));
    dm.sPerApur = "2018-07";
    TContextoBuilder ctx(dm);
    ctx.Componente = &comp;
    ctx.IdEmpregador = kCnpj;
    ctx.MesFolha = "07/2018";

    double leitura = 0, assinatura = 0;
    std::size_t eventos = 0;
    auto& lista = comp.Eventos().Periodicos().S1200;
    const auto assina = [&] {
      const auto t = Processador();
      comp.Eventos().GerarXMLs();
      assinatura += Processador() - t;
      for (std::size_t i = 0; i < lista.Count(); ++i)
        if (!lista[i].evtRemun().ErroValidacao().empty())
          throw std::runtime_error(lista[i].evtRemun().ErroValidacao());
      eventos += lista.Count();
      lista.Clear();
      dm.LimpaVt_Envio();
    };
    t0 = Processador();
    for (const platform::DbfGroup& g : dm.ADSq_ES1200CPFMes("2018-07", "1")) {
      const platform::DbfRowSet folha = dm.ADSq_ES1200PorCPF("2018-07", "1", g.keys[2].asText());
      TEntradaBuilder entrada;
      entrada.Linhas = &folha;
      entrada.Chave = folha.Current().GetText("CODTRAB");
      GeraS1200(ctx, entrada);
      if (ctx.Validacoes.TemValidacoes())
        throw std::runtime_error(ctx.Validacoes.sMsgErro());
      if (lista.Count() == kLote) {
        leitura += Processador() - t0;
        assina();
        t0 = Processador();
      }
    }
    leitura += Processador() - t0;
    if (lista.Count() > 0)
      assina();
    if (eventos != linhas)
      throw std::runtime_error("eventos: " + std::to_string(eventos));

    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["eventos"] = static_cast<double>(eventos);
    state.counters["rsa_s"] = rsa;
    state.counters["leitura_s"] = leitura;
    state.counters["assina_valida_s"] = assinatura;
    state.counters["todo_sobre_rsa"] = (leitura + assinatura) / rsa;
    state.counters["leitura_sobre_assina"] = leitura / assinatura;
    state.counters["peak_MB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(BM_FolhaDoMes)->Arg(10000)->Arg(2500)->Iterations(1)->Unit(benchmark::kSecond);

// The tests' controller, with the batch run itself reachable: the operator's "Envia Lote" always
// sends, and the bench only validates.
class ControladorDeBench : public TControladorTeste {
public:
  using TControlador::Gera_Lote_Envio;
  using TControladorTeste::TControladorTeste;
};

void BM_LoteFolhaDoMes(benchmark::State& state) {
  const auto trabalhadores = static_cast<std::size_t>(state.range(0));
  const CertificadoDeBench cert;
  const std::filesystem::path raiz = cert.dir / "empresa";
  demo::WriteDemoCompany(raiz.string());
  const std::size_t linhas = demo::WriteGeneratedMonth(raiz.string(), trabalhadores, 25);
  const std::string firma1 = (raiz / "FIRMA1").string();
  const std::filesystem::path dados = cert.dir / "dados";
  std::filesystem::create_directories(dados);

  for (auto _ : state) {
    PortaDeBench porta;
    RelogioDeBench relogio(43295.5);
    ControladorDeBench c(porta, relogio,
                         {dados.string() + "/", VARNELO_SCHEMAS_DIR_DEFAULT,
                          (dados / "Varnelo.ini").string(), dados.string()});
    c.mDiretorio_Empresa = firma1;
    c.DM.Conecta(firma1, TDMeSocial::DiretorioFIRMA0(firma1));
    if (!c.DM.AbreTabelas())
      throw std::runtime_error("tabelas");
    c.Tela().edt_IDEMPREGADO.Text = kCnpj;
    c.Tela().edt_MES_FOLHA.Text = "2018-07";
    c.DM.sPerApur = "2018-07";
    c.Contexto.TpAmb = TpTpAmb::taProducaoRestrita;

    TConfiguracoeseSocial& conf = c.ZEVeeSocial1.Configuracoes();
    conf.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    conf.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    conf.Geral().SetVersaoDF(TVersaoeSocial::ve02_04_02);
    conf.Geral().SetIdEmpregador(kCnpj);
    conf.Geral().SetIdTransmissor(kCnpj);
    conf.Geral().SetSalvar(true);
    conf.Certificados().SetArquivoPFX((cert.dir / "e.pfx").string());
    conf.Certificados().SetSenha(cert.senha);
    conf.Arquivos().SetPathSchemas(VARNELO_SCHEMAS_DIR_DEFAULT);
    const std::string salvar = PathSalvarArquivos(firma1);
    conf.Arquivos().SetPathSalvar(salvar);
    conf.Arquivos().SetPatheSocial(salvar);
    conf.Arquivos().SetSepararPorCNPJ(true);
    conf.Arquivos().SetSalvar(true);

    // "Envia Lote" with the remuneration group alone; only validating, each send stops after
    // its batch is signed, validated and saved.
    c.Tela().check_Somente_Validar.Checked = true;
    c.Tela().c_Lote_1200.Checked = true;
    c.bGerandoLote = true;
    c.eMostraMsgAguarde = true;
    std::size_t eventos = 0;
    c.Contexto.OnAguarde = [&](const std::string& linha) {
      eventos += linha.starts_with("Validando  Evento:S-1200") ? 1 : 0;
    };
    const double t0 = Processador();
    c.Gera_Lote_Envio();
    const double tempo = Processador() - t0;
    if (!porta.Mensagens.empty() || !c.memo_Validacoes().empty())
      throw std::runtime_error(porta.Mensagens + c.sMsgErro());
    if (eventos != linhas)
      throw std::runtime_error("eventos: " + std::to_string(eventos));

    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["eventos"] = static_cast<double>(eventos);
    state.counters["lote_s"] = tempo;
    state.counters["peak_MB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(BM_LoteFolhaDoMes)->Arg(2500)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
