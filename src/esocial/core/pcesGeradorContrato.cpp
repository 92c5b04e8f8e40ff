// Writers of the employment bond and its contract, shared by the admission, the contract
// change, the intermittent-work call, the dismissals and the start of a worker without bond.

#include "esocial/core/pcesGerador.h"

#include <string>

// Writes the employment bond as nested groups: a writer opens its group with Grupo(name), emits
// fields with Campo and closes with Grupo("/name"). GerarVinculo is the root and hands the event
// down through the contract writers to GerarDuracao, where a field depends on it. The work regime
// travels with the contract because it decides whether the contractual hours are written. Elements
// follow the order of the calls, so moving a call moves its group. Many optional groups guard
// themselves: their writer returns before opening anything when its key field is empty or not
// positive, so callers need no test.
void TeSocialEvento::GerarVinculo(const TVinculo& pVinculo, TEventoVinculo Evento) {
  const bool admissao = Evento == TEventoVinculo::evAdmissao;
  Grupo("vinculo");
  // Outside the admission the bond holds only tpRegPrev; registration, regime, contract and the
  // groups after them are skipped. The condition appears twice because tpRegPrev, written for
  // every event, sits between the two admission parts.
  if (admissao) {
    Campo(tcStr, "matricula", 1, 30, 1, pVinculo.Matricula);
    Campo(tcStr, "tpRegTrab", 1, 1, 1, tpTpRegTrabToStr(pVinculo.TpRegTrab));
  }
  Campo(tcStr, "tpRegPrev", 1, 1, 1, tpTpRegPrevToStr(pVinculo.TpRegPrev));
  if (admissao) {
    Campo(tcStr, "nrRecInfPrelim", 0, 40, 0, pVinculo.NrRecInfPrelim);
    // cadIni may be unset in the model but is marked as required here, by the 1 after the two
    // lengths. An unset value goes to Campo as an empty text, since it cannot be dereferenced.
    Campo(tcStr, "cadIni", 1, 1, 1,
          pVinculo.cadIni ? tpSimNaoToStr(*pVinculo.cadIni) : std::string());
    GerarInfoRegimeTrab(pVinculo.InfoRegimeTrab);
    // The regime goes along because TpRegJor lives there and not in the contract, and
    // GerarCamposContrato needs it to decide on horContratual.
    GerarInfoContrato(pVinculo.InfoContrato, Evento, pVinculo.InfoRegimeTrab);
    GerarSucessaoVinc(pVinculo.SucessaoVinc);
    GerarTransfDom(pVinculo.transfDom);
    GerarAfastamento(pVinculo.Afastamento);
    GerarDesligamento(pVinculo.Desligamento);
  }
  Grupo("/vinculo");
}

void TeSocialEvento::GerarInfoRegimeTrab(const TInfoRegimeTrab& pInfoRegimeTrab) {
  Grupo("infoRegimeTrab");
  // Both regimes are offered and each writer decides for itself: the first needs
  // cnpjSindCategProf, the second a positive DtNomeacao. Nothing here makes them exclusive, so
  // filling just one is up to whoever builds the model.
  GerarInfoCeletista(pInfoRegimeTrab.InfoCeletista);
  GerarInfoEstatutario(pInfoRegimeTrab.InfoEstatutario);
  Grupo("/infoRegimeTrab");
}

void TeSocialEvento::GerarInfoCeletista(const TInfoCeletista& pInfoCeletista) {
  // cnpjSindCategProf doubles as the presence flag of the whole group: without it dtAdm, FGTS and
  // the rest are not written, even when filled.
  if (pInfoCeletista.cnpjSindCategProf.empty())
    return;
  Grupo("infoCeletista");
  Campo(tcDat, "dtAdm", 10, 10, 1, pInfoCeletista.DtAdm);
  Campo(tcStr, "tpAdmissao", 1, 1, 1, tpTpAdmissaoToStr(pInfoCeletista.TpAdmissao));
  Campo(tcStr, "indAdmissao", 1, 1, 1, tpTpIndAdmissaoToStr(pInfoCeletista.IndAdmissao));
  Campo(tcStr, "tpRegJor", 1, 1, 1, tpTpRegJorToStr(pInfoCeletista.TpRegJor));
  Campo(tcStr, "natAtividade", 1, 1, 1, tpNatAtividadeToStr(pInfoCeletista.NatAtividade));
  // Only 1 to 12 is written; values such as 0 or 13 leave the tag out. There is no zero padding: 5
  // goes out as "5" and 12 as "12".
  if (pInfoCeletista.dtBase >= 1 && pInfoCeletista.dtBase <= 12)
    Campo(tcStr, "dtBase", 0, 2, 0, std::to_string(pInfoCeletista.dtBase));
  Campo(tcStr, "cnpjSindCategProf", 14, 14, 1, pInfoCeletista.cnpjSindCategProf);
  GerarFGTS(pInfoCeletista.FGTS);
  GerarTrabTemporario(pInfoCeletista.TrabTemporario);
  GerarAprend(pInfoCeletista.aprend);
  Grupo("/infoCeletista");
}

