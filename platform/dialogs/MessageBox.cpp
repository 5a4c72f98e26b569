// Message boxes: a drawn modal dialog with an icon, the text and the buttons of the MB_ type.
// Headless, the installed responder answers (it may render the shown box first); without one
// the box answers 0 at once with a log line, so a headless process never blocks on a prompt.
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "DialogState.h"
#include "platform/headless.h"

namespace platform {
namespace {

// Builds a box's template in memory, runs it as a modal dialog and returns the id of the chosen
// button. MessageBox takes a copy of the responder, has boxTemplate lay out the text and buttons,
// disables the windows behind, shows the box and then asks the responder, or failing an answer the
// modal loop, for a result. messageBoxProcedure handles the box's messages with a BoxInfo that
// lives on MessageBox's stack, so the box must be gone before that call returns. The responder is
// the one piece of state that outlives a call, and this mutex guards it.
std::mutex& responderLock()
{
    static std::mutex lock;
    return lock;
}
// Read or replace this with responderLock() held. An empty function here means that no responder
// is installed.
MessageBoxResponder& responder()
{
    static MessageBoxResponder installed;
    return installed;
}

constexpr int kIconId = 0x14;
constexpr int kTextId = 0xFFFF;

// The order of the entries matters: it is the order from left to right, and the one by which the
// MB_DEFBUTTON bits pick the default.
struct ButtonSpec {
    int id;
    const char* text;
};

std::vector<ButtonSpec> buttonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "确定"}, {IDCANCEL, "取消"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "中止(&A)"}, {IDRETRY, "重试(&R)"}, {IDIGNORE, "忽略(&I)"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}, {IDCANCEL, "取消"}};
    case MB_YESNO:
        return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "重试(&R)"}, {IDCANCEL, "取消"}};
    case MB_CANCELTRYCONTINUE:
        return {{IDCANCEL, "取消"}, {IDTRYAGAIN, "重试(&T)"}, {IDCONTINUE, "继续(&C)"}};
    // MB_OK lands here, and so does a type value not listed above, so a box has at least one
    // button.
    default:
        return {{IDOK, "确定"}};
    }
}

struct BoxInfo {
    UINT type;
    // Whether the box has an IDCANCEL button, which decides what Esc and the close box may do.
    bool hasCancel;
};

