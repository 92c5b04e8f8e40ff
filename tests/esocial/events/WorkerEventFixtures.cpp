// The preliminary registration, admission (CLT and statutory), registration change and contract
// change events filled as the payroll product fills them.

#include "WorkerEventFixtures.h"

#include "platform/DateTime.h"

using platform::EncodeDate;

// Each filler in this file calls it first, so all their events come from one employer. Contrato
// uses the same CNPJ for the workplace; change the two together if the place of work is to stay an
// establishment of this employer.
void CabecalhoDeTeste(TIdeEvento& ide, TIdeEmpregador& emp) {
  ide.TpAmb = TpTpAmb::taProducaoRestrita;
  ide.ProcEmi = TpProcEmi::peAplicEmpregador;
  ide.VerProc = "Varnelo 1.0";
  emp.TpInsc = tpTpInsc::tiCNPJ;
  emp.NrInsc = "11222333000181";
}

// Sets the flag and the receipt together, since a rectification has to say which receipt it
// replaces. It touches none of the fields that CabecalhoDeTeste sets, so a filler can call both on
// the same IdeEvento.
void RetificacaoDeTeste(TIdeEvento2& ide) {
  ide.indRetif = tpIndRetificacao::ireRetificacao;
  ide.NrRecibo = "1.2.0000000000000000001";
}

// CodMunic and UF describe the same place: the municipality code starts with 31, the IBGE prefix
// of Minas Gerais, so a change of one calls for a change of the other.
void EnderecoBrasilDeTeste(TBrasil& b) {
  b.TpLograd = "R";
  b.DscLograd = "RUA DOS GUAJAJARAS";
  b.NrLograd = "100";
  b.Complemento = "APTO 201";
  b.Bairro = "CENTRO";
  b.Cep = "30180100";
  b.CodMunic = 3106200;
  b.UF = tpuf::ufMG;
}

