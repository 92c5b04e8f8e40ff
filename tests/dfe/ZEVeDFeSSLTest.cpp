// The signing and transport facade with fake back-ends: choices and their refusals, certificate
// source changes, scrambled password, hashes and HMAC, sending under the lock or on a thread.

#include "dfe/ZEVeDFeSSL.h"
#include "DfeTestSupport.h"
#include "dfe/ZEVeDFeException.h"
#include "dfe/ZEVeDFeUtil.h"
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <istream>
#include <iterator>
#include <mutex>
#include <sstream>

using dfetest::Mensagem;

namespace {

// Rewinds before reading, so the digest covers the whole content wherever the caller left the
// position. The stream is left at its end.
std::string LerTudo(std::istream& s) {
  s.seekg(0);
  return std::string(std::istreambuf_iterator<char>(s), {});
}

// Every choice but dgstSHA256 falls to SHA-1, so a test that passes a third digest here would
// silently be checked against SHA-1.
platform::DigestAlg Alg(TSSLDgst d) {
  return d == TSSLDgst::dgstSHA256 ? platform::DigestAlg::SHA256 : platform::DigestAlg::SHA1;
}

// Digests for real, "signs" by tagging the digest; the certificate's number is settable.
class FakeCrypt : public TDFeSSLCryptClass {
public:
  FakeCrypt(TDFeSSL& ssl, std::string cnpj) : TDFeSSLCryptClass(ssl), cnpj_(std::move(cnpj)) {}
  std::string ClassName() const override { return "FakeCrypt"; }
  // The result is raw digest bytes, not hexadecimal, with "SIG" in front when signing is asked
  // for. No key takes part, so the output is the same on each run.
  std::string CalcHash(std::istream& s, TSSLDgst d, bool assina) override {
    std::string h = platform::Digest(Alg(d), LerTudo(s));
    return assina ? "SIG" + h : h;
  }
  // Ignores the last flag and compares with the bare digest, so a value that CalcHash tagged with
  // "SIG" would not validate here.
  bool ValidarHash(std::istream& s, TSSLDgst d, const std::string& hash, bool) override {
    return platform::Digest(Alg(d), LerTudo(s)) == hash;
  }
  // The subject carries name and number as "CN=EMPRESA:11222333000181"; CertRazaoSocial and
  // CertCNPJ are expected to return the two halves around the colon.
  void CarregarCertificado() override {
    ++cargas;
    FpDadosCertificado->SetNumeroSerie("01AB");
    FpDadosCertificado->SetSubjectName("CN=EMPRESA:" + cnpj_);
    TDFeSSLCryptClass::CarregarCertificado();
  }
  // Counts the loads, so a test can tell loading on demand from loading again on each access.
  int cargas = 0;

private:
  std::string cnpj_;
};

// The signer hands back a fixed text, so the facade's own steps can be seen.
class FakeSign : public TDFeSSLXmlSignClass {
public:
  FakeSign(TDFeSSL& ssl, std::string saida) : TDFeSSLXmlSignClass(ssl), saida_(std::move(saida)) {}
  // Ignores every argument. Any difference between saida_ and what the facade returns was
  // therefore made by the facade itself.
  std::string Assinar(const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&, const std::string&,
                      const std::string&) override {
    ++chamadas;
    return saida_;
  }
  // Stays unchanged when the facade returns a signed text without asking this back-end, which is
  // how the hook test tells the two paths apart.
  int chamadas = 0;

private:
  std::string saida_;
};

// What the fake transport saw and how it behaves; shared by every back-end the factory makes.
struct Rede {
  // Guards what Enviar and Abortar share across threads. The tests touch the fields without it,
  // but only before a send starts or after it has returned.
  std::mutex m;
  std::condition_variable cv;
  std::string mime, acao, url, corpo;
  std::string resposta = "<ok/>";
  bool falhar = false;
  bool bloquear = false; // waits until aborted
  // Set by Abortar and not reset, so a later blocking send on the same Rede would end at once.
  // Tests that block need a fresh Rede for each case.
  bool abortado = false;
  // Starts true and is cleared when a send finds SendLock taken. A test that expects false
  // therefore also proves that the transport was reached.
  bool lockLivreDuranteEnvio = true;
  // Number of sends currently inside FakeHttp::Enviar. It is atomic because it changes outside the
  // mutex; zero after the facade returns means no send is still running.
  std::atomic<int> emAndamento{0};
};

class FakeHttp : public TDFeSSLHttpClass {
public:
  // The record is shared, not owned by one back-end, so what a send saw can still be read after
  // the back-end that made it is destroyed.
  FakeHttp(TDFeSSL& ssl, std::shared_ptr<Rede> r) : TDFeSSLHttpClass(ssl), r_(std::move(r)) {}
  std::string Enviar(const std::string& xml, const std::string& url, const std::string& acao,
                     const std::string& mime) override {
    ++r_->emAndamento;
    // The destructor takes the count back on every way out, including both throws below. A plain
    // decrement before the return would miss those.
    struct Fim {
      Rede& r;
      ~Fim() { --r.emAndamento; }
    } fim{*r_};
    if (TDFeSSL::SendLock().try_lock()) {
      // A probe that succeeds must be undone at once, or the lock would stay taken after this
      // send.
      TDFeSSL::SendLock().unlock();
    } else {
      r_->lockLivreDuranteEnvio = false;
    }
    std::unique_lock<std::mutex> lock(r_->m);
    r_->corpo = xml;
    r_->url = url;
    r_->acao = acao;
    r_->mime = mime;
    if (r_->bloquear) {
      // The wait releases the mutex, which lets Abortar in. The predicate is checked before
      // sleeping, so an abort that came first is not lost. There is no time limit: without a call
      // to Abortar this send never ends.
      r_->cv.wait(lock, [&] { return r_->abortado; });
      // This text should not reach the caller: the time-out test expects the facade's own
      // "Timeout" message instead.
      throw EZEVeDFeException("abortado");
    }
    if (r_->falhar)
      throw EZEVeDFeException("Erro Interno: 7\r\nErro HTTP: 500\r\nURL: " + url + "\r\n");
    return r_->resposta;
  }
  // Called while another thread waits inside Enviar. The flag is set under the mutex, so it cannot
  // slip in between the waiter's check and its sleep and leave it waiting forever.
  void Abortar() override {
    std::lock_guard<std::mutex> lock(r_->m);
    r_->abortado = true;
    r_->cv.notify_all();
  }

private:
  std::shared_ptr<Rede> r_;
};

struct FacadeComFakes {
  TDFeSSL ssl;
  std::shared_ptr<Rede> rede = std::make_shared<Rede>();
  // Not owned: it points into the object handed over to ssl and is valid only as long as ssl keeps
  // that back-end.
  FakeCrypt* crypt;
  explicit FacadeComFakes(const std::string& cnpj = "11222333000181") {
    auto c = std::make_unique<FakeCrypt>(ssl, cnpj);
    crypt = c.get();
    ssl.UsarSSLCryptClass(std::move(c));
    // The factory captures its own copy of the shared pointer rather than this. Whichever back-end
    // object it makes, on the caller's side or for a send thread, reports into the same Rede.
    auto r = rede;
    ssl.UsarSSLHttpClass([r](TDFeSSL& s) { return std::make_unique<FakeHttp>(s, r); });
  }
};

} // namespace

