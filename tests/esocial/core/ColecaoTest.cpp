// The layout lists own their items (each destroyed once), refuse an index past the end, and an
// optional group exists only once written.

#include "esocial/core/pcesColecao.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records which items were destroyed, so that ownership shows: each item dies exactly once.
struct TItemContado {
  TItemContado(std::vector<std::string>& mortos, std::string nome)
      : FMortos(mortos), Nome(std::move(nome)) {}
  ~TItemContado() { FMortos.push_back(Nome); }
  std::vector<std::string>& FMortos;
  std::string Nome;
};

TEST(Colecao, OwnsItsItemsAndDestroysEachOnceOnDeleteClearAndDestruction) {
  std::vector<std::string> mortos;
  {
    TColecao<TItemContado> lista;
    TItemContado& a = lista.Add(mortos, "a");
    lista.Add(mortos, "b");
    lista.Add(mortos, "c");
    lista.Add(mortos, "d");

    lista.Delete(1);
    EXPECT_EQ(mortos, std::vector<std::string>{"b"});
    EXPECT_EQ(&lista[0], &a) << "references stay valid while others go";
    std::vector<std::string> nomes;
    for (const auto& i : lista)
      nomes.push_back(i.Nome);
    EXPECT_EQ(nomes, (std::vector<std::string>{"a", "c", "d"}));

    lista.Clear();
    EXPECT_EQ(lista.Count(), 0u);
    EXPECT_EQ(mortos, (std::vector<std::string>{"b", "a", "c", "d"}));
    lista.Add(mortos, "e");
  }
  EXPECT_EQ(mortos, (std::vector<std::string>{"b", "a", "c", "d", "e"}));
}

TEST(Colecao, IndexPastTheEndThrowsAndChangesNothing) {
  TColecao<std::string> lista;
  lista.Add("x");
  EXPECT_THROW(lista.Items(1), std::out_of_range);
  EXPECT_THROW(lista.Delete(1), std::out_of_range);
  const auto& constante = lista;
  EXPECT_THROW(constante[5], std::out_of_range);
  ASSERT_EQ(lista.Count(), 1u);
  EXPECT_EQ(lista[0], "x");
}

class TRegistro {
  GRUPO_OPCIONAL(std::string, grupo, grupoInst);
};

TEST(Colecao, OptionalGroupExistsOnlyAfterItsFirstWrite) {
  TRegistro r;
  const TRegistro& leitura = r;
  EXPECT_FALSE(r.grupoInst());
  EXPECT_THROW(leitura.grupo(), std::logic_error);
  r.grupo() = "valor";
  EXPECT_TRUE(r.grupoInst());
  EXPECT_EQ(leitura.grupo(), "valor");
}

} // namespace
