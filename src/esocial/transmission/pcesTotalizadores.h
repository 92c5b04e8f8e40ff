// What the four totalizers that eSocial returns with a processed event share: the wrapper the
// processing result holds them by, the members common to their events, and the rules by which
// each of them reads its document.

#pragma once

#include "dfe/pcnLeitor.h"
#include "esocial/core/pcesCommon.h"
#include "esocial/core/pcesEventoeSocial.h"
#include "esocial/transmission/pcesRetornoClass.h"

#include <memory>
#include <string>
#include <string_view>

// The totalizers read their fields as the processing result does: a value that is not what its
// field holds is reported in the event's errors and leaves the field as it was.
using TLeituraTotalizador = TLeituraRetorno;

// The members every totalizer event has, and its reading: the root element, its Id, then the
// event's own tree.
class TEventoTotalizador {
public:
  virtual ~TEventoTotalizador() = default;

  TLeitor Leitor;
  TIdeEvento5 IdeEvento;
  TIdeEmpregador IdeEmpregador;

  const std::string& Id() const { return FId; }
  const std::string& XML() const { return FXML; }
  // What could not be read, one line per value; empty after a clean reading.
  const std::string& MsgErroLeitura() const { return FErros; }

  // Reads the `Arquivo` of `Leitor`; true when the root element was found and every value read.
  bool LerXML();

protected:
  virtual const char* Raiz() const = 0;
  virtual void LerConteudo(TLeituraTotalizador& L) = 0;
  // "ideEvento" with its three fields and "ideEmpregador", as the worker totalizers hold them.
  void LerIdeEventoEEmpregador(TLeituraTotalizador& L);

private:
  std::string FId;
  std::string FXML;
  std::string FErros;
};

// The object the processing result holds for one totalizer: it owns the event and hands it
// the document to read.
class TTotalizadorBase : public IEventoeSocial {
public:
  std::string Xml() const override;
  // The same text again reads nothing; a document whose values cannot all be read raises
  // with what failed, after reading everything else.
  void SetXml(const std::string& Value) override;
  TTipoEvento TipoEvento() const override { return FTipo; }

protected:
  TTotalizadorBase(TTipoEvento Tipo, TEventoTotalizador& Evento) : FTipo(Tipo), FEvento(Evento) {}

private:
  TTipoEvento FTipo;
  TEventoTotalizador& FEvento;
};

template <class TEvento, TTipoEvento Tipo> class TTotalizador : public TTotalizadorBase {
public:
  TTotalizador() : TTotalizadorBase(Tipo, FEvt) {}
  TTotalizador(const TTotalizador&) = delete;
  TTotalizador& operator=(const TTotalizador&) = delete;

  TEvento& Evento() { return FEvt; }
  const TEvento& Evento() const { return FEvt; }

private:
  TEvento FEvt;
};
