/*
 * Paints a grid of tool cells into a small floating window and turns presses on them into calls on
 * the chart's controller. Those calls go through withController, which applies the chart's lock
 * when the chart has supplied an access function. Each paint first fetches the controller's state,
 * and the cells enabled by that state decide what a later press may do. Mouse moves and presses
 * only update the hover or chosen cell and ask for a repaint. Closing hides the window, which
 * lives on until the palette is destroyed.
 */
#include "DialogDrawTool.h"

#include "GraphController.h"
#include "lang/ILexipack.h"
#include "platform/winuser.h"

extern "C" {
// Null at run time when no linked library defines it, so it is tested before use.
__attribute__((weak)) int Veneer_KeepSkinOff(HWND window);
}

namespace drawing {

namespace {

// Cell by cell: the icon in the strip and the tip's text id.
struct CellEntry {
    int icon;
    UINT tip;
};
// Indexed by cell - 1. Icons do not follow the cell order: cell 1 uses icon 23 and the pointer,
// cell 23, uses icon 0.
constexpr CellEntry kCellTable[CDialogDrawTool::kCells] = {
    {23, 4519}, {1, 4520},  {2, 4521},  {3, 4522},  {4, 4523},  {5, 4524},  {6, 4525},
    {7, 4526},  {8, 4527},  {9, 4528},  {10, 4529}, {11, 4530}, {12, 4531}, {13, 4532},
    {14, 4533}, {15, 4534}, {16, 4535}, {17, 4535}, {18, 4015}, {20, 4536}, {21, 4537},
    {19, 4016}, {0, 4613},  {22, 4538}, {24, 4614},
};
constexpr int kIconWidth = 19, kIconHeight = 17, kIconLeft = 6, kIconTop = 9;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The weights add up to 1 and the 0.5 rounds to the nearest integer. White gives 255, and so does
// RGB(255, 255, 254): 254.89 + 0.5 is cut to 255.
int luminance(COLORREF c)
{
    return int(0.59 * GetGValue(c) + 0.3 * GetRValue(c) + 0.11 * GetBValue(c) + 0.5);
}

} // namespace

// Copies the source into a screen-compatible bitmap, then tests and replaces pixel by pixel,
// leaving the source unchanged. A null, unreadable or empty source gives null.
HBITMAP RecolouredBitmap(HBITMAP source, const std::function<bool(COLORREF)>& replace, COLORREF colour)
{
    BITMAP info{};
    if (!source || !GetObject(source, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    HBITMAP copy = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            if (replace(GetPixel(to, x, y)))
                SetPixel(to, x, y, colour);
    // Both bitmaps must be out of their DCs before the DCs go, since the copy is returned and the
    // source still belongs to the caller.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    return copy;
}

CDialogDrawTool::CDialogDrawTool(ILexipack* language) : CDialog(kTemplateId, nullptr), m_language(language) {}

// The alive flag is cleared first, so that a delete question still on the stack can tell that the
// palette is gone. The image lists go after the window, whose paint draws from them.
CDialogDrawTool::~CDialogDrawTool()
{
    *m_alive = false;
    if (m_hWnd)
        DestroyWindow();
    if (m_iconList)
        ImageList_Destroy(m_iconList);
    if (m_frameList)
        ImageList_Destroy(m_frameList);
}

const platform::DialogTemplate& CDialogDrawTool::Template()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        d.caption = "画线";
        d.cx = 90;
        d.cy = 151;
        d.pointSize = 9;
        d.faceName = "MS Shell Dlg";
        return d;
    }();
    return t;
}

BOOL CDialogDrawTool::CreatePalette(CWnd* owner)
{
    return CreateIndirect(Template(), owner);
}

// A null controller detaches the palette: withController then does nothing and a paint shows only
// the white background.
void CDialogDrawTool::SetController(CGraphController* controller, ControllerAccess access)
{
    m_controller = controller;
    m_access = std::move(access);
}

// Callers pass lambdas that capture locals by reference and use the results right after, so an
// access function has to run the call before it returns.
void CDialogDrawTool::withController(const std::function<void(CGraphController&)>& call)
{
    if (!m_controller)
        return;
    if (m_access)
        m_access(call);
    else
        call(*m_controller);
}

void CDialogDrawTool::Repaint()
{
    if (m_hWnd)
        Invalidate(FALSE);
}

// Cells count from 1, row by row. Cell 6 is column 1, row 1, giving the rectangle 32, 36, 64, 72.
RECT CDialogDrawTool::CellRect(int cell)
{
    const int column = (cell - 1) % kColumns, row = (cell - 1) / kColumns;
    return RECT{column * kCellWidth, row * kCellHeight, (column + 1) * kCellWidth, (row + 1) * kCellHeight};
}

int CDialogDrawTool::CellAt(POINT point)
{
    // Negative coordinates need their own test because integer division rounds toward zero: x = -5
    // would land in the first column.
    if (point.x < 0 || point.y < 0 || point.x >= kColumns * kCellWidth)
        return -1;
    // The point (40, 40) gives 1 * 4 + 1 + 1 = 6. The last row holds only cell 25, so the places
    // to its right come out as 26 to 28 and are turned into -1.
    const int cell = point.y / kCellHeight * kColumns + point.x / kCellWidth + 1;
    return cell <= kCells ? cell : -1;
}

int CDialogDrawTool::IconOfCell(int cell)
{
    return cell >= 1 && cell <= kCells ? kCellTable[cell - 1].icon : -1;
}

// Answers from the state fetched by the last paint, without asking the controller.
bool CDialogDrawTool::CellEnabled(int cell) const
{
    if (cell == kParallelCell)
        return m_parallelKind != 0;
    if (cell == kDeleteCell || cell == kSaveCell)
        return m_hasObjects != 0;
    return cell >= 1 && cell <= kCells;
}

int CDialogDrawTool::TipCount() const
{
    return m_toolTip.m_hWnd ? m_toolTip.GetToolCount() : 0;
}

void CDialogDrawTool::buildImages()
{
    if (!m_language)
        return;
    // The list takes the colour strip first and the grey copy second, which puts each grey icon
    // kCells places after its coloured one. Magenta is left out of the recolouring because it
    // marks the transparent pixels in both.
    if (auto icons = static_cast<HBITMAP>(m_language->GetImage(3050, lexipack::kImageBitmap, 0, 0, 0))) {
        m_iconList = ImageList_Create(kIconWidth, kIconHeight, ILC_COLOR24 | ILC_MASK, 2 * kCells, 0);
        HBITMAP grey = RecolouredBitmap(icons, [](COLORREF c) { return c != kMagenta; }, kGreyIcon);
        ImageList_AddMasked(m_iconList, icons, kMagenta);
        if (grey)
            ImageList_AddMasked(m_iconList, grey, kMagenta);
        // The image list keeps its own copy of the pixels, so both bitmaps can be deleted here.
        DeleteObject(grey);
        DeleteObject(icons);
    }
    if (auto frame = static_cast<HBITMAP>(m_language->GetImage(3056, lexipack::kImageBitmap, 0, 0, 0))) {
        m_frameList = ImageList_Create(kCellWidth, kCellHeight, ILC_COLOR24 | ILC_MASK, 2, 0);
        // White stays white in the light copy, as it is the mask colour of this list.
        HBITMAP light = RecolouredBitmap(frame, [](COLORREF c) { return luminance(c) != 255; }, kLightFrame);
        ImageList_AddMasked(m_frameList, frame, kWhite);
        if (light)
            ImageList_AddMasked(m_frameList, light, kWhite);
        DeleteObject(light);
        DeleteObject(frame);
    }
}

BOOL CDialogDrawTool::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The skin stays off (the host skins every captioned dialog as it shows): its painter fills
    // the client area over the drawn cells.
    if (Veneer_KeepSkinOff != nullptr)
        Veneer_KeepSkinOff(m_hWnd);
    // The grid is drawn in pixels; a template font whose units come out smaller than the grid
    // would cut the last row, so the client area is made at least as large as the grid.
    RECT client{}, window{};
    GetClientRect(&client);
    GetWindowRect(&window);
    // Rounds the rows up: (25 + 3) / 4 = 7 rows, so the grid needs 128 by 252 pixels. Only the
    // missing part is added to the window size, which leaves room for caption and border.
    const int needWidth = kColumns * kCellWidth, needHeight = (kCells + kColumns - 1) / kColumns * kCellHeight;
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (width < needWidth || height < needHeight)
        SetWindowPos(nullptr, 0, 0, (window.right - window.left) + std::max(0, needWidth - width),
                     (window.bottom - window.top) + std::max(0, needHeight - height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    buildImages();
    if (!m_language)
        return FALSE;
    for (int cell = 1; cell <= kCells; ++cell)
        m_tipTexts[cell - 1] = m_language->GetText(kCellTable[cell - 1].tip);
    if (m_toolTip.Create(this, TTS_ALWAYSTIP | TTS_BALLOON)) {
        m_toolTip.Activate(TRUE);
        for (int cell = 1; cell <= kCells; ++cell) {
            const RECT r = CellRect(cell);
            m_toolTip.AddTool(this, m_tipTexts[cell - 1].c_str(), &r, UINT_PTR(cell));
        }
    }
    return TRUE;
}

void CDialogDrawTool::PaintTo(HDC dc, const RECT& client)
{
    HBRUSH white = CreateSolidBrush(kWhite);
    FillRect(dc, &client, white);
    DeleteObject(white);
    if (!m_controller)
        return;
    withController([this](CGraphController& controller) {
        // Fetched before anything is drawn, because the frames and the grey icons below depend on
        // it.
        controller.GetPaletteState(m_parallelKind, m_hasObjects);
        const int tool = controller.ToolType();
        // A tool type outside 1 to 22 is shown as the pointer, which m_chosenCell stores as 0.
        m_chosenCell = tool >= 1 && tool <= 22 ? tool : 0;
    });
    auto frameAt = [&](int cell) {
        const RECT r = CellRect(cell);
        if (m_frameList)
            ImageList_Draw(m_frameList, 0, dc, r.left, r.top, ILD_TRANSPARENT);
    };
    // A hover value of 0 means the pointer cell and -1 no cell. A disabled cell gets no hover
    // frame.
    if (m_hoverCell == 0)
        frameAt(kPointerCell);
    else if (m_hoverCell > 0 && CellEnabled(m_hoverCell))
        frameAt(m_hoverCell);
    frameAt(m_chosenCell == 0 ? kPointerCell : m_chosenCell);
    if (!m_iconList)
        return;
    for (int cell = 1; cell <= kCells; ++cell) {
        const RECT r = CellRect(cell);
        // A disabled delete cell draws 22 + 25 = 47, the grey copy of icon 22.
        const int icon = IconOfCell(cell) + (CellEnabled(cell) ? 0 : kCells);
        ImageList_Draw(m_iconList, icon, dc, r.left + kIconLeft, r.top + kIconTop, ILD_TRANSPARENT);
    }
}

void CDialogDrawTool::OnPaint()
{
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    // Drawn in memory and copied in one step, so the white fill never shows before the icons.
    HDC memory = CreateCompatibleDC(paint.m_hDC);
    HBITMAP bitmap = CreateCompatibleBitmap(paint.m_hDC, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PaintTo(memory, client);
    BitBlt(paint.m_hDC, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

BOOL CDialogDrawTool::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers the whole client area
}

void CDialogDrawTool::OnMouseMove(UINT, CPoint point)
{
    // One tracking request lasts until the mouse leaves; the flag keeps further moves from
    // repeating it.
    if (!m_trackingLeave) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE | TME_HOVER;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = HOVER_DEFAULT;
        m_trackingLeave = TrackMouseEvent(&track) != FALSE;
    }
    const int cell = CellAt(point);
    m_hoverCell = cell == kPointerCell ? 0 : cell;
    if (cell < 0)
        Default();
    Repaint();
}

void CDialogDrawTool::OnMouseLeave()
{
    // Leaving ends the tracking, so the next move has to request it again.
    m_trackingLeave = false;
    m_hoverCell = -1;
    Repaint();
}

void CDialogDrawTool::OnLButtonDown(UINT, CPoint point)
{
    if (!m_controller)
        return;
    const int cell = CellAt(point);
    if (cell == kPointerCell) {
        withController([](CGraphController& controller) { controller.SetTool(0); });
        m_chosenCell = 0;
    } else if (cell >= 1 && cell <= 22) {
        // Of the tool cells only the parallel one can be disabled; the others always accept a
        // press.
        if (cell != kParallelCell || CellEnabled(cell)) {
            withController([cell](CGraphController& controller) { controller.SetTool(cell); });
            m_chosenCell = cell;
        }
    } else if (cell == kDeleteCell && CellEnabled(cell)) {
        // The question is asked outside the chart's lock: its box runs a message loop.
        bool anySelected = false;
        withController([&](CGraphController& controller) { anySelected = controller.FindSelected() != nullptr; });
        // This local copy of the pointer keeps the flag readable even if the palette is destroyed
        // while the question is open.
        const std::shared_ptr<bool> alive = m_alive;
        // With a selection no question is asked and only the selection is meant; without one, the
        // answer decides.
        const bool all = !anySelected && confirmDeleteAll && confirmDeleteAll();
        if (!*alive)
            return; // the chart was released during the question, and this palette with it
        withController([all](CGraphController& controller) {
            // The answer is already known, so the callback just returns it and no message box
            // opens under the lock.
            controller.DeleteSelectedOrAll([all] { return all; });
        });
    } else if (cell == kSaveCell && CellEnabled(cell)) {
        withController([](CGraphController& controller) { controller.CommitPending(); });
    } else {
        Default();
    }
    Repaint();
}

LRESULT CDialogDrawTool::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    constexpr WPARAM kMoveByCaption = 0xF012; // SC_MOVE | HTCAPTION
    if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION) {
        SendMessage(WM_SYSCOMMAND, kMoveByCaption, lParam);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// The flag and the window change together, so that Shown() agrees with what is on screen.
void CDialogDrawTool::hide()
{
    m_shown = 0;
    ShowWindow(SW_HIDE);
}

void CDialogDrawTool::OnClose()
{
    hide();
}

// Enter reaches a dialog as IDOK; the empty handler keeps it from closing the palette.
void CDialogDrawTool::OnOK() {}

// Escape arrives here and hides the palette just as the close button does.
void CDialogDrawTool::OnCancel()
{
    hide();
}

BOOL CDialogDrawTool::PreTranslateMessage(MSG* message)
{
    // The tip control sees the mouse messages only through this relay, which it needs to time its
    // tips. It comes before the base class, which may consume the message.
    if (m_toolTip.m_hWnd)
        m_toolTip.RelayEvent(message);
    return CDialog::PreTranslateMessage(message);
}

} // namespace drawing
