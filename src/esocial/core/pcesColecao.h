// The two shapes every layout group is built from: a list that owns its items, and an
// optional group. Records hold hundreds of them, so the templates stay thin: what does not
// depend on the item type is compiled once, in pcesColecao.cpp.

#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace pces_detalhe {

// The untyped part of a list: item pointers, each deleted through the list's deleter.
class TListaDePonteiros {
public:
  TListaDePonteiros(const TListaDePonteiros&) = delete;
  TListaDePonteiros& operator=(const TListaDePonteiros&) = delete;

protected:
  using TApagar = void (*)(void*);
  explicit TListaDePonteiros(TApagar apagar) : FApagar(apagar) {}
  virtual ~TListaDePonteiros();

  // Takes ownership of `item`, also when growing the list fails.
  void Incluir(void* item);
  void* Em(std::size_t i) const; // throws std::out_of_range past the end
  void Excluir(std::size_t i);
  void Limpar();

  std::vector<void*> FItens;

private:
  TApagar FApagar;
};

[[noreturn]] void GrupoLidoSemExistir();

} // namespace pces_detalhe

// An ordered list that owns its items. Items live on the heap, so a reference returned by
// Add stays valid while other items come and go. Item types that need a constructor argument
// (an event needs its owner) pass it through Add.
template <class Item> class TColecao : private pces_detalhe::TListaDePonteiros {
public:
  TColecao() : TListaDePonteiros([](void* p) { delete static_cast<Item*>(p); }) {}

  template <class... Args> Item& Add(Args&&... args) {
    Item* item = new Item(std::forward<Args>(args)...);
    Incluir(item);
    return *item;
  }

  std::size_t Count() const { return FItens.size(); }
  bool empty() const { return FItens.empty(); }
  void Clear() { Limpar(); }

  Item& Items(std::size_t i) { return *static_cast<Item*>(Em(i)); }
  const Item& Items(std::size_t i) const { return *static_cast<const Item*>(Em(i)); }
  Item& operator[](std::size_t i) { return Items(i); }
  const Item& operator[](std::size_t i) const { return Items(i); }

  void Delete(std::size_t i) { Excluir(i); }

  // Iteration hands out items, not the owning pointers.
  template <class Ref> class Iter {
  public:
    explicit Iter(void* const* p) : FP(p) {}
    Ref operator*() const { return *static_cast<std::remove_reference_t<Ref>*>(*FP); }
    Iter& operator++() {
      ++FP;
      return *this;
    }
    bool operator!=(const Iter& o) const { return FP != o.FP; }

  private:
    void* const* FP;
  };
  using iterator = Iter<Item&>;
  using const_iterator = Iter<const Item&>;
  iterator begin() { return iterator(FItens.data()); }
  iterator end() { return iterator(FItens.data() + FItens.size()); }
  const_iterator begin() const { return const_iterator(FItens.data()); }
  const_iterator end() const { return const_iterator(FItens.data() + FItens.size()); }
};

// An optional group created on first access. Reading through Get (or the non-const
// accessors the records build on it) creates the group; Inst tells whether it exists.
// Writers test Inst and never call Get on a group that does not exist.
template <class T> class TLazy {
public:
  TLazy() = default;
  TLazy(const TLazy&) = delete;
  TLazy& operator=(const TLazy&) = delete;
  ~TLazy() { delete FValue; }

  T& Get() {
    if (!FValue)
      FValue = new T();
    return *FValue;
  }
  bool Inst() const { return FValue != nullptr; }
  // Only for writers, after Inst() said yes.
  const T& Existing() const {
    if (!FValue)
      pces_detalhe::GrupoLidoSemExistir();
    return *FValue;
  }

private:
  T* FValue = nullptr;
};

// Declares an optional group of a record, at the end of the class (it leaves the rest of the
// class private):
//   GRUPO_OPCIONAL(TInfoObra, infoObra, infoObraInst);
// gives infoObra() that creates the group on first use, a const infoObra() that reads a group
// that exists, and infoObraInst() that tells whether it does. Writers test ...Inst() first.
// clang-format off
#define GRUPO_OPCIONAL(Tipo, Nome, NomeInst)                \
public:                                                     \
  Tipo& Nome() { return F##Nome.Get(); }                    \
  const Tipo& Nome() const { return F##Nome.Existing(); }   \
  bool NomeInst() const { return F##Nome.Inst(); }          \
                                                            \
private:                                                    \
  TLazy<Tipo> F##Nome
// clang-format on
