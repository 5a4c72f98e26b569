// Cells of our grid: a cell holds its text, state word, format, images, colours, font and
// margin; fixed and non-fixed defaults are cells too. The check box, combo box, date and time,
// number and link cells change how a cell is drawn and edited.
#pragma once

#include "platform/afxwin.h"
#include "platform/afxcmn.h"
#include "platform/commctrl.h"

#include <memory>
#include <string>
#include <vector>

class CGridCtrl;

// Cell state bits.
inline constexpr unsigned long GVIS_FOCUSED = 0x0001;
inline constexpr unsigned long GVIS_SELECTED = 0x0002;
inline constexpr unsigned long GVIS_DROPHILITED = 0x0004;
inline constexpr unsigned long GVIS_READONLY = 0x0008;
inline constexpr unsigned long GVIS_FIXED = 0x0010;
inline constexpr unsigned long GVIS_FIXEDROW = 0x0020;
inline constexpr unsigned long GVIS_FIXEDCOL = 0x0040;
inline constexpr unsigned long GVIS_MODIFIED = 0x0080;
inline constexpr unsigned long GVIS_NUMERICSORT = 0x0800; // sort this column by number
inline constexpr unsigned long GVIS_COMPARECOLOR = 0x1000; // colour number updates by base
inline constexpr unsigned long GVIS_DROPDOWN = 0x40000;    // the cell offers a drop-down list

// Cell type flags chosen by CreateCell.
inline constexpr unsigned GVCT_CHECK = 0x20000;
inline constexpr unsigned GVCT_COMBO = 0x40000;
inline constexpr unsigned GVCT_DATETIME = 0x80000;
inline constexpr unsigned GVCT_NUMERIC = 0x100000;
inline constexpr unsigned GVCT_LINK = 0x200000;

struct CCellID {
    int row = -1;
    int col = -1;
    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& o) const { return row == o.row && col == o.col; }
    bool operator!=(const CCellID& o) const { return !(*this == o); }
};

class CGridCellBase {
public:
    virtual ~CGridCellBase();
    // A new cell of the same class (not a copy of the contents).
    virtual std::unique_ptr<CGridCellBase> NewOfSameKind() const = 0;
    virtual const char* KindName() const = 0;
    // Copies every attribute of the other cell.
    virtual void CopyFrom(const CGridCellBase& other);

    const std::string& GetText() const { return m_text; }
    virtual void SetText(const std::string& text) { m_text = text; }
    unsigned long GetState() const { return m_state; }
    void SetState(unsigned long state) { m_state = state; }
    UINT GetFormat() const { return m_format; }
    void SetFormat(UINT format) { m_format = format; }
    int GetImage() const { return m_image; }
    void SetImage(int image) { m_image = image; }
    int GetExtraImage() const { return m_extraImage; }
    void SetExtraImage(int image) { m_extraImage = image; }
    COLORREF GetBackClr() const { return m_back; }
    void SetBackClr(COLORREF colour) { m_back = colour; }
    COLORREF GetTextClr() const { return m_textColour; }
    void SetTextClr(COLORREF colour) { m_textColour = colour; }
    // A cell without its own font uses its default cell's.
    const LOGFONT* GetFont() const { return m_hasFont ? &m_font : nullptr; }
    void SetFont(const LOGFONT* font);
    UINT GetMargin() const { return m_margin; }
    void SetMargin(UINT margin) { m_margin = margin; }
    LPARAM GetData() const { return m_data; }
    void SetData(LPARAM data) { m_data = data; }

    // Paints the cell into the rectangle (background, image, text, second image).
    virtual void Draw(CDC& dc, CGridCtrl& grid, int row, int col, const CRect& rect);
    // Width and height the text needs in the DC (the cell's font selected by the caller).
    virtual CSize GetTextExtent(CDC& dc, const std::string& text) const;
    // In-place editing: true when the cell opened an editor over the rectangle.
    virtual bool Edit(CGridCtrl& grid, int row, int col, const CRect& rect, UINT firstChar);
    // A click on the cell's own area (the check box); true when it took it.
    virtual bool OnClick(CGridCtrl& grid, int row, int col, const CRect& rect, CPoint at);

    // The image, the text and the second image inside the rectangle (the margin is taken off
    // here), in the colour and the font given (null: the cell's).
    void DrawText(CDC& dc, CGridCtrl& grid, int row, int col, CRect rect, COLORREF textColour,
                  UINT extraFormat, HFONT font = nullptr);

protected:

