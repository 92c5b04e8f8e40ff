// The small company of the data-module tests, written table by table with its index files.

#include "app/data/EmpresaTeste.h"

#include "platform/CdxOracle.h"
#include "platform/CdxTableIndex.h"
#include "platform/DbfTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace empresateste {

using platform::DbfFieldSpec;
using platform::DbfType;

// Builds a made-up company's DBF files on disk and checks the index tags of its history table. The
// Empresa constructor makes two folders and calls CriaTabela for each table, which parses a text
// field list into specs and turns each row of texts into a record. ES_HIST is then reopened with
// the CDX opener installed and its index rebuilt, so that EsperaTagsDoHistorico can compare the
// keys on disk with keys worked out from the rows. The opener is set through a static call, so it
// is not tied to one Empresa.
void CriaTabela(const std::string& caminho, const std::string& campos,
                const std::vector<std::vector<std::string>>& linhas) {
  std::vector<DbfFieldSpec> specs;
  std::istringstream in(campos);
  // The blank after each ";" is skipped by the >> reads below. A type must hold no blank itself:
  // "N(12, 2)" would be cut after the comma and lose its decimals.
  for (std::string item; std::getline(in, item, ';');) {
    std::istringstream partes(item);
    std::string nome, tipo;
    partes >> nome >> tipo;
    // The type letter's character code is used directly as the DbfType value.
    DbfFieldSpec s{nome, static_cast<DbfType>(tipo[0])};
    int tamanho = 0, decimais = 0;
    // "N(12,2)" yields 2 and "C(30)" yields 1 with decimals left at 0. A bare "D" or "Y" yields no
    // number, so the spec keeps its own default length.
    if (std::sscanf(tipo.c_str() + 1, "(%d,%d)", &tamanho, &decimais) >= 1) {
      s.length = static_cast<uint8_t>(tamanho);
      s.decimals = static_cast<uint8_t>(decimais);
    }
    specs.push_back(s);
  }
  auto tabela = platform::DbfTable::Create(caminho + ".dbf", specs);
  for (const auto& linha : linhas) {
    platform::DbfRecord r = tabela->NewRecord();
    // A row may be shorter than the field list, never longer. {"12", "BRUNO"} sets two fields, and
    // the rest, like those given as empty texts, stay as NewRecord left them.
    for (std::size_t i = 0; i < linha.size(); ++i)
      if (!linha[i].empty())
        r.SetText(specs[i].name, linha[i]);
    tabela->Append(r);
  }
}

