// The individual mode's table records sent again: the period eSocial holds for the record, read
// from the event as sent, names what the next post alters; a row that starts later than it
// closes it first, and its new period goes as an inclusion once that post is answered.

#include "app/builders/uValidadeTabela.h"
#include "app/controller/uControlador.h"
#include "platform/Utf8.h"

using platform::DbfRecord;

namespace {

struct TTabelaDoAtalho {
  int atalho, tipoReg;
  const char *tabela, *chave, *ini, *fim;
};

constexpr TTabelaDoAtalho kTabelas[] = {
    {4, 48, "FUNCAO", "COD_FUNC", "INI_VALID", "FIM_VALID"},
    {5, 47, "ES_1020", "NO_REG", "INIVALID", "FIMVALID"},
    {6, 57, "ES_1005", "NO_REG", "INIVALID", "FIMVALID"},
    {7, 49, "EVENTOS", "CODIGO_EVE", "INI_VALID", "FIM_VALID"},
    {9, 50, "FOTABESC", "COD_ESC", "INI_VALID", "FIM_VALID"},
    {10, 55, "ES_PROCJ", "COD_REG", "INI_VALID", "FIM_VALID"},
    {25, 56, "ES_1000", "NO_REG", "INIVALID", "FIMVALID"},
};

const TTabelaDoAtalho* TabelaDoAtalho(int atalho) {
  for (const TTabelaDoAtalho& t : kTabelas)
    if (t.atalho == atalho)
      return &t;
  return nullptr;
}

} // namespace

// A row written by an earlier version keeps no key: the held period is unknown, and the
// alteration names the row's own, as that version did.
void TControlador::PreparaValidadeMantida(int codReg) {
  Contexto.ValidadeMantida.reset();
  FValidadeIndividual.reset();
  const TTabelaDoAtalho* t = TabelaDoAtalho(iAtalho);
  const auto registro = t ? FRegistrosIndividuais.find(t->tabela) : FRegistrosIndividuais.end();
  if (codReg <= 0 || registro == FRegistrosIndividuais.end())
    return;
  const std::string chave = DM.ChaveDaLinha(codReg);
  if (chave.empty())
    return;
  const DbfRecord& r = registro->second;
  FValidadeIndividual =
      TValidadeIndividual{t->tipoReg, platform::Trim(r.GetText(t->chave)),
                          ValidadeDaLinha(r, edt_INI_VALIDAD_TABELAS.Text, t->ini, t->fim)};
  Contexto.ValidadeMantida = ValidadeDaChave(chave);
  const std::vector<TPostagemDeValidade> postagens =
      PostagensDaValidade(*Contexto.ValidadeMantida, FValidadeIndividual->linha);
  edt_Evento_Individual_Descricao.Text += " - " + TextoDasPostagens(postagens);
  if (postagens.front().inclusao)
    rdgOperacao.ItemIndex = 0;
}

bool TControlador::SegueNovaValidade() {
  if (!bEvento_Individual || !FValidadeIndividual || !Contexto.ValidadeMantida || !eEnvioueSocial ||
      check_Somente_Validar.Checked || Interrompido())
    return false;
  const std::optional<DbfRecord> h =
      DM.UltimoDoEvento(FValidadeIndividual->tipoReg, FValidadeIndividual->registro, "", "");
  const std::string chave =
      h ? DM.ChaveDaLinha(static_cast<int>(h->GetInteger("COD_REG"))) : std::string();
  if (chave.empty() || ValidadeDaChave(chave) == *Contexto.ValidadeMantida)
    return false;
  Contexto.ValidadeMantida = ValidadeDaChave(chave);
  const std::vector<TPostagemDeValidade> postagens =
      PostagensDaValidade(*Contexto.ValidadeMantida, FValidadeIndividual->linha);
  if (!postagens.front().inclusao)
    return false;
  AdicionaAguarde("Incluindo o período " + FValidadeIndividual->linha.ini + " do registro.");
  return true;
}
