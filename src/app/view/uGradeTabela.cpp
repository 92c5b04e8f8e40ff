// Rows of a table read for the grid block by block, as the clerk scrolls to them.

#include "app/view/uGradeTabela.h"

#include "app/view/uTextoExibido.h"
#include "platform/DbfTable.h"

#include <algorithm>

namespace {

// Rows read together, and blocks kept: a screenful and the column widths' sample fit.
constexpr std::size_t kLinhasPorBloco = 64;
constexpr std::size_t kBlocosGuardados = 24;

} // namespace

struct TGradeTabela::TBloco {
  std::vector<platform::DbfRecord> Registros;
  std::vector<TLinhasGrade::TLinha> Textos;
};

TGradeTabela::TGradeTabela(const platform::DbfTable& tabela) : FTabela(tabela) {
  for (const platform::DbfFieldDef& campo : tabela.fields())
    FColunas.push_back(campo.name);
  // The rows the last pass over the file found, while it is as it was then.
  if (std::optional<std::vector<std::uint32_t>> vivas = tabela.TakeLiveRecords()) {
    FRecnos = std::move(*vivas);
    return;
  }
  FRecnos.reserve(tabela.RecordCount());
  tabela.Scan([this](const platform::DbfRecord& r) { FRecnos.push_back(r.recno()); });
}

TGradeTabela::~TGradeTabela() = default;

const TGradeTabela::TBloco& TGradeTabela::Bloco(std::size_t i) const {
  const std::size_t numero = i / kLinhasPorBloco;
  auto achado = FBlocos.find(numero);
  if (achado != FBlocos.end())
    return *achado->second;
  const std::size_t de = numero * kLinhasPorBloco;
  const std::size_t ate = std::min(FRecnos.size(), de + kLinhasPorBloco);
  const std::vector<std::uint32_t> recnos(FRecnos.begin() + static_cast<std::ptrdiff_t>(de),
                                          FRecnos.begin() + static_cast<std::ptrdiff_t>(ate));
  // A row deleted by another program since the grid was made still shows as it is now.
  std::vector<platform::DbfRecord> lidos = FTabela.ReadMany(recnos);
  auto bloco = std::make_unique<TBloco>();
  std::size_t k = 0;
  for (std::uint32_t recno : recnos) {
    if (k < lidos.size() && lidos[k].recno() == recno)
      bloco->Registros.push_back(std::move(lidos[k++]));
    else
      bloco->Registros.push_back(FTabela.Read(recno));
    TLinhasGrade::TLinha textos;
    for (std::size_t c = 0; c < FColunas.size(); ++c)
      textos.push_back(TextoExibido(bloco->Registros.back().Get(c)));
    bloco->Textos.push_back(std::move(textos));
  }
  if (FLidos.size() >= kBlocosGuardados) {
    FBlocos.erase(FLidos.front());
    FLidos.pop_front();
  }
  FLidos.push_back(numero);
  return *FBlocos.emplace(numero, std::move(bloco)).first->second;
}

std::vector<std::string> TGradeTabela::Linha(std::size_t i) const {
  return Bloco(i).Textos.at(i % kLinhasPorBloco);
}

const platform::DbfRecord& TGradeTabela::Registro(std::size_t i) const {
  return Bloco(i).Registros.at(i % kLinhasPorBloco);
}

int TGradeTabela::Procura(const std::function<bool(const platform::DbfRecord&)>& achou) const {
  std::uint32_t encontrado = 0;
  FTabela.Scan([&](const platform::DbfRecord& r) {
    if (encontrado == 0 && achou(r))
      encontrado = r.recno();
  });
  const auto linha = std::lower_bound(FRecnos.begin(), FRecnos.end(), encontrado);
  if (encontrado == 0 || linha == FRecnos.end() || *linha != encontrado)
    return -1;
  return static_cast<int>(linha - FRecnos.begin());
}
