// A grid's rows as text. A grid filled at once keeps every row's texts; a grid over a table
// (TGradeTabela) reads a row only when it is shown, so that a history of a million rows opens
// as fast as one of ten.

#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DbfRecord;
class DbfTable;
} // namespace platform

// Where the rows of a grid read on demand come from.
class TFonteLinhas {
public:
  virtual ~TFonteLinhas() = default;
  virtual std::size_t Quantas() const = 0;
  virtual std::vector<std::string> Linha(std::size_t i) const = 0;
};

// Read like the list of rows it stands for: a row is its cells' texts.
class TLinhasGrade {
public:
  using TLinha = std::vector<std::string>;

  TLinhasGrade() = default;
  explicit TLinhasGrade(std::shared_ptr<const TFonteLinhas> fonte) : FFonte(std::move(fonte)) {}

  std::size_t size() const { return FFonte ? FFonte->Quantas() : FLinhas.size(); }
  bool empty() const { return size() == 0; }
  TLinha operator[](std::size_t i) const { return FFonte ? FFonte->Linha(i) : FLinhas.at(i); }
  TLinha back() const { return (*this)[size() - 1]; }
  // For a grid filled at once.
  void push_back(TLinha linha) { FLinhas.push_back(std::move(linha)); }
  // The source of a grid read on demand, null for one filled at once: another source is
  // another reading of the rows.
  const TFonteLinhas* Fonte() const { return FFonte.get(); }

private:
  std::vector<TLinha> FLinhas;
  std::shared_ptr<const TFonteLinhas> FFonte;
};

// A table's rows that are not deleted, in the table's order, with its fields as the columns
// and each value as a grid bound to the table shows it. Building it reads only which rows are
// deleted (nothing, when a pass over the file just found them); each row is read, with its memo
// text, when it is first asked for, together with its neighbours, and a few hundred rows are kept.
// The table must outlive it.
class TGradeTabela : public TFonteLinhas {
public:
  explicit TGradeTabela(const platform::DbfTable& tabela);
  ~TGradeTabela() override;

  const std::vector<std::string>& Colunas() const { return FColunas; }
  std::size_t Quantas() const override { return FRecnos.size(); }
  std::vector<std::string> Linha(std::size_t i) const override;
  const platform::DbfRecord& Registro(std::size_t i) const;
  // The first row whose record `achou` takes (one reading of the table; no memo text), or -1.
  int Procura(const std::function<bool(const platform::DbfRecord&)>& achou) const;

private:
  struct TBloco;
  const TBloco& Bloco(std::size_t i) const;

  const platform::DbfTable& FTabela;
  std::vector<std::string> FColunas;
  std::vector<std::uint32_t> FRecnos;
  mutable std::map<std::size_t, std::unique_ptr<TBloco>> FBlocos;
  mutable std::deque<std::size_t> FLidos; // blocks in the order they were read
};
