// What the employer-table events (S-1000 to S-1080) share: the operation, ideEvento and
// ideEmpregador, and one shape of body, written and read from INI text alike.

#pragma once

// Inside the event's information group the operation group holds the identification (every
// operation), the data (not in an exclusion) and the new validity (only in an alteration, and
// only when it was given). The INI reader follows the same shape, so a section the operation does
// not write is not read either. Each event supplies only its own groups.

#include "esocial/core/pcesEventoColecao.h"

#include <string>

class TLeitorIniEvento;

class TeSocialEventoTabela : public TeSocialEvento {
public:
  using TeSocialEvento::TeSocialEvento;

  bool LerArqIni(const std::string& AIniString) final;

  TModoLancamento ModoLancamento = TModoLancamento::mlInclusao;
  TIdeEvento ideEvento;
  TIdeEmpregador ideEmpregador;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const final { return ideEmpregador; }
  void GerarConteudo() final;

  // The group around the operation ("infoRubrica").
  virtual std::string GrupoInformacao() const = 0;
  virtual void GerarIdentificacao() = 0;
  // Only in inclusion and alteration; the data group is required there.
  virtual void GerarDados() = 0;
  // The new validity when it was given, else null.
  virtual const TIdePeriodo* NovaValidadeInformada() const = 0;

  virtual void LerIdentificacao(const TLeitorIniEvento& Ini) = 0;
  virtual void LerDados(const TLeitorIniEvento& Ini) = 0;
  // Creates the new validity for the reader.
  virtual TIdePeriodo& NovaValidadeParaLer() = 0;

  // The validity that closes every identification group.
  void GerarValidade(const std::string& IniValid, const std::string& FimValid);
  // The identification most tables have: the entry's code, then its validity.
  void GerarIdeCodigo(const std::string& NomeGrupo, const std::string& TagCodigo, int MinCodigo,
                      int MaxCodigo, const std::string& Codigo, const std::string& IniValid,
                      const std::string& FimValid);
  static void LerValidade(const TLeitorIniEvento& Ini, const std::string& Secao,
                          std::string& IniValid, std::string& FimValid);
  static void LerIdeCodigo(const TLeitorIniEvento& Ini, const std::string& Secao,
                           const std::string& ChaveCodigo, std::string& Codigo,
                           std::string& IniValid, std::string& FimValid);
};
