// libxml2 work of the signing facade: parsing with no network and no DTD, canonicalising and
// signing, verification that refuses what it cannot check fully, and a cache of compiled schemas.

#include "dfe/ZEVeDFeXsLibXml2.h"

#include "dfe/ZEVeDFeException.h"
#include "dfe/ZEVeDFeUtil.h"
#include "dfe/ZEVeDFeXsLibXml2Canonico.h"
#include "platform/Certificate.h"
#include "platform/Crypto.h"
#include "platform/Utf8.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <sstream>
#include <vector>

namespace {

const char* const kDSigNS = "http://www.w3.org/2000/09/xmldsig#";
const char* const kErroParse = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"";
const char* const kErroRaiz = "Erro: Falha ao localizar o nó Raiz";
const char* const kErroNoAssinatura = "Erro: Falha ao localizar o nó de Assinatura";
const char* const kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Settings are given per call (parser options, save options); the only global touched is the
// entity loader, so that nothing parsed here, schemas included, reaches the network.
void IniciarLibXml2() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
  });
}

struct LiberaDoc {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using TDoc = std::unique_ptr<xmlDoc, LiberaDoc>;

struct LiberaNo {
  void operator()(xmlNode* n) const { xmlFreeNode(n); }
};
using TNoSolto = std::unique_ptr<xmlNode, LiberaNo>;

// Quiet handler: errors are read from what the caller collects, never printed.
void IgnorarErro(void*, xmlErrorPtr) {}

// One parser per thread, reset by every read: a context costs more to make than a small
// document to read.
struct TLeitorDaThread {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  ~TLeitorDaThread() { xmlFreeParserCtxt(ctxt); }
};

// No network, no DTD loading, no entity expansion; a document carrying a DTD is refused, so
// its entities are never expanded anywhere.
TDoc LerXml(const std::string& bytes) {
  IniciarLibXml2();
  thread_local TLeitorDaThread leitor;
  if (!leitor.ctxt)
    return nullptr;
  TDoc doc(xmlCtxtReadMemory(leitor.ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                             nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (doc && (doc->intSubset || doc->extSubset))
    doc.reset();
  return doc;
}

std::string Nome(const xmlNode* n) {
  return n && n->name ? reinterpret_cast<const char*>(n->name) : std::string();
}

std::string NomeLocal(const std::string& nome) {
  const std::size_t p = nome.find(':');
  return p == std::string::npos ? nome : nome.substr(p + 1);
}

bool NoCorresponde(const xmlNode* no, const std::string& nome, const std::string& nameSpace) {
  if (!no || no->type != XML_ELEMENT_NODE || Nome(no) != nome)
    return false;
  if (nameSpace.empty())
    return true;
  return no->ns && no->ns->href && nameSpace == reinterpret_cast<const char*>(no->ns->href);
}

// Depth-first, in document order, from `inicio` itself.
xmlNode* LocalizarNo(xmlNode* inicio, const std::string& nome, const std::string& nameSpace) {
  if (!inicio)
    return nullptr;
  if (platform::Trim(nome).empty() || NoCorresponde(inicio, nome, nameSpace))
    return inicio;
  for (xmlNode* c = inicio->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE)
      if (xmlNode* achado = LocalizarNo(c, nome, nameSpace))
        return achado;
  return nullptr;
}

xmlNode* UltimoFilhoElemento(xmlNode* n) {
  for (xmlNode* c = n ? n->last : nullptr; c; c = c->prev)
    if (c->type == XML_ELEMENT_NODE)
      return c;
  return nullptr;
}

// The signature sits as the last child of the signed element's parent (or of the root), or
// as a sibling that follows them.
xmlNode* LocalizarNoAssinatura(xmlDoc* doc, const std::string& infElement,
                               TDFeSSLXmlSignLibXml2& back) {
  xmlNode* raiz = xmlDocGetRootElement(doc);
  if (!raiz)
    throw EZEVeDFeException(kErroRaiz);
  std::string signatureNode, selectionNamespaces;
  back.AjustarNomeAssinatura(signatureNode, selectionNamespaces);
  const std::string inf = NomeLocal(infElement);

  xmlNode* inicio = raiz;
  if (!inf.empty()) {
    inicio = LocalizarNo(raiz, inf, "");
    if (!inicio)
      throw EZEVeDFeException(kErroRaiz);
    if (Nome(inicio) == inf && inicio->parent && inicio->parent->type == XML_ELEMENT_NODE)
      inicio = inicio->parent;
  }
  auto casa = [&](xmlNode* n) { return NoCorresponde(n, signatureNode, selectionNamespaces); };
  for (xmlNode* base : {inicio, raiz}) {
    if (xmlNode* n = UltimoFilhoElemento(base); casa(n))
      return n;
    for (xmlNode* n = base->next; n; n = n->next)
      if (casa(n))
        return n;
  }
  throw EZEVeDFeException(kErroNoAssinatura);
}

bool DentroDe(const xmlNode* n, const xmlNode* alvo) {
  for (; n; n = n->parent)
    if (n == alvo)
      return true;
  return false;
}

// Visible: the element, everything under it, and the attributes and in-scope name-space
// nodes of those elements (for attributes and name spaces libxml2 passes the owner element).
int VisivelNaSubarvore(void* alvo, xmlNodePtr no, xmlNodePtr pai) {
  const xmlNode* dono =
      (no && no->type != XML_NAMESPACE_DECL && no->type != XML_ATTRIBUTE_NODE) ? no : pai;
  return DentroDe(dono, static_cast<const xmlNode*>(alvo)) ? 1 : 0;
}

int EscreverEmString(void* ctx, const char* buf, int len) {
  static_cast<std::string*>(ctx)->append(buf, static_cast<std::size_t>(len));
  return len;
}

// How a node set becomes bytes: the C14N mode, comments kept or not, and for exclusive C14N
// the prefixes still treated inclusively. The default is what we sign with.
struct TCanonizacao {
  int modo = XML_C14N_1_0;
  bool comentarios = false;
  std::vector<std::string> prefixos;
};

// `no` null: the whole document.
std::string Canonizar(xmlDoc* doc, xmlNode* no, const TCanonizacao& c) {
  std::string saida;
  xmlOutputBufferPtr buf = xmlOutputBufferCreateIO(EscreverEmString, nullptr, &saida, nullptr);
  if (!buf)
    throw EZEVeDFeException("Erro ao aplicar transformação C14N");
  std::vector<xmlChar*> lista;
  for (const std::string& p : c.prefixos)
    lista.push_back(reinterpret_cast<xmlChar*>(const_cast<char*>(p.c_str())));
  if (!lista.empty())
    lista.push_back(nullptr);
  xmlChar** prefixos = lista.empty() ? nullptr : lista.data();
  // The root alone in its document is the whole document: no node needs testing.
  const bool documentoInteiro =
      !no || (no == xmlDocGetRootElement(doc) && doc->children == no && !no->next);
  const int r = documentoInteiro ? xmlC14NExecute(doc, nullptr, nullptr, c.modo, prefixos,
                                                  c.comentarios ? 1 : 0, buf)
                                 : xmlC14NExecute(doc, VisivelNaSubarvore, no, c.modo, prefixos,
                                                  c.comentarios ? 1 : 0, buf);
  const int fechou = xmlOutputBufferClose(buf);
  if (r < 0 || fechou < 0 || saida.empty())
    throw EZEVeDFeException("Erro ao aplicar transformação C14N");
  return saida;
}

// Inclusive canonical XML 1.0, without comments, of one element and its subtree.
std::string CanonizarNo(xmlDoc* doc, xmlNode* no) {
  return Canonizar(doc, no, TCanonizacao{});
}

// The first element (document order) with this local name; a prefix in `nome` is ignored.
std::string CanonizarElemento(xmlDoc* doc, const std::string& nome) {
  const std::string local = NomeLocal(nome);
  // libxml2 keeps an element's prefix apart from its name, so a prefixed element matches too.
  xmlNode* alvo =
      platform::Trim(local).empty() ? nullptr : LocalizarNo(xmlDocGetRootElement(doc), local, "");
  if (!alvo)
    throw EZEVeDFeException("Nenhum elemento encontrado");
  return CanonizarNo(doc, alvo);
}

// Parses the template in a wrapper and moves its elements to the end of the root element.
xmlNode* InserirModeloNoDocumento(xmlDoc* doc, const std::string& modelo) {
  TDoc temp = LerXml("<a>" + modelo + "</a>");
  xmlNode* raizTemp = temp ? xmlDocGetRootElement(temp.get()) : nullptr;
  xmlNode* raiz = xmlDocGetRootElement(doc);
  if (!raizTemp || !raiz)
    throw EZEVeDFeException(kErroParse);
  TNoSolto copia(xmlDocCopyNode(raizTemp, doc, 1));
  if (!copia)
    throw EZEVeDFeException(kErroParse);
  xmlNode* primeiro = copia->children;
  while (xmlNode* c = copia->children) {
    xmlUnlinkNode(c);
    xmlAddChild(raiz, c);
  }
  return primeiro;
}

void DefinirConteudo(xmlNode* sig, const char* nome, const std::string& valor,
                     const std::string& erro) {
  xmlNode* n = LocalizarNo(sig, nome, "");
  if (!n)
    throw EZEVeDFeException(erro);
  xmlNodeSetContent(n, reinterpret_cast<const xmlChar*>(valor.c_str()));
}

// Fills a signature template over a digest already taken: the digest, the RSA signature of
// SignedInfo as canonicalised within `doc`, and the certificate.
void PreencherModelo(TDFeSSL& ssl, xmlDoc* doc, xmlNode* sig, const std::string& digest) {
  DefinirConteudo(sig, "DigestValue", digest, "Node DigestValue não encontrado");
  xmlNode* signedInfo = LocalizarNo(sig, "SignedInfo", "");
  if (!signedInfo)
    throw EZEVeDFeException("Nenhum elemento encontrado");
  const std::string assinatura =
      ssl.CalcHash(CanonizarNo(doc, signedInfo), ssl.SSLDgst(), TSSLHashOutput::outBase64, true);
  DefinirConteudo(sig, "SignatureValue", assinatura, "Node SignatureValue não encontrado");
  DefinirConteudo(sig, "X509Certificate", ssl.DadosCertificado().DERBase64(),
                  "X509Certificate não encontrado");
}

std::string ConteudoDe(xmlNode* n) {
  xmlChar* c = n ? xmlNodeGetContent(n) : nullptr;
  std::string r = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return r;
}

std::string Atributo(xmlNode* n, const char* nome) {
  if (!n)
    return {};
  xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome));
  std::string r = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return r;
}

// Serialises without rewriting anything the signature covers: empty elements as start and
// end tags, no indentation; only the line break after the declaration and the final one go.
std::string SerializarAssinado(xmlDoc* doc, bool semDeclaracao, std::size_t tamanhoOriginal) {
  int opcoes = XML_SAVE_NO_EMPTY;
  if (semDeclaracao)
    opcoes |= XML_SAVE_NO_DECL;
  // Written straight into the result: no intermediate buffer to copy from.
  std::string saida;
  // Room for the text and its signature at once: a text grown by doubling leaves holes in
  // the heap of a run that keeps thousands of events.
  saida.reserve(tamanhoOriginal + 8192);
  xmlSaveCtxtPtr save = xmlSaveToIO(EscreverEmString, nullptr, &saida, "UTF-8", opcoes);
  if (!save)
    throw EZEVeDFeException(kErroParse);
  xmlSaveDoc(save, doc);
  xmlSaveClose(save);
  if (!semDeclaracao && platform::StartsWith(saida, "<?")) {
    const std::size_t f = saida.find("?>");
    if (f != std::string::npos && saida.compare(f + 2, 1, "\n") == 0)
      saida.erase(f + 2, 1);
  }
  while (!saida.empty() && (saida.back() == '\n' || saida.back() == '\r'))
    saida.pop_back();
  return saida;
}

// ------------------------------------------------------------ what a signature covers

bool EhElemento(const xmlNode* n) {
  return n && n->type == XML_ELEMENT_NODE;
}

bool EhDSig(const xmlNode* n, const char* nome) {
  return NoCorresponde(n, nome, kDSigNS);
}

std::vector<xmlNode*> FilhosElemento(xmlNode* n) {
  std::vector<xmlNode*> filhos;
  for (xmlNode* c = n ? n->children : nullptr; c; c = c->next)
    if (EhElemento(c))
      filhos.push_back(c);
  return filhos;
}

// Every element under `n` (itself included) for which `aceita` holds, in document order.
template <class F> void Coletar(xmlNode* n, F&& aceita, std::vector<xmlNode*>& saida) {
  if (!EhElemento(n))
    return;
  if (aceita(n))
    saida.push_back(n);
  for (xmlNode* c = n->children; c; c = c->next)
    Coletar(c, aceita, saida);
}

// An element's identifier: the attribute Id, whatever the case of its letters.
bool TemId(xmlNode* n, const std::string& valor) {
  for (xmlAttr* a = n->properties; a; a = a->next)
    if (a->name && platform::AsciiLower(reinterpret_cast<const char*>(a->name)) == "id" &&
        Atributo(n, reinterpret_cast<const char*>(a->name)) == valor)
      return true;
  return false;
}

// The value of the identifier attribute (IdAttr, "Id" when empty) of the element being signed.
std::string IdDoElemento(xmlNode* alvo, const std::string& IdAttr) {
  const std::string nome = IdAttr.empty() ? std::string("Id") : IdAttr;
  return alvo ? Atributo(alvo, nome.c_str()) : std::string();
}

// XMLDSig's children in their order, nothing else: content beside them (an Object) would pass
// for signed without being so.
std::string ConferirEstrutura(xmlNode* sig, xmlNode*& signedInfo, xmlNode*& reference) {
  const std::vector<xmlNode*> filhos = FilhosElemento(sig);
  const bool ordem = (filhos.size() == 2 || filhos.size() == 3) &&
                     EhDSig(filhos[0], "SignedInfo") && EhDSig(filhos[1], "SignatureValue") &&
                     (filhos.size() == 2 || EhDSig(filhos[2], "KeyInfo"));
  if (!ordem)
    return "Assinatura com elementos inesperados: só SignedInfo, SignatureValue e KeyInfo são "
           "aceitos";
  signedInfo = filhos[0];
  std::vector<xmlNode*> refs;
  for (xmlNode* c : FilhosElemento(signedInfo))
    if (EhDSig(c, "Reference"))
      refs.push_back(c);
  if (refs.size() != 1)
    return "A assinatura deve ter exatamente uma referência (Reference)";
  reference = refs[0];
  return {};
}

// The element the Reference URI names: "" the whole document, "#x" the one element whose Id is
// x. Empty message when found.
std::string ResolverURI(xmlNode* raiz, const std::string& URI, xmlNode*& alvo) {
  alvo = nullptr;
  if (URI.empty()) {
    alvo = raiz;
    return {};
  }
  if (URI[0] != '#' || URI.size() == 1)
    return "URI da assinatura não suportada: \"" + URI + "\"";
  const std::string id = URI.substr(1);
  std::vector<xmlNode*> achados;
  Coletar(
      raiz, [&](xmlNode* n) { return TemId(n, id); }, achados);
  if (achados.empty())
    return "URI da assinatura não encontrada no documento: \"" + URI + "\"";
  if (achados.size() > 1)
    return "Id duplicado no documento: \"" + id + "\"";
  alvo = achados[0];
  return {};
}

// Content outside the signed element (besides its ancestors' tags and the signature) would
// reach the reader unsigned.
bool HaConteudoNaoAssinado(xmlNode* n, xmlNode* alvo, xmlNode* sig) {
  if (n == alvo || n == sig)
    return false;
  if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE)
    return !platform::Trim(ConteudoDe(n)).empty();
  if (!EhElemento(n))
    return false;
  if (!DentroDe(alvo, n))
    return true;
  // An ancestor's own attributes stay outside the canonical form; only xml:* ones are inherited.
  for (xmlAttr* a = n->properties; a; a = a->next)
    if (!a->ns || !a->ns->prefix ||
        std::string(reinterpret_cast<const char*>(a->ns->prefix)) != "xml")
      return true;
  for (xmlNode* c = n->children; c; c = c->next)
    if (HaConteudoNaoAssinado(c, alvo, sig))
      return true;
  return false;
}