void drawIcon(HDC dc, const RECT& box, UINT icon)
{
    int size = std::min(box.right - box.left, box.bottom - box.top);
    // A square at the top left of the item, so the disc stays round when the item is not square.
    RECT r{box.left, box.top, box.left + size, box.top + size};
    COLORREF fill = RGB(0, 90, 200);
    const char* glyph = "i";
    if (icon == MB_ICONHAND)
        fill = RGB(210, 30, 30), glyph = "×";
    else if (icon == MB_ICONQUESTION)
        glyph = "?";
    else if (icon == MB_ICONEXCLAMATION)
        fill = RGB(240, 190, 0), glyph = "!";
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    if (icon == MB_ICONEXCLAMATION) {
        POINT points[3] = {
            {r.left + size / 2, r.top + 1}, {r.right - 1, r.bottom - 2}, {r.left, r.bottom - 2}};
        Polygon(dc, points, 3);
    } else {
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    }
    // The brush must be out of the DC before it is deleted; the stock pen needs no deletion.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    LOGFONT logFont{};
    // Negative asks for character height in pixels: a 32 pixel icon gets -64 / 3 = -21.
    logFont.lfHeight = -size * 2 / 3;
    logFont.lfWeight = 700;
    std::snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", "Arial");
    HFONT font = CreateFontIndirect(&logFont);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
    // The triangle is wider towards its base, so its glyph is centred a little lower than in the
    // disc.
    RECT text = r;
    if (icon == MB_ICONEXCLAMATION)
        text.top += size / 6;
    DrawText(dc, glyph, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

INT_PTR CALLBACK messageBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, hence the checks of info below.
    auto* info = reinterpret_cast<BoxInfo*>(GetWindowLongPtr(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(box, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (!info)
            return FALSE;
        if (id == IDCANCEL && !info->hasCancel) {
            // Esc and the close box: a lone OK button answers IDOK; otherwise nothing.
            if ((info->type & MB_TYPEMASK) == MB_OK)
                EndDialog(box, IDOK);
            return TRUE;
        }
        // Accepts just the ids of controls the box really has, leaving out the text and the icon,
        // which are not answers.
        if (GetDlgItem(box, id) && id != kTextId && id != kIconId)
            EndDialog(box, id);
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (item && item->CtlID == UINT(kIconId) && info) {
            drawIcon(item->hDC, item->rcItem, info->type & MB_ICONMASK);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// The template of a box: text measured with the box font, buttons centred in a row.
DialogTemplate boxTemplate(const std::string& text, const std::string& caption, UINT type)
{
    DialogTemplate t;
    t.id = 0;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_NOIDLEMSG;
    t.caption = caption;
    t.pointSize = 9;
    t.faceName = "宋体";
    HFONT font = nullptr;
    {
        LOGFONT logFont{};
        // 12 pixels is 9 points at 96 per inch, so the measuring matches the point size given to
        // the template.
        logFont.lfHeight = -12;
        std::snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", t.faceName.c_str());
        font = CreateFontIndirect(&logFont);
    }
    SIZE units = dialogBaseUnits(font);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    // 400 pixels is the width at which the text wraps; DT_CALCRECT then sets the rectangle to the
    // size needed. Empty text is measured as a space to keep the height of one line.
    RECT measured{0, 0, 400, 0};
    DrawText(dc, text.empty() ? " " : text.c_str(), -1, &measured,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    // The caption must fit beside the close button as well (a product title as caption was cut).
    RECT captionMeasured{0, 0, 0, 0};
    if (!caption.empty())
        DrawText(dc, caption.c_str(), -1, &captionMeasured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    // Pixels to dialog units, rounded up so that the text is not clipped. With a base width of 6,
    // 100 pixels give (400 + 5) / 6 = 67 units, where plain division would give 66, or 99 pixels.
    auto toUnitsX = [&](int pixels) { return (pixels * 4 + units.cx - 1) / units.cx; };
    auto toUnitsY = [&](int pixels) { return (pixels * 8 + units.cy - 1) / units.cy; };
    bool icon = type & MB_ICONMASK;
    // The text keeps a margin of two characters from the box's edges (a short text under a
    // row of one button was cramped against them).
    constexpr int kMargin = 16;
    int left = kMargin;
    if (icon) {
        t.items.push_back({kIconId, WC_STATIC, "", kMargin, 10, 22, 20, SS_OWNERDRAW, 0});
        left = kMargin + 30;
    }
    int textWidth = toUnitsX(measured.right) + 2;
    int textHeight = std::max(toUnitsY(measured.bottom), 8);
    // A text lower than the icon is centred beside it: a height of 8 starts at 10 + 12 / 2 = 16.
    int textTop = icon && textHeight < 20 ? 10 + (20 - textHeight) / 2 : 10;
    auto buttons = buttonsOf(type);
    // Buttons are 50 wide with gaps of 6, so two take 106 units; the step of 56 in the loop below
    // must agree with this.
    int buttonsWidth = int(buttons.size()) * 50 + int(buttons.size() - 1) * 6;
    // The widest of three needs wins: the text, the button row, or the caption with 40 units kept
    // for the close button.
    int width = std::max({left + textWidth + kMargin, buttonsWidth + 2 * kMargin, toUnitsX(captionMeasured.right) + 40});
    int top = std::max(textTop + textHeight, icon ? 30 : 0) + 10;
    t.items.push_back(
        {kTextId, WC_STATIC, text, left, textTop, textWidth, textHeight, SS_LEFT | SS_NOPREFIX, 0});
    // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the last button falls back to the
    // first.
    int defaultIndex = int((type & MB_DEFMASK) >> 8);
    if (defaultIndex >= int(buttons.size()))
        defaultIndex = 0;
    int x = (width - buttonsWidth) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD style = WS_TABSTOP | (int(i) == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        if (i == 0)
            style |= WS_GROUP;
        t.items.push_back({buttons[i].id, WC_BUTTON, buttons[i].text, x, top, 50, 14, style, 0});
        x += 56;
    }
    // The default button first in the tab order gets the focus.
    if (defaultIndex > 0) {
        // The buttons follow the text and, if there is one, the icon. Rotating turns A, B, C with
        // default C into C, A, B; the places on screen stay, as x was already assigned.
        size_t first = icon ? 2 : 1;
        std::rotate(t.items.begin() + long(first),
                    t.items.begin() + long(first + size_t(defaultIndex)),
                    t.items.begin() + long(first + size_t(defaultIndex) + 1));
    }
    t.cx = width;
    t.cy = top + 14 + 8;
    return t;
}

} // namespace

// Hands back the former responder so that a caller can put it back later.
MessageBoxResponder setMessageBoxResponder(MessageBoxResponder next)
{
    std::lock_guard guard(responderLock());
    MessageBoxResponder previous = std::move(responder());
    responder() = std::move(next);
    return previous;
}

} // namespace platform

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    using namespace platform;
    std::string message = text ? text : "";
    std::string title = caption ? caption : "错误";
    // Copied under the lock and called after it is released, so a responder may open another box
    // or install a new responder without deadlock.
    MessageBoxResponder answer;
    {
        std::lock_guard guard(responderLock());
        answer = responder();
    }
    if (!answer && !displayBackendActive()) {
        dialogs::logLine("message box \"" + title +
                         "\" answered 0 (no display, no responder): " + message);
        return 0;
    }
    // A handle that is no longer a window counts as no owner.
    if (owner && !IsWindow(owner))
        owner = nullptr;
    DialogTemplate shape = boxTemplate(message, title, type);
    auto buttons = buttonsOf(type);
    BoxInfo info{type, std::any_of(buttons.begin(), buttons.end(),
                                   [](const ButtonSpec& b) { return b.id == IDCANCEL; })};
    // The box stands over the window it was asked from, which it holds still with its owner.
    HWND opener = dialogs::disableOpenerForModal(owner);
    // Null when the owner was already disabled, so a nested box does not enable a window that an
    // outer modal run holds.
    HWND disabled = dialogs::disableOwnerForModal(owner);
    HWND box = createDialogFromTemplate(shape, opener ? opener : owner, messageBoxProcedure, LPARAM(&info));
    int result = 0;
    if (box) {
        if (type & MB_TOPMOST)
            SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ShowWindow(box, SW_SHOW);
        int given = 0;
        if (answer) {
            MessageBoxRequest request;
            request.owner = owner;
            request.box = box;
            request.text = message;
            request.caption = title;
            request.type = type;
            given = answer(request);
        }
        // A responder that answers 0 leaves the choice to the modal loop, provided the box still
        // exists; another answer skips the loop.
        if (given == 0 && IsWindow(box))
            given = int(dialogs::runModalLoop(box, disabled ? disabled : owner, nullptr));
        result = given;
        if (IsWindow(box))
            DestroyWindow(box);
    }
    if (opener)
        EnableWindow(opener, TRUE);
    if (disabled) {
        EnableWindow(disabled, TRUE);
        SetActiveWindow(disabled);
    }
    // Activated after the owner, so the window the box was asked from ends up in front.
    if (opener)
        SetActiveWindow(opener);
    return result;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return MessageBox(owner, text, caption, type);
}
