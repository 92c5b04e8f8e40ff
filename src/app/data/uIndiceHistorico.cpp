// The history's keys in memory: one pass over the tables' bytes, fields tested by offset.

#include "app/data/uIndiceHistorico.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/data/uDMeSocial.h"
#include "platform/CodePage.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::DbfRecord;
using platform::DbfTable;

namespace {

bool Espaco(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Aparado(std::string_view s) {
  while (!s.empty() && Espaco(s.back()))
    s.remove_suffix(1);
  while (!s.empty() && Espaco(s.front()))
    s.remove_prefix(1);
  return s;
}

// Blank as the pending test reads a field: nothing but spaces and the punctuation of a mask.
bool EmBranco(std::string_view s) {
  for (const char c : s)
    switch (c) {
    case '.':
    case ':':
    case ',':
    case '/':
    case '-':
      break;
    default:
      if (!Espaco(c))
        return false;
    }
  return true;
}

uint32_t Hash(std::string_view s) {
  const uint64_t h = std::hash<std::string_view>{}(s);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// Writes the receipt's numbers into `forma` (see ReciboCanonico), in one pass: every row with a
// receipt passes here when the keys are taken.
void FormaDoRecibo(std::string_view recibo, std::string& forma) {
  recibo = Aparado(recibo);
  forma.resize(recibo.size()); // the numbers are never longer than the text
  std::size_t n = 0;
  bool pontos = false, algarismo = false, zero = false; // in the current group
  const auto fechaGrupo = [&] {
    if (!algarismo && zero)
      forma[n++] = '0';
    return algarismo || zero;
  };
  bool numeros = true;
  for (const char c : recibo) {
    if (c == '.') {
      numeros = fechaGrupo();
      forma[n++] = '.';
      pontos = true;
      algarismo = zero = false;
    } else if (c == '0' && !algarismo) {
      zero = true;
    } else if (c >= '0' && c <= '9') {
      forma[n++] = c;
      algarismo = true;
    } else {
      numeros = false;
    }
    if (!numeros)
      break;
  }
  if (numeros && pontos && fechaGrupo())
    forma.resize(n);
  else
    forma.assign(recibo);
}

// A code the program writes for a row that waits for the operator, at the column's width.
// Compared as TDMeSocial::CodigoDoPrograma does, without its copies: every row is tested.
bool AguardaOperador(std::string_view codRet) {
  // Most rows hold eSocial's numeric codes: their first letter settles them.
  std::size_t letra = 0;
  while (letra < codRet.size() && Espaco(codRet[letra]))
    ++letra;
  if (letra == codRet.size() || codRet[letra] != TDMeSocial::kCodigoAguardaOperador[0])
    return false;
  const std::string_view aparado = Aparado(codRet);
  const std::string_view codigo = TDMeSocial::kCodigoAguardaOperador;
  return !aparado.empty() && aparado == codigo.substr(0, std::min(codigo.size(), codRet.size()));
}

// Whether a row's fields say it is pending: sent and not answered, or waiting for the operator.
bool PendenteNosCampos(std::string_view protocolo, std::string_view codRet,
                       std::string_view recibo) {
  return (!EmBranco(protocolo) && EmBranco(codRet) && EmBranco(recibo)) || AguardaOperador(codRet);
}

// S-1295, S-1298 or S-1299, as EVENTO holds them: tested on every row of a pass.
bool ControleNoCampo(std::string_view evento) {
  // As the program writes it, "S-" at the start and a '9' fifth: one letter turns most away.
  if (evento.size() >= 6 && evento[0] == 'S' && evento[4] != '9')
    return false;
  return ControleDePeriodo(Aparado(evento));
}

// Rows per fingerprinted block: a block whose bytes changed has its keys taken again.
constexpr uint32_t kLinhasPorBloco = 4096;

uint64_t Gira(uint64_t v, int n) {
  return (v << n) | (v >> (64 - n));
}

// Bytes read at a time: a piece stays in the processor's cache while it is fingerprinted.
constexpr std::size_t kBytesPorLeitura = 256 * 1024;

// A pass takes one thread per this many blocks (about 7 MB of history rows), up to a few.
constexpr uint32_t kBlocosPorParte = 8;
constexpr uint32_t kPartesMaximas = 4;

// Eight 64-bit lanes: one register where the processor has 512-bit vectors, two or four where
// it has narrower ones (the same sums, whichever the build picks at run time).
using TOito = uint64_t __attribute__((vector_size(64)));

// A piece's fingerprint, at about the cost of reading its bytes: per lane, a sum of its words
// (each mixed with a key that moves on with its place) and a sum of those sums, which weighs
// each word by its place; the same again with each word's halves swapped, so that a change
// kept to a word's high bits still counts in full.
__attribute__((target_clones("avx512f", "avx2", "default"))) uint64_t
Impressao(std::string_view s) {
  TOito soma = {}, somas = {}, troca = {}, trocas = {};
  TOito chave = {0x1cad21f72c81017cull, 0xdb979083e96dd4deull, 0x1f67b3b7a4a44072ull,
                 0x78e5c0cc4ee679cbull, 0x2172ffcc7dd05a82ull, 0x8e2443f7744608b8ull,
                 0x4c263a81e69035e0ull, 0xcb00c391bb52283cull};
  const uint64_t p = 0x9E3779B97F4A7C15ull;
  const TOito passo = {p, p, p, p, p, p, p, p};
  std::size_t i = 0;
  for (; i + 64 <= s.size(); i += 64) {
    TOito w;
    std::memcpy(&w, s.data() + i, sizeof w);
    const TOito d = w ^ chave;
    soma += d;
    somas += soma;
    troca += (d << 32) | (d >> 32);
    trocas += troca;
    chave += passo;
  }
  constexpr uint64_t P1 = 0x9E3779B185EBCA87ull, P2 = 0xC2B2AE3D27D4EB4Full;
  uint64_t h = s.size();
  for (int j = 0; j < 8; ++j)
    for (const uint64_t v : {soma[j], somas[j], troca[j], trocas[j]})
      h = Gira((h ^ v) * P1, 31);
  for (; i < s.size(); ++i)
    h = (h ^ static_cast<unsigned char>(s[i])) * P2;
  return h ^ (h >> 29);
}

bool Ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A key the caller gives, as its bytes stand in the table.
std::string NoArquivo(const std::string& valor, const DbfTable& tabela) {
  const std::string_view aparado = Aparado(valor);
  if (Ascii(aparado))
    return std::string(aparado);
  return std::string(Aparado(platform::Utf8ToCodePage(aparado, tabela.codePage())));
}

// A numeric field's whole part; 0 when it holds no plain number.
int Codigo(std::string_view bytes) {
  bytes = Aparado(bytes);
  bool negativo = false;
  if (!bytes.empty() && bytes.front() == '-') {
    negativo = true;
    bytes.remove_prefix(1);
  }
  int64_t n = 0;
  for (const char c : bytes) {
    if (c == '.')
      break;
    if (c < '0' || c > '9')
      return 0;
    n = std::min<int64_t>(n * 10 + (c - '0'), INT32_MAX);
  }
  return static_cast<int>(negativo ? -n : n);
}

int64_t Mtime(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

// --- record numbers by key

void TNumerosPorChave::Limpa() {
  FOrdenados = {};
  FRecentes = {};
}

void TNumerosPorChave::Ordena() {
  if (FRecentes.empty())
    return;
  std::sort(FRecentes.begin(), FRecentes.end());
  if (FOrdenados.empty()) {
    FOrdenados.swap(FRecentes);
    FRecentes = {};
    return;
  }
  // Merged from the back into the grown vector: no second copy of the keys, and room for the
  // next additions without doubling what a million keys take.
  const std::size_t antigos = FOrdenados.size(), novos = FRecentes.size();
  if (FOrdenados.capacity() < antigos + novos)
    FOrdenados.reserve(antigos + novos + antigos / 8);
  FOrdenados.resize(antigos + novos);
  std::size_t a = antigos, r = novos, destino = antigos + novos;
  while (r > 0) {
    if (a > 0 && FOrdenados[a - 1] > FRecentes[r - 1])
      FOrdenados[--destino] = FOrdenados[--a];
    else
      FOrdenados[--destino] = FRecentes[--r];
  }
  FOrdenados.erase(std::unique(FOrdenados.begin(), FOrdenados.end()), FOrdenados.end());
  FRecentes.clear();
}

void TNumerosPorChave::OrdenaSeMuitas() {
  // Each merge costs a pass over every key: the few additions of a batch are looked through.
  if (FRecentes.size() > std::max<std::size_t>(1024, FOrdenados.size() / 32))
    Ordena();
}

std::vector<uint32_t> TNumerosPorChave::Busca(uint32_t chave) {
  OrdenaSeMuitas();
  std::vector<uint32_t> numeros;
  const uint64_t base = uint64_t{chave} << 32;
  for (auto it = std::lower_bound(FOrdenados.begin(), FOrdenados.end(), base);
       it != FOrdenados.end() && (*it >> 32) == chave; ++it)
    numeros.push_back(static_cast<uint32_t>(*it));
  for (const uint64_t par : FRecentes)
    if ((par >> 32) == chave)
      numeros.push_back(static_cast<uint32_t>(par));
  std::sort(numeros.begin(), numeros.end());
  numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
  return numeros;
}

// --- keeping the keys current

void TIndiceHistorico::Marca(const DbfTable& tabela, TVisto& visto) {
  struct stat st {};
  if (::stat(tabela.path().c_str(), &st) != 0) {
    visto.tamanho = -1;
    return;
  }
  visto.tabela = &tabela;
  visto.gravacoes = tabela.Writes();
  visto.tamanho = st.st_size;
  visto.mtime = Mtime(st);
}

void TIndiceHistorico::Recomeca(TVisto& visto, bool historico) {
  visto = {};
  if (historico) {
    FPorProtocolo.Limpa();
    FPorRecibo.Limpa();
    FPorCodigo.Limpa();
    FPorRegistro.Limpa();
    FPassagem = {};
    FPassou = false;
  } else {
    FIdPorCodigo.Limpa();
    FIdPorNrId.Limpa();
  }
}

TIndiceHistorico::TCamposHist TIndiceHistorico::CamposHist(const platform::DbfLayout& l) {
  const auto campo = [&](const char* nome) {
    TCampo c;
    if (const auto i = l.FieldIndex(nome))
      c = {l.fields()[*i].offset, l.fields()[*i].length, true};
    return c;
  };
  return {campo("COD_REG"),  campo("PROTOCOLO"), campo("NR_RECIBO"), campo("COD_RET"),
          campo("TIPO_REG"), campo("REGISTRO"),  campo("EVENTO")};
}

void TIndiceHistorico::Sincroniza(DbfTable& tabela, TVisto& visto, bool historico) {
  struct stat st {};
  const bool visivel = ::stat(tabela.path().c_str(), &st) == 0;
  const bool nossa = visto.tabela == &tabela && visto.gravacoes == tabela.Writes();
  if (visivel && nossa && st.st_size == visto.tamanho && Mtime(st) == visto.mtime)
    return;
  tabela.Refresh();
  const uint32_t registros = tabela.RecordCount();
  // Appends are read from where the keys stopped (rows changed in place are Comprova's); a
  // file that shrank, or a write through this module that was not told, is read again whole.
  uint32_t de = visto.registros;
  if (!nossa || registros < visto.registros) {
    Recomeca(visto, historico);
    de = 0;
  }
  const platform::DbfLayout& l = tabela.layout();
  if (historico) {
    FCampos = CamposHist(l);
  } else {
    const auto i = l.RequireField("COD_REG"), j = l.RequireField("NR_ID");
    FIdCodigo = {l.fields()[i].offset, l.fields()[i].length, true};
    FIdNrId = {l.fields()[j].offset, l.fields()[j].length, true};
  }
  LeRegistros(tabela, de, registros, historico);
  visto.tabela = &tabela;
  visto.registros = registros;
  visto.gravacoes = tabela.Writes();
  // The look taken before reading: a change made while the rows were read is seen next time.
  visto.tamanho = visivel ? st.st_size : -1;
  visto.mtime = visivel ? Mtime(st) : 0;
}

void TIndiceHistorico::LeRegistros(const DbfTable& tabela, uint32_t de, uint32_t ate,
                                   bool historico, bool todas) {
  const bool comChaves = historico ? FComChavesHist : FComChavesIds;
  // Keys not asked for yet are taken whole when first asked; what waits is a pass's.
  if (ate <= de || !(comChaves || (historico && (FPassando || FPassou))))
    return;
  const int fd = ::open(tabela.path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw platform::EDbfError("Falha na leitura de " + tabela.path() + ": " + std::strerror(errno));
  TVisto& visto = historico ? FHist : FIds;
  const std::size_t tamanho = tabela.layout().recordLength();
  // Rows are visited as read, except in a proof: there only a block whose bytes changed is.
  const bool chavesDeTodas = comChaves && todas;
  const bool cadaLinha = chavesDeTodas || (historico && !comChaves);
  const uint32_t primeiro = de / kLinhasPorBloco, ultimo = (ate - 1) / kLinhasPorBloco;
  const std::function<void(uint32_t, std::string_view)> chaves =
      [&](uint32_t n, std::string_view bytes) { IncluiLinhas(n, bytes, tamanho, historico, true); };
  try {
    if (chavesDeTodas) {
      // Every row's keys into the shared lists: one block after another.
      for (uint32_t b = primeiro; b <= ultimo; ++b)
        GuardaImpressao(visto, b, LeBloco(fd, tabela, b, ate, FPedaco, chaves));
    } else {
      std::vector<uint64_t> impressoes =
          ImpressoesDosBlocos(fd, tabela, primeiro, ultimo, ate, cadaLinha);
      for (uint32_t b = primeiro; b <= ultimo; ++b) {
        const uint64_t impressao = impressoes[b - primeiro];
        if (comChaves && !cadaLinha &&
            (b >= visto.impressoes.size() || visto.impressoes[b] != impressao))
          LeBloco(fd, tabela, b, ate, FPedaco, chaves);
        if (comChaves)
          GuardaImpressao(visto, b, impressao);
      }
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  if (historico) {
    FPorProtocolo.OrdenaSeMuitas();
    FPorRecibo.OrdenaSeMuitas();
    FPorCodigo.OrdenaSeMuitas();
    FPorRegistro.OrdenaSeMuitas();
  } else {
    FIdPorCodigo.OrdenaSeMuitas();
    FIdPorNrId.OrdenaSeMuitas();
  }
}

void TIndiceHistorico::GuardaImpressao(TVisto& visto, uint32_t bloco, uint64_t impressao) {
  if (visto.impressoes.size() <= bloco)
    visto.impressoes.resize(bloco + 1, 0);
  visto.impressoes[bloco] = impressao;
}

uint64_t TIndiceHistorico::LeBloco(int fd, const DbfTable& tabela, uint32_t bloco, uint32_t ate,
                                   std::string& pedaco,
                                   const std::function<void(uint32_t, std::string_view)>& visita) {
  const std::size_t tamanho = tabela.layout().recordLength();
  // Whole rows at a time, the same pieces of a block in every pass.
  const uint32_t porLeitura =
      static_cast<uint32_t>(std::max<std::size_t>(1, kBytesPorLeitura / tamanho));
  const uint32_t n = bloco * kLinhasPorBloco, quantos = std::min(kLinhasPorBloco, ate - n);
  uint64_t impressao = quantos;
  for (uint32_t feitos = 0; feitos < quantos;) {
    const uint32_t lote = std::min(porLeitura, quantos - feitos);
    const std::string_view bytes = LePedaco(fd, tabela, n + feitos, lote, pedaco);
    impressao = Gira((impressao ^ Impressao(bytes)) * 0x9E3779B185EBCA87ull, 31);
    if (visita)
      visita(n + feitos, bytes);
    feitos += lote;
  }
  return impressao;
}

std::vector<uint64_t> TIndiceHistorico::ImpressoesDosBlocos(int fd, const DbfTable& tabela,
                                                            uint32_t primeiro, uint32_t ultimo,
                                                            uint32_t ate, bool notaLinhas) {
  const std::size_t tamanho = tabela.layout().recordLength();
  const uint32_t blocos = ultimo - primeiro + 1;
  std::vector<uint64_t> impressoes(blocos);
  // A large history is read by a few threads at once, each its own run of blocks: the pass
  // then costs about what the memory takes to copy, not one processor's reading.
  const uint32_t partes = std::clamp<uint32_t>(
      std::min(blocos / kBlocosPorParte, std::thread::hardware_concurrency()), 1, kPartesMaximas);
  std::vector<TPassagem> passagens(partes);
  std::vector<std::exception_ptr> erros(partes);
  const auto parte = [&](uint32_t p, std::string& pedaco) {
    try {
      std::function<void(uint32_t, std::string_view)> nota;
      if (notaLinhas)
        nota = [&](uint32_t n, std::string_view bytes) {
          for (std::size_t i = 0; i + tamanho <= bytes.size(); i += tamanho)
            if (bytes[i] != '*')
              NotaLinha(passagens[p], FCampos, n + static_cast<uint32_t>(i / tamanho) + 1,
                        bytes.substr(i, tamanho), FPassando);
        };
      const uint32_t de = primeiro + static_cast<uint32_t>(uint64_t{blocos} * p / partes);
      const uint32_t fim = primeiro + static_cast<uint32_t>(uint64_t{blocos} * (p + 1) / partes);
      for (uint32_t b = de; b < fim; ++b)
        impressoes[b - primeiro] = LeBloco(fd, tabela, b, ate, pedaco, nota);
    } catch (...) {
      erros[p] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::vector<std::string> pedacos(partes);
  for (uint32_t p = 1; p < partes; ++p)
    threads.emplace_back(parte, p, std::ref(pedacos[p]));
  parte(0, FPedaco);
  for (std::thread& t : threads)
    t.join();
  for (const std::exception_ptr& e : erros)
    if (e)
      std::rethrow_exception(e);
  // The parts' findings in file order.
  for (TPassagem& p : passagens) {
    FPassagem.pendentes.merge(p.pendentes);
    for (auto& [registro, numeros] : p.porRegistro)
      FPassagem.porRegistro[registro].merge(numeros);
    FPassagem.vivas.insert(FPassagem.vivas.end(), p.vivas.begin(), p.vivas.end());
    FPassagem.controles.insert(FPassagem.controles.end(), p.controles.begin(), p.controles.end());
  }
  return impressoes;
}

std::string_view TIndiceHistorico::LePedaco(int fd, const DbfTable& tabela, uint32_t primeiro,
                                            uint32_t quantos, std::string& pedaco) {
  const std::size_t tamanho = tabela.layout().recordLength();
  pedaco.resize(std::size_t{quantos} * tamanho);
  const off_t onde =
      tabela.headerLength() + static_cast<off_t>(primeiro) * static_cast<off_t>(tamanho);
  std::size_t lidos = 0;
  while (lidos < pedaco.size()) {
    const ssize_t r =
        ::pread(fd, pedaco.data() + lidos, pedaco.size() - lidos, onde + static_cast<off_t>(lidos));
    if (r < 0 && errno == EINTR)
      continue;
    if (r <= 0)
      throw platform::EDbfError("Arquivo truncado ou danificado: " + tabela.path());
    lidos += static_cast<std::size_t>(r);
  }
  return pedaco;
}

void TIndiceHistorico::IncluiLinhas(uint32_t primeiro, std::string_view bytes, std::size_t tamanho,
                                    bool historico, bool chaves) {
  for (std::size_t i = 0; i + tamanho <= bytes.size(); i += tamanho) {
    const uint32_t numero = primeiro + static_cast<uint32_t>(i / tamanho) + 1;
    if (historico)
      IncluiHist(numero, bytes.substr(i, tamanho), chaves);
    else if (chaves)
      IncluiId(numero, bytes.substr(i, tamanho));
  }
}

namespace {

std::string_view Campo(std::string_view bytes, uint32_t offset, uint32_t largura, bool existe) {
  if (!existe || offset + largura > bytes.size())
    return {};
  return bytes.substr(offset, largura);
}

} // namespace

std::string TIndiceHistorico::ChaveRegistro(std::string_view tipoReg,
                                            std::string_view registro) const {
  std::string chave = std::to_string(Codigo(tipoReg));
  chave += '|';
  chave += Aparado(registro);
  return chave;
}

void TIndiceHistorico::IncluiHist(uint32_t numero, std::string_view bytes, bool chaves) {
  const auto campo = [&](const TCampo& c) { return Campo(bytes, c.offset, c.largura, c.existe); };
  const bool excluida = bytes.empty() || bytes[0] == '*';
  if (FComChavesHist && chaves) {
    const int codigo = Codigo(campo(FCampos.codReg));
    FHist.maiorCodigo = std::max(FHist.maiorCodigo, codigo);
    if (!excluida) {
      FPorCodigo.Inclui(static_cast<uint32_t>(codigo), numero);
      if (const std::string_view protocolo = Aparado(campo(FCampos.protocolo)); !protocolo.empty())
        FPorProtocolo.Inclui(Hash(protocolo), numero);
      FPorRegistro.Inclui(Hash(Aparado(campo(FCampos.registro))), numero);
      if (const std::string_view recibo = Aparado(campo(FCampos.recibo)); !recibo.empty()) {
        static thread_local std::string forma;
        FormaDoRecibo(recibo, forma);
        FPorRecibo.Inclui(Hash(forma), numero);
      }
    }
  }
  if (!excluida)
    NotaLinha(FPassagem, FCampos, numero, bytes, FPassando);
}

void TIndiceHistorico::NotaLinha(TPassagem& passagem, const TCamposHist& campos, uint32_t numero,
                                 std::string_view bytes, bool viva) const {
  const auto campo = [&](const TCampo& c) { return Campo(bytes, c.offset, c.largura, c.existe); };
  if (viva && (passagem.vivas.empty() || passagem.vivas.back() < numero))
    passagem.vivas.push_back(numero);
  if (ControleNoCampo(campo(campos.evento)) &&
      (passagem.controles.empty() || passagem.controles.back() < numero))
    passagem.controles.push_back(numero);
  if (PendenteNosCampos(campo(campos.protocolo), campo(campos.codRet), campo(campos.recibo))) {
    passagem.pendentes.insert(numero);
    passagem.porRegistro[ChaveRegistro(campo(campos.tipoReg), campo(campos.registro))].insert(
        numero);
  }
}

void TIndiceHistorico::VeNaAbertura(const DbfTable& hist, uint32_t numero, std::string_view bytes) {
  if (numero == 1) {
    FAbertura = {};
    FAberturaTabela = &hist;
    FAberturaLinhas = 0;
    FAbertura.vivas.reserve(hist.RecordCount());
    FCampos = CamposHist(hist.layout());
  }
  // Rows are shown once each, in order: anything else is no whole pass.
  if (FAberturaTabela != &hist || numero != FAberturaLinhas + 1) {
    FAberturaTabela = nullptr;
    return;
  }
  FAberturaLinhas = numero;
  if (bytes.empty() || bytes[0] == '*')
    return;
  NotaLinha(FAbertura, FCampos, numero, bytes, true);
}

bool TIndiceHistorico::UsaAbertura() {
  const DbfTable* tabela = std::exchange(FAberturaTabela, nullptr);
  // Only the table as it opened: nothing written through it, no row more, the pass whole.
  if (!tabela || tabela != FTabHist || FAberturaLinhas != tabela->OpeningPassRecords() ||
      tabela->Writes() != 0 || tabela->RecordCount() != FAberturaLinhas ||
      FHist.registros != FAberturaLinhas)
    return false;
  FPassagem = std::move(FAbertura);
  FAbertura = {};
  FPassou = true;
  FTabHist->NoteLiveRecords(std::move(FPassagem.vivas));
  FPassagem.vivas = {};
  return true;
}

void TIndiceHistorico::IncluiId(uint32_t numero, std::string_view bytes) {
  if (!FComChavesIds)
    return;
  const int codigo = Codigo(Campo(bytes, FIdCodigo.offset, FIdCodigo.largura, true));
  FIds.maiorCodigo = std::max(FIds.maiorCodigo, codigo);
  if (bytes.empty() || bytes[0] == '*')
    return;
  FIdPorCodigo.Inclui(static_cast<uint32_t>(codigo), numero);
  const std::string_view id = Aparado(Campo(bytes, FIdNrId.offset, FIdNrId.largura, true));
  if (!id.empty())
    FIdPorNrId.Inclui(Hash(id), numero);
}

void TIndiceHistorico::ChavesHist() {
  if (FComChavesHist || !FTabHist)
    return;
  FComChavesHist = true;
  for (TNumerosPorChave* k : {&FPorProtocolo, &FPorRecibo, &FPorCodigo, &FPorRegistro})
    k->Reserva(FHist.registros);
  LeRegistros(*FTabHist, 0, FHist.registros, true);
}

int TIndiceHistorico::MaiorCodReg() {
  ChavesHist();
  ChavesIds();
  return std::max(FHist.maiorCodigo, FIds.maiorCodigo);
}

void TIndiceHistorico::ChavesIds() {
  if (FComChavesIds || !FTabIds)
    return;
  FComChavesIds = true;
  FIdPorCodigo.Reserva(FIds.registros);
  FIdPorNrId.Reserva(FIds.registros);
  LeRegistros(*FTabIds, 0, FIds.registros, false);
}

void TIndiceHistorico::Atualiza(DbfTable& hist, DbfTable* ids) {
  FTabHist = &hist;
  Sincroniza(hist, FHist, true);
  FTabIds = ids;
  if (ids)
    Sincroniza(*ids, FIds, false);
  if (hist.HoldsAppendLock() && hist.AppendLocksTaken() != FTravaComprovada) {
    FTravaComprovada = hist.AppendLocksTaken();
    Comprova();
  }
}

void TIndiceHistorico::Comprova() {
  // Keys not taken yet are taken whole from the bytes when first asked for; of those taken,
  // only the blocks whose fingerprint changed are read row by row.
  if (FTabHist && FComChavesHist)
    LeRegistros(*FTabHist, 0, FHist.registros, true, false);
  if (FTabIds && FComChavesIds)
    LeRegistros(*FTabIds, 0, FIds.registros, false, false);
}

void TIndiceHistorico::PassaPendentes() {
  if (!FTabHist)
    return;
  FPassagem = {};
  FPassagem.vivas.reserve(FHist.registros);
  FPassando = true;
  // Every row's fields tested in place; the keys and their fingerprints stay as they are.
  const bool comChaves = std::exchange(FComChavesHist, false);
  try {
    LeRegistros(*FTabHist, 0, FHist.registros, true, false);
  } catch (...) {
    FComChavesHist = comChaves;
    FPassando = false;
    throw;
  }
  FComChavesHist = comChaves;
  FPassando = false;
  FPassou = true;
  // The window's list of rows needs no pass of its own while the file stays so.
  if (FTabHist->RecordCount() == FHist.registros)
    FTabHist->NoteLiveRecords(std::move(FPassagem.vivas));
  FPassagem.vivas = {};
}

std::size_t TIndiceHistorico::BytesDasChaves() const {
  std::size_t bytes = FPassagem.vivas.capacity() * sizeof(uint32_t);
  for (const TNumerosPorChave* k :
       {&FPorProtocolo, &FPorRecibo, &FPorCodigo, &FPorRegistro, &FIdPorCodigo, &FIdPorNrId})
    bytes += k->Bytes();
  return bytes;
}

void TIndiceHistorico::Anexada(const DbfTable& tabela, const DbfRecord& linha) {
  const bool historico = &tabela == FTabHist;
  TVisto& visto = historico ? FHist : FIds;
  // Keys not read yet are read with the rest on the next look.
  if (visto.tabela != &tabela || visto.gravacoes + 1 != tabela.Writes() ||
      linha.recno() != visto.registros + 1)
    return;
  if (historico) {
    IncluiHist(linha.recno(), linha.raw());
  } else {
    IncluiId(linha.recno(), linha.raw());
  }
  visto.registros = linha.recno();
  Marca(tabela, visto);
}

void TIndiceHistorico::Atualizada(const DbfRecord& antes, const DbfRecord& depois) {
  if (!FTabHist || FHist.tabela != FTabHist || FHist.gravacoes + 1 != FTabHist->Writes())
    return;
  const uint32_t numero = depois.recno();
  if (FPassagem.pendentes.erase(numero)) {
    const std::string_view bytes = antes.raw();
    const auto chave = ChaveRegistro(
        Campo(bytes, FCampos.tipoReg.offset, FCampos.tipoReg.largura, FCampos.tipoReg.existe),
        Campo(bytes, FCampos.registro.offset, FCampos.registro.largura, FCampos.registro.existe));
    if (const auto it = FPassagem.porRegistro.find(chave); it != FPassagem.porRegistro.end()) {
      it->second.erase(numero);
      if (it->second.empty())
        FPassagem.porRegistro.erase(it);
    }
  }
  // The keys the row had stay until read again: each look-up checks the rows it returns.
  IncluiHist(numero, depois.raw());
  Marca(*FTabHist, FHist);
}

// --- look-ups: rows read again and checked

std::vector<DbfRecord> TIndiceHistorico::Le(const DbfTable& tabela,
                                            const std::vector<uint32_t>& numeros) const {
  std::vector<uint32_t> existentes;
  for (const uint32_t n : numeros)
    if (n >= 1 && n <= tabela.RecordCount())
      existentes.push_back(n);
  return tabela.ReadMany(existentes);
}

// The rows whose trimmed `campo` is `valor`, found through its keys and checked on the row
// read. A blank key names nothing when `brancoNaoEChave` (a protocol or receipt not given).
std::vector<DbfRecord> TIndiceHistorico::LinhasComTexto(TNumerosPorChave& porChave, bool existe,
                                                        std::string_view campo,
                                                        const std::string& valor,
                                                        bool brancoNaoEChave) {
  ChavesHist();
  std::vector<DbfRecord> linhas;
  if (!FTabHist || !existe)
    return linhas;
  const std::string chave = NoArquivo(valor, *FTabHist);
  if (brancoNaoEChave && chave.empty())
    return linhas;
  for (DbfRecord& r : Le(*FTabHist, porChave.Busca(Hash(chave))))
    if (platform::Trim(r.GetText(campo)) == platform::Trim(valor))
      linhas.push_back(std::move(r));
  return linhas;
}

std::vector<DbfRecord> TIndiceHistorico::LinhasDoProtocolo(const std::string& protocolo) {
  return LinhasComTexto(FPorProtocolo, true, "PROTOCOLO", protocolo, true);
}

std::vector<DbfRecord> TIndiceHistorico::LinhasDoRegistro(const std::string& registro) {
  ChavesHist(); // the fields' places are known once the keys are read
  return LinhasComTexto(FPorRegistro, FCampos.registro.existe, "REGISTRO", registro, false);
}

std::vector<DbfRecord> TIndiceHistorico::LinhasDosCodigos(const std::set<int>& codigos) {
  ChavesHist();
  std::vector<DbfRecord> linhas;
  if (!FTabHist || codigos.empty())
    return linhas;
  std::vector<uint32_t> numeros;
  for (const int c : codigos)
    for (const uint32_t n : FPorCodigo.Busca(static_cast<uint32_t>(c)))
      numeros.push_back(n);
  std::sort(numeros.begin(), numeros.end());
  numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
  for (DbfRecord& r : Le(*FTabHist, numeros))
    if (codigos.count(static_cast<int>(r.GetInteger("COD_REG"))))
      linhas.push_back(std::move(r));
  return linhas;
}

std::string TIndiceHistorico::ReciboCanonico(std::string_view recibo) {
  std::string forma;
  FormaDoRecibo(recibo, forma);
  return forma;
}

std::vector<DbfRecord> TIndiceHistorico::LinhasComRecibo(const std::string& recibo) {
  ChavesHist();
  std::vector<DbfRecord> linhas;
  if (!FTabHist || !FCampos.recibo.existe)
    return linhas;
  const std::string chave = ReciboCanonico(NoArquivo(recibo, *FTabHist));
  if (chave.empty())
    return linhas;
  const std::string procurado = ReciboCanonico(recibo);
  for (DbfRecord& r : Le(*FTabHist, FPorRecibo.Busca(Hash(chave))))
    if (ReciboCanonico(r.GetText("NR_RECIBO")) == procurado)
      linhas.push_back(std::move(r));
  return linhas;
}

std::map<int, std::string> TIndiceHistorico::IdsDosCodigos(const std::set<int>& codigos) {
  ChavesIds();
  std::map<int, std::string> ids;
  if (!FTabIds || codigos.empty())
    return ids;
  std::vector<uint32_t> numeros;
  for (const int c : codigos)
    for (const uint32_t n : FIdPorCodigo.Busca(static_cast<uint32_t>(c)))
      numeros.push_back(n);
  std::sort(numeros.begin(), numeros.end());
  numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
  // In file order: the last row of a code is the one that counts, as when the table is read.
  for (const DbfRecord& r : Le(*FTabIds, numeros)) {
    const int codigo = static_cast<int>(r.GetInteger("COD_REG"));
    if (codigos.count(codigo))
      ids[codigo] = r.GetText("NR_ID");
  }
  return ids;
}

std::set<int> TIndiceHistorico::CodigosDoId(const std::string& id) {
  ChavesIds();
  std::set<int> codigos;
  if (!FTabIds)
    return codigos;
  const std::string chave = NoArquivo(id, *FTabIds);
  if (chave.empty())
    return codigos;
  for (const DbfRecord& r : Le(*FTabIds, FIdPorNrId.Busca(Hash(chave))))
    if (platform::Trim(r.GetText("NR_ID")) == platform::Trim(id))
      codigos.insert(static_cast<int>(r.GetInteger("COD_REG")));
  return codigos;
}

bool TIndiceHistorico::Pendente(const DbfRecord& linha, const platform::DbfLayout& layout) {
  const auto campo = [&](const char* nome) -> std::string_view {
    const auto i = layout.FieldIndex(nome);
    if (!i)
      return {};
    const auto& f = layout.fields()[*i];
    return Campo(linha.raw(), f.offset, f.length, true);
  };
  return !linha.isDeleted() &&
         PendenteNosCampos(campo("PROTOCOLO"), campo("COD_RET"), campo("NR_RECIBO"));
}

std::vector<DbfRecord> TIndiceHistorico::Pendentes(bool naAbertura) {
  std::vector<DbfRecord> linhas;
  if (!FTabHist)
    return linhas;
  // The start's check takes what the opening's pass found: the table's bytes are read once from
  // the start to the window.
  if (!(naAbertura && UsaAbertura()))
    PassaPendentes();
  FAberturaTabela = nullptr;
  FAbertura = {};
  const std::set<uint32_t>& pendentes = FPassagem.pendentes;
  for (DbfRecord& r : Le(*FTabHist, {pendentes.begin(), pendentes.end()}))
    if (Pendente(r, FTabHist->layout()))
      linhas.push_back(std::move(r));
  std::stable_sort(linhas.begin(), linhas.end(), [](const DbfRecord& a, const DbfRecord& b) {
    return a.GetInteger("COD_REG") < b.GetInteger("COD_REG");
  });
  return linhas;
}

std::vector<DbfRecord> TIndiceHistorico::LinhasDeControle() {
  std::vector<DbfRecord> linhas;
  if (!FTabHist)
    return linhas;
  if (!FPassou)
    PassaPendentes();
  const platform::DbfLayout& layout = FTabHist->layout();
  const TCampo evento = CamposHist(layout).evento;
  for (DbfRecord& r : Le(*FTabHist, FPassagem.controles))
    if (!r.isDeleted() &&
        ControleNoCampo(Campo(r.raw(), evento.offset, evento.largura, evento.existe)))
      linhas.push_back(std::move(r));
  return linhas;
}

std::vector<DbfRecord> TIndiceHistorico::PendentesDoRegistro(int tipoReg,
                                                             const std::string& registro) {
  std::vector<DbfRecord> linhas;
  if (!FTabHist)
    return linhas;
  if (!FPassou)
    PassaPendentes();
  const std::string chave = std::to_string(tipoReg) + "|" + NoArquivo(registro, *FTabHist);
  const auto it = FPassagem.porRegistro.find(chave);
  if (it == FPassagem.porRegistro.end())
    return linhas;
  for (DbfRecord& r : Le(*FTabHist, {it->second.begin(), it->second.end()}))
    if (Pendente(r, FTabHist->layout()) && r.GetInteger("TIPO_REG") == tipoReg &&
        platform::Trim(r.GetText("REGISTRO")) == platform::Trim(registro))
      linhas.push_back(std::move(r));
  return linhas;
}