// Four settings are moved away from their defaults first, so for those the checks prove a reset.
// The remaining checks pin down the default values themselves.
TEST(TDFeSSL, ClearGivesDefaultsAndBaseBackEnds) {
  TDFeSSL ssl;
  ssl.SetSSLDgst(TSSLDgst::dgstSHA256);
  ssl.SetTimeOut(1);
  ssl.SetStoreName("Outro");
  ssl.SetArquivoPFX("/x.pfx");
  ssl.Clear();
  EXPECT_EQ(ssl.SSLCryptLib(), TSSLCryptLib::cryNone);
  EXPECT_EQ(ssl.SSLHttpLib(), TSSLHttpLib::httpNone);
  EXPECT_EQ(ssl.SSLXmlSignLib(), TSSLXmlSignLib::xsNone);
  EXPECT_EQ(ssl.SSLDgst(), TSSLDgst::dgstSHA1);
  EXPECT_EQ(ssl.SSLType(), TSSLType::LT_all);
  EXPECT_EQ(ssl.StoreLocation(), TSSLStoreLocation::slCurrentUser);
  EXPECT_EQ(ssl.StoreName(), "My");
  EXPECT_EQ(ssl.TimeOut(), 5000);
  EXPECT_FALSE(ssl.TimeOutPorThread());
  EXPECT_TRUE(ssl.UseCertificateHTTP());
  EXPECT_EQ(ssl.ArquivoPFX(), "");
  EXPECT_EQ(ssl.Senha(), "");
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.SSLCryptClass().ClassName(), "TDFeSSLCryptClass");
}

