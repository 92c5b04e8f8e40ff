// The history's keys kept in memory by the data module: ES_HIST's rows by protocol, receipt,
// code and record key, its pending rows, and VNHISTID's identifiers by code and by identifier.
// Built from one pass over the tables' bytes (the pending rows at once, the keys and largest
// codes when first asked for, so that a pending check pays for no more), then kept
// current: the module's own writes are told to it, rows another process appended are read from
// where it last stopped, and a file changed in any other way is read again whole. Nothing is
// written beside the tables: the payroll product's index files stay as it left them.
//
// Keys only point at record numbers: every row a look-up returns is read again from the table
// and checked against the key, so an entry left stale by another process never gives a wrong
// row.

#pragma once

#include "platform/DbfTable.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

// Record numbers by a 64-bit key: sorted pairs, with the latest additions beside them until
// they are many enough to be merged.
class TNumerosPorChave {
public:
  void Limpa();
  void Inclui(uint64_t chave, uint32_t numero) { FRecentes.emplace_back(chave, numero); }
  // The record numbers under `chave`, ascending.
  std::vector<uint32_t> Busca(uint64_t chave);
  void Ordena();

private:
  std::vector<std::pair<uint64_t, uint32_t>> FOrdenados, FRecentes;
};

class TIndiceHistorico {
public:
  // Brings the keys up to date with the tables (`ids` is null while VNHISTID does not exist).
  // Cheap when nothing changed: a look at each file's size and time.
  void Atualiza(platform::DbfTable& hist, platform::DbfTable* ids);

  // The rows of ES_HIST whose trimmed PROTOCOLO is `protocolo`, in file order.
  std::vector<platform::DbfRecord> LinhasDoProtocolo(const std::string& protocolo);
  // The rows of ES_HIST whose trimmed REGISTRO is `registro`, in file order.
  std::vector<platform::DbfRecord> LinhasDoRegistro(const std::string& registro);
  // The rows of ES_HIST with those codes, in file order.
  std::vector<platform::DbfRecord> LinhasDosCodigos(const std::set<int>& codigos);
  // The rows of ES_HIST that hold the receipt, in file order.
  std::vector<platform::DbfRecord> LinhasComRecibo(const std::string& recibo);
  // The largest COD_REG of ES_HIST and VNHISTID, deleted rows included: a code is never
  // given twice.
  int MaiorCodReg();
  // The identifier kept for each code asked (the last row of that code), without the codes
  // that have none.
  std::map<int, std::string> IdsDosCodigos(const std::set<int>& codigos);
  // The codes kept with that identifier.
  std::set<int> CodigosDoId(const std::string& id);
  // The rows sent and not answered: PROTOCOLO filled, COD_RET and NR_RECIBO blank; in file
  // order.
  std::vector<platform::DbfRecord> Pendentes();
  // The pending rows of a record (kind and trimmed key), in file order.
  std::vector<platform::DbfRecord> PendentesDoRegistro(int tipoReg, const std::string& registro);

  // The module's own writes, once they are in the file: an append to either table, and an
  // update of an ES_HIST row (`antes` as it was on disk).
  void Anexada(const platform::DbfTable& tabela, const platform::DbfRecord& linha);
  void Atualizada(const platform::DbfRecord& antes, const platform::DbfRecord& depois);

  // Whether the row's bytes say it is pending.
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
  };
  // Field offsets and widths within a record.
  struct TCampo {
    uint32_t offset = 0, largura = 0;
    bool existe = false;
  };
  struct TCamposHist {
    TCampo codReg, protocolo, recibo, codRet, tipoReg, registro;
  };

  // Reads records (from, count] of the table into the keys; false when the file is shorter.
  void LeRegistros(const platform::DbfTable& tabela, uint32_t de, uint32_t ate, bool historico);
  void IncluiHist(uint32_t numero, std::string_view bytes);
  void IncluiId(uint32_t numero, std::string_view bytes);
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
  std::set<uint32_t> FPendentes;
  std::map<std::string, std::set<uint32_t>> FPendentesPorRegistro;
};