Empresa::Empresa(const std::vector<std::vector<std::string>>& historico) {
  // The two folder names differ in case, so on a case-sensitive file system paths must be built
  // from these members, not retyped.
  firma1 = (raiz / "SISTEMA/Firma1").string();
  firma0 = (raiz / "SISTEMA/FIRMA0").string();
  std::filesystem::create_directories(firma1);
  std::filesystem::create_directories(firma0);
  const auto e = [&](const std::string& t) { return firma1 + "/" + t; };
  const auto z = [&](const std::string& t) { return firma0 + "/" + t; };

  // Positions and working hours live in FIRMA0, rubrics and unions in the company folder.
  CriaTabela(e("DADOS"),
             "EMPRESA C(30); CGC C(14); ESOCIAL C(1); ARQ_ENT C(1); ARQ_EVE C(1); "
             "ARQ_FUN C(1); ARQ_HOR C(1); ARQ_SID C(1)",
             {{"EMPRESA DEMO LTDA", "11222333000181", "H", "S", "S", "N", "N", "S"}});
  CriaTabela(e("ES_1000"), "NO_REG N(6,0); CLASSTRIB C(2); CDES_REG N(10,0)", {{"1", "99"}});

  // ANA's position 10, schedule 5 and union 01 have matching rows in the tables below, while
  // CARLA's 99, 6 and 09 have none in the folders meant for them. ANA's plan "42" is stored as
  // "00042" in FOPLANO, so only a padded comparison joins them.
  CriaTabela(e("FUNCIONA"),
             "CODIGO_FUN N(6,0); NOME C(30); CDES_REG N(10,0); REG_PRELIM C(40); SINDIC_FUN C(3); "
             "FUNCAO_FUN N(4,0); HORARIO N(4,0); COD_PLANO C(5)",
             {{"3", "CARLA", "", "", "09", "99", "6", "7"},
              {"1", "ANA", "", "", "01", "10", "5", "42"},
              {"12", "BRUNO"}});
  CriaTabela(e("EVENTOS"), "CODIGO_EVE C(4); CD_ESOCIAL C(30); CDES_REG N(10,0)",
             {{"0200", "SALARIO"}, {"0100", "HORAS"}});
  // The same table exists in both folders with different rows, so a read from the wrong one shows
  // up as 9999. FUNCAO and FOTABESC are doubled in the same way.
  CriaTabela(z("EVENTOS"), "CODIGO_EVE C(4); CD_ESOCIAL C(30); CDES_REG N(10,0)",
             {{"9999", "OUTRA PASTA"}});
  CriaTabela(e("FOPLANO"), "COD_PLA C(5); CNPJ_PLA C(14)", {{"00042", "33444555000100"}});
  CriaTabela(e("FOENTIDA"), "CODIGO_ENT N(4,0)", {{"7"}});
  CriaTabela(z("FUNCAO"), "COD_FUNC N(4,0); NOME C(20); CDES_REG N(10,0)",
             {{"20", "GERENTE"}, {"10", "AUXILIAR"}});
  CriaTabela(e("FUNCAO"), "COD_FUNC N(4,0); NOME C(20); CDES_REG N(10,0)", {{"99", "OUTRA PASTA"}});
  CriaTabela(z("FOHORAR"), "CODIGO_HOR N(4,0)", {{"7"}, {"5"}});
  // Schedule 5 has two rows with one of schedule 6 between them, so a reader that stops at the
  // first mismatch misses the second.
  CriaTabela(z("FOHORESC"), "COD_HOR N(4,0); COD_ESC N(4,0); DIA_ESC C(2)",
             {{"5", "10", "1"}, {"6", "11", "2"}, {"5", "11", "3"}});
  CriaTabela(z("FOTABESC"), "COD_ESC N(4,0); DESCR C(20)", {{"11", "TARDE"}, {"10", "MANHA"}});
  CriaTabela(e("FOTABESC"), "COD_ESC N(4,0); DESCR C(20); CDES_REG N(10,0)", {{"10", "EMPRESA"}});
  // Union 01 leads to entity 7, the one row of FOENTIDA; union 02 leads to 8, which is absent
  // there.
  CriaTabela(e("SINDICAT"), "CODIGO_SID C(3); CODENTIDA N(4,0)", {{"02", "8"}, {"01", "7"}});
  CriaTabela(e("SECAO"), "CODIGO_SEC C(4); SEFIP C(1); CD_ESOCIAL C(30)",
             {{"C", "S", "LOT C"}, {"A", "N", "LOT A"}, {"B", "S", "LOT B"}});
  CriaTabela(e("FODEPEND"), "CODIGO_FUN N(6,0); NOME C(20)",
             {{"1", "FILHO"}, {"3", "OUTRO"}, {"1", "FILHA"}});
  CriaTabela(e("FOREC_MOV"), "CODFUN_REC N(6,0); VALOR N(12,2)", {{"12", "10"}, {"1", "20"}});
  CriaTabela(e("FOCADAUT"), "CODCAD_AUT C(5); CDES_REG N(10,0)", {});
  CriaTabela(e("FOAUTONO"), "CODAUT_AUT C(5); CDES_REG N(10,0)", {{"01234"}});
  CriaTabela(e("FO_AVISOP"), "CODIGO N(6,0)", {});
  CriaTabela(e("FUNAFA"), "CODIGO_AFA N(6,0); CDES_REG N(10,0)", {});
  CriaTabela(e("FORECISA"), "CODFUN_REC N(6,0); CDES_REG N(10,0)", {});
  CriaTabela(e("ES_1005"), "NO_REG N(6,0); CDES_REG N(10,0)", {});
  CriaTabela(e("ES_1020"), "NO_REG N(6,0); CDES_REG N(10,0)", {});
  CriaTabela(e("ES_PROCJ"), "COD_REG N(6,0); CDES_REG N(10,0)", {});
  CriaTabela(e("ES_PROFS"), "CODIGO N(6,0)", {});

  // For NO_S1250 1 and ADQ_IND 2 the values add up to 100.10 + 0.20 = 100.30. Ignoring ADQ_IND
  // would give 150.30, and ignoring NO_S1250 would give 1099.30.
  CriaTabela(e("ES_1250P"), "NO_REG N(6,0); NO_S1250 N(6,0); ADQ_IND C(1); PRO_VRBRUT N(14,2)",
             {{"3", "1", "2", "100.10"},
              {"1", "1", "2", "0.20"},
              {"2", "1", "1", "50.00"},
              {"4", "2", "2", "999.00"}});
  CriaTabela(e("ES_1250N"), "NO_REG N(6,0); NO_S1250P N(6,0)",
             {{"2", "1"}, {"1", "1"}, {"3", "2"}});
  CriaTabela(e("ES_1260A"), "NO_REG N(6,0); NO_S1260 N(6,0); COM_IND C(1); ADQ_VRCOM N(14,2)",
             {{"2", "1", "3", "10.05"}, {"1", "1", "3", "0.05"}, {"3", "1", "2", "7.00"}});
  CriaTabela(e("ES_1260N"), "NO_REG N(6,0); NO_S1260A N(6,0)", {{"5", "1"}, {"4", "1"}});
  // Rows 1 and 2 share worker, month and INDAPUR and differ in IDEDMDEV. Rows 3, 4 and 5 each
  // change one filter: the worker, the month, then INDAPUR.
  CriaTabela(e("ES1200"),
             "NO_REG N(6,0); PERAPUR C(7); INDAPUR C(1); CODTRAB C(6); CODCATEG C(3); "
             "IDEDMDEV C(30); CPF C(11)",
             {{"1", "2018-07", "1", "000012", "101", "FOLHA", "22222222222"},
              {"2", "2018-07", "1", "000012", "101", "ADIANT", "22222222222"},
              {"3", "2018-07", "1", "000003", "101", "FOLHA", "11111111111"},
              {"4", "2018-06", "1", "000012", "101", "FOLHA", "22222222222"},
              {"5", "2018-07", "2", "000012", "101", "FOLHA", "22222222222"}});
  CriaTabela(e("ES1200RE"), "NO_REG N(6,0); IDEDMDEV C(30)", {{"1", "B"}, {"2", "X"}, {"1", "A"}});
  CriaTabela(e("ES1200OE"), "NO_REG N(6,0); CNPJ C(14)", {{"1", "X"}, {"2", "Y"}});
  CriaTabela(e("ES1200SA"), "NO_REG N(6,0); COD_PLANO C(5)", {{"1", "00002"}, {"1", "00001"}});
  CriaTabela(e("ES1210"), "NO_REG N(6,0); PERAPUR C(7); INDAPUR C(1); CPF C(11)",
             {{"2", "2018-07", "1", "22222222222"},
              {"1", "2018-07", "1", "11111111111"},
              {"3", "2018-07", "1", "22222222222"},
              {"4", "2018-08", "1", "22222222222"}});
  CriaTabela(e("ES1210RP"), "NO_REG N(6,0)", {{"2"}, {"1"}, {"2"}});
  CriaTabela(e("ES1210PA"), "NO_REG N(6,0); CODIGO_EVE C(4)",
             {{"2", "0100"}, {"2", "0200"}, {"1", "0100"}});
  CriaTabela(e("ES1210F"), "NO_REG N(6,0)", {{"1"}, {"2"}});
  CriaTabela(e("ES1210RF"), "NO_REG N(6,0)", {{"2"}});
  CriaTabela(e("ES1210IA"), "NO_REG N(6,0)", {{"3"}, {"2"}});

  CriaTabela(e("ES_HIST"),
             "COD_REG N(10,0); EVENTO C(10); TIPO_REG N(4,0); REGISTRO C(10); OPCAO N(2,0); "
             "PROTOCOLO C(35); PERAPUR C(7); NR_RECIBO C(40); TIPO C(30); DATA D; HORA C(8); "
             "VERS_LOTE C(20); COD_RET C(8); DESCRICAO C(254); ST_WEB C(1)",
             historico);
  // The installation keeps both history tags.
  platform::DbfTable::SetIndexOpener(platform::CdxIndexOpener());
  // This must follow SetIndexOpener, since the next line needs the index maintainer that the
  // opener supplies.
  auto hist = platform::DbfTable::Open(e("ES_HIST"));
  // The rows were written before this handle was opened, so the rebuild brings them into the tags.
  // The reference cast throws if the maintainer is of another kind.
  dynamic_cast<platform::CdxTableIndex&>(*hist->indexMaintainer()).index().rebuild();
  CriaTabela(e("ES_HINFB"),
             "COD_REG N(10,0); EVENTO C(4); TIPO_REG N(4,0); REGISTRO C(10); CATEGOR C(3); "
             "TIPO C(2); VALOR Y",
             {});
  CriaTabela(e("ES_HINFC"),
             "COD_REG N(10,0); EVENTO C(4); TIPO_REG N(4,0); REGISTRO C(10); TPCR C(6); "
             "VRCPSEG Y; VRDESCSEG Y",
             {});
}