// The signed element is the one the caller asks about: the only element of that name outside
// the signature.
std::string ConferirElementoPedido(xmlNode* raiz, xmlNode* alvo, xmlNode* sig,
                                   const std::string& infElement) {
  const std::string inf = NomeLocal(infElement);
  if (platform::Trim(inf).empty())
    return {};
  std::vector<xmlNode*> pedidos;
  Coletar(
      raiz, [&](xmlNode* n) { return Nome(n) == inf && !DentroDe(n, sig); }, pedidos);
  if (pedidos.size() != 1)
    return pedidos.empty() ? "Elemento \"" + inf + "\" não encontrado"
                           : "Elemento \"" + inf + "\" repetido no documento";
  if (!DentroDe(pedidos[0], alvo))
    return "A assinatura não se refere ao elemento \"" + inf + "\"";
  return {};
}

// ------------------------------------------------------------ what a signature declares

const char* const kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
const char* const kExcC14NNS = "http://www.w3.org/2001/10/xml-exc-c14n#";

struct TAlgoritmoC14N {
  const char* uri;
  int modo;
  bool comentarios;
};

// Our own profile, and the others XMLDSig names for other signers.
const TAlgoritmoC14N kAlgoritmosC14N[] = {
    {"http://www.w3.org/TR/2001/REC-xml-c14n-20010315", XML_C14N_1_0, false},
    {"http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments", XML_C14N_1_0, true},
    {"http://www.w3.org/2001/10/xml-exc-c14n#", XML_C14N_EXCLUSIVE_1_0, false},
    {"http://www.w3.org/2001/10/xml-exc-c14n#WithComments", XML_C14N_EXCLUSIVE_1_0, true},
};

