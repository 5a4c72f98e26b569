// The common dialogs, drawn with our own controls: colour (48 basic colours, 16 custom
// colours, red/green/blue fields), font (the faces the system names and the installed
// families from fontconfig, styles, sizes, a sample; out as LOGFONT) and file open/save (a
// folder, its entries, a name field and the filters; several files; the overwrite question).
// Paths are GBK and go through the platform's file helpers; nothing is ever executed.
#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "DialogState.h"
#include "platform/commdlg.h"
#include "platform/fontfamilies.h"
#include "platform/headless.h"
#include "platform/sys/Codepage.h"
#include "platform/sys/FileSystem.h"

namespace platform {
namespace {

using namespace commondialog;

// One mutex guards both the installed responder and the installed family lister. Readers copy the
// function out under the lock and call it after release, so a callback may itself install another
// one without deadlocking on this non-recursive mutex.
std::mutex& responderLock()
{
    static std::mutex lock;
    return lock;
}
CommonDialogResponder& responder()
{
    static CommonDialogResponder installed;
    return installed;
}
FontFamilyLister& familyLister()
{
    static FontFamilyLister installed;
    return installed;
}
// Kept per thread, so CommDlgExtendedError must be called on the thread that ran the dialog. Each
// public entry point clears it first, so 0 after a FALSE answer covers a plain cancel as well as a
// run with neither display nor responder.
thread_local DWORD lastError = 0;

// Runs a drawn common dialog: answers IDOK, IDCANCEL, or 0 when it could not run.
int runCommon(const DialogTemplate& shape, HWND owner, DLGPROC procedure, LPARAM state,
              const std::string& kind)
{
    // The copy is taken once, before the dialog exists. Replacing the responder while this dialog
    // is open therefore affects the next dialog, not this one.
    CommonDialogResponder answer;
    {
        std::lock_guard guard(responderLock());
        answer = responder();
    }
    if (!answer && !displayBackendActive()) {
        dialogs::logLine("common dialog \"" + kind + "\" cancelled: no display and no responder");
        return 0;
    }
    // A stale owner handle is dropped rather than refused: the dialog then runs without an owner.
    if (owner && !IsWindow(owner))
        owner = nullptr;
    // Both calls return the window they disabled, or null. The two handles have to be kept until
    // the end of this function, because nothing else here knows which windows to enable again.
    HWND opener = dialogs::disableOpenerForModal(owner);
    HWND disabled = dialogs::disableOwnerForModal(owner);
    HWND dialog = createDialogFromTemplate(shape, owner, procedure, state);
    int result = 0;
    if (dialog) {
        ShowWindow(dialog, SW_SHOW);
        // The responder sees a real, already shown dialog and can fill its controls. 0 means it
        // leaves the dialog to the modal loop, IDOK asks for the OK button's work, and another
        // value such as IDCANCEL becomes the result directly.
        int given = answer ? answer(dialog, kind) : 0;
        if (given == IDOK && IsWindow(dialog)) {
            // The responder's OK goes through the dialog's own checks.
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                        LPARAM(GetDlgItem(dialog, IDOK)));
            // If the OK handler ended the dialog, its stored result counts, which can be IDCANCEL
            // when the caller's file buffer is too small. If a check refused the input, the dialog
            // is still open and given becomes 0, so the modal loop takes over.
            dialogs::DialogState* dialogState = dialogs::dialogState(dialog);
            given = dialogState && dialogState->ended ? int(dialogState->result) : 0;
            if (!given)
                given = int(dialogs::runModalLoop(dialog, disabled ? disabled : owner, nullptr));
        } else if (given == 0 && IsWindow(dialog)) {
            given = int(dialogs::runModalLoop(dialog, disabled ? disabled : owner, nullptr));
        }
        result = given;
        if (IsWindow(dialog))
            DestroyWindow(dialog);
    } else {
        lastError = CDERR_DIALOGFAILURE;
    }
    // The windows are enabled before they are activated, since a disabled window is no useful
    // target for activation. The opener is activated last, so it ends up in front when both exist.
    if (opener)
        EnableWindow(opener, TRUE);
    if (disabled) {
        EnableWindow(disabled, TRUE);
        SetActiveWindow(disabled);
    }
    if (opener)
        SetActiveWindow(opener);
    return result;
}

// Reads at most 1023 bytes plus the terminator; longer text arrives cut. An empty control gives an
// empty string.
std::string itemText(HWND dialog, int id)
{
    char text[1024] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Colour dialog.
const COLORREF kBasicColours[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// Working state of one colour dialog. It lives on the stack of ChooseColor and the window holds a
// pointer to it, so it is valid only until runCommon returns. The caller's structure is written on
// OK alone, which is why the custom colours are held here as a copy.
struct ColourState {
    CHOOSECOLOR* choose;
    COLORREF current;
    COLORREF custom[16];
    // The slot the add button fills next, kept within 0 to 15. Clicking a custom colour moves it
    // to that slot, so the next addition replaces the colour just clicked.
    int nextCustom = 0;
    // True while showColour writes the three fields, so the change notices those writes raise are
    // not handled as typing.
    bool updating = false;
};

// Pushes the current colour into the number fields and has the preview repainted. The swatches are
// not touched here; callers that need the selection mark moved invalidate the whole dialog
// afterwards.
void showColour(HWND dialog, ColourState& state)
{
    state.updating = true;
    SetDlgItemInt(dialog, kRed, GetRValue(state.current), FALSE);
    SetDlgItemInt(dialog, kGreen, GetGValue(state.current), FALSE);
    SetDlgItemInt(dialog, kBlue, GetBValue(state.current), FALSE);
    state.updating = false;
    InvalidateRect(GetDlgItem(dialog, kPreview), nullptr, TRUE);
}

INT_PTR CALLBACK colourProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer. Messages can arrive before that, hence the
    // null checks in the other cases.
    auto* state = reinterpret_cast<ColourState*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<ColourState*>(lParam);
        for (int id : {kRed, kGreen, kBlue})
            SendDlgItemMessage(dialog, id, EM_LIMITTEXT, 3, 0);
        showColour(dialog, *state);
        return TRUE;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (!state || !item)
            return FALSE;
        // The control id alone decides the colour: an offset from the first basic id indexes the
        // 48-entry table, and an offset from the first custom id indexes the 16 slots. The id
        // ranges must stay contiguous and must not overlap.
        int id = int(item->CtlID);
        COLORREF colour = 0;
        if (id >= kBasicColourFirst && id < kBasicColourFirst + 48)
            colour = kBasicColours[id - kBasicColourFirst];
        else if (id >= kCustomColourFirst && id < kCustomColourFirst + 16)
            colour = state->custom[id - kCustomColourFirst];
        else if (id == kPreview)
            colour = state->current;
        else
            return FALSE;
        RECT r = item->rcItem;
        DrawEdge(item->hDC, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(item->hDC, &r, brush);
        DeleteObject(brush);
        // The mark goes by colour, not by index, so equal swatches are framed together. RGB(64, 0,
        // 64) stands in the table twice, and choosing one of them frames both.
        if (id != kPreview && colour == state->current) {
            RECT mark = item->rcItem;
            FrameRect(item->hDC, &mark, HBRUSH(GetStockObject(BLACK_BRUSH)));
        }
        return TRUE;
    }
    case WM_COMMAND: {
        if (!state)
            return FALSE;
        // The command id is in the low word of wParam and the notification code in the high word.
        // OK and Cancel are accepted with any code, so a keyboard command works like a click.
        int id = LOWORD(wParam);
        WORD code = HIWORD(wParam);
        if (id >= kBasicColourFirst && id < kBasicColourFirst + 48 && code == BN_CLICKED) {
            state->current = kBasicColours[id - kBasicColourFirst];
            showColour(dialog, *state);
            InvalidateRect(dialog, nullptr, TRUE);
            return TRUE;
        }
        if (id >= kCustomColourFirst && id < kCustomColourFirst + 16 && code == BN_CLICKED) {
            state->current = state->custom[id - kCustomColourFirst];
            state->nextCustom = id - kCustomColourFirst;
            showColour(dialog, *state);
            InvalidateRect(dialog, nullptr, TRUE);
            return TRUE;
        }
        if ((id == kRed || id == kGreen || id == kBlue) && code == EN_CHANGE && !state->updating) {
            BOOL ok = FALSE;
            // An empty or unreadable field counts as 0 and a larger number is capped: typing 999
            // stores 255. The field's text is left as typed, because rewriting it here would
            // disturb the user in the middle of an entry.
            UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
            value = std::min<UINT>(ok ? value : 0, 255);
            // The current colour is taken apart and one channel replaced. With RGB(10, 20, 30),
            // typing 200 into the green field gives RGB(10, 200, 30).
            BYTE r = GetRValue(state->current), g = GetGValue(state->current),
                 b = GetBValue(state->current);
            if (id == kRed)
                r = BYTE(value);
            else if (id == kGreen)
                g = BYTE(value);
            else
                b = BYTE(value);
            state->current = RGB(r, g, b);
            InvalidateRect(GetDlgItem(dialog, kPreview), nullptr, TRUE);
            return TRUE;
        }
        if (id == kAddCustom && code == BN_CLICKED) {
            // The slot is filled and repainted before the index moves on. The index wraps: after
            // slot 15 comes (15 + 1) % 16 = 0, so a seventeenth addition overwrites the first.
            state->custom[state->nextCustom] = state->current;
            InvalidateRect(GetDlgItem(dialog, kCustomColourFirst + state->nextCustom), nullptr,
                           TRUE);
            state->nextCustom = (state->nextCustom + 1) % 16;
            return TRUE;
        }
        if (id == IDOK) {
            // The custom colours go back only here, so cancelling loses additions made in this
            // dialog. A caller that passed no array gets just the chosen colour.
            state->choose->rgbResult = state->current;
            if (state->choose->lpCustColors)
                std::copy(state->custom, state->custom + 16, state->choose->lpCustColors);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Builds the layout in dialog units. Both swatch grids have eight columns: basic colour 47 is
// column 7, row 5, at x = 6 + 7 * 18 = 132 and y = 14 + 5 * 14 = 84. The swatches are owner-drawn,
// so colourProcedure paints them on WM_DRAWITEM.
DialogTemplate colourTemplate()
{
    DialogTemplate t;
    t.caption = "颜色";
    t.cx = 222;
    t.cy = 200;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.items.push_back({IDC_STATIC, WC_STATIC, "基本颜色(&B):", 6, 4, 140, 9, SS_LEFT, 0});
    // Only the first swatch is a tab stop and starts a group, so Tab enters the grid once instead
    // of stopping at 48 buttons.
    for (int i = 0; i < 48; ++i)
        t.items.push_back({kBasicColourFirst + i, WC_BUTTON, "", 6 + (i % 8) * 18,
                           14 + (i / 8) * 14, 14, 11,
                           BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0), 0});
    t.items.push_back({IDC_STATIC, WC_STATIC, "自定义颜色(&C):", 6, 102, 140, 9, SS_LEFT, 0});
    for (int i = 0; i < 16; ++i)
        t.items.push_back({kCustomColourFirst + i, WC_BUTTON, "", 6 + (i % 8) * 18,
                           112 + (i / 8) * 14, 14, 11,
                           BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0), 0});
    t.items.push_back({kPreview, WC_STATIC, "", 154, 14, 62, 40, SS_OWNERDRAW, 0});
    const char* labels[] = {"红(&R):", "绿(&G):", "蓝(&U):"};
    // The field ids are computed as kRed + i, which requires kGreen and kBlue to follow kRed
    // directly in this order.
    for (int i = 0; i < 3; ++i) {
        t.items.push_back({IDC_STATIC, WC_STATIC, labels[i], 154, 62 + i * 16, 28, 9, SS_LEFT, 0});
        t.items.push_back({kRed + i, WC_EDIT, "", 184, 60 + i * 16, 32, 12,
                           WS_TABSTOP | WS_BORDER | ES_NUMBER | (i == 0 ? WS_GROUP : 0), 0});
    }
    t.items.push_back(
        {kAddCustom, WC_BUTTON, "添加到自定义颜色(&A)", 6, 146, 142, 14, WS_TABSTOP | WS_GROUP, 0});
    t.items.push_back(
        {IDOK, WC_BUTTON, "确定", 110, 178, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0});
    t.items.push_back({IDCANCEL, WC_BUTTON, "取消", 166, 178, 50, 14, WS_TABSTOP, 0});
    return t;
}

// Font dialog.
struct FontState {
    // The caller's structure. It is read while the dialog is set up and its size limits are
    // checked at OK; the font and the point size are written back only once OK is accepted.
    CHOOSEFONT* choose;
    std::vector<std::string> faces;
};

// The installed families fontconfig knows, in GBK, sorted.
std::vector<std::string> installedFamilies()
{
    // An empty pattern matches every font, and the object set limits the answer to family names.
    // The pattern, the object set and the font set are all owned here and need their own destroy
    // calls.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::vector<std::string> installed;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            // Index 0 takes the first name of a family that has several. The returned text belongs
            // to the font set, so it is copied into a string before the set is destroyed.
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch ||
                !family)
                continue;
            std::string utf8 = reinterpret_cast<const char*>(family);
            std::string gbk;
            // A family whose name has no GBK form is left out, because the list box and LOGFONT
            // carry GBK bytes.
            if (platform::sys::utf8ToGbk(utf8, gbk))
                installed.push_back(gbk);
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(installed.begin(), installed.end());
    return installed;
}

// The faces the system's own code names (mapped by the drawing layer), then the installed
// families (or the lister's), without repeats.
std::vector<std::string> fontFaces()
{
    std::vector<std::string> faces = {
        "宋体",  "新宋体", "黑体",    "微软雅黑",        "楷体",       "仿宋",
        "Arial", "Tahoma", "Verdana", "Times New Roman", "Courier New"};
    FontFamilyLister lister;
    {
        std::lock_guard guard(responderLock());
        lister = familyLister();
    }
    // The set starts with the fixed faces, so those keep their place at the top and are not added
    // again. If the lister returns Arial and one unknown family, only the unknown one is appended.
    std::set<std::string> seen(faces.begin(), faces.end());
    for (std::string& family : lister ? lister() : installedFamilies())
        if (seen.insert(family).second)
            faces.push_back(std::move(family));
    return faces;
}

// Only invalidates: the sample is drawn later from whatever the controls hold at that time, so no
// font has to be passed along or remembered.
void updateSample(HWND dialog)
{
    InvalidateRect(GetDlgItem(dialog, kSample), nullptr, TRUE);
}

// Reads the font straight from the controls. The sample and the OK button both use it, so what is
// shown is what is returned. The size in tenths of a point comes back through the second
// parameter.
LOGFONT chosenFont(HWND dialog, int& tenths)
{
    LOGFONT font{};
    std::string face = itemText(dialog, kFaceList);
    int faceIndex = int(SendDlgItemMessage(dialog, kFaceList, LB_GETCURSEL, 0, 0));
    if (faceIndex >= 0) {
        // LB_GETTEXTLEN does not count the terminator, so a length below 64 leaves room for it. A
        // longer name is not fetched, and the face then stays empty instead of overrunning the
        // buffer.
        char text[64] = {};
        if (SendDlgItemMessage(dialog, kFaceList, LB_GETTEXTLEN, WPARAM(faceIndex), 0) <
            LRESULT(sizeof text))
            SendDlgItemMessage(dialog, kFaceList, LB_GETTEXT, WPARAM(faceIndex), LPARAM(text));
        face = text;
    }
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.c_str());
    int styleIndex = int(SendDlgItemMessage(dialog, kStyleList, LB_GETCURSEL, 0, 0));
    // The index follows the order in which WM_INITDIALOG adds the styles: 0 regular, 1 italic, 2
    // bold, 3 bold italic. Reordering that list requires changing these tests and the reverse
    // calculation there.
    font.lfWeight = (styleIndex == 2 || styleIndex == 3) ? 700 : 400;
    font.lfItalic = (styleIndex == 1 || styleIndex == 3) ? 1 : 0;
    BOOL ok = FALSE;
    UINT points = GetDlgItemInt(dialog, kSizeCombo, &ok, FALSE);
    // A size that is missing, zero or above 1638 falls back to 9 points rather than being refused.
    if (!ok || points == 0 || points > 1638)
        points = 9;
    tenths = int(points) * 10;
    // Points become pixels at 96 per inch, and the minus sign makes it a character height rather
    // than a cell height. For 9 points, (864 + 36) / 72 gives 12 in whole numbers, so the height
    // is -12.
    font.lfHeight = -int((points * 96 + 36) / 72);
    font.lfCharSet = 134;
    return font;
}

INT_PTR CALLBACK fontProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<FontState*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<FontState*>(lParam);
        for (const std::string& face : state->faces)
            SendDlgItemMessage(dialog, kFaceList, LB_ADDSTRING, 0, LPARAM(face.c_str()));
        for (const char* style : {"常规", "斜体", "粗体", "粗斜体"})
            SendDlgItemMessage(dialog, kStyleList, LB_ADDSTRING, 0, LPARAM(style));
        for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
            SendDlgItemMessage(dialog, kSizeCombo, CB_ADDSTRING, 0,
                               LPARAM(std::to_string(size).c_str()));
        LOGFONT initial{};
        std::snprintf(initial.lfFaceName, sizeof initial.lfFaceName, "%s", "宋体");
        int points = 9;
        if (state->choose->lpLogFont && (state->choose->Flags & CF_INITTOLOGFONTSTRUCT)) {
            // The caller's font counts only with the flag set. A negative height is turned back
            // into points: -12 gives (864 + 48) / 96 = 9, matching the conversion in chosenFont.
            // Any other height uses iPointSize if that is positive, otherwise 9 remains.
            initial = *state->choose->lpLogFont;
            if (initial.lfHeight < 0)
                points = std::max(1, int((-initial.lfHeight * 72 + 48) / 96));
            else if (state->choose->iPointSize > 0)
                points = state->choose->iPointSize / 10;
        }
        // Searching from -1 starts at the top of the list. A face that is not listed selects the
        // first entry, so the dialog always opens with a face chosen.
        int face = int(SendDlgItemMessage(dialog, kFaceList, LB_FINDSTRINGEXACT, WPARAM(-1),
                                          LPARAM(initial.lfFaceName)));
        SendDlgItemMessage(dialog, kFaceList, LB_SETCURSEL, WPARAM(face >= 0 ? face : 0), 0);
        // The reverse of the mapping in chosenFont: a weight of 600 or more counts as bold and
        // adds 2, italic adds 1. Weight 700 with italic gives index 3.
        int style = (initial.lfWeight >= 600 ? 2 : 0) + (initial.lfItalic ? 1 : 0);
        SendDlgItemMessage(dialog, kStyleList, LB_SETCURSEL, WPARAM(style), 0);
        // The number goes into the edit part of the combo box, so a size that is not in the list,
        // such as 13, is still shown and returned.
        SetDlgItemInt(dialog, kSizeCombo, UINT(points), FALSE);
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (!item || item->CtlID != UINT(kSample))
            return FALSE;
        int tenths = 0;
        LOGFONT logFont = chosenFont(dialog, tenths);
        HFONT font = CreateFontIndirect(&logFont);
        RECT r = item->rcItem;
        FillRect(item->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(item->hDC, &r, EDGE_ETCHED, BF_RECT);
        HGDIOBJ old = SelectObject(item->hDC, font);
        SetBkMode(item->hDC, TRANSPARENT);
        SetTextColor(item->hDC, state ? state->choose->rgbColors : 0);
        DrawText(item->hDC, "微软中文 AaBbYyZz", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The old font is selected back first, because a GDI font must not be deleted while it is
        // selected into a device context.
        SelectObject(item->hDC, old);
        DeleteObject(font);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!state)
            return FALSE;
        int id = LOWORD(wParam);
        WORD code = HIWORD(wParam);
        if ((id == kFaceList || id == kStyleList) && code == LBN_SELCHANGE) {
            updateSample(dialog);
            return TRUE;
        }
        if (id == kSizeCombo && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
            updateSample(dialog);
            return TRUE;
        }
        if (id == IDOK) {
            int tenths = 0;
            LOGFONT font = chosenFont(dialog, tenths);
            // A size outside the caller's limits keeps the dialog open with nothing written back.
            // With limits 8 to 36, entering 72 brings the message and the user can correct it. The
            // size tested is the one chosenFont settled on, so an unreadable entry is tested as 9.
            if ((state->choose->Flags & CF_LIMITSIZE) &&
                (tenths / 10 < state->choose->nSizeMin || tenths / 10 > state->choose->nSizeMax)) {
                std::string text = "字号必须介于 " + std::to_string(state->choose->nSizeMin) +
                                   " 和 " + std::to_string(state->choose->nSizeMax) + " 之间。";
                MessageBox(dialog, text.c_str(), "字体", MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            if (state->choose->lpLogFont)
                *state->choose->lpLogFont = font;
            state->choose->iPointSize = tenths;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// The size box is CBS_SIMPLE, so its list stays visible and any number can be typed. LBS_NOTIFY on
// the two lists is what makes them report selection changes, and the sample depends on those
// reports.
DialogTemplate fontTemplate()
{
    DialogTemplate t;
    t.caption = "字体";
    t.cx = 264;
    t.cy = 176;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.items = {
        {IDC_STATIC, WC_STATIC, "字体(&F):", 7, 7, 100, 9, SS_LEFT, 0},
        {kFaceList, WC_LISTBOX, "", 7, 18, 110, 86,
         WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0},
        {IDC_STATIC, WC_STATIC, "字形(&Y):", 123, 7, 60, 9, SS_LEFT, 0},
        {kStyleList, WC_LISTBOX, "", 123, 18, 70, 86,
         WS_TABSTOP | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0},
        {IDC_STATIC, WC_STATIC, "大小(&S):", 199, 7, 58, 9, SS_LEFT, 0},
        {kSizeCombo, WC_COMBOBOX, "", 199, 18, 58, 86, WS_TABSTOP | WS_VSCROLL | CBS_SIMPLE, 0},
        {kSample, WC_STATIC, "", 7, 112, 186, 40, SS_OWNERDRAW, 0},
        {IDOK, WC_BUTTON, "确定", 207, 118, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, WC_BUTTON, "取消", 207, 138, 50, 14, WS_TABSTOP, 0},
    };
    return t;
}

// File dialogs.
struct Filter {
    std::string name;
    std::vector<std::string> patterns; // "*.txt"
};

// Walks pairs of null-terminated strings, a name and then its patterns, up to an empty string.
// "Text\0*.txt;*.log\0\0" gives one filter with two patterns. A null pointer gives no filters, and
// the text must end with the second null or the walk runs past it.
std::vector<Filter> parseFilters(LPCSTR text)
{
    std::vector<Filter> filters;
    if (!text)
        return filters;
    while (*text) {
        Filter filter;
        filter.name = text;
        text += std::strlen(text) + 1;
        // A name with no patterns after it ends the list and is dropped.
        if (!*text)
            break;
        std::string patterns = text;
        text += std::strlen(text) + 1;
        size_t start = 0;
        while (start <= patterns.size()) {
            size_t end = patterns.find(';', start);
            std::string one =
                patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Empty pieces are skipped, so "*.txt;;*.log" still gives two patterns.
            if (!one.empty())
                filter.patterns.push_back(one);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        filters.push_back(filter);
    }
    return filters;
}

bool matches(const std::string& pattern, const std::string& name)
{
    // '*' and '?' only, Latin letters without case; "*.*" is every file, with a dot or without.
    if (pattern == "*.*")
        return true;
    // star remembers the latest '*' and back the place in the name where its match currently ends.
    // On a mismatch the star takes one more byte and matching resumes behind it. With "a*b" and
    // "axbb" the star first takes "x", then "xb", and the final b matches. '?' stands for one
    // byte, so a two-byte GBK character needs two.
    size_t p = 0, n = 0, star = std::string::npos, back = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                      std::tolower(static_cast<unsigned char>(name[n])))) {
            ++p, ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            back = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++back;
        } else {
            return false;
        }
    }
    // The name is used up here. Stars left in the pattern can match nothing, while any other
    // remaining character means no match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

struct FileState {
    // The state lives on the stack of runFile, and the dialog reaches it through a pointer stored
    // in the window. The request is the caller's own structure and receives the answer.
    OPENFILENAME* request;
    bool save;
    std::vector<Filter> filters;
    std::string folder;               // GBK, ends without a slash (except the root)
    // Runs parallel to the list box: entry i is row i. That holds because the list box has no
    // sorting style and listFolder fills both in the same order.
    std::vector<std::string> entries; // names as shown; folders end with "/"
};

// Adds a slash only where one is needed: "/" and "a" give "/a", "/home" and "a" give "/home/a".
std::string joinPath(const std::string& folder, const std::string& name)
{
    // A typed absolute path stands for itself, not for a place under the shown folder.
    if (folder.empty() || (!name.empty() && name[0] == '/'))
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Rebuilds the list for the current folder and the filter selected in the type box, so the folder
// and the selection have to be set before calling it. With no valid selection all files are
// listed.
void listFolder(HWND dialog, FileState& state)
{
    SetDlgItemText(dialog, kFolder, state.folder.c_str());
    SendDlgItemMessage(dialog, kEntries, LB_RESETCONTENT, 0, 0);
    state.entries.clear();
    int filterIndex = int(SendDlgItemMessage(dialog, kFileType, CB_GETCURSEL, 0, 0));
    const Filter* filter = filterIndex >= 0 && filterIndex < int(state.filters.size())
                               ? &state.filters[size_t(filterIndex)]
                               : nullptr;
    std::vector<std::string> folders, files;
    std::error_code error;
    // With an error code the iterator does not throw when the folder cannot be opened; it is
    // simply at its end. The dialog then shows an empty list and the failure goes to the log
    // below.
    for (const auto& entry :
         std::filesystem::directory_iterator(platform::sys::toFsPath(state.folder), error)) {
        std::string name = platform::sys::fromFsPath(entry.path().filename());
        // Names starting with a dot are hidden, both files and folders. They can still be typed
        // into the name field.
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kindError;
        // Folders skip the filter, otherwise "*.txt" would leave no way to move down the tree. The
        // added slash is what later marks an entry as a folder. An entry whose kind cannot be read
        // is handled as a file.
        if (entry.is_directory(kindError)) {
            folders.push_back(name + "/");
        } else if (!filter || std::any_of(filter->patterns.begin(), filter->patterns.end(),
                                          [&](const std::string& p) { return matches(p, name); })) {
            files.push_back(name);
        }
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    state.entries = folders;
    state.entries.insert(state.entries.end(), files.begin(), files.end());
    for (const std::string& name : state.entries)
        SendDlgItemMessage(dialog, kEntries, LB_ADDSTRING, 0, LPARAM(name.c_str()));
    if (error)
        dialogs::logLine("file dialog: cannot list \"" + state.folder + "\"");
}

// The extension a pattern names ("*.xls" -> "xls"); empty for one with wildcards past the dot.
std::string patternExtension(const std::string& pattern)
{
    // "*.tar.gz" gives "tar.gz", while "*.*" and "*" give nothing, so savedName then goes on to
    // the default extension.
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0)
        return {};
    std::string extension = pattern.substr(2);
    return extension.find_first_of("*?") == std::string::npos ? extension : std::string();
}

// A typed name as saved: without an extension it takes the chosen filter's, else the default.
std::string savedName(const FileState& state, int filterIndex, const std::string& name)
{
    const OPENFILENAME* request = state.request;
    // Without a default extension from the caller nothing is added, not even the filter's. A
    // trailing slash means a folder to enter, so that name stays as it is.
    if (!state.save || !request->lpstrDefExt || name.empty() || name.back() == '/')
        return name;
    if (platform::sys::toFsPath(name).filename().has_extension())
        return name;
    std::string extension;
    // Only the first pattern of the filter counts: with "*.xls;*.csv" the name "report" becomes
    // "report.xls". With "*.*" and the default "txt" it becomes "report.txt".
    if (filterIndex >= 0 && filterIndex < int(state.filters.size()) &&
        !state.filters[size_t(filterIndex)].patterns.empty())
        extension = patternExtension(state.filters[size_t(filterIndex)].patterns.front());
    if (extension.empty())
        extension = request->lpstrDefExt;
    // A default given as ".txt" loses its dot, so the join below does not make two.
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    return extension.empty() ? name : name + "." + extension;
}

// Bit 31 of the property marks a window as one of these file dialogs. Without this test, a colour
// or font dialog passed in would have its own state pointer read as a FileState. Other windows
// give null.
FileState* fileState(HWND dialog)
{
    if (!(uintptr_t(GetProp(dialog, "QuorvinFileDialogFlags")) & uintptr_t(1) << 31))
        return nullptr;
    return reinterpret_cast<FileState*>(GetWindowLongPtr(dialog, DWLP_USER));
}

// The documents folder of the user (the desktop's own name for it), else the home folder.
std::string documentsFolder()
{
    std::error_code error;
    // The configured folder may be unset or may no longer exist, so each candidate is tested
    // before use. The home folder is the last resort and is returned untested.
    if (const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS))
        if (std::filesystem::is_directory(special, error))
            return platform::sys::fromFsPath(special);
    const std::filesystem::path home = g_get_home_dir();
    if (std::filesystem::is_directory(home / "Documents", error))
        return platform::sys::fromFsPath(home / "Documents");
    return platform::sys::fromFsPath(home);
}

// Writes the answer into the caller's buffer: one path, or folder\0name\0name\0\0.
bool answerFiles(FileState& state, const std::vector<std::string>& names)
{
    OPENFILENAME* request = state.request;
    std::string out;
    if (names.size() == 1) {
        out = joinPath(state.folder, names[0]);
        out.push_back('\0');
    } else {
        out = state.folder;
        out.push_back('\0');
        for (const std::string& name : names) {
            out += name;
            out.push_back('\0');
        }
    }
    // Closes the list with a second null, in the single case too. "/home/a.txt" is 11 bytes and
    // needs a buffer of 13. Two names, a.txt and b.txt in /home, need 6 + 6 + 6 + 1 = 19.
    out.push_back('\0');
    if (!request->lpstrFile || out.size() > request->nMaxFile) {
        // This overwrites the start of the caller's buffer, so the initial name is lost on this
        // path. A buffer shorter than two bytes is left alone, and a size above 65535 is reported
        // as 65535.
        lastError = FNERR_BUFFERTOOSMALL;
        if (request->lpstrFile && request->nMaxFile >= 2) {
            // The size needed, in the first two bytes, as the window system does.
            WORD needed = WORD(std::min<size_t>(out.size(), 0xFFFF));
            std::memcpy(request->lpstrFile, &needed, 2);
        }
        return false;
    }
    std::memcpy(request->lpstrFile, out.data(), out.size());
    std::string first = names.size() == 1 ? joinPath(state.folder, names[0]) : state.folder;
    size_t slash = first.find_last_of('/');
    // The offset of the file name within the answer. For "/home/a.txt" the last slash is at 5, so
    // it is 6. For several files it is the first byte after the folder and its null.
    request->nFileOffset = WORD(names.size() == 1 ? (slash == std::string::npos ? 0 : slash + 1)
                                                  : state.folder.size() + 1);
    size_t dot = names.size() == 1 ? first.find_last_of('.') : std::string::npos;
    // The extension starts after the last dot, if that dot lies in the file name. In "/a.b/c" the
    // dot at 2 comes before the slash at 4, so the result is 0, as it is for several files.
    request->nFileExtension = WORD(dot != std::string::npos && dot > slash ? dot + 1 : 0);
    if (request->lpstrFileTitle && request->nMaxFileTitle > 0 && names.size() == 1)
        std::snprintf(request->lpstrFileTitle, request->nMaxFileTitle, "%s", names[0].c_str());
    return true;
}

// OK pressed: a folder name enters it; otherwise the names are checked and answered.
void fileOk(HWND dialog, FileState& state)
{
    std::string typed = itemText(dialog, kFileName);
    OPENFILENAME* request = state.request;
    // The name field wins over the list. The selected row is used only when the field is empty,
    // for example a folder that was clicked once. With neither, OK does nothing.
    if (typed.empty()) {
        int selected = int(SendDlgItemMessage(dialog, kEntries, LB_GETCURSEL, 0, 0));
        if (selected >= 0 && selected < int(state.entries.size()))
            typed = state.entries[size_t(selected)];
    }
    if (typed.empty())
        return;
    std::vector<std::string> names;
    // Several names are expected in quotes, as in "a.txt" "b.txt"; text between the pairs is
    // ignored and an unpaired last quote ends the search. Without quotes or without the flag the
    // whole text is one name, spaces included.
    if ((request->Flags & OFN_ALLOWMULTISELECT) && typed.find('"') != std::string::npos) {
        size_t at = 0;
        while ((at = typed.find('"', at)) != std::string::npos) {
            size_t end = typed.find('"', at + 1);
            if (end == std::string::npos)
                break;
            names.push_back(typed.substr(at + 1, end - at - 1));
            at = end + 1;
        }
    } else {
        names.push_back(typed);
    }
    // A single name that means a folder changes the listing instead of answering. The up button
    // uses this path by entering "..", and the parent of the root is the root itself.
    if (names.size() == 1 && (names[0] == ".." || names[0].back() == '/' ||
                              std::filesystem::is_directory(
                                  platform::sys::toFsPath(joinPath(state.folder, names[0]))))) {
        std::filesystem::path next =
            names[0] == ".." ? platform::sys::toFsPath(state.folder).parent_path()
                             : platform::sys::toFsPath(joinPath(state.folder, names[0]));
        // Normalising resolves inner dots: "/home/a/../b/" becomes "/home/b/", and the trailing
        // slash is then removed to keep the folder's form. The size test leaves the root as "/".
        state.folder = platform::sys::fromFsPath(next.lexically_normal());
        if (state.folder.size() > 1 && state.folder.back() == '/')
            state.folder.pop_back();
        SetDlgItemText(dialog, kFileName, "");
        listFolder(dialog, state);
        return;
    }
    const int chosenFilter = int(SendDlgItemMessage(dialog, kFileType, CB_GETCURSEL, 0, 0));
    // Taken and removed in one go, so the mark covers a single OK. If a later check sends the user
    // back to the dialog, the next OK asks about overwriting again.
    const bool overwriteAsked = GetProp(dialog, "QuorvinOverwriteAsked") != nullptr;
    RemoveProp(dialog, "QuorvinOverwriteAsked");
    // The names are changed in place, so the checks and the answer both see the final name:
    // "report" is tested as "report.xls" if that is what will be returned. A return inside the
    // loop leaves the dialog open with nothing answered.
    for (std::string& name : names) {
        // A name with a folder part is taken relative to the shown folder.
        name = savedName(state, chosenFilter, name);
        std::filesystem::path path = platform::sys::toFsPath(joinPath(state.folder, name));
        std::error_code error;
        bool exists = std::filesystem::exists(path, error);
        if (!state.save && (request->Flags & OFN_FILEMUSTEXIST) && !exists) {
            MessageBox(dialog, (name + "\n找不到文件。请检查文件名是否正确。").c_str(), "打开",
                       MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if ((request->Flags & OFN_PATHMUSTEXIST) &&
            !std::filesystem::is_directory(path.parent_path(), error)) {
            MessageBox(dialog, (name + "\n路径不存在。").c_str(), state.save ? "另存为" : "打开",
                       MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (state.save && exists && (request->Flags & OFN_OVERWRITEPROMPT) && !overwriteAsked) {
            int answer = MessageBox(dialog, (name + " 已存在。\n要替换它吗?").c_str(), "确认另存为",
                                    MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
            if (answer != IDYES)
                return;
        }
    }
    // Cleared before answerFiles, which may set the buffer error. The dialog then ends as
    // cancelled, and the caller tells this from a real cancel through CommDlgExtendedError.
    lastError = 0;
    int filterIndex = int(SendDlgItemMessage(dialog, kFileType, CB_GETCURSEL, 0, 0));
    if (!answerFiles(state, names)) {
        EndDialog(dialog, IDCANCEL);
        return;
    }
    // The caller's index counts from 1, so the second filter is reported as 2. No selection is
    // reported as 1.
    request->nFilterIndex = DWORD(std::max(filterIndex, 0) + 1);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK fileProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<FileState*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<FileState*>(lParam);
        // The caller's flags travel with the window, together with the marker bit that fileState
        // tests. Until this is set, the helpers that take a dialog handle treat it as not being a
        // file dialog.
        SetProp(dialog, "QuorvinFileDialogFlags", HANDLE(uintptr_t(state->request->Flags) | 1u << 31));
        if (state->request->lpstrTitle)
            SetWindowText(dialog, state->request->lpstrTitle);
        for (const Filter& filter : state->filters)
            SendDlgItemMessage(dialog, kFileType, CB_ADDSTRING, 0, LPARAM(filter.name.c_str()));
        DWORD index = state->request->nFilterIndex ? state->request->nFilterIndex - 1 : 0;
        // 0 and 1 both select the first filter, and an index past the end selects the last: 5 with
        // two filters becomes row 1. Subtracting 1 from the size relies on runFile supplying at
        // least one filter. The selection must precede listFolder, which reads it.
        SendDlgItemMessage(dialog, kFileType, CB_SETCURSEL,
                           WPARAM(std::min<size_t>(index, state->filters.size() - 1)), 0);
        if (state->request->lpstrFile && state->request->nMaxFile && *state->request->lpstrFile) {
            // The length is bounded by the buffer size, so a buffer without a terminator is not
            // read past its end.
            std::string initial(state->request->lpstrFile,
                                strnlen(state->request->lpstrFile, state->request->nMaxFile));
            std::replace(initial.begin(), initial.end(), '\\', '/');
            size_t slash = initial.find_last_of('/');
            // The path is split only when runFile left the folder empty. "/a.txt" has its slash at
            // 0, and the minimum of 1 keeps "/" as the folder. If a folder was given, a full path
            // stays in the name field and joinPath takes it as it stands.
            if (slash != std::string::npos && state->folder.empty()) {
                state->folder = initial.substr(0, std::max<size_t>(slash, 1));
                initial = initial.substr(slash + 1);
            }
            SetDlgItemText(dialog, kFileName, initial.c_str());
        }
        listFolder(dialog, *state);
        if (state->save)
            SetDlgItemText(dialog, IDOK, "保存(&S)");
        SetFocus(GetDlgItem(dialog, kFileName));
        // FALSE tells the dialog code that the focus has already been set, so it does not move it
        // to the first control.
        return FALSE;
    }
    case WM_COMMAND: {
        if (!state)
            return FALSE;
        int id = LOWORD(wParam);
        WORD code = HIWORD(wParam);
        if (id == kEntries && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            int selected = int(SendDlgItemMessage(dialog, kEntries, LB_GETCURSEL, 0, 0));
            if (selected < 0 || selected >= int(state->entries.size()))
                return TRUE;
            // This refers into the entry list, which fileOk empties when it enters a folder. It
            // must not be used after that call.
            const std::string& name = state->entries[size_t(selected)];
            if (code == LBN_DBLCLK) {
                SetDlgItemText(dialog, kFileName, name.c_str());
                fileOk(dialog, *state);
            } else if (name.back() != '/') {
                SetDlgItemText(dialog, kFileName, name.c_str());
            }
            return TRUE;
        }
        if (id == kFileType && code == CBN_SELCHANGE) {
            listFolder(dialog, *state);
            return TRUE;
        }
        if (id == kUp && code == BN_CLICKED) {
            SetDlgItemText(dialog, kFileName, "..");
            fileOk(dialog, *state);
            return TRUE;
        }
        if (id == IDOK) {
            fileOk(dialog, *state);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// The entry list must stay without a sorting style, because rows are used as indexes into the
// state's entries. The name field scrolls sideways, so long names and several quoted names fit.
DialogTemplate fileTemplate(bool save)
{
    DialogTemplate t;
    t.caption = save ? "另存为" : "打开";
    t.cx = 280;
    t.cy = 190;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.items = {
        {IDC_STATIC, WC_STATIC, save ? "保存在(&I):" : "查找范围(&I):", 7, 9, 50, 9, SS_LEFT, 0},
        {kFolder, WC_EDIT, "", 60, 7, 180, 12, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 0},
        {kUp, WC_BUTTON, "上级", 244, 6, 29, 14, WS_TABSTOP, 0},
        {kEntries, WC_LISTBOX, "", 7, 24, 266, 104,
         WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0},
        {IDC_STATIC, WC_STATIC, "文件名(&N):", 7, 136, 50, 9, SS_LEFT, 0},
        {kFileName, WC_EDIT, "", 60, 134, 156, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0},
        {IDC_STATIC, WC_STATIC, "文件类型(&T):", 7, 154, 50, 9, SS_LEFT, 0},
        {kFileType, WC_COMBOBOX, "", 60, 152, 156, 80, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL,
         0},
        {IDOK, WC_BUTTON, save ? "保存(&S)" : "打开(&O)", 223, 133, 50, 14,
         WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, WC_BUTTON, "取消", 223, 151, 50, 14, WS_TABSTOP, 0},
    };
    return t;
}

BOOL runFile(LPOPENFILENAME request, bool save)
{
    lastError = 0;
    // The answer can only go into the caller's buffer, so a request without one fails before a
    // window is made.
    if (!request || !request->lpstrFile || request->nMaxFile == 0) {
        lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    FileState state;
    state.request = request;
    state.save = save;
    state.filters = parseFilters(request->lpstrFilter);
    // Guarantees at least one filter, on which the selection code in fileProcedure depends. The
    // pattern "*" matches every name.
    if (state.filters.empty())
        state.filters.push_back({"所有文件 (*.*)", {"*"}});
    if (request->lpstrInitialDir && *request->lpstrInitialDir) {
        state.folder = request->lpstrInitialDir;
        std::replace(state.folder.begin(), state.folder.end(), '\\', '/');
    }
    if (state.folder.empty()) {
        // The initial name's folder, or the user's documents (never the program's own folder).
        std::string initial(request->lpstrFile, strnlen(request->lpstrFile, request->nMaxFile));
        std::replace(initial.begin(), initial.end(), '\\', '/');
        // The starting folder is the caller's initial folder, then the one in the initial name,
        // then the documents folder. When the name contains a slash the folder stays empty on
        // purpose, and fileProcedure splits the path itself.
        if (initial.find('/') == std::string::npos)
            state.folder = documentsFolder();
    }
    int answer = runCommon(fileTemplate(save), request->hwndOwner, fileProcedure, LPARAM(&state),
                           save ? "save" : "open");
    return answer == IDOK;
}

} // namespace

namespace dialogs {
// Gives code outside this file's unnamed namespace the same path: responder, owner handling, modal
// loop and results, including 0 when the dialog could not run.
int runCommonDialog(const DialogTemplate& shape, HWND owner, DLGPROC procedure, LPARAM state,
                    const std::string& kind)
{
    return runCommon(shape, owner, procedure, state, kind);
}
} // namespace dialogs

// Removes the marker bit, leaving the caller's own flags. A window without the property gives 0.
DWORD commondialog::fileDialogFlags(HWND dialog)
{
    auto flags = uintptr_t(GetProp(dialog, "QuorvinFileDialogFlags"));
    return DWORD(flags & ~(uintptr_t(1) << 31));
}

std::vector<FileTypeFilter> commondialog::fileDialogFilters(HWND dialog)
{
    std::vector<FileTypeFilter> out;
    if (FileState* state = fileState(dialog))
        for (const Filter& filter : state->filters)
            out.push_back({filter.name, filter.patterns});
    return out;
}

// The index counts from 0, unlike the caller's nFilterIndex. -1 means either no selection or not a
// file dialog.
int commondialog::fileDialogFilterIndex(HWND dialog)
{
    return fileState(dialog) ? int(SendDlgItemMessage(dialog, kFileType, CB_GETCURSEL, 0, 0)) : -1;
}

void commondialog::chooseFileDialogFilter(HWND dialog, int index)
{
    FileState* state = fileState(dialog);
    if (!state || index < 0 || index >= int(state->filters.size()))
        return;
    // CB_SETCURSEL sends no CBN_SELCHANGE to the dialog, so the folder has to be listed again
    // here. An index out of range changes nothing.
    SendDlgItemMessage(dialog, kFileType, CB_SETCURSEL, WPARAM(index), 0);
    listFolder(dialog, *state);
}

// Applies the same rule as OK, with the filter selected now, so a caller can learn the final name
// beforehand. For another kind of window the name comes back unchanged.
std::string commondialog::fileDialogSavedName(HWND dialog, const std::string& name)
{
    FileState* state = fileState(dialog);
    return state ? savedName(*state, fileDialogFilterIndex(dialog), name) : name;
}

// Lets a caller that has already asked the overwrite question stop fileOk from asking it again.
// The mark holds for the next OK that reaches the file checks, not for the dialog's whole life.
void commondialog::fileDialogOverwriteAsked(HWND dialog)
{
    if (fileState(dialog))
        SetProp(dialog, "QuorvinOverwriteAsked", HANDLE(1));
}

bool commondialog::fileNameMatches(const std::string& pattern, const std::string& name)
{
    return matches(pattern, name);
}

// Returns the previous responder so a caller can put it back afterwards. An empty function removes
// the current one, and without a display common dialogs then answer 0.
CommonDialogResponder setCommonDialogResponder(CommonDialogResponder next)
{
    std::lock_guard guard(responderLock());
    CommonDialogResponder previous = std::move(responder());
    responder() = std::move(next);
    return previous;
}

// An empty lister brings back the fontconfig families. The lister is asked once, when a font
// dialog is started, so an open dialog keeps its list.
FontFamilyLister setFontFamilyLister(FontFamilyLister next)
{
    std::lock_guard guard(responderLock());
    FontFamilyLister previous = std::move(familyLister());
    familyLister() = std::move(next);
    return previous;
}

} // namespace platform

using namespace platform;

BOOL ChooseColor(LPCHOOSECOLOR choose)
{
    lastError = 0;
    if (!choose)
        return FALSE;
    // Without CC_RGBINIT the dialog starts at black, whatever rgbResult holds. Without a custom
    // colour array the sixteen slots start white and are not handed back.
    ColourState state{
        choose, (choose->Flags & CC_RGBINIT) ? choose->rgbResult : RGB(0, 0, 0), {}, 0, false};
    for (int i = 0; i < 16; ++i)
        state.custom[i] = choose->lpCustColors ? choose->lpCustColors[i] : RGB(255, 255, 255);
    return runCommon(colourTemplate(), choose->hwndOwner, colourProcedure, LPARAM(&state),
                     "color") == IDOK;
}

BOOL ChooseFont(LPCHOOSEFONT choose)
{
    lastError = 0;
    if (!choose)
        return FALSE;
    // The faces are gathered before the window exists, so the dialog procedure only has to copy
    // them into its list. The state outlives the dialog because runCommon returns after the window
    // is gone.
    FontState state{choose, fontFaces()};
    return runCommon(fontTemplate(), choose->hwndOwner, fontProcedure, LPARAM(&state), "font") ==
           IDOK;
}

BOOL GetOpenFileName(LPOPENFILENAME open)
{
    return runFile(open, false);
}

BOOL GetSaveFileName(LPOPENFILENAME save)
{
    return runFile(save, true);
}

// Reading does not clear the value; it stays until the next common dialog call on this thread.
DWORD CommDlgExtendedError()
{
    return lastError;
}
