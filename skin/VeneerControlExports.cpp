// The exported frame functions (dialog frame, shadows, skinned scroll bars), the menu command
// images and the per-control setters. Each setter acts on the painter of its control kind and
// answers 0 for a window without one or with a painter of another kind.
#include <cctype>
#include <cstdint>
#include <memory>

#include "platform/image.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDrawImage.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerExports.h"

namespace {

std::string text(const char* value)
{
    return reinterpret_cast<uintptr_t>(value) < 0x10000 ? std::string() : std::string(value);
}

template <class Painter>
Painter* painterOf(HWND window)
{
    return dynamic_cast<Painter*>(CSkinBase::FromWindow(window));
}

// Re-colour: the engine's adjustment values again, then the client area without erasing.
void recolour(CSkinBase* painter)
{
    if (CSkinWndManager* engine = PeekSkinEngine())
        painter->ApplyColourAdjust(engine->m_hue, engine->m_saturation, engine->m_brightness);
    painter->Invalidate(FALSE);
}

CSkinFramePainter* shadowFrame(HWND window)
{
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (!painter || !painter->m_frame)
        return nullptr;
    if (!(GetWindowLongPtr(window, GWL_STYLE) & (WS_BORDER | WS_DLGFRAME)))
        return nullptr;
    return static_cast<CSkinFramePainter*>(painter);
}

template <class Painter>
int setFontByName(HWND window, const char* name, BOOL redraw)
{
    auto* painter = painterOf<Painter>(window);
    if (!painter)
        return 0;
    painter->m_font = GetSkinResourceManager()->GetFont(text(name));
    if (redraw)
        recolour(painter);
    return 1;
}

template <class Painter>
int setFontHandle(HWND window, HFONT font, BOOL redraw)
{
    auto* painter = painterOf<Painter>(window);
    if (!painter)
        return 0;
    painter->m_font = font;
    if (redraw)
        recolour(painter);
    return 1;
}

template <class Painter>
int setCursor(HWND window, HCURSOR cursor)
{
    auto* painter = painterOf<Painter>(window);
    if (!painter)
        return 0;
    painter->SetOwnCursor(cursor);
    return 1;
}

// The combo box's edit field painter, or null.
CSkinEditSB* comboEdit(HWND window)
{
    auto* combo = painterOf<CSkinComboBoxSB>(window);
    return combo && combo->m_edit ? painterOf<CSkinEditSB>(combo->m_edit) : nullptr;
}

} // namespace

// The short form of registering an image file: decoded at once (PNG or icon by the ending,
// other endings stay empty), named by the path and kept under the upper-cased path.
CSkinDrawImage* RegisterImageFileNow(const std::string& path)
{
    std::string upper = path;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    CSkinResourceManager* store = GetSkinResourceManager();
    if (CSkinDrawImage* known = store->GetImage(upper))
        return known;
    auto decoded = std::make_unique<platform::CImage>();
    int format = SKIN_IMAGE_BMP;
    bool png = upper.size() >= 3 && upper.compare(upper.size() - 3, 3, "PNG") == 0;
    bool ico = upper.size() >= 3 && upper.compare(upper.size() - 3, 3, "ICO") == 0;
    if (png || ico) {
        format = png ? SKIN_IMAGE_PNG : SKIN_IMAGE_ICO;
        decoded->LoadFile(path);
    }
    auto image = std::make_unique<CSkinDrawImage>(true, std::move(decoded), format);
    image->SetSource(true, path);
    CSkinDrawImage* kept = image.get();
    if (!store->Images().Add(upper, std::move(image)))
        return store->GetImage(upper);
    return kept;
}

extern "C" {

// ---- frames ------------------------------------------------------------------------------------

int Veneer_SubclassFrameEx(HWND window, const char* name)
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->SubclassDialogFrame(window, name) : 0;
}

int Veneer_EnableAero(HWND window, BOOL enable)
{
    CSkinFramePainter* frame = shadowFrame(window);
    return frame ? frame->EnableShadow(enable ? 1 : 0) : 0;
}