struct TAlgoritmoDigest {
  const char* uri;
  TSSLDgst digest;
};

const TAlgoritmoDigest kMetodosDigest[] = {
    {"http://www.w3.org/2000/09/xmldsig#sha1", TSSLDgst::dgstSHA1},
    {"http://www.w3.org/2001/04/xmlenc#sha256", TSSLDgst::dgstSHA256},
    {"http://www.w3.org/2001/04/xmlenc#sha512", TSSLDgst::dgstSHA512},
};

const TAlgoritmoDigest kMetodosAssinatura[] = {
    {"http://www.w3.org/2000/09/xmldsig#rsa-sha1", TSSLDgst::dgstSHA1},
    {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", TSSLDgst::dgstSHA256},
    {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha512", TSSLDgst::dgstSHA512},
};

// What the signature says is to be done: the digest of the reference, whether the signature is
// taken out of what it covers, how the reference and SignedInfo become bytes, and the hash of
// the RSA signature.
struct TDeclaracao {
  TSSLDgst digest = TSSLDgst::dgstSHA1;
  bool envelopada = false;
  TCanonizacao referencia;
  TCanonizacao signedInfo;
  TSSLDgst assinatura = TSSLDgst::dgstSHA1;
};

// XPath transforms choose what the signature covers by an expression of the signer; eSocial
// never uses them, so they are refused rather than run.
const char* const kTransformsXPath[] = {"http://www.w3.org/TR/1999/REC-xpath-19991116",
                                        "http://www.w3.org/2002/06/xmldsig-filter2"};

std::string NaoSuportado(const char* onde, const std::string& uri) {
  std::string texto = std::string("Algoritmo não suportado em ") + onde + ": \"" + uri + "\"";
  for (const char* xpath : kTransformsXPath)
    if (uri == xpath)
      texto += " (transformações XPath não são aceitas: o eSocial não as usa)";
  return texto;
}

xmlNode* FilhoDSig(xmlNode* pai, const char* nome) {
  for (xmlNode* c : FilhosElemento(pai))
    if (EhDSig(c, nome))
      return c;
  return nullptr;
}

// The hash a method names; empty message when it is one we know.
std::string LerDigest(xmlNode* metodo, const char* onde,
                      std::span<const TAlgoritmoDigest> conhecidos, TSSLDgst& digest) {
  if (!metodo)
    return std::string(onde) + " não informado na assinatura";
  const std::string uri = Atributo(metodo, "Algorithm");
  for (const TAlgoritmoDigest& a : conhecidos)
    if (uri == a.uri) {
      digest = a.digest;
      return {};
    }
  return NaoSuportado(onde, uri);
}

// A canonicalisation method; exclusive C14N may name the prefixes it keeps inclusive.
std::string LerC14N(xmlNode* metodo, const char* onde, TCanonizacao& c) {
  if (!metodo)
    return std::string(onde) + " não informado na assinatura";
  const std::string uri = Atributo(metodo, "Algorithm");
  const TAlgoritmoC14N* achado = nullptr;
  for (const TAlgoritmoC14N& a : kAlgoritmosC14N)
    if (uri == a.uri)
      achado = &a;
  if (!achado)
    return NaoSuportado(onde, uri);
  c = TCanonizacao{achado->modo, achado->comentarios, {}};
  for (xmlNode* p : FilhosElemento(metodo)) {
    if (achado->modo != XML_C14N_EXCLUSIVE_1_0 ||
        !NoCorresponde(p, "InclusiveNamespaces", kExcC14NNS))
      return std::string("Parâmetro não suportado em ") + onde + ": \"" + Nome(p) + "\"";
    std::istringstream lista(Atributo(p, "PrefixList"));
    for (std::string prefixo; lista >> prefixo;)
      c.prefixos.push_back(prefixo);
  }
  return {};
}

// Transforms we apply: the enveloped signature taken out, then one canonicalisation, each at
// most once and in that order. Without a canonicalisation the node set becomes bytes by
// inclusive C14N, as XMLDSig says.
std::string LerTransforms(xmlNode* transforms, TDeclaracao& d) {
  bool canonizou = false;
  for (xmlNode* t : FilhosElemento(transforms)) {
    if (!EhDSig(t, "Transform"))
      return "Elemento inesperado em Transforms: \"" + Nome(t) + "\"";
    const std::string uri = Atributo(t, "Algorithm");
    if (uri == kEnveloped) {
      if (d.envelopada || canonizou)
        return "Sequência de Transforms não suportada: enveloped-signature deve vir uma só vez, "
               "antes da canonicalização";
      d.envelopada = true;
      continue;
    }
    if (canonizou)
      return "Sequência de Transforms não suportada: só uma canonicalização, a última";
    if (const std::string erro = LerC14N(t, "Transform", d.referencia); !erro.empty())
      return erro;
    canonizou = true;
  }
  // A same-document reference selects no comments; a WithComments transform finds none.
  d.referencia.comentarios = false;
  return {};
}

std::string LerDeclaracao(xmlNode* signedInfo, xmlNode* reference, TDeclaracao& d) {
  std::string erro = LerC14N(FilhoDSig(signedInfo, "CanonicalizationMethod"),
                             "CanonicalizationMethod", d.signedInfo);
  if (erro.empty())
    erro = LerDigest(FilhoDSig(signedInfo, "SignatureMethod"), "SignatureMethod",
                     kMetodosAssinatura, d.assinatura);
  if (erro.empty())
    erro = LerTransforms(FilhoDSig(reference, "Transforms"), d);
  if (erro.empty())
    erro =
        LerDigest(FilhoDSig(reference, "DigestMethod"), "DigestMethod", kMetodosDigest, d.digest);
  return erro;
}

// ------------------------------------------------------------ compiled schema cache

struct LiberaSchema {
  void operator()(xmlSchema* s) const { xmlSchemaFree(s); }
};

// A file's modification time, and whether it is a regular file; a file that cannot be read
// has no time.
struct THoraArquivo {
  bool regular = false;
  long long segundos = -1;
  long long nanos = -1;
  bool operator==(const THoraArquivo&) const = default;
};

THoraArquivo HoraDoArquivo(const std::string& arquivo) {
  struct stat st {};
  if (::stat(arquivo.c_str(), &st) != 0)
    return {};
  return {S_ISREG(st.st_mode), static_cast<long long>(st.st_mtim.tv_sec),
          static_cast<long long>(st.st_mtim.tv_nsec)};
}

thread_local int tProfundidadeDaRodada = 0;
// The files looked at in this thread's current run, with what was seen.
thread_local std::map<std::string, THoraArquivo> tVistosNaRodada;

// Inside a run, the time seen at the file's first use in it.
THoraArquivo HoraDoSchemaNaRodada(const std::string& arquivo) {
  if (tProfundidadeDaRodada == 0)
    return HoraDoArquivo(arquivo);
  auto it = tVistosNaRodada.find(arquivo);
  if (it != tVistosNaRodada.end())
    return it->second;
  const THoraArquivo hora = HoraDoArquivo(arquivo);
  if (hora.regular)
    tVistosNaRodada.emplace(arquivo, hora);
  return hora;
}

struct TSchemaCompilado {
  THoraArquivo hora;
  std::shared_ptr<xmlSchema> schema;
};

struct TCacheSchemas {
  std::mutex m;
  std::map<std::string, TSchemaCompilado> itens;
  std::size_t compilados = 0;
};

TCacheSchemas& Cache() {
  static TCacheSchemas cache;
  return cache;
}

// The compiled schema of the file, compiled once while the file keeps its time. On failure
// MsgErro holds the reason and the result is null.
// The cache's key of a schema file: its absolute, normal path. An absolute name always gives
// the same key, so the thread keeps the last one it worked out.
const std::string& ChaveDoSchema(const std::string& arquivo) {
  thread_local std::string ultimoArquivo, ultimaChave;
  if (arquivo.empty() || arquivo[0] != '/' || arquivo != ultimoArquivo) {
    std::error_code ec;
    ultimaChave = std::filesystem::absolute(arquivo, ec).lexically_normal().string();
    ultimoArquivo = arquivo;
  }
  return ultimaChave;
}

// `lida`: the file's time when the caller has just read it.
std::shared_ptr<xmlSchema> SchemaCompilado(const std::string& arquivo, std::string& MsgErro,
                                           const THoraArquivo* lida = nullptr) {
  const std::string chave = ChaveDoSchema(arquivo);
  const THoraArquivo hora = lida ? *lida : HoraDoArquivo(arquivo);
  TCacheSchemas& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.m);
  auto it = cache.itens.find(chave);
  if (it != cache.itens.end() && it->second.hora == hora)
    return it->second.schema;

  xmlSchemaParserCtxtPtr pctxt = xmlSchemaNewParserCtxt(arquivo.c_str());
  if (!pctxt) {
    MsgErro = "Error: não foi possivel criar um contexto de validação para o Schema";
    return nullptr;
  }
  xmlSchemaSetParserStructuredErrors(pctxt, IgnorarErro, nullptr);
  std::shared_ptr<xmlSchema> schema(xmlSchemaParse(pctxt), LiberaSchema());
  xmlSchemaFreeParserCtxt(pctxt);
  if (!schema.get()) {
    MsgErro = "Erro: Schema inválido";
    return nullptr;
  }
  ++cache.compilados;
  cache.itens[chave] = {hora, schema};
  return schema;
}

struct TUltimoErro {
  bool houve = false;
  int dominio = 0;
  int codigo = 0;
  std::string mensagem;
};

void GuardarUltimoErro(void* ctx, xmlErrorPtr e) {
  auto* u = static_cast<TUltimoErro*>(ctx);
  if (!e)
    return;
  u->houve = true;
  u->dominio = e->domain;
  u->codigo = e->code;
  u->mensagem = e->message ? e->message : "";
}

// One validation context per thread and schema, kept with the schema it was made for (a
// schema recompiled after a change gets a new one).
struct TContextosDaThread {
  struct TItem {
    std::shared_ptr<xmlSchema> schema;
    xmlSchemaValidCtxtPtr ctxt = nullptr;
  };
  std::vector<TItem> itens;
  ~TContextosDaThread() {
    for (TItem& i : itens)
      xmlSchemaFreeValidCtxt(i.ctxt);
  }
};

xmlSchemaValidCtxtPtr ContextoDeValidacao(const std::shared_ptr<xmlSchema>& schema) {
  thread_local TContextosDaThread contextos;
  for (TContextosDaThread::TItem& i : contextos.itens)
    if (i.schema == schema)
      return i.ctxt;
  // Contexts of schemas the cache has replaced go first.
  std::erase_if(contextos.itens, [](TContextosDaThread::TItem& i) {
    if (i.schema.use_count() > 1)
      return false;
    xmlSchemaFreeValidCtxt(i.ctxt);
    return true;
  });
  xmlSchemaValidCtxtPtr ctxt = xmlSchemaNewValidCtxt(schema.get());
  if (ctxt)
    contextos.itens.push_back({schema, ctxt});
  return ctxt;
}

// One parser per thread for the texts validated as they are read: making a parser and its
// dictionary of names costs more than a small document's reading.
struct TLeitorDeValidacao {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  ~TLeitorDeValidacao() { xmlFreeParserCtxt(ctxt); }
};

// The text read with the validator plugged into the parser and no tree built: 0 valid, 1 not
// valid, -1 not read (not well-formed, or no parser).
int LerComValidacao(xmlSchemaValidCtxtPtr vctxt, const std::string& texto) {
  thread_local TLeitorDeValidacao leitor;
  xmlParserCtxtPtr ctxt = leitor.ctxt;
  if (!ctxt)
    return -1;
  // The validator's handlers alone: a parser's own ones would build a tree besides.
  xmlSAXHandlerPtr proprio = ctxt->sax;
  void* dados = ctxt->userData;
  ctxt->sax = nullptr;
  xmlSchemaSAXPlugPtr plug = xmlSchemaSAXPlug(vctxt, &ctxt->sax, &ctxt->userData);
  int r = -1;
  if (plug) {
    // The parser copies the text: this libxml2 loses its place in a buffer read in place
    // when it shrinks the input near the end.
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, texto.data(), static_cast<int>(texto.size()), nullptr,
                                      nullptr, XML_PARSE_NONET);
    xmlFreeDoc(doc);
    const bool lido = ctxt->wellFormed != 0;
    xmlSchemaSAXUnplug(plug);
    r = !lido ? -1 : xmlSchemaIsValid(vctxt) == 1 ? 0 : 1;
  }
  ctxt->sax = proprio;
  ctxt->userData = dados;
  return r;
}

