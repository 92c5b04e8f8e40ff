// An INI text (settings file or event file): every section, key and value read back.

#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  try {
    platform::TMemIniFile ini;
    ini.SetText(std::string_view(reinterpret_cast<const char*>(dados), tamanho));
    for (const std::string& secao : ini.ReadSections()) {
      (void)ini.ReadSectionValues(secao);
      for (const std::string& chave : ini.ReadSection(secao)) {
        (void)ini.ReadString(secao, chave, "");
        (void)ini.ReadInteger(secao, chave, 0);
        (void)ini.ReadBool(secao, chave, false);
      }
    }
  } catch (const std::exception&) {
  }
  return 0;
}
