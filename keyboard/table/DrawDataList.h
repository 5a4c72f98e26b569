// The keyboard wizard's result table: a drawn table of one column whose rows are the command,
// formula, sector and security results (at most 200), with the matched part of codes and names
// drawn in the highlight colour, and the hand-over of the chosen row to the owner window
// (message 2026) and, for sectors and securities, to the main window (linkage 10003).
#pragma once

#include <memory>
#include <vector>

#include "KeyboardSearch.h"
#include "chartbase/DrawTableBase.h"
#include "platform/image.h"

class IMainWnd;

namespace keyboard {

inline constexpr UINT kKeyboardResultMessage = 2026;
enum KeyboardNotify : WPARAM {
    NotifyHidden = 1,
    NotifySecurity = 0x1000,
    NotifyFormula = 0x1002,
    NotifyCommand = 0x1012,
    NotifySecurityCtrl = 0x1013,
    NotifyCancelled = 0x1014,
    NotifyPreview = 0x1015,
};
enum KeyboardRowType : int64_t {
    RowCommand = 0,
    RowFormula = 1,
    RowBlock = 2,
    RowSecurity = 4,
    RowAddButton = 8,
    RowRemoveButton = 16,
};
inline constexpr int kKeyboardMaxRows = 200;
inline constexpr int kKeyboardLinkageType = 10003;

// The process-wide owner and focus windows (last IKeyboard::Show with an owner).
void SetKeyboardWindows(HWND owner, HWND focus);
HWND KeyboardOwnerWindow();
HWND KeyboardFocusWindow();

class CDrawDataList : public CDrawTableBase {
public:
    CDrawDataList(KeyboardServices services, IMainWnd* mainWnd);
    ~CDrawDataList() override;

    BOOL MouseDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message) override;
    BOOL OnKey(UINT key, UINT repeatCount, UINT flags) override;
    BOOL OnRefresh() override;
    void DrawTableBK(HDC dc) override;
    int DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect) override;
    void InitTable();

    KeyboardSearchEngine& Engine() { return m_engine; }
    void SetRowButtonMode(int mode) { m_rowButtonMode = mode; }
    int RowButtonMode() const { return m_rowButtonMode; }
    COLORREF MatchColour() const { return m_matchColour; }

    // Enter: the hand-over of the active row.
    void ChooseActiveRow();
    // Page Up / Page Down: the first shown row moves by a page and becomes the active row.
    void PageRows(bool down);
    // Where the row button of a row rectangle sits (in the add button's size).
    RECT ButtonRect(const RECT& row, const platform::CImage& image) const;
    // The rectangle of a row (counted from the table's first row) where it is shown.
    int ShownRowRect(int row, RECT& rect);
    const platform::CImage& AddImage() const { return m_imageAdd; }
    const platform::CImage& RemoveImage() const { return m_imageRemove; }

private:
    void AddRow(const std::string& first, const std::string& second, const std::string& third,
                double r0, double r1, double r2, int64_t pointer, int64_t type);
    void Preview();
    void DrawSplit(HDC dc, const std::string& text, MatchSpan span, bool wide, RECT rect,
                   WORD colour, WORD font, DWORD itemType);
    int64_t ButtonBit(const common::CodeID& code) const;
    void SendLinkage(const common::CodeID& code, bool sector);
    void RowButtons(POINT point);
    void DrawRowButton(HDC dc, int64_t type, const RECT& itemRect);

    KeyboardSearchEngine m_engine;
    IMainWnd* m_mainWnd = nullptr;
    int m_separator = 0;
    int m_rowButtonMode = 1;
    COLORREF m_matchColour = 0xFFFF00;
    HFONT m_matchFont = nullptr; // font record 2042; the item's font without it
    platform::CImage m_imageHighlight, m_imageSeparator, m_imageAdd, m_imageRemove;
    // The records the rows point at, kept until the next refresh.
    std::vector<BlockItemPtr> m_shownBlocks;
    std::vector<SecurityItemPtr> m_shownSecurities;
};

} // namespace keyboard