// The document against the schema: its tree when there is one, or else its text, read once
// with the validator plugged into the parser and no tree built. A text that turns out not to
// be well-formed gives -1, and the caller reads it the usual way.
int ValidarContraSchema(xmlDoc* doc, const std::string* texto, const std::string& ArqSchema,
                        std::string& MsgErro, const THoraArquivo* horaDoSchema = nullptr) {
  // A schema that fails does so with the tree (a text that does not read tells that first).
  const int falha = doc ? 0 : -1;
  std::shared_ptr<xmlSchema> schema = SchemaCompilado(ArqSchema, MsgErro, horaDoSchema);
  if (!schema)
    return falha;
  xmlSchemaValidCtxtPtr vctxt = ContextoDeValidacao(schema);
  if (!vctxt) {
    MsgErro = "Erro: Não foi possivel criar um contexto para o Schema";
    return falha;
  }
  TUltimoErro ultimo;
  xmlSchemaSetValidStructuredErrors(vctxt, GuardarUltimoErro, &ultimo);
  int r = 0;
  if (doc) {
    r = xmlSchemaValidateDoc(vctxt, doc);
  } else {
    // The parser of the stream reports to this thread's handler: caught here, not printed.
    TUltimoErro leitura;
    const xmlStructuredErrorFunc anterior = xmlStructuredError;
    void* contextoAnterior = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(&leitura, GuardarUltimoErro);
    r = LerComValidacao(vctxt, *texto);
    xmlSetStructuredErrorFunc(contextoAnterior, anterior);
    if (r < 0 || leitura.houve || (ultimo.houve && ultimo.dominio != XML_FROM_SCHEMASV)) {
      xmlSchemaSetValidStructuredErrors(vctxt, IgnorarErro, nullptr);
      return -1;
    }
  }
  xmlSchemaSetValidStructuredErrors(vctxt, IgnorarErro, nullptr);
  if (r == 0)
    return 1;
  MsgErro = ultimo.houve ? std::to_string(ultimo.codigo) + " - " + ultimo.mensagem
                         : "Erro indefinido, ao validar o Documento com o Schema";
  return 0;
}

