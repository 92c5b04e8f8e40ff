// Settings of the eSocial component: the framework's settings with the eSocial section, the
// eSocial address list, and the employer and layout the events are written for.

#pragma once

#include "dfe/ZEVeDFeConfiguracoes.h"
#include "esocial/core/pcesConversaoeSocial.h"

#include <memory>
#include <string>

class TGeralConfeSocial : public TGeralConf {
public:
  using TGeralConf::TGeralConf;

  void Assign(const TGeralConf& DeGeralConf) override;
  void GravarIni(platform::TMemIniFile& AIni) const override;
  void LerIni(const platform::TMemIniFile& AIni) override;

  TVersaoeSocial VersaoDF() const { return FVersaoDF; }
  void SetVersaoDF(TVersaoeSocial v) { FVersaoDF = v; }
  TEmpregador TipoEmpregador() const { return FTipoEmpregador; }
  void SetTipoEmpregador(TEmpregador v) { FTipoEmpregador = v; }
  // The employer number that chooses the folder of the saved event files.
  const std::string& IdEmpregador() const { return FIdEmpregador; }
  void SetIdEmpregador(const std::string& v) { FIdEmpregador = v; }
  // The transmitter named in the batch header.
  const std::string& IdTransmissor() const { return FIdTransmissor; }
  void SetIdTransmissor(const std::string& v) { FIdTransmissor = v; }

private:
  TVersaoeSocial FVersaoDF = TVersaoeSocial::ve02_04_01;
  TEmpregador FTipoEmpregador = TEmpregador::tePessoaJuridica;
  std::string FIdEmpregador;
  std::string FIdTransmissor;
};

class TArquivosConfeSocial : public TArquivosConf {
public:
  using TArquivosConf::TArquivosConf;

  void Assign(const TArquivosConf& DeArquivosConf) override;
  void GravarIni(platform::TMemIniFile& AIni) const override;
  void LerIni(const platform::TMemIniFile& AIni) override;

  bool EmissaoPatheSocial() const { return FEmissaoPatheSocial; }
  void SetEmissaoPatheSocial(bool v) { FEmissaoPatheSocial = v; }
  // Base folder of the event files; empty: the general save folder.
  const std::string& PatheSocial() const { return FPatheSocial; }
  void SetPatheSocial(const std::string& v) { FPatheSocial = v; }
  // The folder for the event files of that employer and date, created when missing.
  std::string GetPatheSocial(platform::TDateTime Data, const std::string& CNPJ);

private:
  bool FEmissaoPatheSocial = false;
  std::string FPatheSocial;
};

class TConfiguracoeseSocial : public TConfiguracoes {
public:
  explicit TConfiguracoeseSocial(TZEVeDFe* AOwner = nullptr);

  // The parts are made by this class's factories, so they are of the eSocial kinds.
  TGeralConfeSocial& Geral() const {
    return static_cast<TGeralConfeSocial&>(TConfiguracoes::Geral());
  }
  TArquivosConfeSocial& Arquivos() const {
    return static_cast<TArquivosConfeSocial&>(TConfiguracoes::Arquivos());
  }

protected:
  std::unique_ptr<TGeralConf> CriarGeralConf() override;
  std::unique_ptr<TWebServicesConf> CriarWebServicesConf() override;
  std::unique_ptr<TArquivosConf> CriarArquivosConf() override;
};
