// The catalogue as data: each table's index files, and each tag's key expression, including the
// order the history tables depend on.

#include "platform/CdxCatalog.h"

namespace platform {

const std::vector<CdxTableFiles>& ProductIndexFiles() {
  static const std::vector<CdxTableFiles> files = {
      {"FUNCAO", {"FOCODFC.CDX", "FONOMFC.CDX"}},
      {"EVENTOS", {"FOCODEVE.CDX", "FODESEVE.CDX"}},
      {"SECAO", {"FOCODSEC.CDX"}},
      {"FUNCIONA", {"FOCODFUN.CDX", "FODATFUN.CDX", "FONOMFUN.CDX"}},
      {"SINDICAT", {"FOCODSID.CDX"}},
      {"FODEPEND", {"FOCODDEP.CDX"}},
      {"FOHORAR", {"FOCODHOR.cdx"}},
      {"FOENTIDA", {"FOCODENT.CDX"}},
      {"FOPLANO", {"FOCODPLA.CDX"}},
      {"FOCADAUT", {"FOCCDAUT.CDX"}},
      {"FOAUTONO", {"FOCODAUT.CDX", "FONOMAUT.CDX"}},
      {"FUNAFA", {"FOCODAFA.CDX", "FOFUNAFA.CDX"}},
      {"AUTAFA", {"FOCODAAU.CDX", "FOFUNAAU.CDX"}},
      {"FORECISA", {"FOCODREC.CDX"}},
      {"ES_HIST", {"ESCODHIS.CDX", "ESREGHIS.CDX"}},
      {"ES_HINFB", {"ESCODHFB.CDX"}},
      {"ES_HINFC", {"ESCODHFC.CDX"}},
  };
  return files;
}

// Each file holds one tag of its own name. The history tags must order by code, and keep the
// rows of one record kind and key together in the order they were appended.
const std::vector<CdxTagDefinition>& ProductIndexTags() {
  static const std::vector<CdxTagDefinition> tags = {
      {"FOCODFC.CDX", "FOCODFC", "COD_FUNC"},
      {"FONOMFC.CDX", "FONOMFC", "UPPER(DESC_FUNC)"},
      {"FOCODEVE.CDX", "FOCODEVE", "CODIGO_EVE"},
      {"FODESEVE.CDX", "FODESEVE", "UPPER(DESC_EVE)"},
      {"FOCODSEC.CDX", "FOCODSEC", "CODIGO_SEC"},
      {"FOCODFUN.CDX", "FOCODFUN", "CODIGO_FUN"},
      {"FODATFUN.CDX", "FODATFUN", "DTOS(DT_ADM_FUN)"},
      {"FONOMFUN.CDX", "FONOMFUN", "UPPER(NOME_FUN)"},
      {"FOCODSID.CDX", "FOCODSID", "CODIGO_SID"},
      {"FOCODDEP.CDX", "FOCODDEP", "CODIGO_FUN"},
      {"FOCODHOR.cdx", "FOCODHOR", "CODIGO_HOR"},
      {"FOCODENT.CDX", "FOCODENT", "CODIGO_ENT"},
      {"FOCODPLA.CDX", "FOCODPLA", "COD_PLA"},
      {"FOCCDAUT.CDX", "FOCCDAUT", "CODCAD_AUT"},
      {"FOCODAUT.CDX", "FOCODAUT", "CODAUT_AUT"},
      {"FONOMAUT.CDX", "FONOMAUT", "UPPER(NOME_AUT)"},
      {"FOCODAFA.CDX", "FOCODAFA", "CODIGO_AFA"},
      {"FOFUNAFA.CDX", "FOFUNAFA", "CODFUN_AFA"},
      {"FOCODAAU.CDX", "FOCODAAU", "CODIGO_AAU"},
      {"FOFUNAAU.CDX", "FOFUNAAU", "CODCAD_AUT"},
      {"FOCODREC.CDX", "FOCODREC", "CODFUN_REC"},
      {"ESCODHIS.CDX", "ESCODHIS", "COD_REG"},
      {"ESREGHIS.CDX", "ESREGHIS", "STR(TIPO_REG,3)+REGISTRO"},
      {"ESCODHFB.CDX", "ESCODHFB", "COD_REG"},
      {"ESCODHFC.CDX", "ESCODHFC", "COD_REG"},
  };
  return tags;
}

} // namespace platform
