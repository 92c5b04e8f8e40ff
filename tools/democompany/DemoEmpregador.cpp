// The employer's tables and the admission details of the demo employees, filled and left blank the
// way installations do, so that every builder meets its defaults as well as its values.

#include "DemoEmpregador.h"

#include "DemoCompany.h"

#include <vector>

namespace demo {

namespace {

// --- Coded columns left blank where they do not apply, as installations leave them: the
// events take the default of the column's map (the same codes these rows held before).
struct BlankColumn {
  const char* file;
  const char* key;
  const char* value;
  const char* column;
};
const BlankColumn kBlankColumns[] = {
    {"ES_1000.dbf", "NO_REG", "1", "INDCOOP"},     // not a cooperative: 0
    {"ES_1005.dbf", "NO_REG", "2", "TPINSC"},      // the branch's CNPJ: 1
    {"ES_1005.dbf", "NO_REG", "2", "APR_CONT"},    // no apprentice quota: 0
    {"ES_1005.dbf", "NO_REG", "2", "PCD_CONT"},    // no disabled-worker group
    {"ES_PROCJ.dbf", "COD_REG", "2", "TPPROC"},    // administrative: 1
    {"ES_PROCJ.dbf", "COD_REG", "2", "INDMATPRO"}, // tax matter: 1
};

void LeaveBlank(const std::string& file, Row& row) {
  for (const BlankColumn& b : kBlankColumns)
    if (file == b.file && row[b.key] == b.value)
      row[b.column] = "";
}
// ---

void Write(const std::string& folder, const std::string& file,
           const std::vector<std::string>& columns,
           const std::vector<std::vector<std::string>>& values, const Row& common = {}) {
  std::vector<Row> rows = RowsOf(columns, values, common);
  for (Row& row : rows)
    LeaveBlank(file, row);
  WriteRows(folder, Table(file), rows);
}

// The construction site's registration (CNO) and the processes the employer is party to.
constexpr const char* kSiteCno = "510012345678";
constexpr const char* kJudicialProcess = "50012345620184013800";
constexpr const char* kAdministrativeProcess = "10680721345201811";
constexpr const char* kSchoolCnpj = "71390456000153";

} // namespace

void WriteEmployerTables(const std::string& c, const EmployerIds& ids) {
  // clang-format off
  Write(c, "ES_1000.dbf",
        {"NO_REG", "TPINSC", "NRINSC", "NMRAZAO", "CLASSTRIB", "NATJURID", "INDCOOP", "INDCONSTR",
         "INDDESFOL", "INDOPREGP", "INDENTED", "INDETT", "INDSITPJ", "INIVALID", "TP_TRAB"},
        {{"1", "1", ids.headOffice.substr(0, 8), "Metalúrgica Ipê Amarelo Ltda", "99", "2062", "0",
          "0", "0", "0", "N", "N", "0", "2018-01", "F"}});

  // Head office (with a judicial process against its RAT rate), branch, and a construction
  // site whose validity ends with the works.
  Write(c, "ES_1005.dbf",
        {"NO_REG", "TPINSC", "NRINSC", "NMRAZAO", "CNAEPREP", "ALIQRAT", "FAP", "REGPT",
         "APR_CONT", "APR_NRPROC", "CONTENTED", "NRINS_ED", "PCD_CONT", "PCD_NRPROC",
         "INDSUBSPOB", "R_NRPROC", "R_CODSUSP", "F_NRPROC", "F_CODSUSP", "COD_S1005",
         "INIVALID", "FIMVALID"},
        {{"1", "1", ids.headOffice, "Matriz - Pouso Alegre", "2542000", "3", "0.5000", "1", "1",
          kJudicialProcess, "S", kSchoolCnpj, "1", kJudicialProcess, "", kJudicialProcess, "1",
          "", "", "MATRIZ", "2018-01", ""},
         {"2", "1", ids.branch, "Filial - Santa Rita do Sapucaí", "2542000", "2", "1.2000", "0",
          "0", "", "N", "", "0", "", "", "", "", "", "", "FILIAL01", "2018-01", ""},
         {"3", "4", kSiteCno, "Obra - Galpão Industrial", "4120400", "3", "1.0000", "3", "2", "",
          "N", "", "9", "", "2", "", "", kAdministrativeProcess, "2", "OBRA01", "2018-03",
          "2018-12"}});

  Write(c, "ES_1020.dbf",
        {"NO_REG", "COD_S1020", "TP_LOTA", "TPINSC", "NRINSC", "O_TPINS", "O_NRINS", "FPAS",
         "CDTERC", "CDTERC_SUS", "CD_ESOCIAL", "INIVALID", "FIMVALID"},
        {{"1", "LOT001", "01", "1", ids.headOffice, "", "", "507", "0079", "", "LOT001", "2018-01", ""},
         {"2", "LOT002", "01", "1", ids.branch, "", "", "507", "0079", "", "LOT002", "", ""},
         {"3", "LOTOBRA", "02", "4", kSiteCno, "4", kSiteCno, "507", "0079", "0003", "LOTOBRA",
          "2018-03", "2018-12"}});

  // Validity from the company's default start, except for the position created in March.
  Write(c, "FUNCAO.dbf", {"COD_FUNC", "DESC_FUNC", "CBO_FUNC", "CD_ESOCIAL", "INI_VALID", "FIM_VALID"},
        {{"00001", "Gerente administrativo", "142105", "CARGO001", "", ""},
         {"00002", "Supervisor de produção", "720205", "CARGO002", "", ""},
         {"00003", "Assistente administrativo", "411010", "CARGO003", "", ""},
         {"00004", "Soldador", "724315", "CARGO004", "", ""},
         {"00005", "Auxiliar de produção", "784205", "CARGO005", "", ""},
         {"00006", "Técnica de segurança", "351605", "CARGO006", "2018-03", "2019-12"}});
  Write(c, "SECAO.dbf", {"CODIGO_SEC", "NOME_SEC", "SEFIP", "CD_ESOCIAL", "S_1020"},
        {{"00001", "Administração", "S", "LOT001", "LOT001"},
         {"00002", "Caldeiraria", "S", "LOT001", "LOT001"},
         {"00003", "Montagem - filial", "S", "LOT002", "LOT002"}});
  Write(c, "FOHORAR.dbf", {"CODIGO_HOR", "DESC_HOR", "NO_HOR_SEM"},
        {{"00001", "Segunda a sexta 07:00-17:00", "44"},
         {"00002", "Aprendiz 08:00-12:00", "20"},
         {"00003", "Plantão 12x36", "36"}});
  // A fixed break, none (the apprentice's half day) and a variable one (the flexible shift).
  Write(c, "FOTABESC.dbf",
        {"COD_ESC", "DSC_JOR", "ENT_01", "SAI_01", "ENT_02", "SAI_02", "DURJORNADA", "PERHORFLEX",
         "TPINTERV", "durInterv", "iniInterv", "termInterv", "INI_VALID", "FIM_VALID", "CD_ESOCIAL"},
        {{"00001", "Jornada integral com intervalo", "07:00", "17:00", "12:00", "17:00", "540", "N", "1", "60", "11:00", "12:00", "2018-01", "", "ESC001"},
         {"00002", "Meio período do aprendiz", "08:00", "12:00", "", "", "240", "N", "0", "0", "", "", "2018-01", "", "ESC002"},
         {"00003", "Plantão noturno flexível", "19:00", "07:00", "", "", "720", "S", "", "60", "", "", "2018-05", "", "ESC003"}});
  // clang-format on
  std::vector<Row> days;
  for (int day = 1; day <= 5; ++day)
    for (const char* code : {"00001", "00002"})
      days.push_back({{"COD_HOR", code}, {"COD_ESC", code}, {"DIA_ESC", std::to_string(day)}});
  days.push_back({{"COD_HOR", "00003"}, {"COD_ESC", "00003"}, {"DIA_ESC", "8"}});
  WriteRows(c, Table("FOHORESC.dbf"), days);

  // clang-format off
  Write(c, "ES_PROCJ.dbf",
        {"COD_REG", "TPPROC", "NRPROC", "INDAUTORI", "INDMATPRO", "DTDECISAO", "INDDEPOS",
         "CODSUSP", "INDSUSP", "UFVARA", "CODMUNIC", "IDVARA", "INI_VALID", "FIM_VALID"},
        {{"1", "2", kJudicialProcess, "1", "1", "14/02/2018", "N", "1", "01", "MG", "3152501", "1", "2018-01", ""},
         {"2", "1", kAdministrativeProcess, "", "1", "20/03/2018", "S", "2", "03", "", "", "", "2018-03", ""}});
  // clang-format on
}

namespace {

// --- What installations fill for every employee, and leave blank where it does not apply:
// the foreign-worker class is filled for Brazilians too (only the arrival date makes a
// foreign worker), and the working regime and day are left blank for the default kind.
void AddInstallationHabits(Row& row) {
  if (row["E_CLASTRA"].empty())
    row["E_CLASTRA"] = "1";
  if (row["CODIGO_FUN"] == "00010") {
    row["TPREGJOR"] = "";
    row["TPJORNADA"] = "";
  }
}
// ---

} // namespace

void AddAdmissionDetails(Row& row) {
  const std::string code = row["CODIGO_FUN"];
  row["TPREGJOR"] = "1";
  row["TPJORNADA"] = "1";
  row["ES_1OEMP"] = "N";
  row["T_HIPLEG"] = "0";
  row["OCOR_FUN"] = "01";
  if (code == "00001") {
    row["GRAU_I_FUN"] = "9";
    row["CART_I_FUN"] = "MG12345678";
    row["CI_EXP"] = "SSP/MG";
    row["CI_DTEXP"] = "12/05/2000";
    row["CNH_NO"] = "01234567890";
    row["CNH_UFEMIS"] = "MG";
    row["CNH_DTEXP"] = "10/02/2015";
    row["CNH_DTVAL"] = "10/02/2025";
    row["CNH_DTPHAB"] = "15/06/2001";
    row["CNH_CATEG"] = "AB";
    row["EMAIL_FUN"] = "ana.conceicao@ipeamarelo.example";
  } else if (code == "00004") {
    // Came with the business of the former employer.
    row["OCOR_FUN"] = "04";
    row["TP_ADM_ES"] = "4";
    row["EANT_CNPJ"] = "71390456000153";
    row["DT_TRANSF"] = "10/01/2005";
    row["EANT_MAT"] = "A-0077";
    row["EANT_OBS"] = "Sucessão por incorporação";
  } else if (code == "00005") {
    // On leave when the employer's events began: the leave starts in the column the
    // admission reads it from.
    row["DT_DEM_FUN"] = "11/06/2018";
  } else if (code == "00006") {
    row["OCOR_FUN"] = "04";
    row["TPJORNADA"] = "2";
  } else if (code == "00007") {
    row["DEF_VIS"] = "S";
    row["DEF_COTA"] = "S";
    row["DEF_OBS"] = "Visão monocular";
  } else if (code == "00008") {
    // A foreign worker.
    row["PAIS_NASC"] = "063";
    row["PAIS_NAC"] = "063";
    row["UF_NAS"] = "";
    row["COD_M_NAS"] = "";
    row["TE_DT_CHE"] = "15/03/2016";
    row["E_CLASTRA"] = "1";
    row["TE_CASADO"] = "N";
    row["TE_FILHOS"] = "N";
    row["RNE_NO"] = "V1234567";
    row["RNE_EMIS"] = "DPF";
    row["RNE_DTEX"] = "20/03/2016";
  } else if (code == "00009") {
    // Weekly hours from the monthly count.
    row["NO_HOR_SEM"] = "0";
  } else if (code == "00010") {
    row["GRAU_I_FUN"] = "A";
  }
  AddInstallationHabits(row);
}

} // namespace demo
