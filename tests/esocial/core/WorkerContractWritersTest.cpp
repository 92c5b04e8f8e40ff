// The worker, contract and remuneration writers: what each event kind, layout version and
// value selects, and the list limits.

#include "EventProbe.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using testenv::TeSocialTestOwner;

namespace {

// The fixed part of the limit alert, without the number, so that one search finds the alert of any
// list. The limit tests append the maximum to it when they check the full text.
const char* const kLimite = "Número de ocorrências maior que o máximo permitido - Máximo ";

// Counts limit alerts alone. The list tests fill one field per item, so alerts about the other
// fields may be present as well and must not disturb the count.
std::size_t AlertasDeLimite(const TeSocialEvento& e) {
  std::size_t n = 0;
  for (const std::string& a : AlertasDe(e))
    n += a.find(kLimite) != std::string::npos;
  return n;
}

// A worker whose every required field holds something.
void PreencheTrabalhador(TTrabalhador& t) {
  t.CpfTrab = "11144477735";
  t.NisTrab = "12345678901";
  t.NmTrab = "ANA";
  t.Sexo = "F";
  t.RacaCor = 1;
  t.GrauInstr = "07";
  t.Nascimento.dtNascto = platform::EncodeDate(1990, 1, 2);
  t.Nascimento.PaisNascto = "105";
  t.Nascimento.PaisNac = "105";
  // Both addresses are filled, the Brazilian here and the foreign below, so a case can show which
  // one the writer picks.
  t.Endereco.Brasil.TpLograd = "R";
  t.Endereco.Brasil.DscLograd = "RUA A";
  t.Endereco.Brasil.NrLograd = "1";
  t.Endereco.Brasil.Cep = "30110000";
  t.Endereco.Brasil.CodMunic = 3106200;
  t.Endereco.Brasil.UF = tpuf::ufMG;
  t.Endereco.Exterior.PaisResid = "249";
  t.Endereco.Exterior.DscLograd = "MAIN ST";
  t.Endereco.Exterior.NrLograd = "5";
  t.Endereco.Exterior.NmCid = "BOSTON";
}

void PreencheVinculo(TVinculo& v) {
  v.Matricula = "A1";
  v.cadIni = tpSimNao::tpNao;
  TInfoCeletista& clt = v.InfoRegimeTrab.InfoCeletista;
  clt.DtAdm = platform::EncodeDate(2018, 3, 1);
  // The statutory case clears this number again but leaves DtAdm set, and expects no
  // infoCeletista.
  clt.cnpjSindCategProf = "11222333000181";
  v.InfoContrato.CodCateg = 101;
  v.InfoContrato.Remuneracao.VrSalFx = 1500;
}

// One row of the table of cases. escreve fills a structure and calls one writer on the probe
// event. After that, every text in presentes must occur in the output and no text in ausentes may.
// nome becomes part of the test name, so it must be unique and free of spaces.
struct Caso {
  const char* nome;
  TVersaoeSocial versao;
  std::function<void(TEventoSonda&)> escreve;
  std::vector<std::string> presentes;
  std::vector<std::string> ausentes;
};

// GoogleTest finds this function through the namespace of Caso and prints the name when a case
// fails; otherwise it would dump the bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) {
  *os << c.nome;
}

using Trab = TEventoTrabalhador;
using Vinc = TEventoVinculo;
const TVersaoeSocial v01 = TVersaoeSocial::ve02_04_01;
const TVersaoeSocial v02 = TVersaoeSocial::ve02_04_02;

// Returns a function that the table can store and the test can run later. It fills a worker,
// applies the change the case needs and calls GerarTrabalhador with the given group, event kind
// and category.
std::function<void(TEventoSonda&)> Trabalhador(const std::string& grupo, Trab evento,
                                               std::function<void(TTrabalhador&)> ajusta = {},
                                               int categoria = 0) {
  // Capturing by value is required: grupo refers to a temporary at the call in the table, and the
  // function runs long after that temporary is gone.
  return [=](TEventoSonda& e) {
    TTrabalhador t;
    PreencheTrabalhador(t);
    // The default ajusta is an empty std::function, and calling one throws bad_function_call.
    if (ajusta)
      ajusta(t);
    e.GerarTrabalhador(t, grupo, evento, categoria);
  };
}

