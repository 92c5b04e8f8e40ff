// Tells a file name from INI text and decodes the text's "\x" byte escapes through cp1252, in one
// pass.

#include "dfe/ZEVeDFeIniUtil.h"

#include "platform/CodePage.h"
#include "platform/Utf8.h"

#include <filesystem>
#include <system_error>

namespace {

// One pass, left to right: a decoded byte is never read again as part of another escape.
std::string decodeHexEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
        platform::HexDigitValue(text[i + 2]) >= 0 && platform::HexDigitValue(text[i + 3]) >= 0) {
      char byte = static_cast<char>(platform::HexDigitValue(text[i + 2]) * 16 +
                                    platform::HexDigitValue(text[i + 3]));
      out += platform::Cp1252ToUtf8(std::string_view(&byte, 1));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool namesExistingPath(const std::string& arg) {
  if (arg.empty() || arg.find('\n') != std::string::npos)
    return false;
  std::error_code ec; // a text too long for a file name is simply no file name
  return std::filesystem::exists(arg, ec);
}

} // namespace

void CarregarIniDeTextoOuArquivo(const std::string& ArquivoOuINI,
                                 platform::TMemIniFile& AMemIniFile) {
  if (namesExistingPath(ArquivoOuINI)) {
    AMemIniFile.LoadFromFile(ArquivoOuINI);
    return;
  }
  std::string text =
      platform::Utf8Valid(ArquivoOuINI) ? ArquivoOuINI : platform::Cp1252ToUtf8(ArquivoOuINI);
  AMemIniFile.SetText(decodeHexEscapes(text));
}
