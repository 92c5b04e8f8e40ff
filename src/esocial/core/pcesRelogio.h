// The moment events and exchange files are stamped with. It is the machine's clock unless the
// application hands its own, so an event's identifier and its dates follow the clock the
// application runs on.

#pragma once

#include "platform/DateTime.h"

#include <functional>

using TFonteHoraeSocial = std::function<platform::TDateTime()>;

platform::TDateTime AgoraeSocial();
// Hands the clock to use, on behalf of `dono`; an empty source gives the machine's clock back.
void DefineRelogioeSocial(TFonteHoraeSocial fonte, const void* dono);
// Gives the machine's clock back, unless another owner has handed its clock since.
void LiberaRelogioeSocial(const void* dono);