namespace {

// Leaves the CPF to the caller, because its place varies: the admissions put it in
// Trabalhador.CpfTrab, the registration change in IdeTrabalhador.cpfTrab. GrauInstr is text, which
// keeps the leading zero of 07.
void DadosPessoais(TTrabalhador& t) {
  t.NisTrab = "12345678901";
  t.NmTrab = "ANA MARIA DE SOUZA";
  t.Sexo = "F";
  t.RacaCor = 1;
  t.EstCiv = 2;
  t.GrauInstr = "07";
  t.nmSoc = "ANA SOUZA";
  TNascimento& n = t.Nascimento;
  n.dtNascto = EncodeDate(1990, 1, 2);
  n.codMunic = 3106200;
  n.UF = "MG";
  n.PaisNascto = "105";
  n.PaisNac = "105";
  n.NmMae = "MARIA DE SOUZA";
  n.NmPai = "JOSE DE SOUZA";
  TContatoTrabalhador& c = t.Contato;
  c.FonePrinc = "3133334444";
  c.FoneAlternat = "31999998888";
  c.EmailPrinc = "ana@exemplo.com.br";
  c.EmailAlternat = "ana.souza@exemplo.com.br";
}

// Fills the six documents at once for the CLT admission. The dates keep a plausible order within
// each document: the licence was first granted in 2009, this one was issued in 2015 and it expires
// in 2025.
void Documentos(TDocumentos& d) {
  d.CTPS.NrCtps = "1234567";
  d.CTPS.SerieCtps = "00123";
  d.CTPS.UfCtps = "MG";
  d.RIC.NrRic = "123456789";
  d.RIC.OrgaoEmissor = "SSP";
  d.RIC.DtExped = EncodeDate(2010, 5, 4);
  d.RG.NrRg = "MG1234567";
  d.RG.OrgaoEmissor = "SSP/MG";
  d.RG.DtExped = EncodeDate(2008, 3, 2);
  d.RNE.NrRne = "V123456-7";
  d.RNE.OrgaoEmissor = "DPF";
  d.RNE.DtExped = EncodeDate(2012, 1, 9);
  d.OC.NrOc = "CRC12345";
  d.OC.OrgaoEmissor = "CRC";
  d.OC.DtExped = EncodeDate(2013, 2, 3);
  d.OC.DtValid = EncodeDate(2023, 2, 3);
  d.CNH.nrRegCnh = "01234567890";
  d.CNH.DtExped = EncodeDate(2015, 7, 1);
  d.CNH.ufCnh = tpuf::ufMG;
  d.CNH.DtValid = EncodeDate(2025, 7, 1);
  d.CNH.dtPriHab = EncodeDate(2009, 7, 1);
  d.CNH.categoriaCnh = tpCnh::cnAB;
}

// Sets the flag together with the foreign address and leaves Endereco.Brasil alone. A filler
// therefore calls either this function or EnderecoBrasilDeTeste for a worker, not both.
void EnderecoExterior(TTrabalhador& t) {
  t.ExtrangeiroSN = true;
  TExterior& e = t.Endereco.Exterior;
  e.PaisResid = "249";
  e.DscLograd = "MAIN STREET";
  e.NrLograd = "25";
  e.Complemento = "SUITE 3";
  e.Bairro = "DOWNTOWN";
  e.NmCid = "BOSTON";
  e.CodPostal = "02108";
}

// The two entries differ on purpose in what they carry: the child has a CPF and a yes for income
// tax and family allowance, the spouse has no CPF and a no for both. The reference to the child is
// not used after the second Add, so nothing here depends on it surviving the growth of the list.
void Dependentes(TDependenteCollection& deps) {
  TDependenteCollectionItem& filho = deps.Add();
  filho.tpDep = tpTpDep::tdFilhoOuEnteado;
  filho.nmDep = "PEDRO DE SOUZA";
  filho.dtNascto = EncodeDate(2012, 8, 15);
  filho.cpfDep = "52998224725";
  filho.depIRRF = tpSimNao::tpSim;
  filho.depSF = tpSimNao::tpSim;
  filho.incTrab = tpSimNao::tpNao;
  TDependenteCollectionItem& conjuge = deps.Add();
  conjuge.tpDep = tpTpDep::tdConjuge;
  conjuge.nmDep = "CARLOS DE SOUZA";
  conjuge.dtNascto = EncodeDate(1988, 4, 10);
  conjuge.depIRRF = tpSimNao::tpNao;
  conjuge.depSF = tpSimNao::tpNao;
  conjuge.incTrab = tpSimNao::tpNao;
}

// The part common to the CLT admission and the CLT contract change. Duracao is left out because
// each caller sets its own end date, and the workplace is the general one, while the statutory
// admission uses LocalTrabDom.
void Contrato(TInfoContrato& c) {
  c.CodCargo = "CARGO01";
  c.CodFuncao = "FUNC01";
  c.CodCateg = 101;
  c.codCarreira = "CARR01";
  c.dtIngrCarr = EncodeDate(2018, 3, 1);
  c.Remuneracao.VrSalFx = 2500.5;
  // Pay by task comes with a description of the variable part in DscSalVar. The statutory fillers
  // pay by month and leave the description unset.
  c.Remuneracao.UndSalFixo = tpUndSalFixo::sfPorTarefa;
  c.Remuneracao.DscSalVar = "COMISSAO SOBRE VENDAS";
  c.LocalTrabalho.LocalTrabGeral.TpInsc = tpTpInsc::tiCNPJ;
  c.LocalTrabalho.LocalTrabGeral.NrInsc = "11222333000181";
  c.LocalTrabalho.LocalTrabGeral.DescComp = "LOJA CENTRO";
  THorContratual& h = c.HorContratual;
  h.QtdHrsSem = 44;
  h.TpJornada = tpTpJornada::tjDemaisTiposJornada;
  h.DscTpJorn = "JORNADA DE SEGUNDA A SABADO";
  h.tmpParc = tpTmpParc::tpNaoeTempoParcial;
  THorarioCollectionItem& seg = h.horario.Add();
  seg.Dia = tpTpDia::diSegundaFeira;
  seg.CodHorContrat = "H01";
  THorarioCollectionItem& sab = h.horario.Add();
  sab.Dia = tpTpDia::diSabado;
  sab.CodHorContrat = "H02";
  c.FiliacaoSindical.Add().CnpjSindTrab = "33444555000172";
  c.AlvaraJudicial.NrProcJud = "00012345620184013800";
  c.observacoes.Add().observacao = "CONTRATO DE EXPERIENCIA";
}

// Shared by the admission and the contract change. TrabTemporario is a member of the same
// structure but is left for Temporario to fill, so the two calls do not overwrite each other.
void Celetista(TInfoCeletista& clt) {
  clt.DtAdm = EncodeDate(2018, 3, 1);
  clt.TpAdmissao = tpTpAdmissao::taAdmissao;
  clt.IndAdmissao = tpTpIndAdmissao::iaNormal;
  clt.TpRegJor = tpTpRegJor::rjSubmetidosHorarioTrabalho;
  clt.NatAtividade = tpNatAtividade::navUrbano;
  clt.dtBase = 5;
  clt.cnpjSindCategProf = "33444555000172";
  clt.FGTS.OpcFGTS = tpOpcFGTS::ofOptante;
  clt.FGTS.DtOpcFGTS = EncodeDate(2018, 3, 1);
  clt.aprend.TpInsc = tpTpInsc::tiCNPJ;
  clt.aprend.NrInsc = "44555666000110";
}

// The client and its establishment share the CNPJ root 55666777 and differ in the branch: 0001 for
// the first, 0002 for the second. A swap of the two fields would thus show in the output. The
// replaced worker's CPF is not that of the employee being admitted.
void Temporario(TTrabTemporario& t) {
  t.hipLeg = 1;
  t.justContr = "SUBSTITUICAO DE FUNCIONARIA EM LICENCA";
  t.tpinclContr = tpInclContr::icLocaisSemFiliais;
  t.justProrr = "PRORROGACAO DA LICENCA";
  t.IdeTomadorServ.TpInsc = tpTpInsc::tiCNPJ;
  t.IdeTomadorServ.NrInsc = "55666777000102";
  t.IdeTomadorServ.ideEstabVinc.TpInsc = tpTpInsc::tiCNPJ;
  t.IdeTomadorServ.ideEstabVinc.NrInsc = "55666777000283";
  t.IdeTrabSubstituido.Add().CpfTrabSubst = "52998224725";
}

} // namespace

