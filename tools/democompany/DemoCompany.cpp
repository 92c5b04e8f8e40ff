// Writes the demo company's register tables (control, employees, rubrics), then has the employer,
// worker and month writers add theirs; table creation with its index files, folders and rows are
// shared with them here.

#include "DemoCompany.h"

#include "DemoEmpregador.h"
#include "DemoFolha.h"
#include "DemoNumeros.h"
#include "DemoTrabalhador.h"

#include "platform/CdxTableIndex.h"
#include "platform/DbfTable.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <random>

namespace fs = std::filesystem;
using platform::DbfTable;
using platform::DbfValue;

namespace demo {

namespace {

// The tax numbers drawn through this class come from one generator, so the order of the Cpf, Pis
// and CnpjBase calls decides who gets which number. A draw added or moved can change the numbers
// drawn after it, even with the same seed.
class Writer {
public:
  Writer(const std::string& root, uint32_t seed) : root_(root), numbers_(seed) {}

  std::string Folder(Folder f) const { return FolderOf(root_, f); }

  // The table's definition says which folder it belongs to, so callers pass the file name alone.
  // Each call creates the table, so all its rows must come together.
  void Write(const std::string& file, const std::vector<Row>& rows) {
    const TableDef& def = Table(file);
    WriteRows(Folder(def.folder), def, rows);
  }

  void Write(const std::string& file, const std::vector<std::string>& columns,
             const std::vector<std::vector<std::string>>& values, const Row& common = {}) {
    Write(file, RowsOf(columns, values, common));
  }

