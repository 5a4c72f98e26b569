// The exported functions of the skin engine (attachment, hook mode, colours, layout, store
// items) and the release of everything by UnstallVeneer.
#include <cctype>
#include <cstdint>
#include <memory>

#include "skin/SkinColor.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"
#include "skin/SkinMenuManager.h"
#include "skin/SkinResourceManager.h"
#include "skin/VeneerApi.h"
#include "skin/VeneerExports.h"

namespace {

std::string textArgument(const char* text)
{
    return reinterpret_cast<uintptr_t>(text) < 0x10000 ? std::string() : std::string(text);
}

} // namespace

// The frame's shadow windows are driven by their frame painter through "VENEER_F": activation
// goes on to the frame, a shadow shown while the frame's shadows are off or the frame is hidden
// hides itself again, every message goes to the frame's handler of that shadow.
LRESULT CALLBACK SkinShadowWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* painter = static_cast<CSkinBase*>(GetPropA(window, "VENEER_F"));
    CSkinFramePainter* frame = painter && painter->m_frame ? static_cast<CSkinFramePainter*>(painter) : nullptr;
    if (!frame)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_ACTIVATE) {
        LRESULT result = frame->ShadowWindowProc(window, message, wParam, lParam);
        frame->OnShadowActivate(window, wParam, lParam);
        return result;
    }
    if (message == WM_WINDOWPOSCHANGED && lParam) {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if ((position->flags & SWP_SHOWWINDOW) && (!frame->m_shadowOn || !IsWindowVisible(frame->m_window))) {
            ShowWindow(window, SW_HIDE);
            return 0;
        }
    }
    return frame->ShadowWindowProc(window, message, wParam, lParam);
}

namespace {

// The class of the frame shadow windows, registered when the library is loaded.
__attribute__((constructor)) void registerShadowClass()
{
    WNDCLASS description;
    description.style = CS_HREDRAW | CS_VREDRAW;
    description.lpfnWndProc = SkinShadowWindowProc;
    description.hCursor = LoadCursor(nullptr, IDC_ARROW);
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    description.lpszClassName = "ComboLBox ";
    RegisterClassA(&description);
}

} // namespace

extern "C" {

int UnstallVeneer()
{
    RemoveCreationHook();
    SkinDialogsWhenShown(0);
    DeleteSkinEngine();
    ReleaseSkinResourceManager();
    ReleaseMenuManager();
    ClearInternedSkinNames();
    return 1;
}

int Veneer_Init(HWND window, BOOL children)
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->SkinWindowTree(window, children) : 0;
}

int Veneer_SubclassWindow(HWND window, const char* name)
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->SkinWindowByClass(window, name, 0) : 0;
}

int Veneer_SubclassWindowEx(HWND window, int kind, const char* name)
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->SkinWindowByKind(window, kind, name) : 0;
}

int Veneer_UnsubclassWindow(HWND window)
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->Unsubclass(window) : 0;
}

int Veneer_UpdateChildControlSkin(HWND window)
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->UpdateChildControls(window) : 0;
}

int Veneer_RefreshAllControls()
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->RefreshAllControls() : 0;
}

int Veneer_SkinDialogsWhenShown(BOOL enable)
{
    return SkinDialogsWhenShown(enable);
}

int Veneer_KeepSkinOff(HWND window)
{
    if (!IsWindow(window))
        return 0;
    return SetPropA(window, kSkinOffProperty, reinterpret_cast<HANDLE>(1)) ? 1 : 0;
}

int Veneer_EnableHookSkin(BOOL enable)
{
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine || engine->GetLastError() != 0)
        return 0;
    return enable ? InstallCreationHook() : RemoveCreationHook();
}

int Veneer_GetLastError()
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->GetLastError() : 0;
}

int Veneer_SetMsgCallbackFunction(SkinMsgCallback callback)
{
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine)
        return 0;
    engine->m_msgCallback = callback;
    return 1;
}

int Veneer_SetFrameEnableSkin(HWND window, BOOL flag)
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->SetFrameEnableSkin(window, flag) : 0;
}

int Veneer_SetHSB(int hue, int saturation, int brightness)
{
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine)
        return 0;
    engine->SetAdjustValues(hue, saturation, brightness);
    return 1;
}

