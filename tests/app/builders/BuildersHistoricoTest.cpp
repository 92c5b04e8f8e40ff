// The staging rows the worker builders register carry the keys by which the receipts find
// their payroll records again.

#include "app/builders/BuildersTeste.h"

#include "app/builders/uBuilderS2299.h"
#include "app/builders/uBuildersAfastamento.h"
#include "app/builders/uBuildersTrabalhador.h"
#include "platform/DbfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using builderteste::EmpresaBuilders;

// The lines of python3-dbf's dump of a table that hold every one of the texts.
size_t Linhas(const std::string& tabela, const std::vector<std::string>& textos) {
  size_t n = 0;
  for (const auto& l : dbftest::PythonDump(tabela))
    n += std::all_of(textos.begin(), textos.end(),
                     [&](const std::string& t) { return l.find(t) != std::string::npos; });
  return n;
}

// The staging rows the builders register carry the keys by which the receipts find their
// payroll records again, once the batch has a protocol and the query returns it. (The keys
// differ: the identifier's sequence is the key, so events of one second with one key would
// share an identifier.)
TEST(BuildersHistorico, ReceiptsReachTheRecordsTheBuildersRegistered) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02);
  e.Constroi(GeraS2190, e.Linha("FUNCIONA", "CODIGO_FUN", "00001"));
  e.Constroi(GeraS2230, e.Linha("FUNAFA", "CODIGO_AFA", "00003"));
  e.Constroi(GeraS2299, e.Linha("FORECISA", "CODFUN_REC", "00013"));
  e.Constroi(GeraS2300, e.Linha("FOCADAUT", "CODCAD_AUT", "00002"));
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
  ASSERT_EQ(e.GeraEVerifica().size(), 4u);

  TNaoPeriodicos& np = e.comp.comp.Eventos().NaoPeriodicos();
  const std::string ids[] = {np.S2190[0].EvtAdmPrelim().Id, np.S2230[0].EvtAfastTemp().Id,
                             np.S2299[0].EvtDeslig().Id, np.S2300[0].EvtTSVInicio().Id};
  ASSERT_EQ(e.dm.vt_esENVIO().size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    e.dm.vt_esENVIO()[i].NR_ID = ids[i];
  const std::string protocolo = "1.2.201807.0000000000000000099";
  ASSERT_TRUE(e.dm.VT_Atualiza_Protocolo("201", "12/07/2018", "10:30:00", protocolo, "1.4.0",
                                         "Lote Recebido com Sucesso."));
  for (int i = 3; i >= 0; --i)
    ASSERT_TRUE(e.dm.Grava_Consulta_Protocolo(
        ids[i], protocolo, "201", "1.2.000000000000000005" + std::to_string(i), "Sucesso."));

  const std::string hist = e.Caminho("ES_HIST");

  EXPECT_EQ(Linhas(hist, {R"("COD_REG": 1, "EVENTO": "S-2190")", R"("TIPO_REG": 78)",
                          R"("REGISTRO": "00001")", R"("NR_RECIBO": "1.2.0000000000000000050")"}),
            1u);
  EXPECT_EQ(Linhas(hist, {R"("COD_REG": 2, "EVENTO": "S-2230")", R"("TIPO_REG": 64)",
                          R"("NR_RECIBO": "1.2.0000000000000000051")"}),
            1u);
  EXPECT_EQ(Linhas(hist, {R"("COD_REG": 3, "EVENTO": "S-2299")", R"("TIPO_REG": 63)",
                          R"("REGISTRO": "00013")"}),
            1u);
  EXPECT_EQ(Linhas(hist, {R"("COD_REG": 4, "EVENTO": "S-2300")", R"("TIPO_REG": 61)"}), 1u);

  EXPECT_EQ(Linhas(e.Caminho("FUNCIONA"),
                   {R"("CODIGO_FUN": "00001")", R"("REG_PRELIM": "1.2.0000000000000000050")"}),
            1u);
  EXPECT_EQ(Linhas(e.Caminho("FUNAFA"), {R"("CODIGO_AFA": "00003")", R"("CDES_REG": 2)"}), 1u);
  EXPECT_EQ(Linhas(e.Caminho("FORECISA"), {R"("CODFUN_REC": "00013")", R"("CDES_REG": 3)"}), 1u);
  EXPECT_EQ(Linhas(e.Caminho("FOCADAUT"), {R"("CODCAD_AUT": "00002")", R"("CDES_REG": 4)"}), 1u);
}

} // namespace