void TeSocialEvento::GerarFGTS(const TFGTS& pFGTS) {
  Grupo("FGTS");
  Campo(tcStr, "opcFGTS", 1, 1, 1, tpOpcFGTSToStr(pFGTS.OpcFGTS));
  // The date goes only with ofOptante; for another option a filled DtOpcFGTS is ignored.
  if (pFGTS.OpcFGTS == tpOpcFGTS::ofOptante)
    Campo(tcDat, "dtOpcFGTS", 0, 10, 0, pFGTS.DtOpcFGTS);
  Grupo("/FGTS");
}

void TeSocialEvento::GerarTrabTemporario(const TTrabTemporario& pTrabTemporario) {
  // hipLeg is the presence flag: 0 or a negative value drops the whole group, including
  // ideTomadorServ and the list of replaced workers nested in it.
  if (pTrabTemporario.hipLeg <= 0)
    return;
  Grupo("trabTemporario");
  Campo(tcInt, "hipLeg", 1, 1, 1, pTrabTemporario.hipLeg);
  Campo(tcStr, "justContr", 1, 999, 1, pTrabTemporario.justContr);
  Campo(tcInt, "tpInclContr", 1, 1, 1, tpInclContrToStr(pTrabTemporario.tpinclContr));
  GerarIdeTomadorServ(pTrabTemporario.IdeTomadorServ);
  GerarIdeTrabSubstituido(pTrabTemporario.IdeTrabSubstituido);
  Grupo("/trabTemporario");
}

void TeSocialEvento::GerarIdeTomadorServ(const TIdeTomadorServ& pIdeTomadorServ) {
  // This group has no guard of its own. It is written whenever trabTemporario is, and only the
  // nested ideEstabVinc can be left out.
  Grupo("ideTomadorServ");
  Campo(tcStr, "tpInsc", 1, 1, 1, tpTpInscToStr(pIdeTomadorServ.TpInsc));
  Campo(tcStr, "nrInsc", 1, 15, 1, pIdeTomadorServ.NrInsc);
  GerarIdeEstabVinc(pIdeTomadorServ.ideEstabVinc);
  Grupo("/ideTomadorServ");
}

void TeSocialEvento::GerarIdeEstabVinc(const TIdeEstabVinc& pIdeEstabVinc) {
  // Presence hangs on NrInsc alone, so a TpInsc set without a number writes nothing. GerarAprend
  // and GerarLocalTrabGeral use the same test.
  if (pIdeEstabVinc.NrInsc.empty())
    return;
  Grupo("ideEstabVinc");
  Campo(tcStr, "tpInsc", 1, 1, 1, tpTpInscToStr(pIdeEstabVinc.TpInsc));
  Campo(tcStr, "nrInsc", 1, 15, 1, pIdeEstabVinc.NrInsc);
  Grupo("/ideEstabVinc");
}

void TeSocialEvento::GerarIdeTrabSubstituido(
    const TIdeTrabSubstituidoCollection& pIdeTrabSubstituido) {
  // The callback writes one item with its own opening and closing tags, so each replaced worker
  // becomes a separate ideTrabSubstituido group.
  GerarLista(pIdeTrabSubstituido, 9, "ideTrabSubstituido", "Lista de Trabalhadores Substituido",
             [this](const TIdeTrabSubstituidoCollectionItem& item) {
               Grupo("ideTrabSubstituido");
               Campo(tcStr, "cpfTrabSubst", 11, 11, 1, item.CpfTrabSubst);
               Grupo("/ideTrabSubstituido");
             });
}

void TeSocialEvento::GerarAprend(const TAprend& pAprend) {
  if (pAprend.NrInsc.empty())
    return;
  Grupo("aprend");
  Campo(tcStr, "tpInsc", 1, 1, 1, tpTpInscToStr(pAprend.TpInsc));
  Campo(tcStr, "nrInsc", 1, 15, 1, pAprend.NrInsc);
  Grupo("/aprend");
}