COLORREF Veneer_SetColorHSB(COLORREF colour)
{
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine || (!engine->m_hue && !engine->m_saturation && !engine->m_brightness))
        return 0;
    return ShiftColorHSB(colour, engine->m_hue, engine->m_saturation, engine->m_brightness, COLORREF(-1));
}

int Veneer_SetBitmapHSB(HBITMAP bitmap, COLORREF key)
{
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine || !bitmap)
        return 0;
    return ShiftBitmapHSB(bitmap, 0, 0, -1, -1, engine->m_hue, engine->m_saturation, engine->m_brightness, key, 1);
}

int Veneer_SetLayoutWindowPos(HWND window, int left, int top, int right, int bottom)
{
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine)
        return 0;
    if (CSkinBase* painter = engine->FindControl(window); painter && painter->m_layoutPos) {
        painter->m_layoutPos->left = left;
        painter->m_layoutPos->top = top;
        painter->m_layoutPos->right = right;
        painter->m_layoutPos->bottom = bottom;
        painter->LayoutAttach();
        return 1;
    }
    if (CSkinBase* existing = engine->FindControl(window)) {
        if (auto* layout = dynamic_cast<CSkinLayoutWnd*>(existing)) {
            layout->m_left = left;
            layout->m_top = top;
            layout->m_right = right;
            layout->m_bottom = bottom;
            layout->LayoutAttach();
            return 0;
        }
    }
    if (CSkinFramePainter* frame = engine->FindFrame(window)) {
        if (frame->m_layoutPos) {
            frame->m_layoutPos->left = left;
            frame->m_layoutPos->top = top;
            frame->m_layoutPos->right = right;
            frame->m_layoutPos->bottom = bottom;
        }
        frame->LayoutAttach();
        return 1;
    }
    if (CSkinBase::FromWindow(window))
        return 0; // a painter outside the lists keeps its own placement
    auto* layout = new CSkinLayoutWnd(window);
    engine->m_controls.emplace_back(window, layout);
    layout->m_left = left;
    layout->m_top = top;
    layout->m_right = right;
    layout->m_bottom = bottom;
    layout->LayoutAttach();
    return 0;
}

int Veneer_SetLayoutMainFrame(HWND window)
{
    CSkinWndManager* engine = GetSkinEngine();
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (!engine || !painter || !painter->m_frame)
        return 0;
    static_cast<CSkinFramePainter*>(painter)->LayoutChildren(0);
    return 1;
}

int Veneer_RemoveLayoutPos(HWND window)
{
    CSkinWndManager* engine = GetSkinEngine();
    CSkinBase* painter = engine ? engine->FindControl(window) : nullptr;
    if (!painter)
        return 0;
    if (CSkinFramePainter* frame = engine->FindFrame(GetParent(window)))
        frame->RemoveLayoutChild(window);
    for (auto entry = engine->m_controls.begin(); entry != engine->m_controls.end(); ++entry)
        if (entry->first == window) {
            engine->m_controls.erase(entry);
            break;
        }
    // A layout-only painter routes no messages: it can go now. A subclassing painter stays
    // with its window (it is freed when the window goes).
    if (dynamic_cast<CSkinLayoutWnd*>(painter))
        delete painter;
    return 1;
}

HFONT Veneer_UI_GetFont(const char* name)
{
    return GetSkinResourceManager()->GetFont(textArgument(name));
}

HBITMAP Veneer_UI_GetBitmapHandle(const char* name)
{
    CSkinDrawImage* image = GetSkinResourceManager()->GetImage(textArgument(name));
    return image ? image->GetBitmap() : nullptr;
}

int Veneer_UI_GetResourceItem(int kind, const char* name)
{
    return GetSkinResourceManager()->HasResourceItem(kind, textArgument(name));
}

int Veneer_UI_DeleteImageItem(const char* name)
{
    return GetSkinResourceManager()->DeleteImage(textArgument(name));
}

int Veneer_UI_DrawBack(HWND window, HDC dc, int x, int y, int width, int height, int alpha)
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->DrawParentBackground(window, dc, x, y, x + width, y + height, alpha) : 0;
}

int Veneer_Menu_EnableSkin(BOOL enable)
{
    return GetMenuManager()->EnableSkin(enable);
}

