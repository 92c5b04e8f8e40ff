// The events' clock: the last owner's clock is used until that owner releases it.

#include "esocial/core/pcesRelogio.h"

#include <gtest/gtest.h>

namespace {

// The clock handed last is the one in use; its owner alone gives the machine's clock back.
TEST(RelogioeSocial, TheLastOwnersClockUntilItIsReleased) {
  const platform::TDateTime antes = platform::Now();
  EXPECT_GE(AgoraeSocial(), antes);
  int primeiro = 0, segundo = 0;
  DefineRelogioeSocial([] { return 43000.0; }, &primeiro);
  EXPECT_EQ(AgoraeSocial(), 43000.0);
  DefineRelogioeSocial([] { return 43100.0; }, &segundo);
  LiberaRelogioeSocial(&primeiro);
  EXPECT_EQ(AgoraeSocial(), 43100.0) << "an earlier owner leaves a later one's clock";
  LiberaRelogioeSocial(&segundo);
  EXPECT_GE(AgoraeSocial(), antes);
  DefineRelogioeSocial(nullptr, &primeiro);
  EXPECT_GE(AgoraeSocial(), antes);
}

} // namespace