TEST(TDFeSSL, BaseBackEndsRaiseNamingTheirClass) {
  TDFeSSL ssl;
  // Keeps Enviar from loading a client certificate first, so that the case reaches the transport
  // and gets its message.
  ssl.SetUseCertificateHTTP(false);
  testenv::TempDir tmp;
  // The schema must exist: Validar refuses a missing file before it asks the back-end, and the
  // message would be a different one.
  testenv::writeFile(tmp / "s.xsd", "<x/>");
  const std::string xsd = (tmp / "s.xsd").string();
  std::string msg;
  struct Case {
    std::function<void()> op;
    const char* esperado;
  } cases[] = {
      {[&] { ssl.Assinar("<a/>", "a", ""); }, "TDFeSSLXmlSignClass.Assinar, não implementado"},
      {[&] { ssl.Validar("<a/>", xsd, msg); }, "\"Validar\" não suportado em: TDFeSSLXmlSignClass"},
      {[&] { ssl.VerificarAssinatura("<a/>", msg); },
       "\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass"},
      {[&] { ssl.CalcHash(std::string("abc"), TSSLDgst::dgstSHA1); },
       "\"CalcHash\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.ValidarHash(std::string("abc"), TSSLDgst::dgstSHA1, "x"); },
       "\"ValidarHash\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.LerCertificadosStore(); },
       "\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.SelecionarCertificado(); },
       "\"SelecionarCertificado\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.CarregarCertificadoPublico("AAAA"); },
       "\"CarregarCertificadoPublico\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.Enviar("<a/>", "https://127.0.0.1/", ""); },
       "Método \"Enviar\" não implementado em: TDFeSSLHttpClass"},
      {[&] { ssl.SSLHttpClass().ConfigurarHTTP("u", "", ""); },
       "Método \"ConfigurarHTTP\" não implementado em: TDFeSSLHttpClass"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Mensagem(c.op), c.esperado);
}

// A refused choice throws and leaves the getter at its former value, and a back-end object can
// still be fetched afterwards. The setter must not store the new value before it knows that it is
// supported.
TEST(TDFeSSL, RefusedChoicesKeepAUsableBackEnd) {
  TDFeSSL ssl;
  EXPECT_EQ(Mensagem([&] { ssl.SetSSLCryptLib(TSSLCryptLib::cryCapicom); }),
            "Suporte a libCapicom foi desativado por compilação {$DEFINE DFE_SEM_CAPICOM}");
  EXPECT_EQ(ssl.SSLCryptLib(), TSSLCryptLib::cryNone);
  EXPECT_EQ(Mensagem([&] { ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXmlCapicom); }),
            "Suporte a \"xsMsXmlCapicom\" disponível apenas em MSWINDOWS, e sem a diretiva de "
            "compilação {$DEFINE DFE_SEM_CAPICOM}");
  EXPECT_EQ(ssl.SSLXmlSignLib(), TSSLXmlSignLib::xsNone);
  EXPECT_EQ(ssl.SSLXmlSignClass().ClassName(), "TDFeSSLXmlSignClass");
}

// Unlike the refused choices, these are accepted without an error and stored, yet the object
// behind them is still the base class, whose operations raise when used.
TEST(TDFeSSL, ChoicesOfOtherLibrariesStayBaseBackEnds) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLHttpLib(TSSLHttpLib::httpIndy);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsXmlSec);
  EXPECT_EQ(ssl.SSLCryptClass().ClassName(), "TDFeSSLCryptClass");
  EXPECT_EQ(ssl.SSLHttpClass().ClassName(), "TDFeSSLHttpClass");
  EXPECT_EQ(ssl.SSLXmlSignClass().ClassName(), "TDFeSSLXmlSignClass");
  // The same value again keeps the same object.
  TDFeSSLXmlSignClass* antes = &ssl.SSLXmlSignClass();
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsXmlSec);
  EXPECT_EQ(&ssl.SSLXmlSignClass(), antes);
}

