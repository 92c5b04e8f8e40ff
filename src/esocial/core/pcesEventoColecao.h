// The list of one event type. Every item owns its event from the moment it exists, created
// with the list's owner (the eSocial component). Containers see a list through IEventoLista.

#pragma once

#include "esocial/core/pcesGerador.h"

#include <cstddef>

template <class TEvento> class TEventoCollectionItem {
public:
  explicit TEventoCollectionItem(IZEVeeSocial& AOwner) : FEvento(AOwner) {}
  TEventoCollectionItem(const TEventoCollectionItem&) = delete;
  TEventoCollectionItem& operator=(const TEventoCollectionItem&) = delete;

  TTipoEvento TipoEvento() const { return FEvento.TipoEvento(); }
  TEvento& Evento() { return FEvento; }
  const TEvento& Evento() const { return FEvento; }

private:
  TEvento FEvento;
};

class IEventoLista {
public:
  virtual ~IEventoLista() = default;
  virtual TTipoEvento TipoEvento() const = 0;
  virtual std::size_t Count() const = 0;
  virtual void Clear() = 0;
  virtual TeSocialEvento& Evento(std::size_t i) = 0;
  // Appends an item and returns its event.
  virtual TeSocialEvento& NovoEvento() = 0;
  virtual void Delete(std::size_t i) = 0;
};

template <class Item, TTipoEvento Tipo>
class TEventoCollection : public TColecao<Item>, public IEventoLista {
public:
  explicit TEventoCollection(IZEVeeSocial& AOwner) : FOwner(AOwner) {}

  Item& Add() { return TColecao<Item>::Add(FOwner); }

  TTipoEvento TipoEvento() const override { return Tipo; }
  std::size_t Count() const override { return TColecao<Item>::Count(); }
  void Clear() override { TColecao<Item>::Clear(); }
  TeSocialEvento& Evento(std::size_t i) override { return this->Items(i).Evento(); }
  TeSocialEvento& NovoEvento() override { return Add().Evento(); }
  void Delete(std::size_t i) override { TColecao<Item>::Delete(i); }

private:
  IZEVeeSocial& FOwner;
};
