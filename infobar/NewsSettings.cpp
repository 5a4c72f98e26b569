/*
 * Runs the property page and sheet for the news bar's colours, font, scroll speed and click way.
 * The page's members hold the values: OnInitDialog puts speed and click way into the controls, and
 * the handlers copy them back on each change and again when the page is left or applied. The
 * values can therefore be read after the windows are gone, and should be set before the sheet
 * opens. The page also posts a ready message to the sheet, which passes it to the dialog hook.
 */
#include "NewsSettings.h"

#include <algorithm>
#include <cstdio>

#include "InfobarServices.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

namespace infobar {
namespace {

constexpr int kWindowColourLabel = 1005;

platform::DialogTemplate pageTemplate()
{
    using Item = platform::DialogItemTemplate;
    platform::DialogTemplate made;
    made.id = CProp::kTemplateId;
    made.style = WS_CHILD | DS_CONTROL;
    made.cx = 220;
    made.cy = 150;
    made.caption = "外观设置";
    made.pointSize = 9;
    made.faceName = "宋体";
    const DWORD colourButton = BS_OWNERDRAW | WS_TABSTOP;
    // WS_GROUP on the first radio button only puts both into one group, so the arrow keys move
    // between them.
    made.items = {
        Item{-1, "Static", "滚动背景颜色", 16, 22, 56, 9, SS_LEFT, 0},
        Item{CProp::IDC_BACK_COLOUR, "Button", "", 76, 19, 40, 14, colourButton, 0},
        Item{kWindowColourLabel, "Static", "窗口背景颜色", 124, 22, 50, 9, SS_LEFT, 0},
        Item{CProp::IDC_WINDOW_COLOUR, "Button", "", 176, 19, 30, 14, colourButton, 0},
        Item{-1, "Static", "滚动字体颜色", 16, 40, 56, 9, SS_LEFT, 0},
        Item{CProp::IDC_TEXT_COLOUR, "Button", "", 76, 37, 40, 14, colourButton, 0},
        Item{-1, "Static", "设置显示字体", 16, 72, 56, 9, SS_LEFT, 0},
        Item{CProp::IDC_FONT, "Button", "", 76, 67, 130, 18, BS_OWNERDRAW | WS_TABSTOP, 0},
        Item{-1, "Static", "文字滚动速度", 16, 96, 56, 9, SS_LEFT, 0},
        Item{-1, "Static", "慢", 76, 96, 10, 9, SS_LEFT, 0},
        Item{CProp::IDC_SPEED, TRACKBAR_CLASS, "", 88, 92, 104, 16, WS_TABSTOP, 0},
        Item{-1, "Static", "快", 196, 96, 10, 9, SS_LEFT, 0},
        Item{CProp::IDC_SINGLE_CLICK, "Button", "单击查看详细内容", 16, 127, 88, 10,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
        Item{CProp::IDC_DOUBLE_CLICK, "Button", "双击查看详细内容", 112, 127, 88, 10, BS_AUTORADIOBUTTON, 0},
        // The group boxes last, below the controls they hold: a press inside one reaches the
        // control under the pointer, not the box.
        Item{-1, "Button", "配色方案", 7, 6, 206, 54, BS_GROUPBOX, 0},
        Item{-1, "Button", "查看详细内容方式", 7, 114, 206, 30, BS_GROUPBOX, 0},
    };
    return made;
}

bool colourFromDialog(CWnd* owner, COLORREF& colour)
{
    // CC_RGBINIT opens the dialog on the colour passed in; on cancel that colour is left as it
    // was.
    CColorDialog dialog(colour, CC_FULLOPEN | CC_RGBINIT, owner);
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.GetColor();
    return true;
}

bool fontFromDialog(CWnd* owner, LOGFONT& font)
{
    CFontDialog dialog(&font, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, owner);
    if (dialog.DoModal() != IDOK)
        return false;
    dialog.GetCurrentFont(&font);
    return true;
}

} // namespace

// Position and period run in opposite directions and add up to 101: period 1 is position 100, the
// fast end, and period 101 is position 0. A longer period, such as 150, also shows as 0 and would
// be read back as 101.
int SpeedPositionOfPeriod(int period) { return std::clamp(101 - period, 0, 100); }

// The clamp keeps the period between 1 and 101, so it is never zero.
int PeriodOfSpeedPosition(int position) { return 101 - std::clamp(position, 0, 100); }

// Both choosers can be replaced; the command handler tests them before the call, so an empty one
// makes the button do nothing.
std::function<bool(CWnd*, COLORREF&)> CProp::chooseColour = &colourFromDialog;
std::function<bool(CWnd*, LOGFONT&)> CProp::chooseFont = &fontFromDialog;

CProp::CProp() : CPropertyPage(kTemplateId)
{
    // The page runs from its own template object, never from the process-wide table.
    InitModalIndirect(pageTemplate());
}

CProp::~CProp()
{
    if (m_font)
        DeleteObject(m_font);
}

// Works with or without a window: before the page exists only the values are stored, afterwards
// the font button is repainted too. The page owns the font handle, so the former one is deleted
// here and the last one in the destructor.
void CProp::SetFont(const LOGFONT& font)
{
    m_logFont = font;
    if (m_font)
        DeleteObject(m_font);
    m_font = CreateFontIndirect(&m_logFont);
    if (m_hWnd)
        ::InvalidateRect(::GetDlgItem(m_hWnd, IDC_FONT), nullptr, TRUE);
}

BOOL CProp::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    HWND slider = ::GetDlgItem(m_hWnd, IDC_SPEED);
    ::SendMessage(slider, TBM_SETRANGEMIN, FALSE, 0);
    ::SendMessage(slider, TBM_SETRANGEMAX, FALSE, 100);
    ::SendMessage(slider, TBM_SETPOS, TRUE, LPARAM(m_speed));
    // The window colour is not offered.
    ::ShowWindow(::GetDlgItem(m_hWnd, kWindowColourLabel), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_WINDOW_COLOUR), SW_HIDE);
    // Any click way other than 1 selects the single click.
    CheckRadioButton(IDC_SINGLE_CLICK, IDC_DOUBLE_CLICK, m_clickWay == 1 ? IDC_DOUBLE_CLICK : IDC_SINGLE_CLICK);
    ::PostMessage(::GetParent(m_hWnd), kDialogReady, kTemplateId, 0);
    return TRUE;
}

