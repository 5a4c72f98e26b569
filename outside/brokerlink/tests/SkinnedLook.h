// The trading windows as the running client shows them for the time of a case: the product's
// skin and the host's hooks for shown dialogs (tests/support/ClientLook.h). Both go again at the
// end, so the other cases of the program see windows in the platform's look.
#pragma once

#include "ClientLook.h"

namespace trading {

using SkinnedLook = quorvin_test::ClientLook;

} // namespace trading
