// The rows of the worker events' tables, one or two per case the builders handle (leaves, notices,
// dismissals, intermittent calls, reinstatements).

#include "DemoTrabalhador.h"

#include "DemoCompany.h"

#include <map>
#include <vector>

namespace demo {

namespace {

// Joins rows to their table's definition by file name. Table() runs before WriteRows is entered,
// so a name that the schema doesn't have throws invalid_argument before that table is touched. The
// name must match the schema's to the letter, including the case of the extension: FO_AVISOP.DBF,
// but FUNAFA.dbf.
void Write(const std::string& folder, const std::string& file, const std::vector<Row>& rows) {
  WriteRows(folder, Table(file), rows);
}

// Leaves: an employee's with two attestations of a physician, one without a professional,
// and one begun before the company's first non-periodic events.
const std::vector<Row> kAfastamentos = {
    {{"CODIGO_AFA", "00001"},
     {"CODFUN_AFA", "00005"},
     {"CODAFA_AFA", "03"},
     {"DTINI_AFA", "11/06/2018"},
     {"DTFIM_AFA", "25/06/2018"},
     {"DIAS_AFA", "15"},
     {"CODMOTAFA", "03"},
     {"CD_ESOCIAL", "03"},
     {"TPACIDTRA", "2"},
     {"INFOMTV", "N"},
     {"CODCID01", "S824"},
     {"CODCID03", "M545"},
     {"COD_PROFS", "00001"},
     {"OBS_AFA", "Fratura do tornozelo em colisão de trânsito"},
     {"CDES_REG", "0"}},
    {{"CODIGO_AFA", "00002"},
     {"CODFUN_AFA", "00003"},
     {"CODAFA_AFA", "01"},
     {"DTINI_AFA", "09/07/2018"},
     {"DIAS_AFA", "10"},
     {"CODMOTAFA", "01"},
     {"CD_ESOCIAL", "01"},
     {"TPACIDTRA", "1"},
     {"INFOMTV", "N"},
     {"CODCID01", "S610"},
     {"OBS_AFA", "Corte na mão na prensa"},
     {"CDES_REG", "0"}},
    {{"CODIGO_AFA", "00003"},
     {"CODFUN_AFA", "00007"},
     {"CODAFA_AFA", "21"},
     {"DTINI_AFA", "04/12/2017"},
     {"DTFIM_AFA", "02/02/2018"},
     {"DIAS_AFA", "60"},
     {"CODMOTAFA", "21"},
     {"CD_ESOCIAL", "21"},
     {"INFOMTV", "N"},
     {"OBS_AFA", "Licença não remunerada"},
     {"CDES_REG", "0"}},
};

// The trainee's leave, attested by a dentist.
const std::vector<Row> kAfastamentosTSV = {
    {{"CODIGO_AFA", "00001"},
     {"CODFUN_AFA", "00001"},
     {"CODIGO_AAU", "00001"},
     {"CODCAD_AUT", "00001"},
     {"DTINI_AFA", "02/07/2018"},
     {"DTFIM_AFA", "04/07/2018"},
     {"DIAS_AFA", "3"},
     {"CODMOTAFA", "01"},
     {"INFOMTV", "S"},
     {"CODCID01", "K040"},
     {"COD_PROFS", "00002"},
     {"OBS_AFA", "Extração de dente após queda no estágio"},
     {"CDES_REG", "0"}},
};

// COD_PROFS links these rows to the leaves. 00001 is named by the employee leave 00001, and 00002
// by the leave in kAfastamentosTSV. The other two employee leaves carry no COD_PROFS, so removing
// or renumbering a row here affects just those two references. OC_IDE differs between the rows, 1
// and 2, which keeps both values present in the data.
const std::vector<Row> kProfissionais = {
    {{"COD_PROFS", "00001"},
     {"NOME", "Dra. Helena Vasconcelos Prado"},
     {"CPF", "52998224725"},
     {"OC_IDE", "1"},
     {"OC_NR", "45678"},
     {"OC_UF", "MG"}},
    {{"COD_PROFS", "00002"},
     {"NOME", "Dr. Renato Albuquerque"},
     {"CPF", "11144477735"},
     {"OC_IDE", "2"},
     {"OC_NR", "9876"},
     {"OC_UF", "SP"}},
};

// A worked notice; a notice and its cancellation; the notice of the dismissal with a paid
// notice.
const std::vector<Row> kAvisos = {
    {{"NO_REG", "1"},
     {"CODIGO_FUN", "00009"},
     {"DTAVPRV", "02/07/2018"},
     {"DTPREVDES", "01/08/2018"},
     {"TPAVPREV", "2"},
     {"OBS", "Aviso trabalhado"},
     {"CD_ESOCIAL", "MAT00009"},
     {"CDES_REG", "0"}},
    {{"NO_REG", "2"},
     {"CODIGO_FUN", "00008"},
     {"DTAVPRV", "03/07/2018"},
     {"DTPREVDES", "02/08/2018"},
     {"TPAVPREV", "1"},
     {"OBS", "Aviso com redução de duas horas"},
     {"CD_ESOCIAL", "MAT00008"},
     {"CDES_REG", "0"}},
    {{"NO_REG", "3"},
     {"CODIGO_FUN", "00008"},
     {"DTAVPRV", "03/07/2018"},
     {"DTPREVDES", "02/08/2018"},
     {"TPAVPREV", "1"},
     {"DTCANCAV", "10/07/2018"},
     {"MTVCANC", "1"},
     {"OBS_CANC", "Reconsideração aceita pelo empregado"},
     {"CD_ESOCIAL", "MAT00008"},
     {"CDES_REG", "0"}},
    {{"NO_REG", "4"},
     {"CODIGO_FUN", "00013"},
     {"DTAVPRV", "20/07/2018"},
     {"DTPREVDES", "22/08/2018"},
     {"TPAVPREV", "1"},
     {"OBS", "Aviso prévio indenizado"},
     {"CD_ESOCIAL", "MAT00013"},
     {"CDES_REG", "0"}},
};

// Dismissals: with final pay, a paid notice and alimony; before the periodic events (no final
// pay); by death.
const std::vector<Row> kRescisoes = {
    {{"CODFUN_REC", "00013"},
     {"DT_DEM", "20/07/2018"},
     {"DT_FIMQU", "30/07/2018"},
     {"MTVDESL", "02"},
     {"AVISOTRAB", "N"},
     {"INDCUMAV", "4"},
     {"PENSALIM", "1"},
     {"PERCALIM", "15"},
     {"INDSIMP", "0"},
     {"CONS_ID", "N"},
     {"OBS_RES", "Dispensa sem justa causa; aviso prévio indenizado."},
     {"EVE42", "001"},
     {"CAM43_2", "2233.33"},
     {"EVE43", "901"},
     {"CAM46_2", "245.67"},
     {"EVE44", "010"},
     {"CA44_2", "0"},
     {"EVE45", "030"},
     {"CA45_2", "0"},
     {"EVE51", "902"},
     {"CAM47_2", "0"},
     {"EVE53", "903"},
     {"CA53_2", "0"},
     {"CD_ESOCIAL", "MAT00013"},
     {"CDES_REG", "0"}},
    {{"CODFUN_REC", "00004"},
     {"DT_DEM", "15/02/2018"},
     {"MTVDESL", "07"},
     {"AVISOTRAB", "S"},
     {"INDCUMAV", "0"},
     {"PENSALIM", "0"},
     {"INDSIMP", " "},
     {"CONS_ID", "N"},
     {"OBS_RES", "Pedido de demissão"},
     {"EVE42", "001"},
     {"CAM43_2", "1560.25"},
     {"CD_ESOCIAL", "MAT00004"},
     {"CDES_REG", "0"}},
    {{"CODFUN_REC", "00006"},
     {"DT_DEM", "10/07/2018"},
     {"MTVDESL", "09"},
     {"AVISOTRAB", "S"},
     {"INDCUMAV", "4"},
     {"PENSALIM", "0"},
     {"NRCERTO", "10654201552018100123456789012345"},
     {"INDSIMP", "0"},
     {"CONS_ID", "S"},
     {"CONS_INS", "104"},
     {"CONS_NRC", "201700042"},
     {"EVE42", "001"},
     {"CAM43_2", "1040.17"},
     {"CD_ESOCIAL", "MAT00006"},
     {"CDES_REG", "0"}},
};

// Detail rows of kRescisoes, joined by CODFUN_REC. Worker 00013 has rubric 010 with quantity 20
// and 350.00, and 00006 has rubric 030 with quantity 0 and 45.00. The dismissal of 00004 has no
// row here, which gives a case without movement. Rubrics 010 and 030 also stand in EVE44 and EVE45
// of worker 00013, with amounts of 0 there.
const std::vector<Row> kMovimentoRescisao = {
    {{"CODFUN_REC", "00013"},
     {"CODEVE_REC", "010"},
     {"QTDEVE_REC", "20"},
     {"VR_EVE_REC", "350.00"}},
    {{"CODFUN_REC", "00006"}, {"CODEVE_REC", "030"}, {"QTDEVE_REC", "0"}, {"VR_EVE_REC", "45.00"}},
};

// Two calls of the intermittent worker: at a customer's site, and at the employer's.
const std::vector<Row> kConvocacoes = {
    {{"NO_REG", "1"},
     {"CODIGO_FUN", "00011"},
     {"CD_ESOCIAL", "MAT00011"},
     {"COD_ESC", "00001"},
     {"DTINICIO", "02/07/2018"},
     {"DTFIM", "06/07/2018"},
     {"DTPREVPGTO", "06/08/2018"},
     {"DSC_JOR", "Segunda a sexta, 07:00 às 17:00"},
     {"LOC_IND", "1"},
     {"LOC_TPLOG", "RUA"},
     {"LOC_DSC", "Rua Comendador José Garcia"},
     {"LOC_NRLOG", "1200"},
     {"LOC_COMPL", "Galpão 3"},
     {"LOC_BAIRRO", "São Geraldo"},
     {"LOC_CEP", "37550-000"},
     {"LOC_CODMUN", "3152501"},
     {"LOC_UF", "MG"},
     {"CDES_REG", "0"}},
    {{"NO_REG", "2"},
     {"CODIGO_FUN", "00011"},
     {"CD_ESOCIAL", "MAT00011"},
     {"COD_ESC", "00001"},
     {"DTINICIO", "16/07/2018"},
     {"DTFIM", "20/07/2018"},
     {"DTPREVPGTO", "06/08/2018"},
     {"DSC_JOR", "Segunda a sexta, 07:00 às 17:00"},
     {"LOC_IND", "2"},
     {"CDES_REG", "0"}},
};

// CD_ESOCIAL here is MAT followed by CODIGO_FUN, as in the notices, dismissals and calls; in the
// employee leaves the column of the same name is two characters wide and repeats CODMOTAFA
// instead. Dates are day first, so DTEFEITO is 9 July, eight days after DTEFTRET. The case number
// has 20 digits and fills its C20 column exactly.
const std::vector<Row> kReintegracoes = {
    {{"NO_REG", "1"},
     {"CODIGO_FUN", "00002"},
     {"CD_ESOCIAL", "MAT00002"},
     {"TPREINT", "1"},
     {"NRPROCJUD", "00012345620184013800"},
     {"DTEFTRET", "01/07/2018"},
     {"DTEFEITO", "09/07/2018"},
     {"INDPGTOJUI", "N"},
     {"CDES_REG", "0"}},
};

} // namespace

// Writes one table per call, in a fixed order. The rows refer to employees by code, so a code
// changed in the employees' table has to be changed in the lists above as well. An exception from
// any call leaves this function at once: the tables before it have been written and those after it
// have not.
void WriteWorkerEventTables(const std::string& companyFolder) {
  Write(companyFolder, "FUNAFA.dbf", kAfastamentos);
  // The leaves of this table are numbered apart from those of FUNAFA: code 00001 exists in both
  // and means different leaves. Its worker code belongs to the register with CODCAD_AUT, not to
  // the employees'.
  Write(companyFolder, "AUTAFA.dbf", kAfastamentosTSV);
  Write(companyFolder, "ES_PROFS.dbf", kProfissionais);
  Write(companyFolder, "FO_AVISOP.DBF", kAvisos);
  // FORECISA holds one row per dismissal and FOREC_MOV its rubrics. Both use CODFUN_REC as the
  // key, so their lists must be changed together.
  Write(companyFolder, "FORECISA.dbf", kRescisoes);
  Write(companyFolder, "FOREC_MOV.dbf", kMovimentoRescisao);
  // Both calls belong to worker 00011 and share the schedule 00001, so NO_REG is what tells them
  // apart.
  Write(companyFolder, "ES_2260.dbf", kConvocacoes);
  Write(companyFolder, "ES_2298.dbf", kReintegracoes);
}

} // namespace demo
