// Fixed field-type ordinals, environment and emission codes, and the time-zone setting's check of a
// manual offset.

#include "dfe/pcnConversao.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

// Samples six ordinals from 0 to 17, so an enumerator inserted or moved before one of them is
// noticed. The order is not numeric: tcDe10 comes before tcDe6.
TEST(Conversao, FieldTypeOrdinalsAreFixed) {
  EXPECT_EQ(static_cast<int>(tcStr), 0);
  EXPECT_EQ(static_cast<int>(tcEsp), 4);
  EXPECT_EQ(static_cast<int>(tcDe10), 8);
  EXPECT_EQ(static_cast<int>(tcDe6), 10);
  EXPECT_EQ(static_cast<int>(tcDatHorCFe), 14);
  EXPECT_EQ(static_cast<int>(tcNumStr), 17);
}

TEST(Conversao, EnvironmentAndEmissionCodes) {
  EXPECT_EQ(TipoAmbienteParaCodigo(TpcnTipoAmbiente::taProducao), "1");
  EXPECT_EQ(TipoAmbienteParaCodigo(TpcnTipoAmbiente::taHomologacao), "2");
  EXPECT_EQ(TipoEmissaoParaCodigo(TpcnTipoEmissao::teNormal), "1");
  EXPECT_EQ(TipoEmissaoParaCodigo(TpcnTipoEmissao::teSVCAN), "6");
  EXPECT_EQ(TipoEmissaoParaCodigo(TpcnTipoEmissao::teOffLine), "9");
}

// Runs each test in a zone three hours behind UTC, whatever the machine's own zone is, and puts
// the variable back afterwards.
class TimeZoneConf : public ::testing::Test {
protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Kept apart from the text because an unset TZ and an empty one must be restored differently.
    FTinhaTZ = tz != nullptr;
    FTZ = tz ? tz : "";
    setenv("TZ", "BRT3", 1);
    tzset();
  }
  void TearDown() override {
    if (FTinhaTZ)
      setenv("TZ", FTZ.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // Returns the text of the refusal, or an empty string when the value is accepted. Exceptions of
  // other types pass through and fail the test.
  static std::string mensagem(TTimeZoneConf& tz, const std::string& valor) {
    try {
      tz.SetTimeZoneStr(valor);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }
  bool FTinhaTZ = false;
  std::string FTZ;
};

TEST_F(TimeZoneConf, ManualOffsetIsCheckedRuleByRule) {
  TTimeZoneConf tz;
  tz.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
  EXPECT_EQ(tz.TimeZoneStr(), "-03:00"); // taken from the system
  tz.SetTimeZoneStr("+05:30");
  EXPECT_EQ(tz.TimeZoneStr(), "+05:30");
  // The rules appear in the order length, sign, colon, hour, minute. "-0300" has five characters
  // and is stopped by the first. An hour that is no number, as in "-a3:00", gets the same message
  // as one out of range.
  struct Case {
    const char* valor;
    const char* mensagem;
  } cases[] = {
      {"-0300", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"003:00", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
      {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
      {"-15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-a3:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mensagem(tz, c.valor), c.mensagem) << c.valor;
    // A refused value must leave the earlier offset in force.
    EXPECT_EQ(tz.TimeZoneStr(), "+05:30") << c.valor;
  }
  // The hour limits are inclusive, and the minutes are checked on their own, so -11:59 passes
  // although it lies beyond -11:00.
  EXPECT_EQ(mensagem(tz, "+14:00"), "");
  EXPECT_EQ(mensagem(tz, "-11:59"), "");
  // Blank text in manual mode is no error: it brings back the system's offset.
  tz.SetTimeZoneStr("  ");
  EXPECT_EQ(tz.TimeZoneStr(), "-03:00");
}

TEST_F(TimeZoneConf, OtherModesKeepNoText) {
  TTimeZoneConf tz;
  tz.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
  tz.SetTimeZoneStr("-02:00");
  // Leaving manual mode discards the text, and setting one in this mode has no effect.
  tz.SetModoDeteccao(TTimeZoneModoDeteccao::tzSistema);
  EXPECT_EQ(tz.TimeZoneStr(), "");
  tz.SetTimeZoneStr("-02:00");
  EXPECT_EQ(tz.TimeZoneStr(), "");

  TTimeZoneConf origem;
  origem.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
  origem.SetTimeZoneStr("-04:00");
  // The mode has to travel with the text: tz is in system mode here, which keeps no text.
  tz.Assign(origem);
  EXPECT_EQ(tz.ModoDeteccao(), TTimeZoneModoDeteccao::tzManual);
  EXPECT_EQ(tz.TimeZoneStr(), "-04:00");
}