bool ValidarDocumento(xmlDoc* doc, const std::string& ArqSchema, std::string& MsgErro) {
  return ValidarContraSchema(doc, nullptr, ArqSchema, MsgErro) == 1;
}

} // namespace

void TDFeSSLXmlSignLibXml2::AjustarNomeAssinatura(std::string& SignatureNode,
                                                  std::string& SelectionNamespaces) {
  SignatureNode = "Signature";
  SelectionNamespaces = kDSigNS;
}

std::size_t TDFeSSLXmlSignLibXml2::SchemasCompilados() {
  TCacheSchemas& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.m);
  return cache.compilados;
}

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                                    std::string& MsgErro) {
  MsgErro.clear();
  // A text without declarations or sections of markup ("<!") is validated as it is read, with
  // no tree; one the stream cannot read goes the tree's way, which tells why.
  if (ConteudoXML.find("<!") == std::string::npos) {
    IniciarLibXml2();
    if (const int valido = ValidarContraSchema(nullptr, &ConteudoXML, ArqSchema, MsgErro);
        valido >= 0)
      return valido == 1;
    MsgErro.clear();
  }
  TDoc doc = LerXml(ConteudoXML);
  if (!doc || !xmlDocGetRootElement(doc.get())) {
    MsgErro = kErroParse;
    return false;
  }
  return ValidarDocumento(doc.get(), ArqSchema, MsgErro);
}