// The counterpart for bonds. Here ajusta has no default and is called without a test, so a case
// must always pass a real function.
std::function<void(TEventoSonda&)> Vinculo(Vinc evento, std::function<void(TVinculo&)> ajusta) {
  return [=](TEventoSonda& e) {
    TVinculo v;
    PreencheVinculo(v);
    ajusta(v);
    e.GerarVinculo(v, evento);
  };
}

// Absence is tested on data that was filled in wherever possible, so a missing element shows a
// choice of the writer and not just missing input. A text that spans two tags, such as
// "<dadosTrabalhador><nisTrab>", also pins their order.
const Caso kCasos[] = {
    {"RegistrationChange0401HasNoBirthNorCpf",
     v01,
     Trabalhador("dadosTrabalhador", Trab::etAltCadastral),
     {"<dadosTrabalhador><nisTrab>"},
     {"<nascimento>", "<cpfTrab>", "<indPriEmpr>"}},
    {"RegistrationChange0402HasBirthAfterSocialName",
     v02,
     Trabalhador("dadosTrabalhador", Trab::etAltCadastral, [](TTrabalhador& t) { t.nmSoc = "X"; }),
     {"<nmSoc>X</nmSoc><nascimento><dtNascto>1990-01-02</dtNascto>"},
     {"<cpfTrab>"}},
    {"AdmissionStartsWithCpfAndWritesFirstJobAndRetirement",
     v01,
     Trabalhador("trabalhador", Trab::etAdmissao,
                 [](TTrabalhador& t) {
                   // Retirement is written when the answer is yes; the next case leaves it at its
                   // default and expects no group.
                   t.Aposentadoria.TrabAposent = tpSimNao::tpSim;
                   t.IndPriEmpr = tpSimNao::tpNao;
                 }),
     {"<trabalhador><cpfTrab>11144477735</cpfTrab>", "<indPriEmpr>N</indPriEmpr>", "<nascimento>",
      "<aposentadoria><trabAposent>S</trabAposent></aposentadoria>"},
     {}},
    {"NotRetiredWritesNoRetirement",
     v02,
     Trabalhador("trabalhador", Trab::etAdmissao),
     {"<contato></contato>"},
     {"<aposentadoria>", "<infoDeficiencia>", "<trabEstrangeiro>", "<indPriEmpr>"}},
    {"WorkerWithoutBondCategory901HasNoNisNorQuotaNorRetirement",
     v02,
     Trabalhador(
         "trabalhador", Trab::etTSVInicio,
         [](TTrabalhador& t) {
           // An empty NIS leaves no element at all in category 901. The absent text "<nisTrab" has
           // no closing bracket on purpose, so that it matches both a filled and an empty element.
           t.NisTrab.clear();
           // A disability makes the group appear, and its closing tag right after reabReadap shows
           // that no infoCota follows.
           t.InfoDeficiencia.DefVisual = tpSimNao::tpSim;
           t.Aposentadoria.TrabAposent = tpSimNao::tpSim;
         },
         901),
     {"<reabReadap>N</reabReadap></infoDeficiencia>"},
     {"<nisTrab", "<infoCota>", "<aposentadoria>", "<indPriEmpr>"}},
    {"MaritalStatusOutsideOneToFiveIsLeftOut",
     v02,
     Trabalhador("trabalhador", Trab::etAdmissao, [](TTrabalhador& t) { t.EstCiv = 6; }),
     {"<racaCor>1</racaCor><grauInstr>"},
     {"<estCiv>"}},
    {"QuotaAloneDeclaresNoDisability",
     v02,
     Trabalhador("trabalhador", Trab::etAdmissao,
                 [](TTrabalhador& t) {
                   t.InfoDeficiencia.infoCota = tpSimNao::tpSim;
                   t.InfoDeficiencia.DefMotora = tpSimNao::tpSim;
                 }),
     {},
     {"<infoDeficiencia>"}},
    {"ForeignAddressReplacesTheBrazilianOne",
     v02,
     Trabalhador("trabalhador", Trab::etAdmissao,
                 [](TTrabalhador& t) {
                   // Selects the foreign address, although the Brazilian one is filled too. The
                   // arrival date gives trabEstrangeiro something to write.
                   t.ExtrangeiroSN = true;
                   t.TrabEstrangeiro.DtChegada = platform::EncodeDate(2015, 6, 1);
                 }),
     {"<endereco><exterior><paisResid>249</paisResid>",
      "<trabEstrangeiro><dtChegada>2015-06-01</dtChegada>"},
     {"<brasil>"}},
    {"NoDocumentNumberLeavesAnEmptyDocumentsGroup",
     v02,
     Trabalhador("trabalhador", Trab::etAdmissao,
                 [](TTrabalhador& t) { t.Documentos.CTPS.SerieCtps = "123"; }),
     {"<documentos></documentos>"},
     {"<CTPS>"}},
    {"ContractChangeBondHoldsOnlyTheSocialSecurityRegime",
     v02,
     Vinculo(Vinc::evAltContratual, [](TVinculo& v) { v.Afastamento.DtIniAfast = 43000; }),
     {"<vinculo><tpRegPrev>1</tpRegPrev></vinculo>"},
     {"<matricula>", "<infoContrato>", "<afastamento>"}},
    {"PreliminaryReceiptFollowsTheSocialSecurityRegime",
     v02,
     Vinculo(Vinc::evAdmissao, [](TVinculo& v) { v.NrRecInfPrelim = "1.2.3"; }),
     {"</tpRegPrev><nrRecInfPrelim>1.2.3</nrRecInfPrelim><cadIni>N</cadIni>"},
     {}},
    {"StatutoryBondWritesOnlyTheStatutoryRegime",
     v02,
     Vinculo(Vinc::evAdmissao,
             [](TVinculo& v) {
               // The bond filler sets up the other regime, so its union number has to be cleared
               // before the statutory one is given a date.
               v.InfoRegimeTrab.InfoCeletista.cnpjSindCategProf.clear();
               v.InfoRegimeTrab.InfoEstatutario.DtNomeacao = platform::EncodeDate(2018, 1, 5);
             }),
     {"<infoRegimeTrab><infoEstatutario><indProvim>1</indProvim>"},
     {"<infoCeletista>"}},
    {"NonOptingFgtsHasNoOptionDate",
     v02,
     Vinculo(Vinc::evAdmissao,
             [](TVinculo& v) {
               v.InfoRegimeTrab.InfoCeletista.FGTS.OpcFGTS = tpOpcFGTS::ofNaoOptante;
               // An option date is present but must be ignored, since the worker has not opted.
               // The dtBase of 13 must be left out as well.
               v.InfoRegimeTrab.InfoCeletista.FGTS.DtOpcFGTS = 43000;
               v.InfoRegimeTrab.InfoCeletista.dtBase = 13;
             }),
     {"<FGTS><opcFGTS>2</opcFGTS></FGTS>"},
     {"<dtOpcFGTS>", "<dtBase>", "<trabTemporario>", "<aprend>"}},
    {"MonthlyPayHasNoVariablePayText",
     v02,
     Vinculo(Vinc::evAdmissao,
             [](TVinculo& v) {
               // The text about variable pay is filled in but must be dropped when pay is by
               // month. The next case keeps the text and changes only the unit to piecework, where
               // it must be written.
               v.InfoContrato.Remuneracao.UndSalFixo = tpUndSalFixo::sfPorMes;
               v.InfoContrato.Remuneracao.DscSalVar = "comissao";
             }),
     {"<undSalFixo>5</undSalFixo></remuneracao>"},
     {"<dscSalVar>"}},
    {"PieceworkPayWritesTheVariablePayText",
     v02,
     Vinculo(Vinc::evAdmissao,
             [](TVinculo& v) {
               v.InfoContrato.Remuneracao.UndSalFixo = tpUndSalFixo::sfPorTarefa;
               v.InfoContrato.Remuneracao.DscSalVar = "comissao";
             }),
     {"<dscSalVar>comissao</dscSalVar>"},
     {}},
    {"FixedTermAdmissionWritesEndAndTrialClause",
     v02,
     Vinculo(Vinc::evAdmissao,
             [](TVinculo& v) {
               v.InfoContrato.Duracao.TpContr = tpTpContr::PrazoDeterminado;
               // The same date is given to an open-ended contract two cases further on, where the
               // duration group must close right after tpContr.
               v.InfoContrato.Duracao.dtTerm = platform::EncodeDate(2018, 6, 1);
               v.InfoContrato.Duracao.clauAssec = tpSimNao::tpSim;
             }),
     {"<dtTerm>2018-06-01</dtTerm><clauAssec>S</clauAssec>"},
     {}},
    {"OpenEndedContractHasNoEndNorTrialClause",
     v02,
     Vinculo(Vinc::evAdmissao,
             [](TVinculo& v) { v.InfoContrato.Duracao.dtTerm = platform::EncodeDate(2018, 6, 1); }),
     {"<duracao><tpContr>1</tpContr></duracao>"},
     {}},
    {"HoursOnlyUnderTheWorkingHoursRegime",
     v02,
     Vinculo(Vinc::evAdmissao,
             [](TVinculo& v) {
               // Any element of the hours group would begin with horContratual, so its absence
               // shows that this regime writes none of it.
               v.InfoRegimeTrab.InfoCeletista.TpRegJor =
                   tpTpRegJor::rjTeletrabalhoPrevistoIncisoIIIArt62CLT;
             }),
     {},
     {"<horContratual>"}},
    {"WeeklyHoursKeepTheirFraction",
     v02,
     Vinculo(Vinc::evAdmissao, [](TVinculo& v) { v.InfoContrato.HorContratual.QtdHrsSem = 44.5; }),
     {"<horContratual><qtdHrsSem>44.50</qtdHrsSem>"},
     {}},
    {"DomesticPlaceWithoutStreetTypeLeavesThePlaceGroupEmpty",
     v02,
     Vinculo(Vinc::evAdmissao,
             [](TVinculo& v) { v.InfoContrato.LocalTrabalho.LocalTrabDom.DscLograd = "RUA"; }),
     {"<localTrabalho></localTrabalho>"},
     {"<localTrabDom>", "<sucessaoVinc>", "<transfDom>", "<afastamento>", "<desligamento>"}},
    {"IntermittentPlaceWritesItsComplementAsComplem",
     v02,
     [](TEventoSonda& e) {
       // The same address type is used elsewhere, but here the complement has to go out under the
       // shorter tag complem.
       TBrasil b;
       b.TpLograd = "R";
       b.Complemento = "SALA 2";
       e.GerarLocalTrabInterm(b);
     },
     {"<localTrabInterm><tpLograd>R</tpLograd>", "<complem>SALA 2</complem>"},
     {"<complemento>"}},
    {"ZeroQuantitiesOfAPayItemAreLeftOut",
     v02,
     [](TEventoSonda& e) {
       TRubricaCollection r;
       // Only the amount is set. Quantity, factor and unit value stay zero and give no element,
       // while the empty table id does give an empty one, right before the amount.
       r.Add().vrRubr = 10;
       e.GerarRubricas(r, "itensRemun");
     },
     {"<ideTabRubr/><vrRubr>10.00</vrRubr></itensRemun>"},
     {"<qtdRubr>", "<fatorRubr>", "<vrUnit>"}},
    {"FixedTermWithoutTrialClauseWritesNoClause",
     v02,
     Vinculo(Vinc::evAdmissao,
             [](TVinculo& v) {
               // The date is given but the trial clause is not, so the duration group must close
               // right after dtTerm. The earlier fixed-term case sets the clause and expects it
               // there.
               v.InfoContrato.Duracao.TpContr = tpTpContr::PrazoDeterminado;
               v.InfoContrato.Duracao.dtTerm = platform::EncodeDate(2018, 6, 1);
             }),
     {"<dtTerm>2018-06-01</dtTerm></duracao>"},
     {"<clauAssec>"}},
    {"DependantDeclaresNoBenefitNobodyGave",
     v02,
     [](TEventoSonda& e) {
       TDependenteCollection d;
       // Only the name is set. The three yes-or-no answers must default to N, because a default of
       // S would claim benefits for the dependant.
       d.Add().nmDep = "Ana";
       e.GerarDependente(d);
     },
     {"<depIRRF>N</depIRRF><depSF>N</depSF><incTrab>N</incTrab>"},
     {"<depIRRF>S", "<depSF>S", "<incTrab>S"}},
    {"EmptyBrazilianAddressWritesNoAddress",
     v02,
     [](TEventoSonda& e) { e.GerarEndereco(TEndereco{}, false); },
     {},
     {"<endereco>", "<brasil>", "<uf>"}},
    {"UnreadSuspensionCodeIsLeftOutAndTaxKindOnlyOnRequest",
     v02,
     [](TEventoSonda& e) {
       TProcJudTrabCollection p;
       // The suspension code is left unset and must give no element. The false in the call below
       // is what keeps tpTrib out.
       p.Add().nrProcJud = "123";
       e.GerarProcJudTrab(p, false);
     },
     {"<procJudTrab><nrProcJud>123</nrProcJud></procJudTrab>"},
     {"<tpTrib>", "<codSusp>"}},
    {"NoSimplifiedIndicatorWritesNoGroup",
     v02,
     [](TEventoSonda& e) {
       TideEstabLotCollection l;
       l.Add().infoSimples().indSimples = tpIndSimples::idsNenhum;
       // The second item gets both groups, with infoSimples set first. The expected text has
       // infoAgNocivo in front, so the writer fixes the order and not the caller.
       TideEstabLotItem& segundo = l.Add();
       segundo.infoSimples().indSimples = tpIndSimples::idsConcomitante;
       segundo.infoAgNocivo().grauExp = tpGrauExp::ge2;
       e.GerarIdeEstabLot(l);
     },
     {"<infoAgNocivo><grauExp>2</grauExp></infoAgNocivo><infoSimples><indSimples>3</indSimples>"},
     {"<infoSaudeColet>"}},
    {"QuarantineOnlyWithAnEndDate",
     v02,
     [](TEventoSonda& e) { e.GerarQuarentena(TQuarentena{}); },
     {},
     {"<quarentena>"}},
};