int Veneer_SetAeroAttribute(HWND window, int p1, int p2, int p3, int p4, int red, int green, int blue)
{
    CSkinFramePainter* frame = shadowFrame(window);
    if (!frame)
        return 0;
    if (p1)
        frame->m_shadowSetting1 = p1 - 1;
    if (p2)
        frame->m_shadowSetting2 = p2;
    if (p3)
        frame->m_shadowSetting3 = p3;
    if (p4 >= 1 && p4 <= 19)
        frame->m_shadowDepth = p4;
    frame->m_shadowColour = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
    if (frame->m_shadowOn)
        frame->RedrawShadows();
    else
        frame->EnableShadow(1);
    return 1;
}

int Veneer_SetScrollBarSkin(HWND window, HBITMAP bitmap)
{
    const SkinScrollBarEntries& bars = GetSkinScrollBarEntries();
    if (bars.isAttached && bars.setBitmap && bars.isAttached(window))
        return bars.setBitmap(window, bitmap);
    return bars.attach ? bars.attach(window, bitmap, CSkinBase::FromWindow(window)) : 0;
}

// ---- menu command images -----------------------------------------------------------------------

int Veneer_Menu_SetItemImage(const char* command, const char* image, BOOL fromSkin)
{
    CSkinResourceManager* store = GetSkinResourceManager();
    std::string key = text(command);
    if (store->CommandImages().Find(key))
        return 0;
    if (fromSkin) {
        store->AddCommandImage(key, store->GetImage(text(image)));
        return 1;
    }
    store->AddCommandImage(key, RegisterImageFileNow(text(image)));
    return 0;
}

int Veneer_Menu_RemoveItem(const char* command)
{
    return GetSkinResourceManager()->RemoveCommandImage(text(command));
}

int Veneer_Menu_GetImageItemCount()
{
    return GetSkinResourceManager()->GetCommandImageCount();
}

// ---- fonts -------------------------------------------------------------------------------------

int Veneer_Button_SetFont(HWND w, const char* name, BOOL redraw) { return setFontByName<CSkinButtonSB>(w, name, redraw); }
int Veneer_Check_SetFont(HWND w, const char* name, BOOL redraw)
{
    // A radio painter is a check painter; each family answers only for its own.
    return painterOf<CSkinRadioBtnSB>(w) ? 0 : setFontByName<CSkinCheckBtnSB>(w, name, redraw);
}
int Veneer_Radio_SetFont(HWND w, const char* name, BOOL redraw) { return setFontByName<CSkinRadioBtnSB>(w, name, redraw); }
int Veneer_GroupBox_SetFont(HWND w, const char* name, BOOL redraw) { return setFontByName<CSkinGroupBtnSB>(w, name, redraw); }
int Veneer_TabCtrl_SetFont(HWND w, const char* name, BOOL redraw) { return setFontByName<CSkinTabCtrlSB>(w, name, redraw); }

int Veneer_Button_SetFontEx(HWND w, HFONT font, BOOL redraw) { return setFontHandle<CSkinButtonSB>(w, font, redraw); }
int Veneer_Check_SetFontEx(HWND w, HFONT font, BOOL redraw)
{
    return painterOf<CSkinRadioBtnSB>(w) ? 0 : setFontHandle<CSkinCheckBtnSB>(w, font, redraw);
}
int Veneer_Radio_SetFontEx(HWND w, HFONT font, BOOL redraw) { return setFontHandle<CSkinRadioBtnSB>(w, font, redraw); }
int Veneer_GroupBox_SetFontEx(HWND w, HFONT font, BOOL redraw) { return setFontHandle<CSkinGroupBtnSB>(w, font, redraw); }
int Veneer_TabCtrl_SetFontEx(HWND w, HFONT font, BOOL redraw) { return setFontHandle<CSkinTabCtrlSB>(w, font, redraw); }
int Veneer_Edit_SetFontEx(HWND w, HFONT font, BOOL redraw) { return setFontHandle<CSkinEditSB>(w, font, redraw); }

