#include "LoginSkin.h"

#include "LoginDialog.h"
#include "LoginService.h"
#include "skin/SkinBase.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerExports.h"

namespace login {
namespace {

constexpr const char* kLoginButtonSkin = "login.btn.login";

struct ControlSkin {
    int id;
    const char* phone;   // CDlgPhoneLogin
    const char* account; // CDlgAccountLogin
    bool editionKindsZeroToThree;
};

const ControlSkin kControlSkins[] = {
    {IDC_ACCOUNT, "edit", "edit", true},
    {IDC_PASSWORD, "edit", "edit", true},
    {IDC_GETCODE, "login.btn.bg", "static10", false},
    {IDC_GETCODE_BG, "login.btn.bg", "static10", false},
    {IDC_COUNTDOWN, "login.btn.timebg", "static10", false},
    {IDC_LOGIN, kLoginButtonSkin, kLoginButtonSkin, false},
    {IDC_REGISTER, "login.btn.register", "login.btn.register", false},
    {IDCANCEL, "login.btn.close", "login.btn.close", false},
    {IDC_REMEMBER, "checkbutton", "checkbutton", false},
    {IDC_AGREE, "checkbutton", "checkbutton", false},
    {IDC_PRIVACY, "static5", "static5", false},
    {IDC_FORGOT, "static2", "static2", false},
    {IDC_FORGOT2, "static3", "static3", false},
    {IDC_FORGOT_ACC, "static2", "static2", false},
    {IDC_FORGOT_ACC2, "static3", "static3", false},
    {IDC_TAB_ACCOUNT, "static2", "static2", false},
    {IDC_TAB_CODE, "static2", "static2", false},
    {IDC_TAB_QR, "static2", "static2", false},
    {IDC_TAB_ACCOUNT_SEL, "static8", "static10", false},
    {IDC_TAB_CODE_SEL, "static8", "static10", false},
    {IDC_TAB_QR_SEL, "static8", "static10", false},
    {IDC_QR_CAPTION, "static9", "static9", false},
    {IDC_UNDERLINE, "login.linebg", "login.linebg", false},
    {IDC_VERSION, "static7", "static7", false},
};

} // namespace

const char* dialogSkinName(bool phoneEdition, int mode)
{
    if (mode == 0)
        return phoneEdition ? "loginMain" : "loginMain2";
    return mode == 3 ? "loginMain" : "loginMain2";
}

std::string controlSkinName(int id, bool phoneEdition, int editionKind)
{
    for (const ControlSkin& skin : kControlSkins) {
        if (skin.id != id)
            continue;
        if (skin.editionKindsZeroToThree && (editionKind < 0 || editionKind > 3))
            return {};
        return phoneEdition ? skin.phone : skin.account;
    }
    return {};
}

void giveSkinNames(HWND dialog, bool phoneEdition, int editionKind)
{
    Veneer_SubclassWindow(dialog, dialogSkinName(phoneEdition, 0));
    int given = 0, painted = 0;
    for (const ControlSkin& skin : kControlSkins) {
        const std::string name = controlSkinName(skin.id, phoneEdition, editionKind);
        HWND control = GetDlgItem(dialog, skin.id);
        if (name.empty() || !control)
            continue;
        ++given;
        painted += Veneer_SubclassWindow(control, name.c_str()) == 1 ? 1 : 0;
    }
    // Painters of the control kinds join the engine as they are built; until then the controls
    // keep their own look and the engine keeps the names for them.
    MXLOG(logger(), journaler::LOG_INFO, "皮肤名称：对话框 %s，控件 %d 个，已绘制 %d 个", __LINE__,
          "giveSkinNames", dialogSkinName(phoneEdition, 0), given, painted);
}

bool skinDrawsLoginCaption(HWND button)
{
    if (!button || !CSkinBase::FromWindow(button))
        return false;
    CSkinResourceManager* store = GetSkinResourceManager();
    SkinButtonRecord* own = store ? store->GetButtonSkin(kLoginButtonSkin) : nullptr;
    // A record that names a font draws the button's text over its pictures (the shipped skin's
    // does); pictures that carry the caption come in a record without one.
    return own && own != store->GetButtonSkin("button") && !own->images[0].empty() && own->font.empty();
}

} // namespace login
