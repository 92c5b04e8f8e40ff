// The history's keys kept in memory by the data module: ES_HIST's rows by protocol, receipt,
// code and record key, and VNHISTID's identifiers by code and by identifier. Built from one
// pass over the tables' bytes when first asked for, then kept current: the module's own writes
// are told to it, rows another process appended are read from where it last stopped, and a file
// that shrank is read again whole. Nothing is written beside the tables: the payroll product's
// index files stay as it left them.
//
// Keys only point at record numbers: every row a look-up returns is read again from the table
// and checked against the key, so an entry left stale never gives a wrong row. A row another
// program changed in place to match a key is missed until proven otherwise: Comprova reads
// every byte again, fingerprints it block by block against what the keys were taken from, and
// takes again the keys of the blocks that changed (a file's size and time may stay the same
// over such a change). What waits is never taken from memory: Pendentes reads it from the
// bytes each time.

#pragma once

#include "platform/DbfTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// Record numbers by a 32-bit key (a code, or a text's hash: the rows found are checked), each
// pair packed in 8 bytes and kept sorted, with the latest additions beside them until they are
// many enough to be merged.
class TNumerosPorChave {
public:
  void Limpa();
  void Reserva(std::size_t n) { FRecentes.reserve(n); }
  void Inclui(uint32_t chave, uint32_t numero) {
    FRecentes.push_back(uint64_t{chave} << 32 | numero);
  }
  // The record numbers under `chave`, ascending.
  std::vector<uint32_t> Busca(uint32_t chave);
  // Merges the additions (a pair given twice is kept once).
  void Ordena();
  // Merges them once they are too many to look through at each search.
  void OrdenaSeMuitas();
  std::size_t Bytes() const { return (FOrdenados.capacity() + FRecentes.capacity()) * 8; }

private:
  std::vector<uint64_t> FOrdenados, FRecentes;
};

class TIndiceHistorico {
public:
  // Brings the keys up to date with the tables (`ids` is null while VNHISTID does not exist).
  // Cheap when nothing changed: a look at each file's size and time; but once each time this
  // process takes ES_HIST's append lock, what is read under it is proven (Comprova).
  void Atualiza(platform::DbfTable& hist, platform::DbfTable* ids);

  // The rows of ES_HIST whose trimmed PROTOCOLO is `protocolo`, in file order.
  std::vector<platform::DbfRecord> LinhasDoProtocolo(const std::string& protocolo);
  // The rows of ES_HIST whose trimmed REGISTRO is `registro`, in file order.
  std::vector<platform::DbfRecord> LinhasDoRegistro(const std::string& registro);
  // The rows of ES_HIST with those codes, in file order.
  std::vector<platform::DbfRecord> LinhasDosCodigos(const std::set<int>& codigos);
  // The rows of ES_HIST that hold the receipt, however its numbers are written (ReciboCanonico),
  // in file order.
  std::vector<platform::DbfRecord> LinhasComRecibo(const std::string& recibo);
  // A receipt as its numbers: each dotted group's digits without leading zeros, so that
  // "01.02.0000000000000000001" and "1.2.1" are one receipt. Any other text stays as it is,
  // trimmed. Groups stay digit strings: no length overflows.
  static std::string ReciboCanonico(std::string_view recibo);
  // The largest COD_REG of ES_HIST and VNHISTID, deleted rows included: a code is never
  // given twice.
  int MaiorCodReg();
  // The identifier kept for each code asked (the last row of that code), without the codes
  // that have none.
  std::map<int, std::string> IdsDosCodigos(const std::set<int>& codigos);
  // The codes kept with that identifier.
  std::set<int> CodigosDoId(const std::string& id);
  // The rows sent and not answered (PROTOCOLO filled, COD_RET and NR_RECIBO blank) and those
  // that wait for the operator (TDMeSocial::kCodigoAguardaOperador), from one
  // pass over ES_HIST's bytes made now, in COD_REG order; `naAbertura`: the pass the table's
  // opening made serves, once, when the table is still all it found.
  std::vector<platform::DbfRecord> Pendentes(bool naAbertura = false);
  // The pending rows of a record (kind and trimmed key) as the last pass found them, each read
  // again and checked, in file order.
  std::vector<platform::DbfRecord> PendentesDoRegistro(int tipoReg, const std::string& registro);
  // The rows of the period-control events (S-1295, S-1298, S-1299), from the last pass over
  // ES_HIST's bytes and the appends since (one is made now if none was), each read again and
  // checked, in file order.
  std::vector<platform::DbfRecord> LinhasDeControle();
  // One pass over both tables' bytes: the keys of the blocks whose bytes changed since they
  // were taken are taken again, so that what a look-up finds (and what it does not) is what the
  // files hold now.
  void Comprova();
  // Shown each row of ES_HIST as the table is opened, by the pass that checks its indexes
  // (platform::DbfOpeningVisitor): what waits and the rows not deleted are kept for the first
  // Pendentes after, which then reads nothing again.
  void VeNaAbertura(const platform::DbfTable& hist, uint32_t numero, std::string_view bytes);

  // The memory the keys take, for the benchmarks.
  std::size_t BytesDasChaves() const;

  // The module's own writes, once they are in the file: an append to either table, and an
  // update of an ES_HIST row (`antes` as it was on disk).
  void Anexada(const platform::DbfTable& tabela, const platform::DbfRecord& linha);
  void Atualizada(const platform::DbfRecord& antes, const platform::DbfRecord& depois);