// The cases share one facade and depend on their order: "same pfx data" and "same password" are
// only the same because the case before them stored that value. Inserting or moving a case can
// change what the next one tests.
TEST(TDFeSSL, CertificateSourceChangesUnloadTheCertificate) {
  FacadeComFakes f;
  struct Case {
    const char* nome;
    std::function<void()> muda;
    bool descarrega;
  } cases[] = {
      {"serial", [&] { f.ssl.SetNumeroSerie(" 31 01ab "); }, true},
      {"same serial as stored", [&] { f.ssl.SetNumeroSerie(f.ssl.NumeroSerie()); }, false},
      {"pfx data", [&] { f.ssl.SetDadosPFX("PFX"); }, true},
      {"same pfx data", [&] { f.ssl.SetDadosPFX("PFX"); }, false},
      {"pfx file", [&] { f.ssl.SetArquivoPFX("/a.pfx"); }, true},
      {"password", [&] { f.ssl.SetSenha("segredo"); }, true},
      {"same password", [&] { f.ssl.SetSenha("segredo"); }, false},
      {"other password", [&] { f.ssl.SetSenha("outra"); }, true},
  };
  for (const auto& c : cases) {
    // Loads again before each change, so that a certificate unloaded by the previous case does not
    // make this one pass by itself.
    f.ssl.CarregarCertificado();
    c.muda();
    EXPECT_EQ(f.ssl.CertificadoLido(), !c.descarrega) << c.nome;
  }
}

TEST(TDFeSSL, SerialIsStoredWithoutBlanksInUpperCase) {
  struct Case {
    const char* dado;
    const char* guardado;
  } cases[] = {
      {" 31 01ab ", "3101AB"},
      {"3101AB", "3101AB"},
      {"\t0a 0b\t", "0A0B"},
      {"00e4 5f 11", "00E45F11"},
      {"", ""},
  };
  for (const auto& c : cases) {
    TDFeSSL ssl;
    // The earlier serial makes the empty case meaningful: an empty argument must leave an empty
    // serial, not FF.
    ssl.SetNumeroSerie("FF");
    // Choosing a certificate by serial drops PFX data given before, even when the new serial is
    // empty, so two sources do not stand side by side.
    ssl.SetDadosPFX("PFX");
    ssl.SetNumeroSerie(c.dado);
    EXPECT_EQ(ssl.NumeroSerie(), c.guardado) << c.dado;
    EXPECT_EQ(ssl.DadosPFX(), "") << c.dado;
  }
  TDFeSSL ssl;
  ssl.SetDadosPFX("PFX");
  // A PFX file name likewise replaces PFX data held in memory.
  ssl.SetArquivoPFX("/a.pfx");
  EXPECT_EQ(ssl.DadosPFX(), "");
}

TEST(TDFeSSL, PasswordIsHeldScrambled) {
  const std::string chave = "123456789";
  // The third literal is split because a hex escape takes every hex digit that follows: joined,
  // \x01 would swallow "2abc" as well.
  for (std::string s : {std::string(""), std::string("segredo"),
                        std::string("1\x01"
                                    "2abc")}) {
    // Applying StrCrypt twice with the same key gives back the input, so one function serves both
    // directions. The lengths differ on purpose: empty, shorter than the key, and with a control
    // character.
    EXPECT_EQ(StrCrypt(StrCrypt(s, chave), chave), s);
  }
  // Without this check a StrCrypt that returned its input unchanged would pass the round trip
  // above.
  EXPECT_NE(StrCrypt("segredo", chave), "segredo");
  TDFeSSL ssl;
  ssl.SetSenha("segredo");
  EXPECT_EQ(ssl.Senha(), "segredo");
  ssl.SetSenha("");
  EXPECT_EQ(ssl.Senha(), "");
}

// Only a UTF-8 declaration in the input matters. It replaces the back-end's own declaration or is
// added when that has none; without it the back-end's text is returned as it came, with or without
// a declaration.
TEST(TDFeSSL, SigningKeepsTheCallersUtf8Declaration) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  struct Case {
    const char* nome;
    std::string entrada, saidaBackEnd, esperado;
  } cases[] = {
      {"declaration restored", decl + "<a/>", "<?xml version=\"1.0\"?><a>S</a>", decl + "<a>S</a>"},
      {"declaration put back", decl + "<a/>", "<a>S</a>", decl + "<a>S</a>"},
      {"no utf-8 declaration", "<?xml version=\"1.0\"?><a/>", "<a>S</a>", "<a>S</a>"},
      {"none given", "<a/>", "<?xml version=\"1.0\"?><a>S</a>", "<?xml version=\"1.0\"?><a>S</a>"},
  };
  for (const auto& c : cases) {
    TDFeSSL ssl;
    ssl.UsarSSLXmlSignClass(std::make_unique<FakeSign>(ssl, c.saidaBackEnd));
    EXPECT_EQ(ssl.Assinar(c.entrada, "a", ""), c.esperado) << c.nome;
  }
}