// Without a window the member keeps its last value, so a late call does no harm.
void CProp::TakeSpeed()
{
    if (m_hWnd)
        m_speed = int(::SendMessage(::GetDlgItem(m_hWnd, IDC_SPEED), TBM_GETPOS, 0, 0));
}

void CProp::TakeClickWay()
{
    if (m_hWnd)
        m_clickWay = IsDlgButtonChecked(IDC_DOUBLE_CLICK) == BST_CHECKED ? 1 : 0;
}

BOOL CProp::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        const UINT id = LOWORD(wParam);
        if (id == IDC_BACK_COLOUR || id == IDC_TEXT_COLOUR) {
            COLORREF& target = id == IDC_BACK_COLOUR ? m_background : m_text;
            // The chooser works on a copy, so a cancelled choice leaves the page's colour alone.
            COLORREF chosen = target;
            if (chooseColour && chooseColour(this, chosen)) {
                target = chosen;
                ::InvalidateRect(::GetDlgItem(m_hWnd, int(id)), nullptr, TRUE);
            }
            return TRUE;
        }
        if (id == IDC_FONT) {
            LOGFONT chosen = m_logFont;
            if (chooseFont && chooseFont(this, chosen)) {
                SetFont(chosen);
                Invalidate();
            }
            return TRUE;
        }
        if (id == IDC_SINGLE_CLICK || id == IDC_DOUBLE_CLICK) {
            CPropertyPage::OnCommand(wParam, lParam);
            // An auto radio button has already moved its mark when it reports the click, so the
            // new choice can be read at once.
            TakeClickWay();
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void CProp::OnHScroll(UINT code, UINT position, CScrollBar* scrollBar)
{
    // The slider itself is asked, because the position in a trackbar's scroll message is filled in
    // only for the thumb codes, not for keys or page steps.
    TakeSpeed();
    CPropertyPage::OnHScroll(code, position, scrollBar);
}

BOOL CProp::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The slider's drawing notice carries its position as it is now.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_SPEED && header->code == UINT(NM_CUSTOMDRAW))
        TakeSpeed();
    return CPropertyPage::OnNotify(wParam, lParam, result);
}