void TeSocialEvento::GerarInfoEstatutario(const TInfoEstatutario& pInfoEstatutario) {
  // The date is compared as a number, and 0 or less means there is no appointment. DtPosse and
  // DtExercicio do not count for presence: they are optional fields inside the group.
  if (pInfoEstatutario.DtNomeacao <= 0)
    return;
  Grupo("infoEstatutario");
  Campo(tcStr, "indProvim", 1, 1, 1, tpIndProvimToStr(pInfoEstatutario.IndProvim));
  Campo(tcStr, "tpProv", 1, 2, 1, tpTpProvToStr(pInfoEstatutario.TpProv));
  Campo(tcDat, "dtNomeacao", 10, 10, 1, pInfoEstatutario.DtNomeacao);
  Campo(tcDat, "dtPosse", 10, 10, 0, pInfoEstatutario.DtPosse);
  Campo(tcDat, "dtExercicio", 10, 10, 0, pInfoEstatutario.DtExercicio);
  // An unset tpPlanRP is passed as an empty text in an optional field, while a set one is
  // converted to its code.
  Campo(tcInt, "tpPlanRP", 0, 1, 0,
        pInfoEstatutario.tpPlanRP ? tpPlanRPToStr(*pInfoEstatutario.tpPlanRP) : std::string());
  GerarInfoDecJud(pInfoEstatutario.infoDecJud);
  Grupo("/infoEstatutario");
}

void TeSocialEvento::GerarInfoDecJud(const TInfoDecJud& pInfoDecJud) {
  if (pInfoDecJud.nrProcJud.empty())
    return;
  Grupo("infoDecJud");
  // The lengths allowed for the number depend on the layout version, so it goes through
  // CampoNrProcJud and not a fixed Campo call.
  CampoNrProcJud("nrProcJud", pInfoDecJud.nrProcJud);
  Grupo("/infoDecJud");
}

void TeSocialEvento::GerarInfoContrato(const TInfoContrato& pInfoContrato, TEventoVinculo Evento,
                                       const TInfoRegimeTrab& pInfoRegimeTrab) {
  Grupo("infoContrato");
  GerarCamposContrato(pInfoContrato, Evento, pInfoRegimeTrab);
  Grupo("/infoContrato");
}

// Writes the contract fields without a surrounding tag; GerarInfoContrato adds infoContrato around
// them. A caller that uses this directly must open and close its own group.
void TeSocialEvento::GerarCamposContrato(const TInfoContrato& pInfoContrato, TEventoVinculo Evento,
                                         const TInfoRegimeTrab& pInfoRegimeTrab) {
  Campo(tcStr, "codCargo", 0, 30, 0, pInfoContrato.CodCargo);
  Campo(tcStr, "codFuncao", 0, 30, 0, pInfoContrato.CodFuncao);
  Campo(tcStr, "codCateg", 1, 3, 1, std::to_string(pInfoContrato.CodCateg));
  Campo(tcStr, "codCarreira", 0, 30, 0, pInfoContrato.codCarreira);
  Campo(tcDat, "dtIngrCarr", 0, 10, 0, pInfoContrato.dtIngrCarr);
  GerarRemuneracao(pInfoContrato.Remuneracao);
  GerarDuracao(pInfoContrato.Duracao, Evento);
  GerarLocalTrabalho(pInfoContrato.LocalTrabalho);
  // Hours are written only for rjSubmetidosHorarioTrabalho. The test reads TpRegJor straight from
  // the model, whether or not the infoCeletista group was itself written.
  if (pInfoRegimeTrab.InfoCeletista.TpRegJor == tpTpRegJor::rjSubmetidosHorarioTrabalho)
    GerarHorContratual(pInfoContrato.HorContratual);
  GerarFiliacaoSindical(pInfoContrato.FiliacaoSindical);
  GerarAlvaraJudicial(pInfoContrato.AlvaraJudicial);
  GerarObservacoes(pInfoContrato.observacoes);
}

void TeSocialEvento::GerarRemuneracao(const TRemuneracao& pRemuneracao) {
  Grupo("remuneracao");
  Campo(tcDe2, "vrSalFx", 1, 14, 1, pRemuneracao.VrSalFx);
  Campo(tcStr, "undSalFixo", 1, 1, 1, tpUndSalFixoToStr(pRemuneracao.UndSalFixo));
  // The description goes only with pay per task or with no applicable unit; for other units a
  // filled DscSalVar is left out. VrSalFx is written in either case.
  if (pRemuneracao.UndSalFixo == tpUndSalFixo::sfPorTarefa ||
      pRemuneracao.UndSalFixo == tpUndSalFixo::sfNaoaplicavel)
    Campo(tcStr, "dscSalVar", 0, 255, 0, pRemuneracao.DscSalVar);
  Grupo("/remuneracao");
}

