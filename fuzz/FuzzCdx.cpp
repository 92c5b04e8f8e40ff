// A CDX index file: the tag list, every key of every tag (both paddings) and a seek.

#include "FuzzSupport.h"
#include "platform/CdxFile.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  try {
    const std::string caminho = fuzz::Grava("T.cdx", dados, tamanho);
    auto cdx = platform::CdxFile::open(caminho, false);
    for (platform::CdxTag* tag : cdx->tags())
      for (bool caracteres : {true, false}) {
        tag->setCharacterKeys(caracteres);
        try {
          (void)tag->entries();
          (void)tag->seek("1");
        } catch (const std::exception&) {
        }
      }
  } catch (const std::exception&) {
  }
  return 0;
}
