// democompany ROOT [SEED]: writes the demo company under ROOT and prints its folder.

#include "DemoCompany.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "uso: democompany PASTA_RAIZ [SEMENTE]\n");
    return 2;
  }
  try {
    uint32_t seed = argc == 3 ? static_cast<uint32_t>(std::stoul(argv[2])) : demo::kDefaultSeed;
    std::printf("%s\n", demo::WriteDemoCompany(argv[1], seed).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