  // Whether the row's bytes say it is pending (as the pending rows above).
  static bool Pendente(const platform::DbfRecord& linha, const platform::DbfLayout& layout);

private:
  // What a table's keys were read from.
  struct TVisto {
    const platform::DbfTable* tabela = nullptr;
    uint32_t registros = 0;
    uint64_t gravacoes = 0;
    off_t tamanho = -1;
    int64_t mtime = 0;
    int maiorCodigo = 0;
    // A fingerprint of each block of rows as its keys were taken.
    std::vector<uint64_t> impressoes;
  };
  // Field offsets and widths within a record.
  struct TCampo {
    uint32_t offset = 0, largura = 0;
    bool existe = false;
  };
  struct TCamposHist {
    TCampo codReg, protocolo, recibo, codRet, tipoReg, registro, evento;
  };
  static TCamposHist CamposHist(const platform::DbfLayout& layout);
  // What a pass over ES_HIST found: the pending rows, by record too, the rows not deleted, and
  // those of the period-control events.
  struct TPassagem {
    std::set<uint32_t> pendentes;
    std::map<std::string, std::set<uint32_t>> porRegistro;
    std::vector<uint32_t> vivas;
    std::vector<uint32_t> controles;
  };
  void NotaLinha(TPassagem& passagem, const TCamposHist& campos, uint32_t numero,
                 std::string_view bytes, bool viva) const;
  // Takes the opening's pass as the last one when it is all the table holds; false otherwise.
  bool UsaAbertura();

  // Reads records (de, ate] of the table, by whole blocks of kLinhasPorBloco. Every row read
  // takes its keys when `todas`; otherwise only the rows of a block whose fingerprint changed.
  void LeRegistros(const platform::DbfTable& tabela, uint32_t de, uint32_t ate, bool historico,
                   bool todas = true);
  // Rows primeiro+1 on, read in one piece into `pedaco`.
  static std::string_view LePedaco(int fd, const platform::DbfTable& tabela, uint32_t primeiro,
                                   uint32_t quantos, std::string& pedaco);
  // Block `bloco` of rows (up to row `ate`), piece by piece, each shown to `visita` if given;
  // returns the block's fingerprint.
  static uint64_t LeBloco(int fd, const platform::DbfTable& tabela, uint32_t bloco, uint32_t ate,
                          std::string& pedaco,
                          const std::function<void(uint32_t, std::string_view)>& visita);
  // The fingerprints of blocks primeiro to ultimo; with `notaLinhas`, each row is noted in the
  // pass (FPassagem) too. Rows' keys are left alone.
  std::vector<uint64_t> ImpressoesDosBlocos(int fd, const platform::DbfTable& tabela,
                                            uint32_t primeiro, uint32_t ultimo, uint32_t ate,
                                            bool notaLinhas);
  static void GuardaImpressao(TVisto& visto, uint32_t bloco, uint64_t impressao);
  void IncluiLinhas(uint32_t primeiro, std::string_view bytes, std::size_t tamanho, bool historico,
                    bool chaves);
  void IncluiHist(uint32_t numero, std::string_view bytes, bool chaves = true);
  void IncluiId(uint32_t numero, std::string_view bytes);
  // One pass over ES_HIST's bytes noting what waits and the rows not deleted.
  void PassaPendentes();
  // The keys of each table, read on first use.
  void ChavesHist();
  std::vector<platform::DbfRecord> LinhasComTexto(TNumerosPorChave& porChave, bool existe,
                                                  std::string_view campo, const std::string& valor,
                                                  bool brancoNaoEChave);
  void ChavesIds();
  // Whether the file is as `visto` says; else what changed is read, or all of it again.
  void Sincroniza(platform::DbfTable& tabela, TVisto& visto, bool historico);
  void Recomeca(TVisto& visto, bool historico);
  static void Marca(const platform::DbfTable& tabela, TVisto& visto);
  std::string ChaveRegistro(std::string_view tipoReg, std::string_view registro) const;
  std::vector<platform::DbfRecord> Le(const platform::DbfTable& tabela,
                                      const std::vector<uint32_t>& numeros) const;

  platform::DbfTable* FTabHist = nullptr;
  platform::DbfTable* FTabIds = nullptr;
  TVisto FHist, FIds;
  TCamposHist FCampos;
  TCampo FIdCodigo, FIdNrId;

  TNumerosPorChave FPorProtocolo, FPorRecibo, FPorCodigo, FPorRegistro; // ES_HIST
  TNumerosPorChave FIdPorCodigo, FIdPorNrId;                            // VNHISTID
  bool FComChavesHist = false, FComChavesIds = false;
  // What the last pass over ES_HIST found (the rows not deleted only during it).
  TPassagem FPassagem;
  // What the opening's pass found, until the first Pendentes takes it or finds it out of date.
  TPassagem FAbertura;
  const platform::DbfTable* FAberturaTabela = nullptr;
  uint32_t FAberturaLinhas = 0;
  bool FPassando = false;        // a pass is noting the pending and living rows
  bool FPassou = false;          // since then, appends are noted too
  uint64_t FTravaComprovada = 0; // the taking of the append lock already proven under
  std::string FPedaco;           // the piece of a table being read
};
