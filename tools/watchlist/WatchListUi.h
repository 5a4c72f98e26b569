// Shared pieces of the watch-list dialogs: texts of the language service, the 16 x 16 picker
// images of its bitmap 3036 (magenta transparent), the keyboard wizard service.
#pragma once

#include <string>

#include "platform/afxcmn.h"

class IKeyboard;

namespace tools {

// A text of the language service, or the fallback when it has none.
std::string languageText(UINT id, const char* fallback);
// Fills the list with the picker images; false (list left empty) without the bitmap.
bool loadPickerImages(CImageList& images);
// Makes a 16 x 16 list of the language service's bitmap (magenta transparent); false (no list)
// without the service or the bitmap.
bool loadLanguageImages(CImageList& images, UINT bitmapId, int initial, int grow);
// The keyboard wizard "KeyBoard.KeyBoard"; null when it is not loaded.
IKeyboard* keyboardWizard();
// Offers a key message to the keyboard wizard (fetched into `keyboard` while it is null),
// shown for securities over `owner`; true when the wizard took the message (asked in the given
// row-button mode).
bool keyboardWizardTakes(IKeyboard*& keyboard, HWND owner, MSG* message, int rowButtonMode = 0);

} // namespace tools