int Veneer_Edit_SetFont(HWND window, const char* name, BOOL redraw)
{
    auto* painter = painterOf<CSkinEditSB>(window);
    if (!painter)
        return 0;
    painter->m_font = GetSkinResourceManager()->GetFont(text(name));
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(window, nullptr, FALSE);
    if (redraw)
        recolour(painter);
    return 1;
}

int Veneer_Static_SetFont(HWND window, const char* name, BOOL redraw)
{
    auto* painter = painterOf<CSkinStaticSB>(window);
    if (!painter)
        return 0;
    painter->m_font = GetSkinResourceManager()->GetFont(text(name));
    if (redraw)
        painter->Invalidate(FALSE);
    return 1;
}

int Veneer_Static_SetFontEx(HWND window, HFONT font, BOOL redraw)
{
    auto* painter = painterOf<CSkinStaticSB>(window);
    if (!painter)
        return 0;
    painter->m_font = font;
    if (redraw)
        painter->Invalidate(FALSE);
    return 1;
}

int Veneer_ComboBox_SetFont(HWND window, const char* name, BOOL redraw)
{
    CSkinEditSB* edit = comboEdit(window);
    if (!edit)
        return 0;
    edit->m_font = GetSkinResourceManager()->GetFont(text(name));
    if (redraw)
        edit->Invalidate(FALSE);
    return 1;
}

int Veneer_ComboBox_SetFontEx(HWND window, HFONT font, BOOL redraw)
{
    CSkinEditSB* edit = comboEdit(window);
    if (!edit)
        return 0;
    edit->m_font = font;
    if (redraw)
        edit->Invalidate(FALSE);
    return 1;
}

// ---- cursors and tooltips ----------------------------------------------------------------------

int Veneer_Button_SetCursor(HWND w, HCURSOR cursor) { return setCursor<CSkinButtonSB>(w, cursor); }
int Veneer_Check_SetCursor(HWND w, HCURSOR cursor)
{
    return painterOf<CSkinRadioBtnSB>(w) ? 0 : setCursor<CSkinCheckBtnSB>(w, cursor);
}
int Veneer_Radio_SetCursor(HWND w, HCURSOR cursor) { return setCursor<CSkinRadioBtnSB>(w, cursor); }

int Veneer_Static_SetCursor(HWND window, HCURSOR cursor)
{
    setCursor<CSkinStaticSB>(window, cursor);
    return 0;
}

int Veneer_Button_SetToolTipText(HWND window, const char* tip)
{
    auto* painter = painterOf<CSkinButtonSB>(window);
    if (!painter)
        return 0;
    painter->m_toolTipText = text(tip);
    painter->ShowToolTip(painter->m_toolTipText.empty() ? FALSE : TRUE);
    return 1;
}

int Veneer_Check_SetToolTipText(HWND window, const char* tip)
{
    if (auto* painter = painterOf<CSkinCheckBtnSB>(window); painter && !painterOf<CSkinRadioBtnSB>(window))
        painter->m_toolTipText = text(tip);
    return 0;
}

int Veneer_Radio_SetToolTipText(HWND window, const char* tip)
{
    auto* painter = painterOf<CSkinRadioBtnSB>(window);
    if (!painter || !painter->m_record)
        return 0;
    painter->m_record->toolTip = text(tip);
    painter->ApplySkin();
    return 1;
}

int Veneer_Static_SetToolTipText(HWND window, const char* tip)
{
    auto* painter = painterOf<CSkinStaticSB>(window);
    if (painter && painter->m_record) {
        painter->m_record->toolTip = text(tip);
        painter->ApplySkin();
    }
    return 0;
}

int Veneer_Button_EnableLockState(HWND window, BOOL lock)
{
    auto* painter = painterOf<CSkinButtonSB>(window);
    if (!painter)
        return 0;
    painter->SetLockState(lock ? 1 : 0);
    return 1;
}

// ---- colours -----------------------------------------------------------------------------------

int Veneer_Static_SetTextColor(HWND window, COLORREF colour, BOOL redraw)
{
    auto* painter = painterOf<CSkinStaticSB>(window);
    if (painter && painter->m_record) {
        painter->m_record->textColour = colour;
        if (redraw)
            painter->Invalidate(FALSE);
    }
    return 0;
}

