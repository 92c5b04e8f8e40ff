// The part of the layout lists that does not depend on the item type, compiled once: the owning
// list of pointers, and the error of reading an optional group nobody created.

#include "esocial/core/pcesColecao.h"

#include <stdexcept>
#include <string>

namespace pces_detalhe {

TListaDePonteiros::~TListaDePonteiros() {
  Limpar();
}

void TListaDePonteiros::Incluir(void* item) {
  try {
    FItens.push_back(item);
  } catch (...) {
    FApagar(item);
    throw;
  }
}

void* TListaDePonteiros::Em(std::size_t i) const {
  if (i >= FItens.size())
    throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(i) + ")");
  return FItens[i];
}

void TListaDePonteiros::Excluir(std::size_t i) {
  void* item = Em(i);
  FItens.erase(FItens.begin() + static_cast<std::ptrdiff_t>(i));
  FApagar(item);
}

void TListaDePonteiros::Limpar() {
  // Emptied first, so that an item's destructor never sees a list holding deleted items.
  std::vector<void*> itens;
  itens.swap(FItens);
  for (void* item : itens)
    FApagar(item);
}

void GrupoLidoSemExistir() {
  throw std::logic_error("grupo opcional lido sem existir");
}

} // namespace pces_detalhe