void PreencheAdmissaoCLT(TEvtAdmissao& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  TTrabalhador& t = e.Trabalhador;
  t.CpfTrab = "11144477735";
  // The field is optional, so a written no is not the same as leaving it unset, which is what the
  // statutory admission does.
  t.IndPriEmpr = tpSimNao::tpNao;
  DadosPessoais(t);
  Documentos(t.Documentos);
  EnderecoBrasilDeTeste(t.Endereco.Brasil);
  t.TrabEstrangeiro.DtChegada = EncodeDate(2005, 2, 1);
  t.TrabEstrangeiro.ClassTrabEstrang = tpClassTrabEstrang::ctVistoPermanente;
  t.TrabEstrangeiro.CasadoBr = "S";
  t.TrabEstrangeiro.FilhosBr = "S";
  // Only two of the flags are set; the others keep their defaults, and the INI tests show that
  // such flags come out as N.
  TInfoDeficiencia& d = t.InfoDeficiencia;
  d.DefFisica = tpSimNao::tpSim;
  d.infoCota = tpSimNao::tpSim;
  d.Observacao = "DEFICIENCIA MOTORA LEVE";
  Dependentes(t.Dependente);

  TVinculo& v = e.Vinculo;
  v.Matricula = "000123";
  v.TpRegTrab = tpTpRegTrab::trCLT;
  v.TpRegPrev = tpTpRegPrev::rpRGPS;
  // Refers to the receipt of an earlier preliminary registration. PreencheAdmPrelim uses the same
  // CPF, birth date and admission date as this event, so keep those in step.
  v.NrRecInfPrelim = "1.2.0000000000000000099";
  v.cadIni = tpSimNao::tpNao;
  Celetista(v.InfoRegimeTrab.InfoCeletista);
  Temporario(v.InfoRegimeTrab.InfoCeletista.TrabTemporario);
  Contrato(v.InfoContrato);
  v.InfoContrato.Duracao.TpContr = tpTpContr::PrazoDeterminado;
  // The term falls 90 days after the admission of 1 March 2018 set in Celetista.
  // PreencheAltContratualCLT dates its change on this same day and moves the end to 30 August.
  v.InfoContrato.Duracao.dtTerm = EncodeDate(2018, 5, 30);
  v.InfoContrato.Duracao.clauAssec = tpSimNao::tpSim;
}