BOOL CProp::OnKillActive()
{
    // Takes both values while the controls still exist; returning TRUE lets the page go.
    TakeSpeed();
    TakeClickWay();
    return TRUE;
}

BOOL CProp::OnApply()
{
    TakeSpeed();
    TakeClickWay();
    // With no confirm callback the values are accepted. Its refusal is returned as FALSE, by which
    // a property page rejects the apply and stays open.
    return !confirm || confirm(*this, ::GetParent(m_hWnd));
}

void CProp::OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem)
{
    if (!drawItem)
        return;
    if (id == IDC_FONT) {
        DrawFontPreview(*drawItem);
        return;
    }
    if (id != IDC_BACK_COLOUR && id != IDC_TEXT_COLOUR && id != IDC_WINDOW_COLOUR)
        return CPropertyPage::OnDrawItem(id, drawItem);
    // A flat face in the colour with a thin frame; a pressed face is sunk by a pixel.
    RECT face = drawItem->rcItem;
    const bool pressed = (drawItem->itemState & ODS_SELECTED) != 0;
    HBRUSH frame = CreateSolidBrush(RGB(128, 128, 128));
    FrameRect(drawItem->hDC, &face, frame);
    DeleteObject(frame);
    // The inset leaves a gap between frame and colour: a face from 0 to 60 is filled from 3 to 57,
    // or from 4 to 58 when pressed.
    InflateRect(&face, -3, -3);
    if (pressed)
        OffsetRect(&face, 1, 1);
    const COLORREF colour = id == IDC_BACK_COLOUR ? m_background : id == IDC_TEXT_COLOUR ? m_text
                                                                                      : GetSysColor(COLOR_BTNFACE);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(drawItem->hDC, &face, brush);
    DeleteObject(brush);
}

void CProp::DrawFontPreview(const DRAWITEMSTRUCT& item)
{
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, HBRUSH(GetStockObject(WHITE_BRUSH)));
    HBRUSH frame = CreateSolidBrush(RGB(128, 128, 128));
    FrameRect(item.hDC, &area, frame);
    DeleteObject(frame);
    // Without a font the preview uses the one already in the device context, and there is nothing
    // to put back.
    HGDIOBJ old = m_font ? SelectObject(item.hDC, m_font) : nullptr;
    SIZE letter{};
    GetTextExtentPoint32(item.hDC, "A", 1, &letter);
    // Room for a face name of at most 31 characters, the comma and blank, an int of up to 11
    // characters and the end mark: 45 of 48 bytes.
    char shown[LF_FACESIZE + 16];
    // The number shown is the measured height of the text in the chosen font, not lfHeight, so the
    // font has to be selected before measuring.
    std::snprintf(shown, sizeof shown, "%s, %d", m_logFont.lfFaceName, int(letter.cy));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, RGB(0, 0, 0));
    DrawText(item.hDC, shown, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The font must leave the device context again, since SetFont may delete it later and a
    // selected font must not be deleted.
    if (old)
        SelectObject(item.hDC, old);
}

// The page is a member of the sheet, so it lives as long as the sheet and its values can be read
// after closing.
CPropSheet::CPropSheet() : CPropertySheet("", nullptr) { AddPage(&m_page); }

LRESULT CPropSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDialogReady) {
        notifyDialogShown(m_hWnd, UINT(wParam));
        return 0;
    }
    // The base class goes first, so that at WM_INITDIALOG the sheet's own set-up is done before
    // the Apply button is looked up and hidden.
    const LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
    // No Apply: the news bar takes the values once the sheet is closed with OK.
    if (message == WM_INITDIALOG)
        if (HWND apply = ::GetDlgItem(m_hWnd, kApplyId))
            ::ShowWindow(apply, SW_HIDE);
    return result;
}

} // namespace infobar