void TeSocialEvento::GerarDuracao(const TDuracao& pDuracao, TEventoVinculo Evento) {
  Grupo("duracao");
  Campo(tcStr, "tpContr", 1, 1, 1, tpTpContrToStr(pDuracao.TpContr));
  // Term and trial clause belong to the fixed-term contract; for other values of TpContr both are
  // left out, even when filled.
  if (pDuracao.TpContr == tpTpContr::PrazoDeterminado) {
    Campo(tcDat, "dtTerm", 10, 10, 0, pDuracao.dtTerm);
    // The contract change cannot alter the trial clause.
    if (Evento != TEventoVinculo::evAltContratual)
      Campo(tcStr, "clauAssec", 1, 1, 0,
            pDuracao.clauAssec ? tpSimNaoToStr(*pDuracao.clauAssec) : std::string());
  }
  Grupo("/duracao");
}

void TeSocialEvento::GerarLocalTrabalho(const TLocalTrabalho& pLocalTrabalho) {
  Grupo("localTrabalho");
  // Either place may be missing: the general one is dropped without NrInsc, the domestic one
  // without TpLograd. Both are tried, so a model with both filled yields both groups.
  GerarLocalTrabGeral(pLocalTrabalho.LocalTrabGeral);
  GerarLocalTrabDom(pLocalTrabalho.LocalTrabDom);
  Grupo("/localTrabalho");
}

void TeSocialEvento::GerarLocalTrabGeral(const TLocalTrabGeral& pLocalTrabGeral) {
  if (pLocalTrabGeral.NrInsc.empty())
    return;
  Grupo("localTrabGeral");
  Campo(tcStr, "tpInsc", 1, 1, 1, tpTpInscToStr(pLocalTrabGeral.TpInsc));
  Campo(tcStr, "nrInsc", 1, 15, 1, pLocalTrabGeral.NrInsc);
  Campo(tcStr, "descComp", 0, 80, 0, pLocalTrabGeral.DescComp);
  Grupo("/localTrabGeral");
}

// Serves two address groups with the same fields but a different tag for the complement:
// "complemento" in localTrabDom, "complem" in localTrabInterm. The closing tag is built from
// GroupName, which must therefore come without a slash.
void TeSocialEvento::GerarEnderecoLocal(const TBrasil& pEndereco, const std::string& GroupName,
                                        const std::string& TagComplemento) {
  // TpLograd decides presence: when it is empty nothing is written, whatever the other address
  // fields hold.
  if (pEndereco.TpLograd.empty())
    return;
  Grupo(GroupName);
  Campo(tcStr, "tpLograd", 1, 4, 1, pEndereco.TpLograd);
  Campo(tcStr, "dscLograd", 1, 80, 1, pEndereco.DscLograd);
  Campo(tcStr, "nrLograd", 1, 10, 1, pEndereco.NrLograd);
  Campo(tcStr, TagComplemento, 0, 30, 0, pEndereco.Complemento);
  Campo(tcStr, "bairro", 0, 60, 0, pEndereco.Bairro);
  Campo(tcStr, "cep", 1, 8, 1, pEndereco.Cep);
  Campo(tcStr, "codMunic", 7, 7, 1, std::to_string(pEndereco.CodMunic));
  Campo(tcStr, "uf", 2, 2, 1, pEndereco.UF ? tpufToStr(*pEndereco.UF) : std::string());
  Grupo("/" + GroupName);
}

void TeSocialEvento::GerarLocalTrabDom(const TLocalTrabDom& pLocalTrabDom) {
  GerarEnderecoLocal(pLocalTrabDom, "localTrabDom", "complemento");
}

void TeSocialEvento::GerarLocalTrabInterm(const TBrasil& pLocalTrabInterm) {
  GerarEnderecoLocal(pLocalTrabInterm, "localTrabInterm", "complem");
}

void TeSocialEvento::GerarHorContratual(const THorContratual& pHorContratual) {
  Grupo("horContratual");
  Campo(tcDe2, "qtdHrsSem", 0, 4, 0, pHorContratual.QtdHrsSem);
  Campo(tcStr, "tpJornada", 1, 1, 1, tpTpJornadaToStr(pHorContratual.TpJornada));
  // The free description goes only with tjDemaisTiposJornada; for other types a filled DscTpJorn
  // is ignored.
  if (pHorContratual.TpJornada == tpTpJornada::tjDemaisTiposJornada)
    Campo(tcStr, "dscTpJorn", 0, 100, 0, pHorContratual.DscTpJorn);
  Campo(tcStr, "tmpParc", 1, 1, 1, tpTmpParcToStr(pHorContratual.tmpParc));
  GerarHorario(pHorContratual.horario);
  Grupo("/horContratual");
}

