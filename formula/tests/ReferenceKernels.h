// The engine as it computed before its fast kernels: a function table whose MA slides its sum
// bar by bar through the general loop, whose EMA and SMA divide
// at every step, in the order the functions state, whose HHV and LLV keep a monotonic queue
// and whose STD, VAR and AVEDEV sum each bar's window on its own. Tests compare the engine's
// cells with it.
#pragma once

#include "language/FunctionTable.h"

namespace formula::test {

const CFunctionTable& ReferenceFunctions();

} // namespace formula::test
