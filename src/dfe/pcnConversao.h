// Basic enumerations of the document framework and the time-zone setting of the web services.

#pragma once

#include <string>

// Field types of the XML writer and reader. The ordinals are fixed: field tables and stored
// settings refer to them by number.
enum class TpcnTipoCampo {
  tcStr = 0,
  tcInt = 1,
  tcDat = 2,
  tcDatHor = 3,
  tcEsp = 4,
  tcDe2 = 5,
  tcDe3 = 6,
  tcDe4 = 7,
  tcDe10 = 8,
  tcHor = 9,
  tcDe6 = 10,
  tcDatCFe = 11,
  tcHorCFe = 12,
  tcDatVcto = 13,
  tcDatHorCFe = 14,
  tcBoolStr = 15,
  tcStrOrig = 16,
  tcNumStr = 17
};
// Field tables name the types bare (wCampo(tcStr, ...)); the tc prefix keeps them apart.
using enum TpcnTipoCampo;

enum class TpcnFormatoGravacao { fgXML, fgTXT };

enum class TpcnTipoEmissao {
  teNormal,
  teContingencia,
  teSCAN,
  teDPEC,
  teFSDA,
  teSVCAN,
  teSVCRS,
  teSVCSP,
  teOffLine
};

enum class TpcnTipoAmbiente { taProducao, taHomologacao };

enum class TTimeZoneModoDeteccao { tzSistema, tzPCN, tzManual };

// "1" for production, "2" for homologation.
std::string TipoAmbienteParaCodigo(TpcnTipoAmbiente t);
// "1" to "9", in the order of the enumeration.
std::string TipoEmissaoParaCodigo(TpcnTipoEmissao t);

// How the time-zone offset sent to the web services is found. In manual mode the offset is
// kept as "-03:00"; a blank manual offset takes the system's.
class TTimeZoneConf {
public:
  TTimeZoneConf() = default;

  // Copies both values as they stand, without the checks of the setters.
  void Assign(const TTimeZoneConf& origem);

  TTimeZoneModoDeteccao ModoDeteccao() const { return FModoDeteccao; }
  void SetModoDeteccao(TTimeZoneModoDeteccao valor);

  const std::string& TimeZoneStr() const { return FTimeZoneStr; }
  // Throws std::runtime_error with the reason when a manual offset is malformed.
  void SetTimeZoneStr(const std::string& valor);

private:
  TTimeZoneModoDeteccao FModoDeteccao = TTimeZoneModoDeteccao::tzSistema;
  std::string FTimeZoneStr;
};
