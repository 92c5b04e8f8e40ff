// An operator who is never asked anything and a clock that does not sleep, for benchmarks that
// drive the controller.

#pragma once

#include "app/controller/uPortaOperador.h"
#include "app/controller/uRelogio.h"
#include "platform/DateTime.h"

#include <string>
#include <vector>

class PortaDeBench : public TPortaOperador {
public:
  void Mensagem(const std::string& texto) override { Mensagens += texto + "\n"; }
  bool Confirma(const std::string&) override { return true; }
  TRespostaLiberacao PerguntaLiberacao(const std::string&) override {
    return TRespostaLiberacao::NaoChegaram;
  }
  bool InformaRecibos(TPedidoRecibos&) override { return false; }
  void AtualizaAguarde(const TfrmAguradeeSocial&) override {}
  void BombeiaEventos() override {}
  void MostraPagina(int) override {}
  void FechaJanela() override {}
  std::vector<std::string> Impressoras() override { return {}; }
  std::string ImpressoraAtual() override { return {}; }
  void Imprime(const std::string&, const TDocumentoImpressao&) override {}
  std::string Mensagens;
};

// A second further at each reading, from `inicio`.
class RelogioDeBench : public TRelogio {
public:
  explicit RelogioDeBench(platform::TDateTime inicio) : FInicio(inicio) {}
  platform::TDateTime Agora() override { return FInicio + static_cast<double>(++FPassos) / 86400; }
  void Espera(int) override {}

private:
  platform::TDateTime FInicio;
  long FPassos = 0;
};
