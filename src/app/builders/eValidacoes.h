// The validation list: data problems that builders find are entries of a list shown to the
// operator, not errors, and while there is any the batch is not sent.

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TValidacoes {
public:
  // Header of the entries that follow: the event being built ("S-2200") and its record.
  std::string sEvento_Codigo;
  std::string sEvento_Descricao;

  // Adds an entry unless `valor` holds something. The first entry of an event carries the
  // header "Evento:<code> <description> "; the next ones of that event are indented by as many
  // blanks, so they stand under it. Each entry is preceded by an empty line in the list.
  void AdicionaValidacao(std::string_view rotulo, std::string_view valor, std::string_view detalhe);

  // The list as shown (memo_Validacoes).
  const std::vector<std::string>& Linhas() const { return FLinhas; }
  // Every entry followed by a carriage return, without the empty lines.
  const std::string& sMsgErro() const { return FMsgErro; }
  // Sending is blocked while this holds.
  bool TemValidacoes() const;

  // Where the list stands before a record is built.
  struct TMarca {
    std::size_t msgErro = 0;
  };
  TMarca Marca() const { return {FMsgErro.size()}; }
  // The record built since `marca` could not be built and is left out of the send: `motivo`
  // names it under its event's header, and the entries its build wrote stay in the list but no
  // longer hold the send back, since the record does not go.
  void RegistroDeFora(const TMarca& marca, std::string_view motivo);
  // The records left out since the list was cleared.
  int RegistrosDeFora() const { return FRegistrosDeFora; }
  // Before each generation.
  void Limpar();

private:
  std::vector<std::string> FLinhas;
  std::string FMsgErro;
  int FRegistrosDeFora = 0;
};
