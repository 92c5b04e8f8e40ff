// Signed-event cases of one event group (non-periodic or periodic), in both layout versions:
// built, signed with a test certificate, validated against the official schema, saved where the
// group saves it, and checked again from the file by xmllint and xmlsec1.

#pragma once

#include "esocial/core/pcesGerador.h"
#include "support/ComponenteAssinador.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace assinados {

template <class Grupo> struct Caso {
  const char* nome;
  TTipoEvento tipo;
  std::function<TeSocialEvento&(Grupo&)> adiciona;
};

template <class Grupo> struct Combinacao {
  Caso<Grupo> caso;
  TVersaoeSocial versao;
};

template <class Grupo> void PrintTo(const Combinacao<Grupo>& c, std::ostream* os) {
  *os << c.caso.nome << "_" << TVersaoeSocialToStr(c.versao);
}

// Adds an event to one list of the group and fills it.
template <class Grupo, class Lista, class Evento>
std::function<TeSocialEvento&(Grupo&)> Adiciona(Lista Grupo::*lista, void (*preenche)(Evento&)) {
  return [lista, preenche](Grupo& g) -> TeSocialEvento& {
    Evento& e = (g.*lista).Add().Evento();
    preenche(e);
    return e;
  };
}

template <class Grupo, std::size_t N>
std::vector<Combinacao<Grupo>> EmAmbasVersoes(const Caso<Grupo> (&casos)[N]) {
  std::vector<Combinacao<Grupo>> v;
  for (const Caso<Grupo>& caso : casos)
    for (TVersaoeSocial ver : {TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02})
      v.push_back({caso, ver});
  return v;
}

template <class Grupo> void GeraAssinaEVerifica(const Combinacao<Grupo>& c) {
  testenv::ComponenteAssinador comp(c.versao);
  Grupo grupo(comp.owner);
  TeSocialEvento& evento = c.caso.adiciona(grupo);

  ASSERT_NO_THROW(grupo.GerarXMLs());
  EXPECT_EQ(evento.Gerador().ListaDeAlertas().size(), 0u)
      << evento.Gerador().ListaDeAlertas().front();
  grupo.SaveToFiles();
  ASSERT_EQ(comp.owner.gerados.Count(), 1u);
  EXPECT_EQ(comp.owner.gerados[0].TipoEvento, c.caso.tipo);
  comp.VerificaArquivos();
}

template <class Info> std::string NomeDoCaso(const Info& info) {
  return std::string(info.param.caso.nome) + "_" + TVersaoeSocialToStr(info.param.versao);
}

} // namespace assinados
