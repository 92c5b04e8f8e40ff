#pragma once

// The two shapes every layout group is built from: a list that owns its items, and an
// optional group.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// An ordered list that owns its items. Items live on the heap, so a reference returned by
// Add stays valid while other items come and go. Item types that need a constructor argument
// (an event needs its owner) pass it through Add.
template <class Item> class TColecao {
public:
  TColecao() = default;
  TColecao(const TColecao&) = delete;
  TColecao& operator=(const TColecao&) = delete;
  virtual ~TColecao() = default;

  template <class... Args> Item& Add(Args&&... args) {
    FItems.push_back(std::make_unique<Item>(std::forward<Args>(args)...));
    return *FItems.back();
  }

  std::size_t Count() const { return FItems.size(); }
  bool empty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }

  Item& Items(std::size_t i) { return *FItems.at(CheckIndex(i)); }
  const Item& Items(std::size_t i) const { return *FItems.at(CheckIndex(i)); }
  Item& operator[](std::size_t i) { return Items(i); }
  const Item& operator[](std::size_t i) const { return Items(i); }

  void Delete(std::size_t i) { FItems.erase(FItems.begin() + CheckIndex(i)); }

  // Iteration hands out items, not the owning pointers.
  template <class Ptr, class Ref> class Iter {
  public:
    explicit Iter(Ptr p) : FP(p) {}
    Ref operator*() const { return **FP; }
    Iter& operator++() {
      ++FP;
      return *this;
    }
    bool operator!=(const Iter& o) const { return FP != o.FP; }

  private:
    Ptr FP;
  };
  using iterator = Iter<typename std::vector<std::unique_ptr<Item>>::iterator, Item&>;
  using const_iterator =
      Iter<typename std::vector<std::unique_ptr<Item>>::const_iterator, const Item&>;
  iterator begin() { return iterator(FItems.begin()); }
  iterator end() { return iterator(FItems.end()); }
  const_iterator begin() const { return const_iterator(FItems.begin()); }
  const_iterator end() const { return const_iterator(FItems.end()); }

private:
  std::size_t CheckIndex(std::size_t i) const {
    if (i >= FItems.size())
      throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(i) + ")");
    return i;
  }

  std::vector<std::unique_ptr<Item>> FItems;
};

// An optional group created on first access. Reading through Get (or the non-const
// accessors the records build on it) creates the group; Inst tells whether it exists.
// Writers test Inst and never call Get on a group that does not exist.
template <class T> class TLazy {
public:
  TLazy() = default;
  TLazy(const TLazy&) = delete;
  TLazy& operator=(const TLazy&) = delete;

  T& Get() {
    if (!FValue)
      FValue = std::make_unique<T>();
    return *FValue;
  }
  bool Inst() const { return FValue != nullptr; }
  // Only for writers, after Inst() said yes.
  const T& Existing() const {
    if (!FValue)
      throw std::logic_error("grupo opcional lido sem existir");
    return *FValue;
  }

private:
  std::unique_ptr<T> FValue;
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