namespace {

// The parsed document with its signature in place; comDeclaracao tells whether the text had a
// UTF-8 declaration of its own.
TDoc AssinarDocumento(TDFeSSLXmlSignLibXml2& back, TDFeSSL& ssl, const std::string& ConteudoXML,
                      const std::string& docElement, const std::string& infElement,
                      const std::string& IdSignature, const std::string& IdAttr,
                      bool& comDeclaracao) {
  std::string xml = ConteudoXML;
  comDeclaracao = dfe::DeclaraUTF8(xml);
  if (!comDeclaracao) {
    std::size_t pos = 0;
    const std::string outra = dfe::PrimeiraDeclaracao(xml, &pos);
    if (!outra.empty())
      xml.erase(pos, outra.size());
    xml = kDeclaracaoUTF8 + xml;
  }

  TDoc doc = LerXml(xml);
  if (!doc || !xmlDocGetRootElement(doc.get()))
    throw EZEVeDFeException(kErroParse);

  // A signed document is signed anew.
  if (XmlContemAssinatura(xml)) {
    xmlNode* antiga = nullptr;
    try {
      antiga = LocalizarNoAssinatura(doc.get(), infElement, back);
    } catch (const EZEVeDFeException&) {
    }
    if (antiga) {
      xmlUnlinkNode(antiga);
      xmlFreeNode(antiga);
    }
  }

  const TSSLDgst dgst = ssl.SSLDgst();
  // The Id is read from the signed element itself: the same letters inside a field's text are
  // no identifier.
  const std::string nomeAssinado =
      NomeLocal(platform::Trim(infElement).empty() ? docElement : infElement);
  xmlNode* assinado = platform::Trim(nomeAssinado).empty()
                          ? xmlDocGetRootElement(doc.get())
                          : LocalizarNo(xmlDocGetRootElement(doc.get()), nomeAssinado, "");
  const std::string URI = IdDoElemento(assinado, IdAttr);
  const std::string canonico =
      URI.empty() ? CanonizarElemento(doc.get(), docElement) : CanonizarNo(doc.get(), assinado);
  const std::string digest = ssl.CalcHash(canonico, dgst, TSSLHashOutput::outBase64, false);

  xmlNode* sig =
      InserirModeloNoDocumento(doc.get(), MontarModeloAssinatura(URI, true, IdSignature, dgst));
  PreencherModelo(ssl, doc.get(), sig, digest);
  return doc;
}

// ------------------------------------------------------------ signing the written text

// The Signature element as text over a digest already taken: the template filled and
// serialised on its own, as the tree path serialises it inside the document. SignedInfo is
// canonicalised here with the same name spaces in scope (the document's root declares only a
// default one, which the signature overrides).
std::string AssinaturaComoTexto(TDFeSSL& ssl, const std::string& URI,
                                const std::string& IdSignature, const std::string& digest) {
  const TSSLDgst dgst = ssl.SSLDgst();
  // The usual signature has no Id of its own: its text is written out, not parsed and
  // serialised (an Id attribute comes as the caller wrote it, so the parser reads that one).
  if (IdSignature.empty()) {
    const std::string assinatura = ssl.CalcHash(MontarSignedInfoCanonico(URI, dgst, digest), dgst,
                                                TSSLHashOutput::outBase64, true);
    return MontarAssinaturaPreenchida(URI, dgst, digest, assinatura,
                                      ssl.DadosCertificado().DERBase64());
  }
  TDoc doc = LerXml(MontarModeloAssinatura(URI, true, IdSignature, dgst));
  xmlNode* sig = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!sig)
    throw EZEVeDFeException(kErroParse);
  PreencherModelo(ssl, doc.get(), sig, digest);
  std::string saida;
  saida.reserve(4096);
  xmlSaveCtxtPtr save =
      xmlSaveToIO(EscreverEmString, nullptr, &saida, "UTF-8", XML_SAVE_NO_EMPTY | XML_SAVE_NO_DECL);
  if (!save)
    throw EZEVeDFeException(kErroParse);
  xmlSaveTree(save, sig);
  xmlSaveClose(save);
  return saida;
}