    std::string m_text;
    unsigned long m_state = 0;
    UINT m_format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    int m_image = -1;
    int m_extraImage = -1;
    COLORREF m_back = CLR_DEFAULT;
    COLORREF m_textColour = CLR_DEFAULT;
    LOGFONT m_font{};
    bool m_hasFont = false;
    UINT m_margin = 3;
    LPARAM m_data = 0;
};

class CGridCell : public CGridCellBase {
public:
    // The class as a cell factory (SetCellType, SetDefaultCellType).
    static std::unique_ptr<CGridCellBase> GetThisClass() { return std::make_unique<CGridCell>(); }
    std::unique_ptr<CGridCellBase> NewOfSameKind() const override { return GetThisClass(); }
    const char* KindName() const override { return "CGridCell"; }
};

class CGridCellCheck : public CGridCellBase {
public:
    // The class as a cell factory (SetCellType, SetDefaultCellType).
    static std::unique_ptr<CGridCellBase> GetThisClass() { return std::make_unique<CGridCellCheck>(); }
    std::unique_ptr<CGridCellBase> NewOfSameKind() const override { return GetThisClass(); }
    const char* KindName() const override { return "CGridCellCheck"; }
    void CopyFrom(const CGridCellBase& other) override;
    void SetCheck(bool checked) { m_checked = checked; }
    bool GetCheck() const { return m_checked; }
    void Draw(CDC& dc, CGridCtrl& grid, int row, int col, const CRect& rect) override;
    bool Edit(CGridCtrl&, int, int, const CRect&, UINT) override { return false; }
    bool OnClick(CGridCtrl& grid, int row, int col, const CRect& rect, CPoint at) override;
    // The box's place in a cell rectangle.
    static CRect BoxRect(const CRect& cell);

private:
    bool m_checked = false;
};

class CGridCellCombo : public CGridCellBase {
public:
    // The class as a cell factory (SetCellType, SetDefaultCellType).
    static std::unique_ptr<CGridCellBase> GetThisClass() { return std::make_unique<CGridCellCombo>(); }
    std::unique_ptr<CGridCellBase> NewOfSameKind() const override { return GetThisClass(); }
    const char* KindName() const override { return "CGridCellCombo"; }
    void CopyFrom(const CGridCellBase& other) override;
    void SetOptions(const std::vector<std::string>& options) { m_options = options; }
    const std::vector<std::string>& GetOptions() const { return m_options; }
    void Draw(CDC& dc, CGridCtrl& grid, int row, int col, const CRect& rect) override;
    bool Edit(CGridCtrl& grid, int row, int col, const CRect& rect, UINT firstChar) override;
    // Width of the drop-down arrow drawn at the right of the cell.
    static constexpr int kButtonWidth = 14;

private:
    std::vector<std::string> m_options;
};

class CGridCellDateTime : public CGridCellBase {
public:
    // The class as a cell factory (SetCellType, SetDefaultCellType).
    static std::unique_ptr<CGridCellBase> GetThisClass() { return std::make_unique<CGridCellDateTime>(); }
    std::unique_ptr<CGridCellBase> NewOfSameKind() const override { return GetThisClass(); }
    const char* KindName() const override { return "CGridCellDateTime"; }
    bool Edit(CGridCtrl& grid, int row, int col, const CRect& rect, UINT firstChar) override;
};

class CGridCellNumeric : public CGridCellBase {
public:
    CGridCellNumeric() { m_format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX; }
    // The class as a cell factory (SetCellType, SetDefaultCellType).
    static std::unique_ptr<CGridCellBase> GetThisClass() { return std::make_unique<CGridCellNumeric>(); }
    std::unique_ptr<CGridCellBase> NewOfSameKind() const override { return GetThisClass(); }
    const char* KindName() const override { return "CGridCellNumeric"; }
    bool Edit(CGridCtrl& grid, int row, int col, const CRect& rect, UINT firstChar) override;
};

class CGridURLCell : public CGridCellBase {
public:
    // The class as a cell factory (SetCellType, SetDefaultCellType).
    static std::unique_ptr<CGridCellBase> GetThisClass() { return std::make_unique<CGridURLCell>(); }
    std::unique_ptr<CGridCellBase> NewOfSameKind() const override { return GetThisClass(); }
    const char* KindName() const override { return "CGridURLCell"; }
    void Draw(CDC& dc, CGridCtrl& grid, int row, int col, const CRect& rect) override;
    bool Edit(CGridCtrl&, int, int, const CRect&, UINT) override { return false; }
    static constexpr COLORREF kLinkColour = RGB(0, 0, 238);
};