int Veneer_Edit_SetBackgroundColor(HWND window, COLORREF normal, COLORREF disabled, BOOL redraw)
{
    auto* painter = painterOf<CSkinEditSB>(window);
    if (!painter || !painter->m_record)
        return 0;
    painter->m_record->backgroundNormalColour = normal;
    painter->m_record->backgroundDisableColour = disabled;
    if (redraw) {
        recolour(painter);
        painter->RedrawFrame();
    }
    return 1;
}

int Veneer_ComboBox_SetTextColor(HWND window, COLORREF colour)
{
    auto* combo = painterOf<CSkinComboBoxSB>(window);
    if (!combo)
        return 0;
    if (combo->m_record)
        combo->m_record->textColour = colour;
    combo->m_textColour = colour;
    CSkinEditSB* edit = combo->m_edit ? painterOf<CSkinEditSB>(combo->m_edit) : nullptr;
    if (!edit)
        return 0;
    edit->m_textColour = colour;
    InvalidateRect(combo->m_edit, nullptr, TRUE);
    return 1;
}

int Veneer_GroupBox_SetTextColor(HWND window, COLORREF colour, BOOL redraw)
{
    auto* painter = painterOf<CSkinGroupBtnSB>(window);
    if (!painter || !painter->m_record)
        return 0;
    painter->m_record->textColour = colour;
    if (redraw)
        painter->Invalidate(FALSE);
    return 1;
}

int Veneer_GroupBox_SetBorderColor(HWND window, COLORREF colour, BOOL redraw)
{
    auto* painter = painterOf<CSkinGroupBtnSB>(window);
    if (!painter || !painter->m_record)
        return 0;
    painter->m_record->borderColour = colour;
    painter->m_borderColour = colour;
    if (redraw)
        recolour(painter);
    return 1;
}

int Veneer_GroupBox_SetRoundRgn(HWND window, int rounding, BOOL redraw)
{
    auto* painter = painterOf<CSkinGroupBtnSB>(window);
    if (!painter || !painter->m_record)
        return 0;
    painter->m_record->borderRound = rounding;
    if (redraw)
        painter->Invalidate(FALSE);
    return 1;
}

// ---- group box and tab images, title -----------------------------------------------------------

int Veneer_GroupBox_SetLogoImage(HWND window, const char* name, BOOL redraw)
{
    auto* painter = painterOf<CSkinGroupBtnSB>(window);
    if (!painter)
        return 0;
    painter->m_logo = GetSkinResourceManager()->GetImage(text(name));
    if (redraw)
        recolour(painter);
    return 1;
}

int Veneer_GroupBox_SetLogoImageEx(HWND window, const char* path, BOOL redraw)
{
    auto* painter = painterOf<CSkinGroupBtnSB>(window);
    if (!painter)
        return 0;
    CSkinDrawImage* image = RegisterImageFileNow(text(path));
    if (image && image->HasPixels())
        painter->m_logo = image;
    if (redraw)
        recolour(painter);
    return 1;
}

int Veneer_GroupBox_SetTitleText(HWND window, const char* title)
{
    auto* painter = painterOf<CSkinGroupBtnSB>(window);
    if (!painter)
        return 0;
    return painter->SetTitleText(text(title).c_str());
}

int Veneer_TabCtrl_SetItemImage(HWND window, int item, const char* name, BOOL redraw)
{
    auto* painter = painterOf<CSkinTabCtrlSB>(window);
    if (!painter)
        return 0;
    painter->SetItemImage(item, GetSkinResourceManager()->GetImage(text(name)), redraw);
    return 1;
}

int Veneer_TabCtrl_SetItemImageEx(HWND window, int item, const char* path, BOOL redraw)
{
    auto* painter = painterOf<CSkinTabCtrlSB>(window);
    if (!painter)
        return 0;
    CSkinDrawImage* image = RegisterImageFileNow(text(path));
    if (image && image->HasPixels())
        painter->SetItemImage(item, image, redraw);
    return 1;
}

} // extern "C"
