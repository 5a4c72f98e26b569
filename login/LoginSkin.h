// The login dialog's skin: the skin names of the dialog and its controls, and whether a skin
// picture draws the login button's caption.
#pragma once

#include "platform/wintypes.h"

#include <string>

namespace login {

// The dialog's own skin: "loginMain" (QR page, and the phone edition when it opens) or
// "loginMain2" (account and code pages, and the account edition when it opens).
const char* dialogSkinName(bool phoneEdition, int mode);
// Gives the dialog and its controls their skin names; editionKind is the edition
// definition's kind (the edit fields take theirs only for kinds 0 to 3).
void giveSkinNames(HWND dialog, bool phoneEdition, int editionKind);
// The skin name a control of the dialog is given; empty when it gets none.
std::string controlSkinName(int id, bool phoneEdition, int editionKind);
// True when the login button is drawn by a skin painter whose record of its own has a
// picture and names no font: the picture carries the caption and the button's text is cleared.
bool skinDrawsLoginCaption(HWND button);

} // namespace login