TEST(TDFeSSL, HookThatChangesTheTextSignsInsteadOfTheBackEnd) {
  TDFeSSL ssl;
  auto sign = std::make_unique<FakeSign>(ssl, "<a>S</a>");
  // The raw pointer is taken before the move, because the unique_ptr is empty afterwards and the
  // call count is still needed.
  FakeSign* s = sign.get();
  ssl.UsarSSLXmlSignClass(std::move(sign));
  // A hook that leaves the text alone does not count as signing, so the back-end is still called
  // and the count becomes 1.
  ssl.SetAntesDeAssinar([](std::string&, const std::string&, const std::string&, const std::string&,
                           const std::string&, const std::string&) {});
  EXPECT_EQ(ssl.Assinar("<a/>", "a", ""), "<a>S</a>");
  EXPECT_EQ(s->chamadas, 1);
  // Here the text comes back changed, so it is taken as already signed: the result is the hook's
  // text and the count stays at 1.
  ssl.SetAntesDeAssinar([](std::string& xml, const std::string&, const std::string&,
                           const std::string&, const std::string&,
                           const std::string&) { xml = "<a>H</a>"; });
  EXPECT_EQ(ssl.Assinar("<a/>", "a", ""), "<a>H</a>");
  EXPECT_EQ(s->chamadas, 1);
}

TEST(TDFeSSL, ValidationNeedsAnExistingSchemaFile) {
  TDFeSSL ssl;
  // Starts non-empty to show that Validar clears the message even when it then throws, so a caller
  // does not read the text of an earlier validation.
  std::string msg = "x";
  EXPECT_EQ(Mensagem([&] { ssl.Validar("<a/>", "", msg); }), "Arquivo de Schema não especificado");
  EXPECT_EQ(msg, "");
  EXPECT_EQ(Mensagem([&] { ssl.Validar("<a/>", "/nao/existe.xsd", msg); }),
            "Arquivo \r\n/nao/existe.xsd\r\nNão encontrado");
}