int Veneer_Menu_SetCurrentSkin(const char* name)
{
    CSkinWndManager* engine = GetSkinEngine();
    if (!engine)
        return 0;
    std::string text = textArgument(name);
    if (!GetSkinResourceManager()->GetMenuSkin(text)) {
        engine->SetLastError(1);
        return 0;
    }
    GetMenuManager()->m_currentSkin = text;
    return 1;
}

} // extern "C"

// ---- element exports ----------------------------------------------------------------------------

namespace {

bool given(const char* name)
{
    return name != nullptr;
}

} // namespace

extern "C" {

int Veneer_DirectUI_SetSubItemValue(HWND window, const char* sub, const char* value, BOOL redraw)
{
    CSkinBase* painter = given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->SetItemValue(sub, value, redraw) : 0;
}

int Veneer_DirectUI_SetSubItemVisible(HWND window, const char* sub, BOOL visible, BOOL redraw)
{
    CSkinBase* painter = given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->SetItemVisible(sub, visible, redraw) : 0;
}

int Veneer_DirectUI_SetSubItemPlayAnimate(HWND window, const char* sub, BOOL play)
{
    CSkinBase* painter = given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->PlayItemAnimate(sub, play) : 0;
}

int Veneer_DirectUI_SetEventItemSubItemValue(HWND window, const char* event, const char* sub, const char* value,
                                             BOOL redraw)
{
    CSkinBase* painter = given(event) && given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->SetEventItemValue(event, sub, value, redraw) : 0;
}

int Veneer_DirectUI_SetEventItemSubItemVisible(HWND window, const char* event, const char* sub, BOOL visible,
                                               BOOL redraw)
{
    CSkinBase* painter = given(event) && given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->SetEventItemVisible(event, sub, visible, redraw) : 0;
}

int Veneer_DirectUI_SetEventItemSubItemPlayAnimate(HWND window, const char* event, const char* sub, BOOL play)
{
    CSkinBase* painter = given(event) && given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->PlayEventItemAnimate(event, sub, play) : 0;
}

int Veneer_DirectUI_SetDrawItemSubItemValue(HWND window, const char* draw, const char* sub, const char* value,
                                            BOOL redraw)
{
    CSkinBase* painter = given(draw) && given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->SetDrawItemValue(draw, sub, value, redraw) : 0;
}

int Veneer_DirectUI_SetDrawItemSubItemVisible(HWND window, const char* draw, const char* sub, BOOL visible,
                                              BOOL redraw)
{
    CSkinBase* painter = given(draw) && given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->SetDrawItemVisible(draw, sub, visible, redraw) : 0;
}

int Veneer_DirectUI_SetDrawItemSubItemPlayAnimate(HWND window, const char* draw, const char* sub, BOOL play)
{
    CSkinBase* painter = given(draw) && given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->PlayDrawItemAnimate(draw, sub, play) : 0;
}

int Veneer_DirectUI_SetDrawItemEventItemSubItemValue(HWND window, const char* draw, const char* event,
                                                     const char* sub, const char* value, BOOL redraw)
{
    CSkinBase* painter = given(draw) && given(event) && given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->SetDrawItemEventItemValue(draw, event, sub, value, redraw) : 0;
}

int Veneer_DirectUI_SetDrawItemEventItemSubItemVisible(HWND window, const char* draw, const char* event,
                                                       const char* sub, BOOL visible, BOOL redraw)
{
    CSkinBase* painter = given(draw) && given(event) && given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->SetDrawItemEventItemVisible(draw, event, sub, visible, redraw) : 0;
}

int Veneer_DirectUI_SetDrawItemEventItemSubItemPlayAnimate(HWND window, const char* draw, const char* event,
                                                           const char* sub, BOOL play)
{
    CSkinBase* painter = given(draw) && given(event) && given(sub) ? CSkinBase::FromWindow(window) : nullptr;
    return painter ? painter->PlayDrawItemEventItemAnimate(draw, event, sub, play) : 0;
}

} // extern "C"

