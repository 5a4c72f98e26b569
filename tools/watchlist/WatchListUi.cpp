/*
 * Looks up the language service and the keyboard wizard by name through the module manager and
 * wraps their use for the dialogs. The lookup gives null when there is no manager, and the helpers
 * check its result before use: texts fall back, image lists report false and key messages are left
 * to the caller.
 */
#include "WatchListUi.h"

#include "keyboard/IKeyboard.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/commctrl.h"

namespace tools {

namespace {

constexpr UINT kPickerImagesId = 3036;

void* service(const char* id)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager ? manager->GetServiceObject(id, nullptr) : nullptr;
}

} // namespace

std::string languageText(UINT id, const char* fallback)
{
    auto* language = static_cast<ILexipack*>(service("Lexipack.CLexipack"));
    std::string text = language ? language->GetText(id) : std::string();
    return text.empty() ? std::string(fallback) : text;
}

bool loadPickerImages(CImageList& images) { return loadLanguageImages(images, kPickerImagesId, 2, 2); }

bool loadLanguageImages(CImageList& images, UINT bitmapId, int initial, int grow)
{
    auto* language = static_cast<ILexipack*>(service("Lexipack.CLexipack"));
    if (!language)
        return false;
    auto bitmap = HBITMAP(language->GetImage(bitmapId, IMAGE_BITMAP, 0, 0, 0));
    if (!bitmap)
        return false;
    bool made = images.Create(16, 16, ILC_COLOR24 | ILC_MASK, initial, grow);
    // The image list takes a copy of the picture, so the bitmap is deleted below whether or not
    // the list was made.
    if (made)
        ImageList_AddMasked(images, bitmap, RGB(255, 0, 255));
    ::DeleteObject(bitmap);
    return made;
}

IKeyboard* keyboardWizard()
{
    return static_cast<IKeyboard*>(service("KeyBoard.KeyBoard"));
}

bool keyboardWizardTakes(IKeyboard*& keyboard, HWND owner, MSG* message, int rowButtonMode)
{
    if (!keyboard)
        keyboard = keyboardWizard();
    if (!keyboard)
        return false;
    KeyboardShowParam anchor;
    anchor.hwndOwner = owner;
    anchor.hwndFocus = owner;
    anchor.sources = 8; // securities
    anchor.commandFilter = 3;
    // The wizard is offered the key only after Show succeeded; a failed Show leaves the message to
    // the dialog.
    return keyboard->Show(&anchor) && keyboard->PreTranslateKey(message, rowButtonMode);
}

} // namespace tools