// Holds no state of its own: the test body builds its owner and event, so no case can affect
// another.
class GrupoOuNadaTest : public ::testing::TestWithParam<Caso> {};

} // namespace

// Runs one row: the row's layout version goes into the owner, escreve writes into the probe event,
// and the resulting text is searched.
TEST_P(GrupoOuNadaTest, WritesWhatTheCaseSelects) {
  const Caso& c = GetParam();
  TeSocialTestOwner owner;
  // Has to be set before escreve runs, since the layout version decides which elements are
  // written.
  owner.versao = c.versao;
  TEventoSonda e(owner);
  c.escreve(e);
  const std::string& xml = SaidaXml(e);
  // The texts are looked up independently, so the order of the list proves nothing; an order is
  // checked only inside a single text.
  for (const std::string& p : c.presentes)
    EXPECT_NE(xml.find(p), std::string::npos) << p << "\n" << xml;
  for (const std::string& a : c.ausentes)
    EXPECT_EQ(xml.find(a), std::string::npos) << a << "\n" << xml;
}

// The last argument names each test after its row. GoogleTest accepts only letters, digits and
// underscores there, and the names must not repeat.
INSTANTIATE_TEST_SUITE_P(Casos, GrupoOuNadaTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(GerarTrabalhador, MissingNisOfAnOrdinaryCategoryIsAnEmptyElementWithAnAlert) {
  TeSocialTestOwner owner;
  TEventoSonda e(owner);
  TTrabalhador t;
  PreencheTrabalhador(t);
  t.NisTrab.clear();
  // Category 101 still needs the number, so an empty element and an alert are expected. Under 901
  // the same gap gives no element.
  e.GerarTrabalhador(t, "trabalhador", TEventoTrabalhador::etTSVInicio, 101);
  EXPECT_NE(SaidaXml(e).find("<nisTrab/>"), std::string::npos) << SaidaXml(e);
  // Stops the test when the count is wrong, because the next line reads the first alert.
  ASSERT_EQ(AlertasDe(e).size(), 1u);
  EXPECT_NE(AlertasDe(e)[0].find("nisTrab"), std::string::npos) << AlertasDe(e)[0];
}

// List limits --------------------------------------------------------------------------------

namespace {

// One row per limited list. tag serves twice, as the element that is counted and as the name in
// the alert, and escreve must write a list of exactly the requested size in a single call.
struct Lista {
  const char* nome;
  std::size_t maximo;
  std::string tag; // of the groups and of the alert
  std::string descricao;
  std::function<void(TEventoSonda&, std::size_t)> escreve;
};

void PrintTo(const Lista& l, std::ostream* os) {
  *os << l.nome;
}

// The limits range from 2 to 9999. Items get a single field, which is enough to write them; alerts
// about the other fields are ignored by the count.
const Lista kListas[] = {
    {"dependente", 99, "dependente", "Lista de Dependentes",
     [](TEventoSonda& e, std::size_t n) {
       TDependenteCollection l;
       for (std::size_t i = 0; i < n; ++i)
         l.Add().nmDep = "D";
       e.GerarDependente(l);
     }},
    {"horario", 99, "horario", "Lista de Diárias do Horário Contatual",
     [](TEventoSonda& e, std::size_t n) {
       THorarioCollection l;
       for (std::size_t i = 0; i < n; ++i)
         l.Add().CodHorContrat = "H1";
       e.GerarHorario(l);
     }},
    {"filiacaoSindical", 2, "filiacaoSindical", "Lista de Filiação Sindical",
     [](TEventoSonda& e, std::size_t n) {
       // This type is itself the list, so items are added to it directly and not to a member.
       TFiliacaoSindical l;
       for (std::size_t i = 0; i < n; ++i)
         l.Add().CnpjSindTrab = "11222333000181";
       e.GerarFiliacaoSindical(l);
     }},
    {"ideTrabSubstituido", 9, "ideTrabSubstituido", "Lista de Trabalhadores Substituido",
     [](TEventoSonda& e, std::size_t n) {
       TIdeTrabSubstituidoCollection l;
       for (std::size_t i = 0; i < n; ++i)
         l.Add().CpfTrabSubst = "11144477735";
       e.GerarIdeTrabSubstituido(l);
     }},
    {"ideEstabLot", 24, "ideEstabLot", "Lista de Identificação de Estabecimentos/Lotação",
     [](TEventoSonda& e, std::size_t n) {
       TideEstabLotCollection l;
       for (std::size_t i = 0; i < n; ++i)
         l.Add().codLotacao = "L1";
       e.GerarIdeEstabLot(l);
     }},
    {"itensRemun", 200, "itensRemun", "Lista de itensRemun",
     [](TEventoSonda& e, std::size_t n) {
       TRubricaCollection l;
       for (std::size_t i = 0; i < n; ++i)
         l.Add().vrRubr = 1;
       // The element name is an argument here, and the expected description, "Lista de
       // itensRemun", contains the same name. penAlim works in the same way.
       e.GerarRubricas(l, "itensRemun");
     }},
    {"penAlim", 99, "penAlim", "Lista de penAlim",
     [](TEventoSonda& e, std::size_t n) {
       TPensaoAlimCollection l;
       for (std::size_t i = 0; i < n; ++i)
         l.Add().vlrPensao = 1;
       e.GerarPensaoAlim(l, "penAlim");
     }},
    {"procJudTrab", 99, "procJudTrab", "Lista de Processos Judiciais",
     [](TEventoSonda& e, std::size_t n) {
       TProcJudTrabCollection l;
       for (std::size_t i = 0; i < n; ++i)
         l.Add().nrProcJud = "1";
       // Called without the second argument, unlike the case above that passes false; the choice
       // has no bearing on the limit.
       e.GerarProcJudTrab(l);
     }},
    {"detOper", 99, "detOper", "Lista de Detalhamento de valores",
     [](TEventoSonda& e, std::size_t n) {
       TInfoSaudeColet s;
       for (std::size_t i = 0; i < n; ++i)
         s.detOper.Add().regANS = "1";
       e.GerarInfoSaudeColet(s);
     }},
    {"detPlano", 99, "detPlano", "Lista de Informações do Dependentes",
     [](TEventoSonda& e, std::size_t n) {
       TInfoSaudeColet s;
       // All the plans go into a single operator, so the limit on detPlano is passed while detOper
       // stays at one item, far below its own limit. No second limit alert can then spoil the
       // count.
       TDetOperCollectionItem& op = s.detOper.Add();
       for (std::size_t i = 0; i < n; ++i)
         op.detPlano.Add().nmDep = "D";
       e.GerarInfoSaudeColet(s);
     }},
    {"nfs", 9999, "nfs", "Lista de Notas Fiscais",
     [](TEventoSonda& e, std::size_t n) {
       // The largest list: the second pass writes 10000 items.
       TNfsColecao l;
       for (std::size_t i = 0; i < n; ++i)
         l.Add().nrDocto = "1";
       e.GerarNfs(l);
     }},
    {"remunOutrEmpr", 10, "remunOutrEmpr", "Lista de Informações de Remuneração",
     [](TEventoSonda& e, std::size_t n) {
       TInfoMV mv;
       // The amounts must not be zero, because zero amounts are skipped and the number of elements
       // would no longer equal n.
       for (std::size_t i = 0; i < n; ++i)
         mv.remunOutrEmpr.Add().vlrRemunOE = 100;
       e.GerarInfoMV(mv);
     }},
};

class LimiteDeListaTest : public ::testing::TestWithParam<Lista> {};

} // namespace

// For dependente this means 99 items with no limit alert, then 100 items with one alert and all
// 100 elements still written.
TEST_P(LimiteDeListaTest, TheLimitPassesAndOneMoreGivesOneAlertWithTheListWhole) {
  const Lista& l = GetParam();
  for (const std::size_t n : {l.maximo, l.maximo + 1}) {
    // Owner and event are new for each size, so elements and alerts of the first pass are not
    // counted in the second.
    TeSocialTestOwner owner;
    TEventoSonda e(owner);
    l.escreve(e, n);
    EXPECT_EQ(Ocorrencias(SaidaXml(e), "<" + l.tag + ">"), n);
    // An assertion rather than an expectation, because the block below calls back() on the alerts,
    // which is undefined for an empty vector.
    ASSERT_EQ(AlertasDeLimite(e), n > l.maximo ? 1u : 0u) << n;
    if (n > l.maximo) {
      // The limit alert has to be the last one: the items are written first, with whatever alerts
      // they raise, and the list is reported after them.
      const std::string alerta = AlertasDe(e).back();
      EXPECT_NE(alerta.find(std::string(kLimite) + std::to_string(l.maximo)), std::string::npos)
          << alerta;
      // The alert names the list by tag and description, such as "/dependente(Lista de
      // Dependentes)".
      EXPECT_NE(alerta.find("/" + l.tag + "(" + l.descricao + ")"), std::string::npos) << alerta;
    }
  }
}

// As with the cases above, the row names become test names and have to be unique.
INSTANTIATE_TEST_SUITE_P(Listas, LimiteDeListaTest, ::testing::ValuesIn(kListas),
                         [](const auto& info) { return std::string(info.param.nome); });

// The limit is checked against the size of the list, not against the number of elements written.
TEST(GerarRemunOutrEmpr, ZeroAmountsAreSkippedButCountTowardsTheLimit) {
  TeSocialTestOwner owner;
  TEventoSonda e(owner);
  TInfoMV mv;
  // Eleven items, one above the limit of 10: those at 0 to 4 have no amount, and those at 5 to 10
  // have 100.
  for (int i = 0; i < 11; ++i)
    mv.remunOutrEmpr.Add().vlrRemunOE = i < 5 ? 0 : 100;
  e.GerarInfoMV(mv);
  // The five zero amounts are skipped and six elements remain, well within the limit, yet the
  // alert is still due because the list holds eleven items.
  EXPECT_EQ(Ocorrencias(SaidaXml(e), "<remunOutrEmpr>"), 6u);
  EXPECT_EQ(AlertasDeLimite(e), 1u);
}
