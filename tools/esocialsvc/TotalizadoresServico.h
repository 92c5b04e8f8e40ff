// The totalizers the test service returns with accepted events, the way eSocial does: an S-5001
// (and an S-5002 where income tax applies) for a payroll event S-1200, an S-5011 and an S-5012 for
// the closing event S-1299.

#pragma once

// Their figures are sums of what was sent, not eSocial's arithmetic: a rubric counts under the
// incidences its S-1010 declared, and one whose table event the service never received counts as a
// monthly contribution base without income tax.

#include "dfe/ZEVeDFeSSL.h"

#include <map>
#include <string>

namespace esocialsvc {

class Totalizadores {
public:
  // The certificate the totalizers are signed with; without one none is returned.
  void DefinirAssinante(const std::string& arquivoPfx, const std::string& senha);

  // The "tot" elements that go with an accepted event (empty when its kind has none). Table
  // and payroll events are taken note of for the totalizers of later events.
  std::string Processar(const std::string& evento, const std::string& versao,
                        const std::string& xml, const std::string& recibo);

private:
  struct Incidencias {
    std::string codIncCP = "11";
    std::string codIncIRRF;
  };
  // What the period's payroll events added up to, for the closing totalizers.
  struct Periodo {
    double vrDescCP = 0;
    double vrIrrf = 0;
    // establishment "tpInsc|nrInsc" -> workplace -> category -> base
    std::map<std::string, std::map<std::string, std::map<std::string, double>>> bases;
  };

  void RegistrarRubrica(const std::string& xml);
  std::string S5001(const std::string& versao, const std::string& xml, const std::string& recibo,
                    Periodo& periodo);
  std::string S5002(const std::string& versao, const std::string& xml, const std::string& recibo,
                    Periodo& periodo);
  std::string S5011(const std::string& versao, const std::string& xml, const std::string& recibo,
                    const Periodo& periodo);
  std::string S5012(const std::string& versao, const std::string& xml, const std::string& recibo,
                    const Periodo& periodo);
  std::string Tot(const std::string& tipo, const std::string& evento, const std::string& versao,
                  const std::string& conteudo);
  const Incidencias& IncidenciasDe(const std::string& itemRemun) const;

  TDFeSSL ssl_;
  bool assinante_ = false;
  long sequencia_ = 0;
  std::map<std::string, Incidencias> rubricas_; // "codRubr|ideTabRubr"
  std::map<std::string, Periodo> periodos_;     // "nrInsc|indApuracao|perApur"
};

} // namespace esocialsvc