// The signed text made straight from the written one, when that is its own canonical form:
// its bytes are digested in place and the signature goes before the root's end tag, which is
// what the tree path gives for such a text. Empty when the text does not qualify (the tree
// path then signs it, and raises what it raises).
std::string AssinarTexto(TDFeSSL& ssl, const std::string& xml, const std::string& docElement,
                         const std::string& infElement, const std::string& IdSignature,
                         const std::string& IdAttr) {
  const std::string nomeAssinado =
      NomeLocal(platform::Trim(infElement).empty() ? docElement : infElement);
  const std::string atributoId = IdAttr.empty() ? std::string("Id") : IdAttr;
  TTextoCanonico t;
  // A signed text (XmlContemAssinatura) is signed anew the tree's way.
  if (!LerTextoCanonico(xml, platform::Trim(nomeAssinado).empty() ? "" : nomeAssinado, atributoId,
                        t) ||
      t.comAssinatura)
    return {};
  // Without an identifier the reference is the whole element named docElement.
  if (t.id.empty()) {
    const std::string doc = NomeLocal(docElement);
    if (platform::Trim(doc).empty())
      return {};
    const std::string_view raiz = std::string_view(xml).substr(t.inicioRaiz + 1, doc.size() + 1);
    if (raiz == doc + " " || raiz == doc + ">") {
      t.inicioAlvo = t.inicioRaiz;
      t.fimAlvo = t.fimRaiz;
      t.nameSpaceHerdado.clear();
    } else if (!LerTextoCanonico(xml, doc, atributoId, t)) {
      return {};
    }
  }

  const TSSLDgst dgst = ssl.SSLDgst();
  const std::string_view alvo(xml.data() + t.inicioAlvo, t.fimAlvo - t.inicioAlvo);
  std::string digest;
  if (t.nameSpaceHerdado.empty()) {
    digest = ssl.CalcHashDoTexto(alvo, dgst, TSSLHashOutput::outBase64, false);
  } else {
    // Inclusive C14N puts the inherited default name space on the element itself.
    const std::size_t nome = t.fimNomeAlvo - t.inicioAlvo;
    std::string canonico;
    canonico.reserve(alvo.size() + t.nameSpaceHerdado.size());
    canonico.append(alvo.substr(0, nome)).append(t.nameSpaceHerdado).append(alvo.substr(nome));
    digest = ssl.CalcHash(canonico, dgst, TSSLHashOutput::outBase64, false);
  }
  const std::string assinatura = AssinaturaComoTexto(ssl, t.id, IdSignature, digest);

  std::string saida;
  saida.reserve(t.fimRaiz - t.inicioRaiz + assinatura.size() + 64);
  if (t.comDeclaracao)
    saida += kDeclaracaoUTF8;
  saida.append(xml, t.inicioRaiz, t.fechamentoRaiz - t.inicioRaiz);
  saida += assinatura;
  saida.append(xml, t.fechamentoRaiz, t.fimRaiz - t.fechamentoRaiz);
  return saida;
}

} // namespace

std::string
TDFeSSLXmlSignLibXml2::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                               const std::string& infElement, const std::string& SignatureNode,
                               const std::string& SelectionNamespaces,
                               const std::string& IdSignature, const std::string& IdAttr) {
  (void)SignatureNode;
  (void)SelectionNamespaces;
  if (std::string assinado =
          AssinarTexto(FpDFeSSL, ConteudoXML, docElement, infElement, IdSignature, IdAttr);
      !assinado.empty())
    return assinado;
  bool comDeclaracao = false;
  TDoc doc = AssinarDocumento(*this, FpDFeSSL, ConteudoXML, docElement, infElement, IdSignature,
                              IdAttr, comDeclaracao);
  return SerializarAssinado(doc.get(), !comDeclaracao, ConteudoXML.size());
}

TDFeXMLAssinadoValidado TDFeSSLXmlSignLibXml2::AssinarEValidar(
    const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
    const std::string& SignatureNode, const std::string& SelectionNamespaces,
    const std::string& IdSignature, const std::string& IdAttr, const std::string& ArqSchema) {
  (void)SignatureNode;
  (void)SelectionNamespaces;
  TDFeXMLAssinadoValidado r;
  if (std::string assinado =
          AssinarTexto(FpDFeSSL, ConteudoXML, docElement, infElement, IdSignature, IdAttr);
      !assinado.empty()) {
    // The one reading of the signed text: the schema's, without a tree. One look at the
    // schema file tells both that it is there and whether its compiled form still holds.
    const THoraArquivo hora = HoraDoSchemaNaRodada(ArqSchema);
    if (!hora.regular)
      TDFeSSL::ConferirArquivoSchema(ArqSchema);
    if (const int valido = ValidarContraSchema(nullptr, &assinado, ArqSchema, r.MsgErro,
                                               hora.regular ? &hora : nullptr);
        valido >= 0) {
      r.XML = std::move(assinado);
      r.Valido = valido == 1;
      return r;
    }
    r.MsgErro.clear();
  }
  bool comDeclaracao = false;
  TDoc doc = AssinarDocumento(*this, FpDFeSSL, ConteudoXML, docElement, infElement, IdSignature,
                              IdAttr, comDeclaracao);
  r.XML = SerializarAssinado(doc.get(), !comDeclaracao, ConteudoXML.size());
  TDFeSSL::ConferirArquivoSchema(ArqSchema);
  // The signed tree is what its text reads back as: validating it spares a second parse.
  r.Valido = ValidarDocumento(doc.get(), ArqSchema, r.MsgErro);
  return r;
}

