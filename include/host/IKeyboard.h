// IKeyboard as hosted windows call it: the keyboard module's own declaration, so that the record
// a holder fills and the slots it calls are the ones the wizard reads (one layout, one order).
#pragma once

#include "keyboard/IKeyboard.h"