// Pairs each expected key with its record number and compares whole ordered lists, so a missing,
// extra or misplaced entry fails the check.
void EsperaTagsDoHistorico(const std::string& pasta) {
  auto t = platform::DbfTable::Open(pasta + "/ES_HIST", platform::DbfTable::Mode::ReadOnly);
  std::vector<cdxtest::KeyRecord> codigos, registros;
  // DBF record numbers start at 1, and RecordCount itself is the last one.
  for (uint32_t n = 1; n <= t->RecordCount(); ++n) {
    const auto r = t->Read(n);
    codigos.emplace_back(std::to_string(r.GetInteger("COD_REG")), n);
    char tipo[8];
    // The type is right-aligned to three places: 51 with REGISTRO 000012 gives a key starting "
    // 51000012".
    std::snprintf(tipo, sizeof tipo, "%3d", static_cast<int>(r.GetInteger("TIPO_REG")));
    registros.emplace_back(tipo + r.GetText("REGISTRO"), n);
  }
  // Codes are held as text but ordered as numbers; a text sort would put "10" before "9".
  std::sort(codigos.begin(), codigos.end(),
            [](const auto& a, const auto& b) { return std::stol(a.first) < std::stol(b.first); });
  // Pairs compare by key, then by record number, so rows with the same type and REGISTRO are
  // expected in record order.
  std::sort(registros.begin(), registros.end());
  EXPECT_EQ(cdxtest::PerlKeys(pasta + "/ESCODHIS.CDX", "ESCODHIS", true), codigos);
  EXPECT_EQ(cdxtest::PerlKeys(pasta + "/ESREGHIS.CDX", "ESREGHIS", false), registros);
}

} // namespace empresateste