// Takes the branches the CLT admission leaves out: a rectified header, a foreign address, the
// statutory regime and a domestic workplace. It does not call Documentos or Dependentes, so those
// groups stay at their defaults here.
void PreencheAdmissaoEstatutario(TEvtAdmissao& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  RetificacaoDeTeste(e.IdeEvento);
  TTrabalhador& t = e.Trabalhador;
  t.CpfTrab = "52998224725";
  DadosPessoais(t);
  EnderecoExterior(t);
  t.Aposentadoria.TrabAposent = tpSimNao::tpSim;

  TVinculo& v = e.Vinculo;
  v.Matricula = "SERV-77";
  v.TpRegTrab = tpTpRegTrab::trEstatutario;
  v.TpRegPrev = tpTpRegPrev::rpRPPS;
  v.cadIni = tpSimNao::tpSim;
  TInfoEstatutario& est = v.InfoRegimeTrab.InfoEstatutario;
  est.IndProvim = tpIndProvim::ipDecorrenteDecisaoJudicial;
  est.TpProv = tpTpProv::tpNomeacaoCargoEfetivo;
  // Appointment, taking office and start of work follow one another on 1, 10 and 15 February 2016.
  // The succession and the transfer below are dated 31 January, the day before the appointment,
  // and the leave and dismissal come later.
  est.DtNomeacao = EncodeDate(2016, 2, 1);
  est.DtPosse = EncodeDate(2016, 2, 10);
  est.DtExercicio = EncodeDate(2016, 2, 15);
  est.tpPlanRP = tpPlanRP::prpPlanoFinanceiro;
  est.infoDecJud.nrProcJud = "00098765420154013800";
  v.InfoContrato.CodCargo = "PROF";
  v.InfoContrato.CodCateg = 301;
  v.InfoContrato.Remuneracao.VrSalFx = 4200;
  v.InfoContrato.Remuneracao.UndSalFixo = tpUndSalFixo::sfPorMes;
  v.InfoContrato.LocalTrabalho.LocalTrabDom.TpLograd = "AV";
  v.InfoContrato.LocalTrabalho.LocalTrabDom.DscLograd = "AVENIDA AFONSO PENA";
  v.InfoContrato.LocalTrabalho.LocalTrabDom.NrLograd = "1212";
  v.InfoContrato.LocalTrabalho.LocalTrabDom.Complemento = "SALA 3";
  v.InfoContrato.LocalTrabalho.LocalTrabDom.Bairro = "FUNCIONARIOS";
  v.InfoContrato.LocalTrabalho.LocalTrabDom.Cep = "30130003";
  v.InfoContrato.LocalTrabalho.LocalTrabDom.CodMunic = 3106200;
  v.InfoContrato.LocalTrabalho.LocalTrabDom.UF = tpuf::ufMG;
  v.SucessaoVinc.cnpjEmpregAnt = "66777888000130";
  v.SucessaoVinc.MatricAnt = "ANT-1";
  v.SucessaoVinc.dtTransf = EncodeDate(2016, 1, 31);
  v.SucessaoVinc.Observacao = "INCORPORACAO";
  // This is the CPF of the employee in the CLT admission, so it differs from the worker's own and
  // the two cannot be confused in the output.
  v.transfDom.cpfSubstituido = "11144477735";
  v.transfDom.matricAnt = "DOM-1";
  v.transfDom.dtTransf = EncodeDate(2016, 1, 31);
  v.Afastamento.DtIniAfast = EncodeDate(2017, 6, 1);
  v.Afastamento.codMotAfast = tpMotivosAfastamento::mtvAcidenteDoencaNaoTrabalho;
  v.Desligamento.DtDeslig = EncodeDate(2018, 1, 31);
}

void PreencheAdmPrelim(TEvtAdmPrelim& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  e.InfoRegPrelim.cpfTrab = "11144477735";
  e.InfoRegPrelim.dtNascto = EncodeDate(1990, 1, 2);
  e.InfoRegPrelim.dtAdm = EncodeDate(2018, 3, 1);
}

