// The one list of the demo's tables and columns, written as short column texts whose types follow
// from the names.

#include "DemoSchema.h"

#include <regex>
#include <sstream>
#include <stdexcept>

namespace demo {

using platform::DbfFieldSpec;
using platform::DbfType;
using platform::TCodePage;

namespace {

// A column is "NAME" or "NAME:TYPE": C40, N8, N14.2, D, L, M. A bare name takes its type
// from its name: dates (DT..., DATA...), money (VR..., VL..., VALOR...), factors and rates;
// anything else is text of 20.
DbfFieldSpec Column(const std::string& token) {
  // The first colon parts the name from an explicit type. With no colon, find gives npos and
  // substr(0, npos) keeps the whole token, so DT_INIES is its own name, while NF_RATDPR:N14.2
  // gives NF_RATDPR and N14.2.
  auto colon = token.find(':');
  DbfFieldSpec f;
  f.name = token.substr(0, colon);
  // The npos test is needed because npos + 1 wraps to 0, and substr(0) would then hand back the
  // column's name as its type. A token that ends in its colon has an empty type too, and is
  // treated as a bare name.
  std::string type = colon == std::string::npos ? "" : token.substr(colon + 1);
  if (type.empty()) {
    // Both patterns are case-sensitive, which is why DtNascto carries an explicit D. The
    // alternatives without an anchor match inside a name: TE_DT_CHE and RIC_DTEXP are dates
    // through _DT. MES_DTBASE would be one as well, were it not for its own N2. The patterns are
    // static so that they are compiled once and not for every column.
    static const std::regex date("^(DT|DATA)|_DT|DTEXP$|DTVAL$|DTEX$|DTPHAB$");
    // _VR catches amounts behind a table prefix, such as NF_VRBRUTO and PRO_VRBRUT. NF_RATDPR and
    // CAM43_2 match nothing here, so their N14.2 has to be written in the table's line.
    static const std::regex money("^(VR|VL|VALOR|SAL_CONT)|_VR");
    // The first test that matches decides, with dates before money. DTINI_AFA stops here as D,
    // VR_TOTAL becomes N14.2, FATOR_EVE N10.4 and PERCALIM N6.2. A new bare name that fits none of
    // the tests turns into C20 without any error, so a number with an unusual name needs its type
    // spelled out.
    if (std::regex_search(f.name, date))
      type = "D";
    else if (std::regex_search(f.name, money))
      type = "N14.2";
    else if (f.name.rfind("FATOR", 0) == 0)
      type = "N10.4";
    else if (f.name.rfind("PERC", 0) == 0 || f.name.rfind("ALIQ", 0) == 0)
      type = "N6.2";
    else
      type = "C20";
  }
  // The type's letter is cast straight to DbfType, so the enumerators must have the character
  // values of the letters used in the column texts. The type cannot be empty at this point, since
  // the branch above fills an empty one.
  f.type = static_cast<DbfType>(type[0]);
  // D, L and M are written without a width. For them the field keeps the length and decimals that
  // a new DbfFieldSpec starts with.
  if (type.size() > 1) {
    auto dot = type.find('.');
    // For N14.2 the dot is at index 3, so substr(1, 3) is "14." and stoi stops at the dot, giving
    // 14; the decimals come from what follows the dot, giving 2. For C40 there is no dot and the
    // rest of the text is read. The width has to fit in 8 bits, so 255 is the largest that
    // survives the cast, and text that doesn't start with a number makes stoi throw.
    f.length = static_cast<uint8_t>(std::stoi(type.substr(1, dot)));
    if (dot != std::string::npos)
      f.decimals = static_cast<uint8_t>(std::stoi(type.substr(dot + 1)));
  }
  return f;
}

// Turns one text of columns into a table definition. The compiler joins adjacent literals, so each
// piece except the last must end in a space. Without it, "TPRUBR:C1" followed by "codIncCP:C2"
// would be the single token TPRUBR:C1codIncCP:C2; stoi would read a width of 1 and ignore the
// rest, and the column codIncCP would vanish without an error. The code page is cp850 unless the
// caller gives another, as CONTROLE.QB does.
TableDef Def(Folder folder, const char* file, const char* columns,
             TCodePage page = TCodePage::cp850) {
  // The values are matched to TableDef's members by position, so reordering the members of the
  // struct means changing this line too.
  TableDef t{folder, file, page, {}};
  // The stream extraction skips any run of spaces, so the layout of the text has no meaning, but
  // its order does: the fields are appended as they are read. Nothing here looks for a column
  // named twice.
  std::istringstream in(columns);
  for (std::string token; in >> token;)
    t.fields.push_back(Column(token));
  // The definition is returned by value and owns copies of the names, so it doesn't depend on the
  // literals it was parsed from.
  return t;
}

// Every table the program reads or writes, with every column it uses. A builder that needs
// another column adds it to its table's line.
std::vector<TableDef> MakeTables() {
  // The folder is only a marker in each entry; no path is built here. Moving a table between the
  // shared and the company folder is therefore a change of this one letter in its line.
  const Folder R = Folder::Root, S = Folder::Shared, C = Folder::Company;
  // File names are kept with their exact case because Table() compares whole strings.
  // FO_AVISOP.DBF and FUNAFA.dbf differ in the case of the extension, and asking for FUNAFA.DBF
  // would find nothing. The order of the entries is the order Tables() hands out.
  return {
      // The installation's control table; read as ANSI text, not OEM.
      Def(R, "CONTROLE.QB", "CAMPO1:C60", TCodePage::cp1252),

      // Shared tables (the company's flags point these groups at FIRMA0).
      Def(S, "EVENTOS.dbf",
          "CODIGO_EVE:C3 DESC_EVE:C40 CD_ESOCIAL:C30 NATRUBR:N4 TIPO_EVE:C1 TPRUBR:C1 "
          "codIncCP:C2 codIncIRRF:C2 codIncFGTS:C2 codIncSIND:C2 STATUS_EVE:C1 SEFIP:C1 "
          "FATOR_EVE INI_VALID:C7 FIM_VALID:C7 OBS:C60 CDES_REG:N8"),
      Def(S, "FOPLANO.dbf", "COD_PLA:N4 DESC_PLA:C40 CNPJ_PLA:C14 REG_ANS:C6 CODIGO_EVE:C3"),
      Def(S, "FOENTIDA.DBF", "CODIGO_ENT:N4 DESC_ENT:C40 CGC_ENT:C18 TPCONTRIB:C1"),
      Def(S, "SINDICAT.dbf", "CODIGO_SID:N4 NOME_SID:C40 CODENTIDA:N4 MES_DTBASE:N2 CGC_SID:C18"),

      // The company.
      Def(C, "DADOS.dbf",
          "EMPRESA:C60 CGC:C14 CNAE:C7 RESP_BU:C40 CPF_BU:C11 FONE_BU:C15 EMAIL_BU:C60 "
          "EDINI_TAB:C7 DT_INIES MES_FO:C7 ESOCIAL:C1 NRREGETT:C20 ARQ_ENT:C1 ARQ_EVE:C1 "
          "ARQ_FUN:C1 ARQ_HOR:C1 ARQ_SID:C1 INDSITPJ:C1 INDSITPF:C1 SINDICAL:C1"),
      Def(C, "ES_1000.dbf",
          "NO_REG:N6 TPINSC:C1 NRINSC:C14 NMRAZAO:C60 CLASSTRIB:C2 NATJURID:C4 INDCOOP:C1 "
          "INDCONSTR:C1 INDDESFOL:C1 INDOPREGP:C1 INDENTED:C1 INDETT:C1 NRREGETT:C20 "
          "INDSITPJ:C1 INDSITPF:C1 INIVALID:C7 FIMVALID:C7 TP_TRAB:C1 F_NRPROC:C20 "
          "R_NRPROC:C20 CDES_REG:N8"),
      Def(C, "ES_1005.dbf",
          "NO_REG:N6 TPINSC:C1 NRINSC:C14 NMRAZAO:C60 CNAEPREP:C7 ALIQRAT:N1 FAP:N6.4 "
          "F_CODSUSP:C14 "
          "F_NRPROC:C20 R_CODSUSP:C14 R_NRPROC:C20 REGPT:C1 APR_CONT:C1 APR_NRPROC:C20 "
          "CONTENTED:C1 PCD_CONT:C1 PCD_NRPROC:C20 INDSUBSPOB:C1 NRINS_ED:C14 CLASSTRIB:C2 "
          "NATJURID:C4 COD_S1005:C30 INIVALID:C7 FIMVALID:C7 CDES_REG:N8"),
      Def(C, "ES_1020.dbf",
          "NO_REG:N6 COD_S1020:C30 TP_LOTA:C2 TPINSC:C1 NRINSC:C14 O_TPINS:C1 O_NRINS:C14 "
          "FPAS:C3 CDTERC:C4 CDTERC_SUS:C4 CD_ESOCIAL:C30 INIVALID:C7 FIMVALID:C7 CDES_REG:N8"),
      Def(C, "FUNCAO.dbf",
          "COD_FUNC:C5 DESC_FUNC:C40 CBO_FUNC:C6 CD_ESOCIAL:C30 INI_VALID:C7 FIM_VALID:C7 "
          "CDES_REG:N8"),
      Def(C, "SECAO.dbf",
          "CODIGO_SEC:C5 NOME_SEC:C40 SEFIP:C1 CD_ESOCIAL:C30 S_1020:C30 CDES_REG:N8"),
      Def(C, "FOHORAR.dbf", "CODIGO_HOR:C5 DESC_HOR:C40 NO_HOR_SEM:N3"),
      Def(C, "FOTABESC.dbf",
          "COD_ESC:C5 DSC_JOR:C60 ENT_01:C5 SAI_01:C5 ENT_02:C5 SAI_02:C5 DURJORNADA:N4 "
          "PERHORFLEX:C1 TPINTERV:C1 durInterv:N3 iniInterv:C5 termInterv:C5 INI_VALID:C7 "
          "FIM_VALID:C7 CD_ESOCIAL:C30 CDES_REG:N8"),
      Def(C, "FOHORESC.dbf", "COD_HOR:C5 COD_ESC:C5 DIA_ESC:N1"),
      Def(C, "ES_PROCJ.dbf",
          "COD_REG:N8 TPPROC:C1 NRPROC:C21 INDAUTORI:C1 INDMATPRO:N2 DTDECISAO "
          "INDDEPOS:C1 CODSUSP:C14 INDSUSP:C2 UFVARA:C2 CODMUNIC:C7 IDVARA:C4 INI_VALID:C7 "
          "FIM_VALID:C7 CDES_REG:N8"),
      Def(C, "FUNCIONA.dbf",
          "CODIGO_FUN:C5 NOME_FUN:C60 CPF_FUN:C11 NO_PIS_FUN:C11 CD_ESOCIAL:C30 "
          "SITUAC_FUN:C1 CODCATEG:C3 TP_REG_TRA:C1 TP_REG_PRE:C1 TP_ADM_ES:C1 IND_ADMIS:C1 "
          "NATATIVIDA:C1 SEXO_FUN:C1 RACA_FUN:C1 ESTCIV_FUN:C1 GRAU_I_FUN:C1 ES_1OEMP:C1 "
          "nmSoc:C70 DT_NAS_FUN "
          "COD_M_NAS:C7 UF_NAS:C2 PAIS_NASC:C3 PAIS_NAC:C3 MAE_FUN:C60 PAI_FUN:C60 "
          "CART_FUN:C11 SERIE_FUN:C5 UF_CART_FU:C2 CART_I_FUN:C11 RIC_NO:C14 RIC_EMIS:C20 "
          "RIC_DTEXP RNE_NO:C14 RNE_EMIS:C20 RNE_DTEX OC_NO:C14 OC_EMIS:C20 OC_DTEXP "
          "OC_DTVAL CNH_NO:C12 CNH_UFEMIS:C2 CNH_DTEXP CNH_DTVAL CNH_DTPHAB CNH_CATEG:C2 "
          "CI_EXP:C20 CI_DTEXP TP_LOGRAD:C4 END_FUN:C60 NRO_FUN:C10 COMPL_FUN:C30 "
          "BAIRRO_FUN:C40 CEP_FUN:C8 COD_MUN:C7 ESTADO_FUN:C2 REX_PAIS:C3 REX_L_DES:C60 "
          "REX_L_NO:C10 REX_COMPL:C30 REX_BAIRRO:C40 REX_CIDADE:C40 REX_CEP:C12 TE_DT_CHE "
          "E_CLASTRA:C2 TE_CASADO:C1 TE_FILHOS:C1 DEF_MOT:C1 DEF_VIS:C1 DEF_AUD:C1 DEF_MENT:C1 "
          "DEF_INTE:C1 "
          "DEF_REAB:C1 DEF_COTA:C1 DEF_OBS:C60 TRAAPOS:C1 FONE_FUN:C15 FONE2_FUN:C15 "
          "EMAIL_FUN:C60 EMAIL2_FUN:C60 DT_ADM_FUN DT_OPC_FUN DT_DEM_FUN FUNCAO_FUN:C5 "
          "SECAO_FUN:C5 SINDIC_FUN:C4 SINDICAL:C1 HORARIO:C5 NO_HOR_FUN:N3 NO_HOR_SEM:N3 "
          "TPREGJOR:C1 TPJORNADA:C1 SAL_CONT TP_SAL_FUN:C1 DSCSALVAR:C60 CONT_TP:C1 CONT_DTTER "
          "CLAUASSEC:C1 MENNR_PROC:C20 NO_PRO_JUD:C20 "
          "T_HIPLEG:C1 T_JUSTCONT:C60 T_TPCONT:C1 T_CPFTSUBS:C11 EANT_CNPJ:C14 DT_TRANSF "
          "EANT_MAT:C30 EANT_OBS:C60 SITAFA_ES:C2 DTINI_AFA COD_PLANO:N4 OCOR_FUN:C2 "
          "OBS_FUN:C60 INDSIMPLES:C1 REG_PRELIM:C40 CDES_REG:N8"),
      Def(C, "FODEPEND.dbf",
          "CODIGO_FUN:C5 NOME_DEP:C60 DTNASC_DEP TP_E_DEP:C2 DEP_CPF:C11 DEP_SF:C1 "
          "DEP_IRRF:C1 DEP_INCT:C1 SEXO_DEP:C1"),
      Def(C, "FUNAFA.dbf",
          "CODIGO_AFA:C5 CODFUN_AFA:C5 CODAFA_AFA:C2 DTINI_AFA DTFIM_AFA DIAS_AFA:N4 "
          "CODMOTAFA:C2 CD_ESOCIAL:C2 TPACIDTRA:C1 INFOMTV:C1 CNPJCESS:C14 CODCID01:C4 "
          "CODCID02:C4 CODCID03:C4 CODCID04:C4 CODCID05:C4 CODCID06:C4 CODCID07:C4 CODCID08:C4 "
          "CODCID09:C4 COD_PROFS:C5 OBS_AFA:C60 CDES_REG:N8"),
      Def(C, "FO_AVISOP.DBF",
          "NO_REG:N6 CODIGO_FUN:C5 DTAVPRV DTPREVDES TPAVPREV:C1 OBS:C60 DTCANCAV "
          "MTVCANC:C1 OBS_CANC:C60 CD_ESOCIAL:C30 CDES_REG:N8"),
      Def(C, "FORECISA.dbf",
          "CODFUN_REC:C5 DT_DEM DT_FIMQU MTVDESL:C2 AVISOTRAB:C1 INDCUMAV:C1 PENSALIM:C1 "
          "PERCALIM VRALIM NRCERTO:C40 NRPROCT:C20 CNPJSUC:C14 INDSIMP:C1 OBS_RES:M CONS_ID:C1 "
          "CONS_INS:C14 CONS_NRC:C20 EVE42:C3 CAM43_2:N14.2 EVE43:C3 CAM46_2:N14.2 EVE44:C3 "
          "CA44_2:N14.2 EVE45:C3 CA45_2:N14.2 EVE51:C3 CAM47_2:N14.2 EVE53:C3 CA53_2:N14.2 "
          "CAM26_2:N14.2 CAM28_2:N14.2 CAM29_2:N14.2 CAM31_2:N14.2 CAM32_2:N14.2 CAM33_2:N14.2 "
          "CAM34_2:N14.2 CAM35_2:N14.2 CAM36_2:N14.2 CAM37_2:N14.2 CAM38_2:N14.2 CAM39_2:N14.2 "
          "CAM40_2:N14.2 CAM41_2:N14.2 CAM42_2:N14.2 CAM45_2:N14.2 CA52_2:N14.2 CD_ESOCIAL:C30 "
          "CDES_REG:N8"),
      Def(C, "FOREC_MOV.dbf", "CODFUN_REC:C5 CODEVE_REC:C3 QTDEVE_REC:N10.2 VR_EVE_REC"),
      Def(C, "FOCADAUT.dbf",
          "CODCAD_AUT:C5 NOME_AUT:C60 CPF_AUT:C11 INSC_AUT:C11 CODCATEG:C3 CBO_AUT:C6 "
          "DATA_NAS SEXO:C1 RACACOR:C1 ESTCIV:C1 GRAUINSTR:C2 NAS_CODMU:C7 NAS_UF:C2 "
          "NAS_PAIS:C3 NAS_P_NAC:C3 MAE_AUT:C60 PAI_AUT:C60 END_TP:C4 END_AUT:C60 NRO_AUT:C10 "
          "COMPL_AUT:C30 BAIRRO_AUT:C40 CEP_AUT:C8 END_CODM:C7 ESTADO_AUT:C2 FONE_AUT:C15 "
          "DEF_FIS:C1 DEF_VIS:C1 DEF_AUD:C1 DEF_MENT:C1 DEF_INTE:C1 DEF_REAB:C1 TRABAPOS:C1 "
          "DATA_ADM CODFUN_AUT:C5 TP_SAL_AUT:C1 VR_SAL_AUT DSCSALVAR:C60 SECAO_AUT:C5 "
          "NATATIVIDA:C1 CDES_REG:N8"),
      Def(C, "FOAUTONO.DBF",
          "CODAUT_AUT:C5 CODIGO_AUT:N6 CODCAD_AUT:C5 NOME_AUT:C60 CPF_AUT:C11 SECAO_AUT:C5 "
          "DIAS_TRAB:N3 VRSAL_AUT VR_GPS INDMV:C1 CDES_REG:N8"),
      // CODIGO_AAU and CODCAD_AUT repeat the leave's and the worker's codes for the index tags.
      Def(C, "AUTAFA.dbf",
          "CODIGO_AFA:C5 CODFUN_AFA:C5 CODIGO_AAU:C5 CODCAD_AUT:C5 DTINI_AFA DTFIM_AFA "
          "DIAS_AFA:N4 CODMOTAFA:C2 TPACIDTRA:C1 INFOMTV:C1 CODCID01:C4 CODCID02:C4 CODCID03:C4 "
          "CODCID04:C4 CODCID05:C4 CODCID06:C4 CODCID07:C4 CODCID08:C4 CODCID09:C4 "
          "COD_PROFS:C5 OBS_AFA:C60 CDES_REG:N8"),
      Def(C, "ES_PROFS.dbf", "COD_PROFS:C5 NOME:C60 CPF:C11 OC_IDE:C1 OC_NR:C14 OC_UF:C2"),
      Def(C, "ES_1250.dbf", "NO_REG:N6 PERAPUR:C7 INDAPUR:N1 TPINSC:C1 NRINSC:C14 COD_S1005:C30"),
      Def(C, "ES_1250P.dbf",
          "NO_REG:N6 NO_S1250:N6 ADQ_IND:N1 PRO_TPINS:C1 PRO_NRINS:C14 PRO_VRBRUT "
          "PRO_VRCPD PRO_VRRATD PRO_VRSEND PJD_NR:C20 PJD_CODSUS:C14 PJD_VRCPNR PJD_VRRATR "
          "PJD_VRSENR"),
      Def(C, "ES_1250N.dbf",
          "NO_REG:N6 NO_S1250P:N6 NF_SERIE:C5 NF_NRDOC:C20 NF_DTEMIS NF_VRBRUTO NF_VRCPDPR "
          "NF_RATDPR:N14.2 NF_VRSEND"),
      Def(C, "ES_1260.dbf", "NO_REG:N6 PERAPUR:C7 INDAPUR:N1 TPINSC:C1 NRINSC:C14 COD_S1005:C30"),
      Def(C, "ES_1260A.dbf",
          "NO_REG:N6 NO_S1260:N6 COM_IND:N1 ADQ_TPINS:C1 ADQ_NRINS:C14 ADQ_VRCOM PJD_TP:C1 "
          "PJD_NR:C20 PJD_CODSUS:C14 PJD_VRCPS PJD_VRRATS PJD_VRSENA"),
      Def(C, "ES_1260N.dbf",
          "NO_REG:N6 NO_S1260A:N6 NF_SERIE:C5 NF_NRDOC:C20 NF_DTEMIS NF_VRBRUTO NF_VRCPDPR "
          "NF_RATDPR:N14.2 NF_VRSEND"),
      Def(C, "ES_1270.dbf",
          "NO_REG:N6 PERAPUR:C7 INDAPUR:N1 TPINSC:C1 NRINSC:C14 COD_S1020:C30 VRBCCP_00 "
          "VRBCCP_13 VRBCCP_15 VRBCCP_20 VRBCCP_25 VRBCFGTS VRDESCCP"),
      Def(C, "ES_1280.dbf",
          // The establishment the individual mode locates for the record.
          "NO_REG:N6 PERAPUR:C7 INDAPUR:N1 INDSUBST:C1 PERCREDCON FATORMES FATOR13 COD_S1005:C30"),
      Def(C, "ES_1300.dbf",
          "NO_REG:N6 PERAPUR:C7 INDAPUR:N1 COD_ENT:N4 CGC_ENT:C18 TPCONTRIB:C1 VRCONTRIB"),
      Def(C, "ES_2260.dbf",
          "NO_REG:N6 CODIGO_FUN:C5 CD_ESOCIAL:C30 COD_ESC:C5 DTINICIO DTFIM DTPREVPGTO "
          "DSC_JOR:C60 LOC_IND:C1 LOC_TPLOG:C4 LOC_DSC:C60 LOC_NRLOG:C10 LOC_COMPL:C30 "
          "LOC_BAIRRO:C40 LOC_CEP:C9 LOC_CODMUN:C7 LOC_UF:C2 CDES_REG:N8"),
      Def(C, "ES_2298.dbf",
          "NO_REG:N6 CODIGO_FUN:C5 CD_ESOCIAL:C30 TPREINT:C1 NRPROCJUD:C20 DTEFTRET DTEFEITO "
          "INDPGTOJUI:C1 CDES_REG:N8"),
      Def(C, "ES1200.dbf",
          "NO_REG:N6 PERAPUR:C7 INDAPUR:N1 CPF:C11 TP_TRAB:C1 CODTRAB:C5 NOME_AUT:C60 "
          "IDEDMDEV:C30 CODCATEG:C3 CODLOTACAO:C30 QTDDIASAV:N3 INDSIMPLES:C1 GRAUEXP:N1 "
          "INDMV:C1 CODCAD_AUT:C5 CPF_AUT:C11 INSC_AUT:C11 VRDEDDEP"),
      Def(C, "ES1200RE.dbf",
          "NO_REG:N6 IDEDMDEV:C30 CODIGO_EVE:C3 QTDE:N10.2 FATOR_EVE VR_UNIT VR_TOTAL"),
      Def(C, "ES1200OE.dbf", "NO_REG:N6 TPINSC:C1 NrInsc:C14 CODCATEG:N3 VLRRENUMOE"),
      Def(C, "ES1200SA.dbf",
          "NO_REG:N6 COD_PLANO:N4 VLRPGTIT VLRPGDEP tpDep:C2 CPFDEP:C11 nmDep:C60 DtNascto:D"),
      Def(C, "ES1210.dbf",
          "NO_REG:N6 PERAPUR:C7 INDAPUR:N1 CPF:C11 TP_TRAB:C1 CODTRAB:C5 VRDEDDEP PER_REF:C7 "
          "DT_PGTO:C10 TP_PGTO:C1 INDRESBR:C1 IDEDMDEV:C30 INDPGTOTOT:C1 VR_LIQUI "
          "CDES_REG:N8"),
      Def(C, "ES1210RP.dbf", "NO_REG:N6 CODIGO_EVE:C3 QTDE:N10.2 VR_TOTAL"),
      Def(C, "ES1210PA.dbf",
          "NO_REG:N6 CODIGO_EVE:C3 CPFBENIF:C11 DTNASCBEN nmBenefic:C60 VRPensao:N14.2"),
      Def(C, "ES1210F.dbf", "NO_REG:N6 CATEGOR:N3 DTINIGOZ QTDDIAS:N3 VR_LIQ"),
      Def(C, "ES1210RF.dbf", "NO_REG:N6 CODIGO_EVE:C3 QTDE:N10.2 FATOR_EVE VR_UNIT VR_TOTAL"),
      Def(C, "ES1210IA.dbf", "NO_REG:N6 CODCATEG:C3 TIPO_BASE:C2 VALOR_BASE"),

      // The program's history of events sent, and the totals returned for them.
      Def(C, "ES_HIST.dbf",
          "COD_REG:N8 EVENTO:C10 TIPO:C30 TIPO_REG:N3 REGISTRO:C10 OPCAO:N1 DATA:D HORA:C8 "
          "PROTOCOLO:C35 VERS_LOTE:C20 PERAPUR:C7 NR_RECIBO:C40 COD_RET:C8 DESCRICAO:M "
          "ST_WEB:C1"),
      Def(C, "ES_HINFB.dbf",
          "COD_REG:N8 EVENTO:C4 TIPO_REG:N3 REGISTRO:C10 CATEGOR:C3 TIPO:C2 VALOR:N16.4"),
      Def(C, "ES_HINFC.dbf",
          "COD_REG:N8 EVENTO:C4 TIPO_REG:N3 REGISTRO:C10 TPCR:C6 vrCpSeg:N16.4 "
          "vrDescSeg:N16.4"),
  };
}

} // namespace

// Gives access to the single list. Callers get a reference to it, not a copy, so the definitions
// they hold stay valid until the program ends.
const std::vector<TableDef>& Tables() {
  // A local static is built on the first call, and the language makes that happen once even with
  // several threads. A bad width in any column text therefore throws at the first use of the
  // schema, whichever table was asked for.
  static const std::vector<TableDef> tables = MakeTables();
  return tables;
}

// Finds a definition by a linear scan, which is enough for a list of this size. The reference
// points into the static list of Tables(). If two entries had the same file name, the first would
// be returned and the second could not be reached from here.
const TableDef& Table(const std::string& file) {
  for (const auto& t : Tables())
    if (t.file == file)
      return t;
  // An unknown name throws instead of returning an empty definition, so a misspelt file name stops
  // the writing of that table rather than producing one without columns.
  throw std::invalid_argument("Tabela sem definição: " + file);
}

} // namespace demo