  // Tax numbers with valid check digits, drawn from the seed.
  std::string Cpf() { return numbers_.Cpf(); }
  std::string CnpjBase() { return numbers_.CnpjBase(); }
  static std::string Cnpj(const std::string& base, const std::string& branch) {
    return Numbers::Cnpj(base, branch);
  }
  std::string Pis() { return numbers_.Pis(); }

private:
  std::string root_;
  Numbers numbers_;
};

// The scrambling of the control table's text: each character shifted by a letter of the
// key, the first letter once and then letters 2 to 50 in turn. The demo's text is chosen so
// that no shifted byte is one that cp1252 leaves undefined.
std::string Scrambled(const std::string& text) {
  static const std::string key = "QwpeLmvaRsykZugiBxfoHjdnEtclVrkaWsgmPyubNqhzKdleFo";
  std::string out;
  size_t p = 0;
  for (unsigned char c : text) {
    // Both operands are taken as unsigned bytes, so bytes above 127 add up without a sign, and the
    // sum wraps at 256. 'V' (86) with the key letter 'Q' (81) gives 167.
    out += static_cast<char>((c + static_cast<unsigned char>(key[p])) % 256);
    // Index 49 is the last of the 50 letters; after it the position goes back to 1, not 0, so the
    // 51st character is shifted by the second letter.
    p = p == 49 ? 1 : p + 1;
  }
  return out;
}

// Values are held as the text the columns take: dates as dd/mm/yyyy, salary with a decimal point.
// The category also steers other columns in WriteDemoCompany: "111" changes the pay type, "103"
// the hours and contract, and a leading 3 both regime columns.
struct Employee {
  const char* code;
  const char* name;
  const char* sex;
  const char* birth;
  const char* admitted;
  const char* category;
  const char* position;
  const char* section;
  const char* salary;
};

// Fifteen workers: twelve employees of the payroll (one statutory, one intermittent, one
// apprentice), and in the register of workers without bond a trainee and a director.
const Employee kEmployees[] = {
    {"00001", "Ana Beatriz Conceição", "F", "14/03/1982", "02/03/2010", "101", "00001", "00001",
     "9850.00"},
    {"00002", "João Carlos Ribeiro", "M", "02/11/1975", "15/06/2008", "101", "00002", "00002",
     "4200.00"},
    {"00003", "Márcia Helena Antunes", "F", "25/07/1990", "01/02/2014", "101", "00003", "00003",
     "2350.00"},
    {"00004", "Sebastião Gonçalves Filho", "M", "30/01/1968", "10/01/2005", "101", "00004", "00002",
     "3120.50"},
    {"00005", "Luíza Fernandes Prado", "F", "09/09/1993", "03/08/2015", "101", "00005", "00003",
     "1980.00"},
    {"00006", "Raimundo Nonato Araújo", "M", "17/05/1979", "20/04/2012", "101", "00004", "00002",
     "3120.50"},
    {"00007", "Cláudia Regina Moraes", "F", "21/12/1985", "05/05/2016", "101", "00006", "00001",
     "2760.00"},
    {"00008", "Thiago Augusto Peçanha", "M", "11/02/1996", "08/01/2018", "101", "00005", "00003",
     "1980.00"},
    {"00009", "Vânia Lúcia Cordeiro", "F", "04/04/1988", "12/09/2011", "101", "00003", "00003",
     "2350.00"},
    {"00010", "Otávio Henrique Salles", "M", "28/08/1971", "01/03/2001", "301", "00002", "00001",
     "5400.00"},
    {"00011", "Érica Cristina Bastos", "F", "13/06/1998", "02/04/2018", "111", "00005", "00003",
     "9.50"},
    {"00012", "Kauã Vinícius Lima", "M", "19/10/2001", "02/05/2018", "103", "00005", "00003",
     "954.00"},
    {"00013", "Geraldo Magela Souto", "M", "07/03/1962", "15/08/1999", "101", "00004", "00002",
     "3350.00"},
};
// Only the columns set in WriteDemoCompany follow this constant. AddAdmissionDetails tests for
// "00005" itself and sets the same start of the leave, so another code here has to be changed
// there too.
constexpr const char* kLeaveEmployee = "00005";
constexpr const char* kDismissedEmployee = "00013";

const Rubric kRubrics[] = {
    {"001", "Salário base", "1000", "1", "11", "11"},
    {"010", "Horas extras 50%", "1003", "1", "11", "11"},
    {"030", "Salário-família", "1409", "1", "00", "00"},
    {"901", "INSS", "9201", "2", "31", "31"},
    {"902", "IRRF", "9203", "2", "00", "31"},
    {"903", "Vale-transporte", "9216", "2", "00", "00"},
};

} // namespace

// The order counts: stale index files go first, then the table is created, then its index files
// are made while it is still empty, all before the caller can append a row.
std::unique_ptr<DbfTable> CreateTable(const std::string& folder, const TableDef& def) {
  fs::create_directories(folder);
  // The product's index files start empty beside their table, which then keeps them
  // current with every row appended, so the folders look like the product's.
  DbfTable::SetIndexOpener(platform::CdxIndexOpener());
  std::string name = fs::path(def.file).stem().string();
  for (const platform::CdxTableFiles& t : platform::ProductIndexFiles())
    if (t.table == name)
      for (const std::string& file : t.files)
        fs::remove(fs::path(folder) / file); // of an earlier run: it would not match
  auto table = DbfTable::Create((fs::path(folder) / def.file).string(), def.fields,
                                platform::DbfFlavor::FoxPro, def.page);
  platform::WriteProductIndexFiles(*table);
  return table;
}

std::string FolderOf(const std::string& root, Folder folder) {
  switch (folder) {
  case Folder::Root:
    return root;
  case Folder::Shared:
    return (fs::path(root) / "FIRMA0").string();
  case Folder::Company:
    break;
  }
  return (fs::path(root) / "FIRMA1").string();
}

std::vector<Row> RowsOf(const std::vector<std::string>& columns,
                        const std::vector<std::vector<std::string>>& values, const Row& common) {
  std::vector<Row> rows;
  for (const auto& v : values) {
    // Starts from a copy of the shared values, which the row's own columns then overwrite: a
    // column named in both keeps the row's value.
    Row row = common;
    // Goes by the column list. A row with fewer values throws std::out_of_range from at(); values
    // beyond the last column are not read.
    for (size_t i = 0; i < columns.size(); ++i)
      row[columns[i]] = v.at(i);
    rows.push_back(std::move(row));
  }
  return rows;
}

void WriteRows(const std::string& folder, const TableDef& def, const std::vector<Row>& rows) {
  auto table = CreateTable(folder, def);
  for (const Row& row : rows) {
    platform::DbfRecord r = table->NewRecord();
    // A Row is a map, so fields are set by name in sorted order, and the order in which callers
    // list columns does not matter. A column the row does not name stays as NewRecord left it.
    for (const auto& [name, value] : row)
      r.Set(name, DbfValue::Text(value));
    table->Append(r);
  }
}

std::string WriteDemoCompany(const std::string& root, uint32_t seed) {
  Writer w(root, seed);
  // Both establishments are built on this one base, so the first eight digits, which
  // WriteEmployerTables takes as the employer's number, are the same for both.
  const std::string base = w.CnpjBase();
  const std::string headOffice = Writer::Cnpj(base, "0001");
  const std::string branch = Writer::Cnpj(base, "0002");
  const std::string company = w.Folder(Folder::Company);
  // Emptying both folders first matters for the last loop as well, which creates only tables it
  // does not find: a table of an earlier run would pass for one of this run. The root folder
  // itself is not emptied.
  fs::remove_all(company);
  fs::remove_all(w.Folder(Folder::Shared));

  // Shifting leaves raw single bytes. They are read as cp1252 and turned into UTF-8, so byte 167
  // travels in the row as the two-byte section sign.
  w.Write("CONTROLE.QB", {{{"CAMPO1", platform::Cp1252ToUtf8(Scrambled("VN/018DEMO"))}}});

  std::vector<Row> rubrics;
  for (const auto& r : kRubrics)
    rubrics.push_back(RubricRow(r));
  w.Write("EVENTOS.dbf", rubrics);
  w.Write("FOPLANO.dbf", {{{"COD_PLA", "1"},
                           {"DESC_PLA", "Plano Saúde Vale Verde"},
                           {"CNPJ_PLA", Writer::Cnpj(w.CnpjBase(), "0001")},
                           {"REG_ANS", "412345"},
                           {"CODIGO_EVE", "903"}}});
  const std::string unionCnpj = Writer::Cnpj(w.CnpjBase(), "0001");
  // The same union number goes plain into SINDICAT.dbf and punctuated in here. Its 14 digits are
  // cut into 2, 3, 3, 4 and 2: 11222333000181 would read 11.222.333/0001-81.
  w.Write("FOENTIDA.DBF", {{{"CODIGO_ENT", "1"},
                            {"DESC_ENT", "Sindicato dos Metalúrgicos de Pouso Alegre"},
                            {"CGC_ENT", unionCnpj.substr(0, 2) + "." + unionCnpj.substr(2, 3) +
                                            "." + unionCnpj.substr(5, 3) + "/" +
                                            unionCnpj.substr(8, 4) + "-" + unionCnpj.substr(12)},
                            {"TPCONTRIB", "1"}}});
  w.Write("SINDICAT.dbf", {{{"CODIGO_SID", "1"},
                            {"NOME_SID", "Sind. Metalúrgicos Pouso Alegre"},
                            {"CODENTIDA", "1"},
                            {"MES_DTBASE", "5"},
                            {"CGC_SID", unionCnpj}}});

  const std::string contactCpf = w.Cpf();
  w.Write("DADOS.dbf", {{{"EMPRESA", "Metalúrgica Ipê Amarelo Ltda"},
                         {"CGC", headOffice},
                         {"CNAE", "2542000"},
                         {"RESP_BU", "Ana Beatriz Conceição"},
                         {"CPF_BU", contactCpf},
                         {"FONE_BU", "35-3421-7788"},
                         {"EMAIL_BU", "dp@ipeamarelo.example"},
                         {"EDINI_TAB", "2018-01"},
                         {"DT_INIES", "10/01/2018"},
                         {"MES_FO", "07/2018"},
                         {"ESOCIAL", "H"},
                         {"ARQ_ENT", "N"},
                         {"ARQ_EVE", "N"},
                         {"ARQ_FUN", "S"},
                         {"ARQ_HOR", "S"},
                         {"ARQ_SID", "N"}}});
  WriteEmployerTables(company, {headOffice, branch});

  // Rows pile up here and are written after the loop, since WriteRows creates its table on each
  // call.
  std::vector<Row> employees, dependants;
  for (const auto& e : kEmployees) {
    bool dismissed = std::string(e.code) == kDismissedEmployee;
    bool intermittent = std::string(e.category) == "111";
    bool apprentice = std::string(e.category) == "103";
    // Drawn ahead of the row, hence before its PIS. Inside the braces values are evaluated in the
    // order written, so the draws keep one sequence for a given seed.
    const std::string cpf = w.Cpf();
    // Some values derive from the employee's code or category: "00013" gives MAT00013 and house
    // number 113, and category 301 gives "2" in both regime columns.
    Row row{{"CODIGO_FUN", e.code},
            {"NOME_FUN", e.name},
            {"CPF_FUN", cpf},
            {"NO_PIS_FUN", w.Pis()},
            {"CD_ESOCIAL", std::string("MAT") + e.code},
            {"SITUAC_FUN", dismissed ? "D" : "A"},
            {"CODCATEG", e.category},
            {"TP_REG_TRA", e.category[0] == '3' ? "2" : "1"},
            {"TP_REG_PRE", e.category[0] == '3' ? "2" : "1"},
            {"TP_ADM_ES", "1"},
            {"IND_ADMIS", "1"},
            {"NATATIVIDA", "1"},
            {"SEXO_FUN", std::string(e.sex) == "M" ? "1" : "2"},
            {"RACA_FUN", "1"},
            {"ESTCIV_FUN", "1"},
            {"GRAU_I_FUN", "7"},
            {"DT_NAS_FUN", e.birth},
            {"COD_M_NAS", "3152501"},
            {"UF_NAS", "MG"},
            {"PAIS_NASC", "105"},
            {"PAIS_NAC", "105"},
            {"MAE_FUN", "Maria das Graças Silva"},
            {"CART_FUN", std::string("12") + e.code},
            {"SERIE_FUN", "0018"},
            {"UF_CART_FU", "MG"},
            {"TP_LOGRAD", "R"},
            {"END_FUN", "Rua dos Ipês"},
            {"NRO_FUN", std::to_string(100 + std::stoi(e.code))},
            {"BAIRRO_FUN", "Centro"},
            {"CEP_FUN", "37550000"},
            {"COD_MUN", "3152501"},
            {"ESTADO_FUN", "MG"},
            {"DEF_MOT", "N"},
            {"DEF_VIS", "N"},
            {"DEF_AUD", "N"},
            {"DEF_MENT", "N"},
            {"DEF_INTE", "N"},
            {"DEF_REAB", "N"},
            {"DEF_COTA", "N"},
            {"TRAAPOS", "N"},
            {"FONE_FUN", "35-99876-5432"},
            {"DT_ADM_FUN", e.admitted},
            {"DT_OPC_FUN", e.admitted},
            {"FUNCAO_FUN", e.position},
            {"SECAO_FUN", e.section},
            {"SINDIC_FUN", "1"},
            {"SINDICAL", "1"},
            {"HORARIO", apprentice ? "00002" : "00001"},
            {"NO_HOR_FUN", apprentice ? "100" : "220"},
            {"NO_HOR_SEM", apprentice ? "20" : "44"},
            {"SAL_CONT", e.salary},
            {"TP_SAL_FUN", intermittent ? "1" : "5"},
            {"CONT_TP", apprentice ? "2" : "1"},
            {"INDSIMPLES", "1"},
            {"OCOR_FUN", "00"},
            {"CDES_REG", "0"}};
    // The term date is fixed and fits the one apprentice, admitted 02/05/2018: two years less a
    // day. The hours and schedule set above match row 00002 of FOHORAR.dbf, 20 hours a week.
    if (apprentice) {
      row["CONT_DTTER"] = "01/05/2020";
      row["CLAUASSEC"] = "N";
    }
    // The start of the leave is also what AddAdmissionDetails puts in DT_DEM_FUN for this
    // employee, who is not dismissed: SITUAC_FUN stays "A". The two dates belong together.
    if (std::string(e.code) == kLeaveEmployee) {
      row["SITAFA_ES"] = "03";
      row["DTINI_AFA"] = "11/06/2018";
    }
    if (dismissed)
      row["DT_DEM_FUN"] = "20/07/2018";
    // Has to come after the assignments above, because it overwrites columns the row already
    // holds: OCOR_FUN "00" becomes "01" or "04", and for 00009 NO_HOR_SEM goes from "44" to "0".
    AddAdmissionDetails(row);
    employees.push_back(row);

    if (std::string(e.code) == "00002" || std::string(e.code) == "00004" ||
        std::string(e.code) == "00007") {
      struct Child {
        const char *first, *birth, *sex;
      };
      // strrchr points at the last space of the parent's name, so the surname brings its own
      // separator: "Pedro" and " Ribeiro" join as they are. A name without a space would give a
      // null pointer, which must not be appended to a std::string.
      for (const Child& c : {Child{"Pedro", "12/04/2012", "M"}, Child{"Júlia", "03/10/2015", "F"}})
        dependants.push_back({{"CODIGO_FUN", e.code},
                              {"NOME_DEP", std::string(c.first) + std::strrchr(e.name, ' ')},
                              {"DTNASC_DEP", c.birth},
                              {"TP_E_DEP", "03"},
                              {"DEP_CPF", w.Cpf()},
                              {"DEP_SF", "S"},
                              {"DEP_IRRF", "S"},
                              {"DEP_INCT", "N"},
                              {"SEXO_DEP", c.sex}});
    }
    if (std::string(e.code) == "00002")
      dependants.push_back({{"CODIGO_FUN", e.code},
                            {"NOME_DEP", "Rosângela Ribeiro"},
                            {"DTNASC_DEP", "21/09/1978"},
                            {"TP_E_DEP", "01"},
                            {"DEP_CPF", w.Cpf()},
                            {"DEP_SF", "N"},
                            {"DEP_IRRF", "S"},
                            {"DEP_INCT", "N"},
                            {"SEXO_DEP", "F"}});
  }
  w.Write("FUNCIONA.dbf", employees);
  w.Write("FODEPEND.dbf", dependants);

  WriteWorkerEventTables(company);

  // Kept in variables because each goes into two tables: FOCADAUT.dbf and FOAUTONO.DBF, whose
  // CODCAD_AUT matches the code in the first. The PIS numbers appear once and are drawn in place.
  const std::string traineeCpf = w.Cpf(), directorCpf = w.Cpf();
  // clang-format off
  w.Write("FOCADAUT.dbf",
          {"CODCAD_AUT", "NOME_AUT", "CPF_AUT", "INSC_AUT", "CODCATEG", "CBO_AUT", "DATA_NAS", "SEXO",
           "ESTCIV", "GRAUINSTR", "MAE_AUT", "END_TP", "END_AUT", "NRO_AUT", "DATA_ADM", "CODFUN_AUT",
           "VR_SAL_AUT"},
          {{"00001", "Bruna Tavares Quintão", traineeCpf, w.Pis(), "901", "411010", "22/02/2000", "F",
            "1", "7", "Rosa Tavares", "R", "Rua Coronel Otávio Meyer", "45", "01/03/2018", "00003",
            "1000.00"},
           {"00002", "Wálter Figueiredo Assunção", directorCpf, w.Pis(), "721", "121010", "15/01/1960",
            "M", "2", "9", "Helena Figueiredo", "AV", "Avenida Dr. Lisboa", "800", "01/01/2010",
            "00001", "12000.00"}},
          // The same for both.
          {{"RACACOR", "1"}, {"NAS_CODMU", "3152501"}, {"NAS_UF", "MG"}, {"NAS_PAIS", "105"},
           {"NAS_P_NAC", "105"}, {"BAIRRO_AUT", "Centro"}, {"CEP_AUT", "37550000"},
           {"END_CODM", "3152501"}, {"ESTADO_AUT", "MG"}, {"DEF_FIS", "N"}, {"DEF_VIS", "N"},
           {"DEF_AUD", "N"}, {"DEF_MENT", "N"}, {"DEF_INTE", "N"}, {"DEF_REAB", "N"},
           {"TRABAPOS", "N"}, {"TP_SAL_AUT", "5"}, {"SECAO_AUT", "00001"}, {"NATATIVIDA", "1"},
           {"CDES_REG", "0"}});
  w.Write("FOAUTONO.DBF",
          {"CODAUT_AUT", "CODIGO_AUT", "CODCAD_AUT", "NOME_AUT", "CPF_AUT", "SECAO_AUT", "DIAS_TRAB",
           "VRSAL_AUT", "VR_GPS", "INDMV"},
          {{"00001", "1", "00001", "Bruna Tavares Quintão", traineeCpf, "00001", "30", "1000.00", "0", "1"},
           {"00002", "2", "00002", "Wálter Figueiredo Assunção", directorCpf, "00001", "30", "12000.00", "1320.00", "1"}});
  // clang-format on
  WriteDemoPayroll(root);

  // Tables the program reads or writes that the demo month leaves empty.
  for (const auto& def : Tables()) {
    // With an error code, exists answers false instead of throwing when the path cannot be
    // examined, and creation is then tried. Tables written above are found and left alone.
    std::error_code ec;
    if (!fs::exists(fs::path(w.Folder(def.folder)) / def.file, ec))
      CreateTable(w.Folder(def.folder), def);
  }
  return company;
}

} // namespace demo