TEST(TDFeSSL, HashOutputForms) {
  FacadeComFakes f;
  const std::string abc = "abc";
  EXPECT_EQ(f.ssl.CalcHash(abc, TSSLDgst::dgstSHA1, TSSLHashOutput::outHexa),
            "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(f.ssl.CalcHash(abc, TSSLDgst::dgstSHA1, TSSLHashOutput::outBase64),
            "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  // The binary form is the raw 20 bytes, the same bytes that the two forms above encode.
  EXPECT_EQ(f.ssl.CalcHash(abc, TSSLDgst::dgstSHA1, TSSLHashOutput::outBinary),
            platform::Digest(platform::DigestAlg::SHA1, abc));
  // A string list is hashed as its lines ended by CR LF.
  EXPECT_EQ(f.ssl.CalcHash(std::vector<std::string>{"a", "b"}, TSSLDgst::dgstSHA1),
            f.ssl.CalcHash(std::string("a\r\nb\r\n"), TSSLDgst::dgstSHA1));
  // The expected hash goes in as raw bytes and reaches the back-end in that form; FakeCrypt
  // compares it directly with its own digest.
  EXPECT_TRUE(
      f.ssl.ValidarHash(abc, TSSLDgst::dgstSHA1, platform::Digest(platform::DigestAlg::SHA1, abc)));
}

TEST(TDFeSSL, HashArgumentsAreChecked) {
  FacadeComFakes f;
  std::istringstream vazio;
  // Has content so that, in the empty hash case, the hash is the only thing left to refuse.
  std::istringstream cheio("abc");
  // The casts on nullptr select the stream overload, since a bare null pointer could also be taken
  // for a string argument. An empty string gives the same message as an empty stream.
  struct Case {
    std::function<void()> op;
    const char* msg;
  } cases[] = {
      {[&] { f.ssl.CalcHash(static_cast<std::istream*>(nullptr), TSSLDgst::dgstSHA1); },
       "Stream inválido"},
      {[&] { f.ssl.CalcHash(&vazio, TSSLDgst::dgstSHA1); }, "Stream vazio"},
      {[&] { f.ssl.CalcHash(std::string(), TSSLDgst::dgstSHA1); }, "Stream vazio"},
      {[&] { f.ssl.ValidarHash(static_cast<std::istream*>(nullptr), TSSLDgst::dgstSHA1, "h"); },
       "Stream inválido"},
      {[&] { f.ssl.ValidarHash(&cheio, TSSLDgst::dgstSHA1, ""); }, "Hash vazio"},
      {[&] { f.ssl.CalcHashArquivo("/nao/existe", TSSLDgst::dgstSHA1); },
       "Arquivo: /nao/existe não encontrado"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Mensagem(c.op), c.msg);
}

// The 131-byte key exceeds SHA-256's 64-byte block, so HMAC uses the key's 32-byte digest in its
// place, while the 20-byte key is padded with zeros. The two cases cover both branches.
TEST(TDFeSSL, HmacMatchesPublishedValues) {
  FacadeComFakes f;
  // RFC 4231 cases 1 and 6 (the second with a key longer than the block).
  EXPECT_EQ(
      platform::HexUpper(f.ssl.CalcHMAC("Hi There", std::string(20, '\x0b'), TSSLDgst::dgstSHA256)),
      "B0344C61D8DB38535CA8AFCEAF0BF12B881DC200C9833DA726E9376C2E32CFF7");
  EXPECT_EQ(
      platform::HexUpper(f.ssl.CalcHMAC("Test Using Larger Than Block-Size Key - Hash Key First",
                                        std::string(131, '\xaa'), TSSLDgst::dgstSHA256)),
      "60E431591EE0B67F0D8A26AACBF5B77F8E0BC6213728C5140546040F0EE37F54");
}

// The root is the first eight digits: 11222333 covers both 0001-81 and 0002-62, punctuation
// ignored. An 11-digit CPF on either side is not compared. The last case has the right root but
// ends in 82 instead of 81, so only its check digit is refused.
TEST(TDFeSSL, DocumentNumberMustShareTheCertificatesRoot) {
  struct Case {
    const char* certificado;
    const char* documento;
    const char* erro;
  } cases[] = {
      {"11222333000181", "11222333000181", ""},
      {"11222333000181", "11.222.333/0002-62", ""},
      {"11222333000181", "52998224725", ""},
      {"52998224725", "11444777000161", ""},
      {"11222333000181", "11444777000161",
       "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
      {"11222333000181", "11222333000182",
       "Erro CNPJ Documento: Dígito verificador do CNPJ inválido"},
  };
  for (const auto& c : cases) {
    FacadeComFakes f(c.certificado);
    const std::string m = Mensagem([&] { f.ssl.ValidarCNPJCertificado(c.documento); });
    // Mensagem returns "(no exception)" when nothing was thrown; it is mapped to an empty text so
    // the table can leave the accepted cases blank.
    EXPECT_EQ(m == "(no exception)" ? "" : m, c.erro) << c.documento;
  }
}

TEST(TDFeSSL, CertificateAccessorsLoadOnDemand) {
  FacadeComFakes f;
  EXPECT_EQ(f.ssl.CertCNPJ(), "11222333000181");
  EXPECT_EQ(f.ssl.CertRazaoSocial(), "EMPRESA");
  EXPECT_EQ(f.ssl.CertNumeroSerie(), "01AB");
  // Three accessors, one load: the first one loads the certificate and the others use what is
  // already there.
  EXPECT_EQ(f.crypt->cargas, 1);
  EXPECT_FALSE(f.ssl.CarregarCertificadoPublico(""));
  // The certificate was loaded by the accessors above, so this shows that an empty public
  // certificate not only returns false but also unloads the current one.
  EXPECT_FALSE(f.ssl.CertificadoLido());
}

TEST(TDFeSSLEnviar, SendsUnderTheLockWithTheDefaultMimeType) {
  FacadeComFakes f;
  EXPECT_EQ(f.ssl.Enviar("<env/>", "https://127.0.0.1:1/ws", "acao"), "<ok/>");
  // The default type already carries its charset, while a type given by the caller, as further
  // down, reaches the transport unchanged.
  EXPECT_EQ(f.rede->mime, "application/soap+xml; charset=utf-8");
  EXPECT_EQ(f.rede->acao, "acao");
  // False means that the transport found SendLock taken while it was sending.
  EXPECT_FALSE(f.rede->lockLivreDuranteEnvio);
  EXPECT_EQ(f.crypt->cargas, 1); // the client certificate is loaded first
  f.ssl.Enviar("<env/>", "https://127.0.0.1:1/ws", "", "text/xml");
  EXPECT_EQ(f.rede->mime, "text/xml");
}

TEST(TDFeSSLEnviar, ThreadModeReturnsTheResponse) {
  FacadeComFakes f;
  f.ssl.SetTimeOutPorThread(true);
  f.rede->resposta = "<resposta/>";
  EXPECT_EQ(f.ssl.Enviar("<env/>", "https://127.0.0.1:1/ws", ""), "<resposta/>");
  // The lock must also be held when the send runs on a thread of its own; otherwise sends of two
  // facades could overlap in this mode.
  EXPECT_FALSE(f.rede->lockLivreDuranteEnvio);
}

// The exception is thrown on the send thread and must reach the caller with its text unchanged,
// not turned into the time-out message.
TEST(TDFeSSLEnviar, ThreadModeReportsTheSendErrorItself) {
  FacadeComFakes f;
  f.ssl.SetTimeOutPorThread(true);
  f.rede->falhar = true;
  EXPECT_EQ(Mensagem([&] { f.ssl.Enviar("<env/>", "https://127.0.0.1:1/ws", ""); }),
            "Erro Interno: 7\r\nErro HTTP: 500\r\nURL: https://127.0.0.1:1/ws\r\n");
}

// The wait is the time-out divided by 1000 in whole numbers: 1000 ms gives 1 s, 999 ms gives 0.
// The lower bound of 950 ms leaves some slack for the clock, and the upper ones leave room for the
// abort and the join.
TEST(TDFeSSLEnviar, ThreadModeTimesOutAbortsAndJoins) {
  struct Case {
    int timeOut;
    std::chrono::milliseconds minimo, maximo;
  } cases[] = {
      {1000, std::chrono::milliseconds(950), std::chrono::milliseconds(3000)},
      // Whole seconds only: 999 ms is no wait at all, told apart from the second above with
      // room for a loaded machine.
      {999, std::chrono::milliseconds(0), std::chrono::milliseconds(900)},
  };
  for (const auto& c : cases) {
    // Held by pointer so that the facade can be destroyed inside the loop, right after the
    // time-out.
    auto f = std::make_unique<FacadeComFakes>();
    f->ssl.SetTimeOutPorThread(true);
    f->ssl.SetTimeOut(c.timeOut);
    f->rede->bloquear = true;
    auto rede = f->rede;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(Mensagem([&] { f->ssl.Enviar("<env/>", "https://127.0.0.1:1/ws", ""); }),
              "Timeout - Não foi possível obter a resposta do servidor");
    const auto gasto = std::chrono::steady_clock::now() - inicio;
    EXPECT_GE(gasto, c.minimo) << c.timeOut;
    EXPECT_LT(gasto, c.maximo) << c.timeOut;
    // The request was cancelled (or never started) and its thread is gone before Enviar
    // returned, so destroying the facade right after is safe.
    EXPECT_EQ(rede->emAndamento.load(), 0);
    // Checked only for the full second: with no wait at all the request may be cancelled before
    // the transport starts, and then the flag need not be set.
    if (c.timeOut == 1000) {
      EXPECT_TRUE(rede->abortado);
    }
    f.reset();
  }
}

// Each line leaves out exactly one of facade, content and address. The action is empty in all of
// them and is not what is refused, since sends without an action are valid.
TEST(TDFeSSLEnviar, SendThreadRefusesMissingArguments) {
  TDFeSSL ssl;
  auto fab = [](TDFeSSL& s) { return std::make_unique<TDFeSSLHttpClass>(s); };
  const char* msg = "TDFeSendThread, parâmetros inválidos";
  EXPECT_EQ(Mensagem([&] { TDFeSendThread t(nullptr, fab, "<a/>", "u", "", "m"); }), msg);
  EXPECT_EQ(Mensagem([&] { TDFeSendThread t(&ssl, fab, "", "u", "", "m"); }), msg);
  EXPECT_EQ(Mensagem([&] { TDFeSendThread t(&ssl, fab, "<a/>", "", "", "m"); }), msg);
}

namespace {

// Makes the helpers of the base class callable from the tests; the inherited constructor lets it
// be built from a facade like the base.
struct Ajustador : TDFeSSLXmlSignClass {
  using TDFeSSLXmlSignClass::AjustarXMLAssinado;
  using TDFeSSLXmlSignClass::InserirModeloAssinatura;
  using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;
};

// Opens the message builder and the status check to the tests, which call both without an object.
struct TransporteBase : TDFeSSLHttpClass {
  using TDFeSSLHttpClass::MensagemErroEnvio;
  using TDFeSSLHttpClass::StatusAceito;
};

} // namespace

// The declaration goes whatever its encoding, as do the line breaks between tags and the blanks
// inside SignatureValue: "AB CD\n" becomes "ABCD". A given certificate replaces the whole chain;
// without one only the last, C2, stays.
TEST(TDFeSSLXmlSignClass, TidiesASignatureOfAnotherLibrary) {
  const std::string assinado = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a><b/>\n"
                               "<Signature><SignatureValue>AB CD\n</SignatureValue><KeyInfo>"
                               "<X509Data><X509Certificate>C1</X509Certificate>"
                               "<X509Certificate>C2</X509Certificate></X509Data></KeyInfo>"
                               "</Signature></a>";
  struct Case {
    const char* nome;
    std::string certificado, esperado;
  } cases[] = {
      {"certificate given", "MEU",
       "<a><b/><Signature><SignatureValue>ABCD</SignatureValue><KeyInfo><X509Data>"
       "<X509Certificate>MEU</X509Certificate></X509Data></KeyInfo></Signature></a>"},
      {"only the last certificate kept", "",
       "<a><b/><Signature><SignatureValue>ABCD</SignatureValue><KeyInfo><X509Data>"
       "<X509Certificate>C2</X509Certificate></X509Data></KeyInfo></Signature></a>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ajustador::AjustarXMLAssinado(assinado, c.certificado), c.esperado) << c.nome;
  // An empty KeyInfo has no certificate to replace, so the X509Data block has to be built around
  // the given one.
  EXPECT_EQ(Ajustador::AjustarXMLAssinado(
                "<a><Signature><SignatureValue>X</SignatureValue><KeyInfo></KeyInfo>"
                "</Signature></a>",
                "MEU"),
            "<a><Signature><SignatureValue>X</SignatureValue><KeyInfo><X509Data>"
            "<X509Certificate>MEU</X509Certificate></X509Data></KeyInfo></Signature></a>");
}

TEST(TDFeSSLXmlSignClass, TemplateGoesBeforeTheClosingTag) {
  TDFeSSL ssl;
  ssl.SetSSLDgst(TSSLDgst::dgstSHA256);
  Ajustador a(ssl);
  const std::string r =
      a.InserirModeloAssinatura("<a><e Id=\"X1\"/></a>resto", true, "a", "", "Id");
  // The reference is taken from the Id attribute, X1, although a child element carries it, and the
  // digest from the facade's setting. The text after the closing tag, "resto", is dropped.
  EXPECT_EQ(r, "<a><e Id=\"X1\"/>" + MontarModeloAssinatura("X1", true, "", TSSLDgst::dgstSHA256) +
                   "</a>");
  EXPECT_EQ(Mensagem([&] { a.InserirModeloAssinatura("<a/>", true, "b", "", ""); }),
            "Não encontrei final do elemento: </b>");
}

TEST(TDFeSSLHttpClass, SendErrorMessageAndAcceptedStatuses) {
  EXPECT_EQ(TransporteBase::MensagemErroEnvio(28, 0, "https://127.0.0.1/ws", "Timeout"),
            "Erro Interno: 28\r\nErro HTTP: 0\r\nURL: https://127.0.0.1/ws\r\nTimeout");
  // An empty reason still leaves the line break after the URL, so the reason can be appended to a
  // fixed prefix.
  EXPECT_EQ(TransporteBase::MensagemErroEnvio(0, 500, "u", ""),
            "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: u\r\n");
  for (int s : {200, 201, 202})
    EXPECT_TRUE(TransporteBase::StatusAceito(s)) << s;
  // 199 and 203 are the neighbours of the accepted range; 0 stands for a send that got no HTTP
  // answer.
  for (int s : {0, 199, 203, 404, 500})
    EXPECT_FALSE(TransporteBase::StatusAceito(s)) << s;
}
