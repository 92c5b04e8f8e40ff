#include "support/TestCertificates.h"

#include <stdexcept>

namespace testenv {

TestCertificates::TestCertificates() {}

std::filesystem::path TestCertificates::MakePfx(const std::string&, const std::string&,
                                                const std::string&, const std::string&) const {
  throw std::runtime_error("not yet");
}

const TestCertificates& TestCertificates::Shared() {
  static TestCertificates certs;
  return certs;
}

} // namespace testenv