// The worker is identified by IdeTrabalhador, so Trabalhador.CpfTrab stays unset. Only the RG is
// filled among the documents.
void PreencheAltCadastral(TEvtAltCadastral& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  e.IdeTrabalhador.cpfTrab = "11144477735";
  e.dtAlteracao = EncodeDate(2018, 7, 1);
  TTrabalhador& t = e.Trabalhador;
  DadosPessoais(t);
  t.Documentos.RG.NrRg = "MG1234567";
  t.Documentos.RG.OrgaoEmissor = "SSP/MG";
  EnderecoExterior(t);
  // Uses hearing and rehabilitation, where the CLT admission uses the physical flag and the quota,
  // so the two fillers cover different flags.
  t.InfoDeficiencia.DefAuditiva = tpSimNao::tpSim;
  t.InfoDeficiencia.ReabReadap = tpSimNao::tpSim;
  Dependentes(t.Dependente);
  t.Aposentadoria.TrabAposent = tpSimNao::tpSim;
  // The bond the builders may fill is not part of this event.
  e.Vinculo.Matricula = "000123";
}

// Reuses the admission's helpers and then adjusts the result, so the overrides have to stay below
// the calls they correct.
void PreencheAltContratualCLT(TEvtAltContratual& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  e.IdeVinculo.cpfTrab = "11144477735";
  e.IdeVinculo.nisTrab = "12345678901";
  e.IdeVinculo.matricula = "000123";
  TAltContratual& alt = e.AltContratual;
  alt.dtALteracao = EncodeDate(2018, 5, 30);
  alt.dtEf = EncodeDate(2018, 6, 1);
  alt.dscAlt = "PRORROGACAO DO CONTRATO TEMPORARIO";
  alt.Vinculo.TpRegPrev = tpTpRegPrev::rpRGPS;
  // IdeVinculo above already identifies the bond with 000123. This second registration is a text
  // that would stand out if it reached the output.
  alt.Vinculo.Matricula = "NAO ESCRITA";
  Celetista(alt.infoRegimeTrab.InfoCeletista);
  // Replaces the 5 that Celetista has just set. Placed before that call, the 13 would be lost.
  alt.infoRegimeTrab.InfoCeletista.dtBase = 13;
  Temporario(alt.infoRegimeTrab.InfoCeletista.TrabTemporario);
  // Only a nomination date is given on the statutory side, next to a full CLT group in the same
  // event.
  alt.infoRegimeTrab.InfoEstatutario.DtNomeacao = EncodeDate(2016, 2, 1);
  Contrato(alt.infoContrato);
  alt.infoContrato.Duracao.TpContr = tpTpContr::PrazoDeterminado;
  alt.infoContrato.Duracao.dtTerm = EncodeDate(2018, 8, 30);
  alt.infoContrato.Duracao.clauAssec = tpSimNao::tpSim;
}

// Continues the statutory admission: same CPF and registration, with the post going from PROF to
// PROF-II and the pay from 4200 to 5100, which agrees with the promotion given as the reason.
// Unlike the CLT change, it sets no dtEf, so the event is also filled without that date.
void PreencheAltContratualEstatutario(TEvtAltContratual& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  RetificacaoDeTeste(e.IdeEvento);
  e.IdeVinculo.cpfTrab = "52998224725";
  e.IdeVinculo.nisTrab = "10987654321";
  e.IdeVinculo.matricula = "SERV-77";
  TAltContratual& alt = e.AltContratual;
  alt.dtALteracao = EncodeDate(2019, 1, 1);
  alt.Vinculo.TpRegPrev = tpTpRegPrev::rpRPPS;
  alt.infoRegimeTrab.InfoEstatutario.tpPlanRP = tpPlanRP::prpPlanoFinanceiro;
  alt.infoContrato.CodCargo = "PROF-II";
  alt.infoContrato.CodCateg = 301;
  alt.infoContrato.Remuneracao.VrSalFx = 5100;
  alt.infoContrato.Remuneracao.UndSalFixo = tpUndSalFixo::sfPorMes;
  alt.infoContrato.LocalTrabalho.LocalTrabGeral.TpInsc = tpTpInsc::tiCNPJ;
  alt.infoContrato.LocalTrabalho.LocalTrabGeral.NrInsc = "11222333000181";
  // servPubl is reached through a call, unlike the plain fields around it. The CLT change never
  // makes this call.
  alt.infoContrato.servPubl().mtvAlter = tpMtvAlt::maPromocao;
}