namespace {

// The signer's certificate, as the document carries it: the first one of KeyInfo's X509Data.
xmlNode* CertificadoDoAssinante(xmlNode* sig) {
  xmlNode* dados = FilhoDSig(FilhoDSig(sig, "KeyInfo"), "X509Data");
  return FilhoDSig(dados, "X509Certificate");
}

// Empty when the signature checks; otherwise why not. Only the certificate the document
// carries is used: a signature without one, or with one that cannot be read, is refused.
std::string ConferirAssinatura(TDFeSSLXmlSignLibXml2& back, TDFeSSL& ssl,
                               const std::string& ConteudoXML, const std::string& infElement) {
  TDoc doc = LerXml(ConteudoXML);
  if (!doc)
    return kErroParse;
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  if (!raiz)
    return kErroRaiz;
  xmlNode* sig = LocalizarNoAssinatura(doc.get(), infElement, back);

  xmlNode* signedInfo = nullptr;
  xmlNode* reference = nullptr;
  xmlNode* alvo = nullptr;
  TDeclaracao declarada;
  std::string erro = ConferirEstrutura(sig, signedInfo, reference);
  if (erro.empty())
    erro = LerDeclaracao(signedInfo, reference, declarada);
  const std::string URI = Atributo(reference, "URI");
  if (erro.empty())
    erro = ResolverURI(raiz, URI, alvo);
  if (erro.empty() && DentroDe(alvo, sig))
    erro = "A referência da assinatura aponta para dentro da própria assinatura";
  if (erro.empty())
    erro = ConferirElementoPedido(raiz, alvo, sig, infElement);
  if (erro.empty() && HaConteudoNaoAssinado(raiz, alvo, sig))
    erro = "O documento tem conteúdo fora do elemento assinado";
  if (!erro.empty())
    return erro;

  const std::string digestValue =
      platform::Base64Decode(ConteudoDe(FilhoDSig(reference, "DigestValue")));
  if (digestValue.empty())
    return "DigestValue não informado na assinatura";
  const std::string signatureValue =
      platform::Base64Decode(ConteudoDe(FilhoDSig(sig, "SignatureValue")));
  if (signatureValue.empty())
    return "SignatureValue não informado na assinatura";

  // The enveloped-signature transform, when declared: the digest leaves the signature out.
  xmlNode* pai = sig->parent;
  xmlNode* seguinte = sig->next;
  if (declarada.envelopada)
    xmlUnlinkNode(sig);
  TNoSolto solto(declarada.envelopada ? sig : nullptr);
  // URI "" is the whole document; "#x" the element whose Id is x.
  const std::string canonico =
      Canonizar(doc.get(), URI.empty() ? nullptr : alvo, declarada.referencia);
  if (solto.release()) {
    if (seguinte)
      xmlAddPrevSibling(seguinte, sig);
    else
      xmlAddChild(pai, sig);
  }
  if (!ssl.ValidarHash(canonico, declarada.digest, digestValue, false))
    return "DigestValue não confere. Conteúdo de \"" +
           (platform::Trim(infElement).empty() ? Nome(alvo) : infElement) + "\" foi alterado";

  xmlNode* noCertificado = CertificadoDoAssinante(sig);
  const std::string certificado = ConteudoDe(noCertificado);
  if (!noCertificado || platform::Trim(certificado).empty())
    return "Certificado do assinante (X509Certificate) não encontrado na assinatura";
  if (platform::Certificate::FromBase64(certificado).IsNull() ||
      !ssl.CarregarCertificadoPublico(certificado))
    return "Certificado do assinante (X509Certificate) ilegível";
  if (!ssl.ValidarHash(Canonizar(doc.get(), signedInfo, declarada.signedInfo), declarada.assinatura,
                       signatureValue, true))
    return "SignatureValue não confere com o certificado do assinante";

  // With trusted roots configured, a signature that checks is not enough: its signer must be
  // one of theirs.
  if (!ssl.CABundle().empty()) {
    const std::string cadeia =
        platform::Certificate::FromBase64(certificado).ChainErrorTo(ssl.CABundle());
    if (!cadeia.empty())
      return "Certificado do assinante não pertence a uma cadeia confiável: " + cadeia;
  }
  return {};
}

} // namespace

bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const std::string& ConteudoXML,
                                                std::string& MsgErro, const std::string& infElement,
                                                const std::string& SignatureNode,
                                                const std::string& SelectionNamespaces,
                                                const std::string& IdSignature,
                                                const std::string& IdAttr) {
  (void)SignatureNode;
  (void)SelectionNamespaces;
  (void)IdSignature;
  (void)IdAttr; // the Reference names its element; any Id attribute counts for duplicates
  MsgErro.clear();
  // The signer's certificate is loaded as a public one; whatever happens, the facade ends
  // with none, so the next signature reloads its own.
  struct Descarrega {
    TDFeSSL& ssl;
    ~Descarrega() { ssl.DescarregarCertificado(); }
  } descarrega{FpDFeSSL};
  // Every refusal is a verdict with its reason, whichever step finds it.
  bool confere = false;
  try {
    MsgErro = ConferirAssinatura(*this, FpDFeSSL, ConteudoXML, infElement);
    confere = MsgErro.empty();
  } catch (const EZEVeDFeException& e) {
    MsgErro = e.what();
  } catch (const platform::CryptoError& e) {
    MsgErro = e.what();
  }
  if (!confere && MsgErro.empty())
    MsgErro = "Erro ao verificar a assinatura";
  return confere;
}

TRodadaDeSchemas::TRodadaDeSchemas() {
  ++tProfundidadeDaRodada;
}

TRodadaDeSchemas::~TRodadaDeSchemas() {
  if (--tProfundidadeDaRodada == 0)
    tVistosNaRodada.clear();
}