extern "C" {

int Veneer_EnableTitleMenuBar(HWND window, BOOL flag)
{
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (!painter || !painter->m_frame)
        return 0;
    auto* frame = static_cast<CSkinFramePainter*>(painter);
    frame->m_titleMenuBar = flag ? 1 : 0;
    if (flag && frame->m_frameKind == 1 && !frame->m_titleMenuBarShown) {
        frame->m_titleMenuBarShown = 1;
        SetWindowPos(window, nullptr, 0, 0, 0, 0, 0x2237);
    } else if (!flag && frame->m_titleMenuBarShown) {
        frame->m_titleMenuBarShown = 0;
        SetWindowPos(window, nullptr, 0, 0, 0, 0, 0x2237);
    }
    return 1;
}

int Veneer_SetFrameTitleText(HWND window, const char* text)
{
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (!painter || !painter->m_frame)
        return 0;
    return static_cast<CSkinFramePainter*>(painter)->SetTitleText(text);
}

int Veneer_Edit_SetTextColor(HWND window, COLORREF colour, BOOL redraw)
{
    CSkinWndManager* engine = GetSkinEngine();
    return engine ? engine->SetEditTextColor(window, colour, redraw) : 0;
}

} // extern "C"

// ---- image files named by the host ------------------------------------------------------------

namespace {

int formatOfPath(const std::string& path)
{
    std::string ending = path.size() >= 3 ? path.substr(path.size() - 3) : path;
    for (char& c : ending)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (ending == "PNG")
        return SKIN_IMAGE_PNG;
    if (ending == "ICO")
        return SKIN_IMAGE_ICO;
    if (ending == "JPG")
        return SKIN_IMAGE_JPG;
    return SKIN_IMAGE_BMP;
}

} // namespace

// The image item named by the path, registered in the store (read from the file when first
// drawn) when there is none yet.
CSkinDrawImage* RegisterImageFile(const std::string& path)
{
    CSkinResourceManager* store = GetSkinResourceManager();
    if (CSkinDrawImage* image = store->GetImage(path))
        return image;
    auto image = std::make_unique<CSkinDrawImage>(true, formatOfPath(path));
    image->SetSource(true, path);
    CSkinDrawImage* kept = image.get();
    if (!store->Images().Add(path, std::move(image)))
        return store->GetImage(path);
    return kept;
}

extern "C" {

int Veneer_UI_StretchBlt(const char* name, HDC dc, int x, int y, int width, int height)
{
    CSkinDrawImage* image = GetSkinResourceManager()->GetImage(textArgument(name));
    if (!image)
        return 0;
    image->DrawStretched(dc, x, y, x + width, y + height);
    return 1;
}

int Veneer_UI_StretchBltEx(const char* pathArgument, HDC dc, int x, int y, int width, int height)
{
    std::string path = textArgument(pathArgument);
    if (CSkinDrawImage* image = GetSkinResourceManager()->GetImage(path)) {
        image->DrawStretched(dc, x, y, x + width, y + height);
        return 1;
    }
    CSkinDrawImage once(true, formatOfPath(path)); // for this call only, not registered
    once.SetSource(true, path);
    if (once.Load())
        once.DrawStretched(dc, x, y, x + width, y + height);
    return 1;
}

int Veneer_DirectUI_SetSubItemImage(HWND window, const char* sub, const char* path, BOOL redraw)
{
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (!painter)
        return 0;
    std::string file = textArgument(path);
    RegisterImageFile(file);
    return painter->SetItemValue(sub, file.c_str(), redraw);
}

int Veneer_DirectUI_SetEventItemSubItemImage(HWND window, const char* event, const char* sub, const char* path,
                                             BOOL redraw)
{
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (!painter)
        return 0;
    std::string file = textArgument(path);
    RegisterImageFile(file);
    return painter->SetEventItemValue(event, sub, file.c_str(), redraw);
}

int Veneer_DirectUI_SetDrawItemSubItemImage(HWND window, const char* draw, const char* sub, const char* path,
                                            BOOL redraw)
{
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (!painter)
        return 0;
    std::string file = textArgument(path);
    RegisterImageFile(file);
    return painter->SetDrawItemValue(draw, sub, file.c_str(), redraw);
}

int Veneer_DirectUI_SetDrawItemEventItemSubItemImage(HWND window, const char* draw, const char* event,
                                                     const char* sub, const char* path, BOOL redraw)
{
    CSkinBase* painter = CSkinBase::FromWindow(window);
    if (!painter)
        return 0;
    std::string file = textArgument(path);
    RegisterImageFile(file);
    return painter->SetDrawItemEventItemValue(draw, event, sub, file.c_str(), redraw);
}

} // extern "C"
