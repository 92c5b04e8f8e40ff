// The batch of signed events that the send service carries: the document "envioLoteEventos"
// naming the employer and the transmitter, with each event wrapped in an "evento" element
// that carries the event's identifier.

#pragma once

#include "dfe/pcnLeitor.h"
#include "esocial/core/pcesCommon.h"

#include <istream>
#include <string>

class IZEVeeSocialTransmissao;
class TGeralConfeSocial;

class TItemLoteEventos {
public:
  std::string XML; // the signed event
  std::string NomeArq;
  TTipoEvento TipoEvento{};
  TLeitor Leitor;

  // The value of the event's first "Id" attribute; empty when it has none.
  std::string IDEvento() const;
};

class TLoteEventos : public TColecao<TItemLoteEventos> {
public:
  explicit TLoteEventos(IZEVeeSocialTransmissao& AOwner) : FZEVeeSocial(AOwner) {}

  TIdeEmpregador& IdeEmpregador() { return FIdeEmpregador; }
  TIdeTransmissor& IdeTransmissor() { return FIdeTransmissor; }
  const std::string& XML() const { return FXML; }

  // Empties the batch and loads the signed XML of every event of the component, in the fixed
  // order of the event types.
  void CarregarEventosGerados();
  // One item per event document ("... </eSocial>") of the text; true when the batch then holds
  // an item. Text after the last event is dropped.
  bool LoadFromString(const std::string& AXMLString);
  // The file's text (UTF-8, or the ANSI code page) through LoadFromString; every item of the
  // batch then names the file.
  bool LoadFromFile(const std::string& CaminhoArquivo);
  bool LoadFromStream(std::istream& AStream);

  // Builds XML for the batch group from the component's events and validates it. The caller
  // sets IdeEmpregador and IdeTransmissor first.
  void GerarXML(int grupo);
  // Against the batch schema. A failure raises "Houve erro na validação do Lote: " when the
  // settings show schema errors; otherwise it gives false.
  bool ValidarLote();

private:
  IZEVeeSocialTransmissao& FZEVeeSocial;
  TIdeEmpregador FIdeEmpregador;
  TIdeTransmissor FIdeTransmissor;
  std::string FXML;
};

// The batch header from the settings: the employer is a CPF only for a natural person whose
// number is not 14 characters long, the transmitter whenever its number is not; both numbers
// as they stand.
void DefinirCabecalhoDoLote(TLoteEventos& Lote, const TGeralConfeSocial& Geral);
