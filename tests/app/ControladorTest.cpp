/*
 * Checks that the window and the context given to its builders share one run state: values set on
 * the window are read through the context, whose waiting message reaches the window's memo.
 */
#include "app/uControlador.h"

#include "support/OperadorTeste.h"

#include <gtest/gtest.h>

TEST(Controlador, BuildersContextSharesTheWindowsRunStateAndComponent) {
  TPortaTeste porta;
  TRelogioTeste relogio(platform::EncodeDate(2018, 7, 1));
  TControlador c(porta, relogio, {});
  EXPECT_EQ(c.Contexto.Componente, &c.ZEVeeSocial1);
  c.i_TIPO_REG = 52;
  c.sTipoTrabalhador = "F";
  c.eMostraMsgAguarde = true;
  EXPECT_EQ(c.Contexto.i_TIPO_REG, 52);
  EXPECT_EQ(c.Contexto.sTipoTrabalhador, "F");
  c.Contexto.MostraAguarde();
  ASSERT_EQ(porta.LinhasAguarde.size(), 1u);
  EXPECT_EQ(c.frmAguarde.Memo1.Lines.size(), 1u);
}