void TeSocialEvento::GerarHorario(const THorarioCollection& pHorario) {
  // Each entry pairs one day with one schedule code, so the same schedule on five days takes five
  // entries.
  GerarLista(pHorario, 99, "horario", "Lista de Diárias do Horário Contatual",
             [this](const THorarioCollectionItem& item) {
               Grupo("horario");
               Campo(tcStr, "dia", 1, 1, 1, tpTpDiaToStr(item.Dia));
               Campo(tcStr, "codHorContrat", 1, 30, 1, item.CodHorContrat);
               Grupo("/horario");
             });
}

void TeSocialEvento::GerarFiliacaoSindical(const TFiliacaoSindical& pFiliacaoSindical) {
  GerarLista(pFiliacaoSindical, 2, "filiacaoSindical", "Lista de Filiação Sindical",
             [this](const TFiliacaoSindicalItem& item) {
               Grupo("filiacaoSindical");
               Campo(tcStr, "cnpjSindTrab", 1, 14, 1, item.CnpjSindTrab);
               Grupo("/filiacaoSindical");
             });
}

void TeSocialEvento::GerarAlvaraJudicial(const TAlvaraJudicial& pAlvaraJudicial) {
  if (pAlvaraJudicial.NrProcJud.empty())
    return;
  Grupo("alvaraJudicial");
  CampoNrProcJud("nrProcJud", pAlvaraJudicial.NrProcJud);
  Grupo("/alvaraJudicial");
}

void TeSocialEvento::GerarSucessaoVinc(const TSucessaoVinc& pSucessaoVinc) {
  // cnpjEmpregAnt creates the group; dtTransf is required once the group exists but does not bring
  // it into being. GerarTransfDom follows the same rule with cpfSubstituido.
  if (pSucessaoVinc.cnpjEmpregAnt.empty())
    return;
  Grupo("sucessaoVinc");
  Campo(tcStr, "cnpjEmpregAnt", 14, 14, 1, pSucessaoVinc.cnpjEmpregAnt);
  Campo(tcStr, "matricAnt", 0, 30, 0, pSucessaoVinc.MatricAnt);
  Campo(tcDat, "dtTransf", 10, 10, 1, pSucessaoVinc.dtTransf);
  Campo(tcStr, "observacao", 0, 255, 0, pSucessaoVinc.Observacao);
  Grupo("/sucessaoVinc");
}

void TeSocialEvento::GerarTransfDom(const TtransfDom& pTransfDom) {
  if (pTransfDom.cpfSubstituido.empty())
    return;
  Grupo("transfDom");
  Campo(tcStr, "cpfSubstituido", 11, 11, 1, pTransfDom.cpfSubstituido);
  Campo(tcStr, "matricAnt", 0, 30, 0, pTransfDom.matricAnt);
  Campo(tcDat, "dtTransf", 10, 10, 1, pTransfDom.dtTransf);
  Grupo("/transfDom");
}

void TeSocialEvento::GerarAfastamento(const TAfastamento& pAfastamento) {
  // A start date above 0 creates the group; codMotAfast alone does not. Desligamento and
  // quarentena are decided by the same test on their own dates.
  if (pAfastamento.DtIniAfast <= 0)
    return;
  Grupo("afastamento");
  Campo(tcDat, "dtIniAfast", 10, 10, 1, pAfastamento.DtIniAfast);
  Campo(tcStr, "codMotAfast", 1, 2, 1, tpMotivosAfastamentoToStr(pAfastamento.codMotAfast));
  Grupo("/afastamento");
}

void TeSocialEvento::GerarDesligamento(const TDesligamento& pDesligamento) {
  if (pDesligamento.DtDeslig <= 0)
    return;
  Grupo("desligamento");
  Campo(tcDat, "dtDeslig", 10, 10, 1, pDesligamento.DtDeslig);
  Grupo("/desligamento");
}

// GerarVinculo does not reach this writer, so an event that needs quarentena must call it at the
// place where the group belongs.
void TeSocialEvento::GerarQuarentena(const TQuarentena& pQuarentena) {
  if (pQuarentena.dtFimQuar <= 0)
    return;
  Grupo("quarentena");
  Campo(tcDat, "dtFimQuar", 10, 10, 1, pQuarentena.dtFimQuar);
  Grupo("/quarentena");
}
