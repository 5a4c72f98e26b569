// The virtual grid: a table window that stores no cells. It keeps the columns, a row count with
// one row height, fixed columns at the left and a multi-level header of sections; every cell
// value, image, colour and check state is asked of the owner window through WM_NOTIFY with one
// reused VG_DISPINFO record.
#pragma once

#include "platform/afxcmn.h"
#include "platform/afxwin.h"

#include <memory>
#include <string>
#include <vector>

// Shows and edits a table whose contents live in the owner window. CVirtualGridCtrl holds the
// columns, rows, fixed part and header as members, and each of these points back to it so that a
// change can make the grid follow. Cell values travel through Notify and the one shared m_dispInfo
// record, so an answer has to be read before the next query. The cursor setters lead to SetCursor,
// and in-place editing lays a CVGridEdit over a cell, with its own button and pick list.
class CVirtualGridCtrl;
class CVGridColumns;
class CVGridHeader;
class CVGridHeaderSection;
class CVGridHeaderSections;

// Notification codes of the owner protocol.
constexpr UINT VGN_GETDISPINFO = UINT(-150);
// NMHDR carries an unsigned code, so these negatives wrap: -151 becomes 0xFFFFFF69. Owners should
// compare with the constants and not count on a dense run, as -170 and -173 are not among them.
constexpr UINT VGN_SETDISPINFO = UINT(-151);
constexpr UINT VGN_ACCEPTCURSOR = UINT(-160);
constexpr UINT VGN_GETEDITSTYLE = UINT(-161);
constexpr UINT VGN_GETREADONLY = UINT(-162);
constexpr UINT VGN_EDITBUTTONPRESS = UINT(-163);
constexpr UINT VGN_GETEDITLIST = UINT(-164);
constexpr UINT VGN_EDITACCEPTKEY = UINT(-165);
constexpr UINT VGN_EDITCANCELED = UINT(-166);
constexpr UINT VGN_GETTEXTINDENT = UINT(-167);
constexpr UINT VGN_DRAWCELL = UINT(-168);
constexpr UINT VGN_GETIMAGEINDENT = UINT(-169);
constexpr UINT VGN_HEADERCLICKING = UINT(-171);
constexpr UINT VGN_HEADERCLICK = UINT(-172);
constexpr UINT VGN_GETCHECKKIND = UINT(-174);
constexpr UINT VGN_GETCHECKSTATE = UINT(-175);
constexpr UINT VGN_GETHEADERIMAGE = UINT(-176);
constexpr UINT VGN_CHECKCLICK = UINT(-177);
constexpr UINT VGN_RBUTTONDOWN = UINT(-181);
constexpr UINT VGN_DBLCLICK = UINT(-182);

// The masks are single bits to be joined with |: text and colours together give 5.
constexpr UINT VGIF_TEXT = 1;
constexpr UINT VGIF_IMAGE = 2;
constexpr UINT VGIF_COLORS = 4;

enum GridCheckKind { gcNone = 0, gcCheckBox = 1, gcRadioButton = 2, gcUserDefine = 3 };
enum GridCheckStyle { cs3D = 0, csFlat = 1 };
enum VGridEditStyle { geSimple = 0, geEllipsis = 1, gePickList = 2, geDataList = 3 };
enum GridCursorOffset {
    // The values are implicit and run from 0 in this order, so inserting an entry in the middle
    // renumbers those after it.
    goLeft,
    goRight,
    goUp,
    goDown,
    goPageUp,
    goPageDown,
    goHome,
    goEnd,
    goGridHome,
    goGridEnd,
    goSelect,
    goFirst,
    goNext,
    goPrev
};

// Grid style bits.
constexpr int gsHorzLine = 1;
// Style bits add up: the grid starts with horizontal and vertical lines, 1 | 2 = 3, and adding
// gsDotLines makes it 0x23.
constexpr int gsVertLine = 2;
constexpr int gsFullHorzLine = 4;
constexpr int gsFullVertLine = 8;
constexpr int gsListViewLike = 0x10;
constexpr int gsDotLines = 0x20;

class CVirtualGridCell {
public:
    CVirtualGridCell() = default;
    CVirtualGridCell(int c, int r) : col(c), row(r) {}
    bool operator==(const CVirtualGridCell& o) const { return col == o.col && row == o.row; }
    bool operator!=(const CVirtualGridCell& o) const { return !(*this == o); }
    // One negative coordinate is enough, so {-1, 4} is empty. Upper bounds are not looked at; a
    // cell past the last row still counts as not empty here, and IsCellValid is the test that
    // knows the grid.
    BOOL IsEmpty() const { return col < 0 || row < 0; }
    // A default cell is {0, 0}, a real position, so "no cell" has to be written out as {-1, -1}.
    int col = 0;
    int row = 0;
};

// One record serves the different notifications, and the code decides which fields matter. The
// initial values apply when the record is built; on reuse a field keeps what the last query left
// until it is set again. The string and vector members rule out clearing it with memset.
struct VGITEM {
    UINT mask = 0;
    int col = 0;
    int row = 0;
    std::string text;
    int reserved = 0;
    // Starts at -1 because 0 is the first picture of an image list.
    int image = -1;
    BOOL allow = FALSE;
    BOOL readOnly = FALSE;
    BOOL acceptKey = FALSE;
    BOOL defaultDraw = FALSE;
    int editStyle = 0;
    std::vector<std::string> list;
    POINT point{0, 0};
    RECT rect{0, 0, 0, 0};
    // Borrowed from the painting code, so an owner may use it during the notification but must not
    // keep or delete it.
    CDC* dc = nullptr;
    int checkKind = 0;
    int checkState = 0;
    CVGridHeaderSection* section = nullptr;
};

struct VG_DISPINFO {
    // Must stay the first member: WM_NOTIFY passes a pointer to an NMHDR, and the owner casts that
    // same address to VG_DISPINFO.
    NMHDR hdr;
    VGITEM item;
};

class CVGridColumn : public CObject {
public:
    explicit CVGridColumn(CVGridColumns* owner = nullptr) : m_pOwner(owner) {}
    // A memberwise copy would also take m_pOwner and tie the new column to the source's
    // collection.
    CVGridColumn(const CVGridColumn& other);
    CVGridColumn& operator=(const CVGridColumn& other);

    virtual void SetWidth(int width);
    virtual void SetVisible(BOOL visible);
    virtual void SetReadOnly(BOOL readOnly);
    virtual void SetMaxLength(int length);
    virtual void SetEditStyle(VGridEditStyle style);
    virtual void SetEditMask(LPCSTR mask);
    virtual void SetCaption(LPCSTR caption);
    // The argument separates a width change, which shifts the columns to the right, from one that
    // leaves the positions alone.
    virtual void Changed(BOOL widthChanged);

    void SetMinWidth(int width);
    void SetMaxWidth(int width);
    void SetAlignment(int alignment);
    void SetAlignEdit(BOOL on);
    void SetCheckKind(GridCheckKind kind);
    void SetTabStop(BOOL on);
    void SetWantReturns(BOOL on);
    void SetWordWrap(BOOL on);
    // This setter and the two after it just store the value; they do not call Changed, so nothing
    // is laid out or drawn again.
    void SetAllowClick(BOOL on) { m_bAllowClick = on; }
    void SetFixedSize(BOOL on) { m_bFixedSize = on; }
    void SetPickList(const std::vector<std::string>& list) { m_pickList = list; }

    // Width when visible, 0 otherwise: the width every layout uses.
    int GetWidth() const { return m_bVisible ? m_nWidth : 0; }
    // Keeps the stored width for a hidden column: at the default width it gives 64 here while
    // GetWidth gives 0, so showing the column again restores its size.
    int GetOwnWidth() const { return m_nWidth; }
    int GetMinWidth() const { return m_nMinWidth; }
    int GetMaxWidth() const { return m_nMaxWidth; }
    BOOL GetFixedSize() const { return m_bFixedSize; }
    int GetMaxLength() const { return m_nMaxLength; }
    int GetAlignment() const { return m_nAlignment; }
    // The editor takes the column's alignment when m_bAlignEdit is set and otherwise 0: with
    // alignment 2 and the flag off, the cell uses 2 and the editor 0.
    int GetEditAlignment() const { return m_bAlignEdit ? m_nAlignment : 0; }
    BOOL GetReadOnly() const { return m_bReadOnly; }
    BOOL GetWantReturns() const { return m_bWantReturns; }
    BOOL GetWordWrap() const { return m_bWordWrap; }
    VGridEditStyle GetEditStyle() const { return m_editStyle; }
    std::string GetEditMask() const { return m_strEditMask; }
    GridCheckKind GetCheckKind() const { return m_checkKind; }
    BOOL GetTabStop() const { return m_bTabStop; }
    BOOL GetVisible() const { return m_bVisible; }
    BOOL GetAllowClick() const { return m_bAllowClick; }
    std::string GetCaption() const { return m_strCaption; }
    // Replaces the caller's vector with a copy, so changing it does not alter the column.
    void GetPickList(std::vector<std::string>& out) const { out = m_pickList; }
    int GetPickListCount() const { return int(m_pickList.size()); }
    CVirtualGridCtrl* GetGrid() const;
    int GetIndex() const;
    CVGridHeaderSection* GetTitle() const;
    void SetOwner(CVGridColumns* owner) { m_pOwner = owner; }

private:
    // A back link that is not owned; it is null for a column created without a collection.
    CVGridColumns* m_pOwner;
    std::string m_strCaption;
    int m_nWidth = 64;
    int m_nMinWidth = 0;
    int m_nMaxWidth = 10000;
    BOOL m_bFixedSize = FALSE;
    int m_nMaxLength = 0;
    int m_nAlignment = 0;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bWantReturns = FALSE;
    BOOL m_bWordWrap = FALSE;
    VGridEditStyle m_editStyle = geSimple;
    std::string m_strEditMask;
    GridCheckKind m_checkKind = gcNone;
    BOOL m_bTabStop = TRUE;
    BOOL m_bVisible = TRUE;
    std::vector<std::string> m_pickList;
    BOOL m_bAllowClick = TRUE;
    int m_nTag = 0;
    BOOL m_bAlignEdit = FALSE;
};

class CVGridColumns : public CObject {
public:
    explicit CVGridColumns(CVirtualGridCtrl* grid = nullptr) : m_pGrid(grid) {}
    // The collection holds raw pointers that its destructor clears, so a memberwise copy would
    // leave two collections with the same columns.
    CVGridColumns(const CVGridColumns& other);
    CVGridColumns& operator=(const CVGridColumns& other);
    // Destroying a vector of raw pointers does nothing to the objects they point to, so the
    // columns have to be dealt with here.
    ~CVGridColumns() override { Clear(); }

    virtual void Update(CVGridColumn* column);
    CVGridColumn* Add();
    void RemoveAt(int i);
    void SetColumn(int i, CVGridColumn* column);
    // Out of range: null, with a log line.
    CVGridColumn* operator[](int i) const;
    int GetSize() const { return int(m_columns.size()); }
    // Gives -1 for an empty collection, so a loop up to and including this bound does not run.
    int GetUpperBound() const { return GetSize() - 1; }
    CVirtualGridCtrl* GetGrid() const { return m_pGrid; }
    void Clear();
    void AppendCopy(const CVGridColumn& column);

private:
    CVirtualGridCtrl* m_pGrid;
    std::vector<CVGridColumn*> m_columns;
};

class CVGridRows : public CObject {
public:
    explicit CVGridRows(CVirtualGridCtrl* grid) : m_pGrid(grid) {}
    virtual void SetCount(int count);
    virtual void Change();
    int GetCount() const { return m_nCount; }
    int GetHeight() const { return m_nHeight; }
    void SetHeight(int height);
    BOOL GetAutoHeight() const { return m_bAutoHeight; }
    void SetAutoHeight(BOOL on);
    // Keeps total pixel height within a 32-bit int, since GetRowsHeight multiplies count by
    // height. At height 17, 0x7FFFFFFD / 17 is 126322567, less 2 is 126322565 rows, or 2147483605
    // pixels. A height below 1 skips the division and so avoids dividing by zero.
    int GetMaxCount() const { return m_nHeight < 1 ? 0x7FFFFFFD : 0x7FFFFFFD / m_nHeight - 2; }

private:
    CVirtualGridCtrl* m_pGrid;
    int m_nCount = 0;
    int m_nHeight = 17;
    BOOL m_bAutoHeight = FALSE;
};

class CVGridFixed : public CObject {
public:
    explicit CVGridFixed(CVirtualGridCtrl* grid) : m_pGrid(grid) {}
    virtual void SetCount(int count);
    // Deliberately empty by default: a change of the grid's font leaves the fixed part's font
    // handle as it is unless a derived class overrides this.
    virtual void GridFontChanged(CFont*) {}
    virtual void GridColorChanged(COLORREF colour);
    virtual void Change();
    int GetCount() const { return m_nCount; }
    COLORREF GetColor() const { return m_clrColor; }
    void SetColor(COLORREF colour);
    BOOL GetGridColor() const { return m_bGridColor; }
    void SetGridColor(BOOL on);
    HFONT GetFont() const { return m_hFont; }
    // Stores the handle without calling Change, so no new layout follows, and the class does not
    // delete the font.
    void SetFontHandle(HFONT font) { m_hFont = font; }
    void SetFont(CFont*) {} // the fixed cells keep the font they were given at attach
    BOOL GetGridFont() const { return m_bGridFont; }
    void SetGridFont(BOOL on);
    void FontChange()
    {
        // The flag is cleared before Change so that the update already sees the fixed part as
        // having a font of its own.
        m_bGridFont = FALSE;
        Change();
    }
    BOOL GetFlat() const { return m_bFlat; }
    void SetFlat(BOOL flat);
    // True when the colour is the fixed part's own. A new object starts with its own colour but
    // the grid's font, so this is true and IsFontStored is false.
    BOOL IsColorStored() const { return !m_bGridColor; }
    BOOL IsFontStored() const { return !m_bGridFont; }

private:
    CVirtualGridCtrl* m_pGrid;
    int m_nCount = 0;
    // Read once when the object is built; a later change of the system colours does not reach this
    // copy.
    COLORREF m_clrColor = ::GetSysColor(COLOR_BTNFACE);
    BOOL m_bGridColor = FALSE;
    HFONT m_hFont = nullptr;
    BOOL m_bGridFont = TRUE;
    BOOL m_bFlat = TRUE;
};

class CVGridHeaderSections : public CObject {
public:
    // Null as the parent marks the top level, as in the header's own collection; a nested
    // collection names the section it belongs to.
    CVGridHeaderSections(CVGridHeader* header, CVGridHeaderSection* parent)
        : m_pHeader(header), m_pParent(parent)
    {
    }
    // Sections are held by raw pointer, so assigning member by member would make two trees share
    // them and would overwrite the links to header and parent.
    CVGridHeaderSections& operator=(const CVGridHeaderSections& other);
    ~CVGridHeaderSections() override;

    virtual void Update(CVGridHeaderSection* section);
    virtual CVGridHeader* GetOwner() const { return m_pHeader; }
    CVGridHeaderSection* Add();
    CVGridHeaderSection* operator[](int i) const;
    int GetSize() const { return int(m_sections.size()); }
    // As with the columns, an empty collection yields -1.
    int GetUpperBound() const { return GetSize() - 1; }
    CVGridHeaderSection* GetSection(int col, int level) const;
    void SetSection(int i, CVGridHeaderSection* section);
    int GetMaxLevel() const;
    int GetMaxColumn() const;
    BOOL FindSection(CPoint point, CVGridHeaderSection*& found) const;
    BOOL FindResizeSection(CPoint point, CVGridHeaderSection*& found) const;
    CVGridHeaderSection* GetParentSection() const { return m_pParent; }

    // Used by the header's layout and synchronisation.
    void DeleteSections(int columnCount);
    // The index is a reference so that the column count can run on through nested collections
    // instead of starting again in each; UpdateColumnIndex takes its counter the same way.
    void Synchronize(int& index);
    void UpdateColumnIndex(int& next);
    void UpdateSectionsBounds(RECT rect);
    void Clear();

private:
    friend class CVGridHeader;
    CVGridHeader* m_pHeader;
    CVGridHeaderSection* m_pParent;
    std::vector<CVGridHeaderSection*> m_sections;
};

class CVGridHeaderSection : public CObject {
public:
    CVGridHeaderSection(CVGridHeaderSections* parentCollection);
    // The copy is told which collection it belongs to, because the source's parent link would be
    // wrong for it.
    CVGridHeaderSection(const CVGridHeaderSection& other, CVGridHeaderSections* parentCollection);
    CVGridHeaderSection& operator=(const CVGridHeaderSection& other);

    // An empty hook: without an override, a section change reported here has no effect.
    virtual void Changed(BOOL) {}
    CVGridHeaderSection* Add();
    CVGridHeaderSections& GetSections() { return m_sections; }
    const CVGridHeaderSections& GetSections() const { return m_sections; }
    CVGridHeaderSections* GetParentSections() const { return m_pParentCollection; }
    CVGridHeaderSection* GetParent() const;
    CVGridHeader* GetHeader() const;
    CVirtualGridCtrl* GetGrid() const;
    int GetLevel() const;
    int GetWidth() const;
    void SetWidth(int width);
    BOOL GetVisible() const;
    BOOL GetAllowClick() const;
    // Starts at 0, which is also the first column, so the number means something only once the
    // header has numbered its sections.
    int GetColumnIndex() const { return m_nColumnIndex; }
    int GetFirstColumnIndex() const;
    int GetResizeColumnIndex() const;
    BOOL GetFixedColumn() const;
    CRect GetBoundsRect() const;
    std::string GetCaption() const { return m_strCaption; }
    void SetCaption(LPCSTR caption);
    int GetAlignment() const { return m_nAlignment; }
    void SetAlignment(int alignment);
    BOOL GetWordWrap() const { return m_bWordWrap; }
    void SetWordWrap(BOOL on);

private:
    friend class CVGridHeaderSections;
    friend class CVGridHeader;
    // Each section contains a collection, which makes the header a tree. Holding it by value needs
    // the collection class complete first; that class stores only pointers to sections, so the
    // forward declaration is enough for it.
    CVGridHeaderSections m_sections;
    CVGridHeaderSections* m_pParentCollection;
    std::string m_strCaption;
    int m_nWidth = 64;
    int m_nAlignment = 0;
    BOOL m_bWordWrap = FALSE;
    CRect m_rcBounds;
    int m_nColumnIndex = 0;
};

class CVGridHeader : public CObject {
public:
    // The collection merely stores the header's address, so passing this before construction has
    // finished does no harm; null marks the top level.
    explicit CVGridHeader(CVirtualGridCtrl* grid) : m_pGrid(grid), m_sections(this, nullptr) {}

    virtual void UpdateSections();
    virtual void GridColorChanged(COLORREF) {}
    virtual void GridFontChanged(CFont*) {}
    virtual void Change();

    CVGridHeaderSections& GetSections() { return m_sections; }
    const CVGridHeaderSections& GetSections() const { return m_sections; }
    CVirtualGridCtrl* GetGrid() const { return m_pGrid; }
    // Levels count from 0, hence the + 1: a header with sections and subsections has a top level
    // number of 1 and is (1 + 1) * 17 = 34 high at the default section height.
    int GetHeight() const { return (GetMaxLevel() + 1) * m_nSectionHeight; }
    int GetWidth() const;
    int GetMaxLevel() const { return m_sections.GetMaxLevel(); }
    int GetMaxColumn() const { return m_sections.GetMaxColumn(); }
    void SetSections(const CVGridHeaderSections& sections);
    void SynchronizeSections();

    int GetSectionHeight() const { return m_nSectionHeight; }
    void SetSectionHeight(int height);
    BOOL GetAutoHeight() const { return m_bAutoHeight; }
    void SetAutoHeight(BOOL on);
    BOOL GetSynchronized() const { return m_bSynchronized; }
    void SetSynchronized(BOOL on);
    BOOL GetAutoSynchronize() const { return m_bAutoSynchronize; }
    void SetAutoSynchronize(BOOL on);
    BOOL GetFullSynchronizing() const { return m_bFullSynchronizing; }
    void SetFullSynchronizing(BOOL on);
    COLORREF GetColor() const { return m_clrColor; }
    void SetColor(COLORREF colour);
    BOOL GetGridColor() const { return m_bGridColor; }
    void SetGridColor(BOOL on);
    HFONT GetFont() const { return m_hFont; }
    // Unlike SetFont it does not call Change, so layout and drawing stay as they were until
    // something else updates the header.
    void SetFontHandle(HFONT font) { m_hFont = font; }
    // A font of the caller's (not owned): the header is laid out and drawn again with it.
    void SetFont(HFONT font)
    {
        m_hFont = font;
        Change();
    }
    BOOL GetGridFont() const { return m_bGridFont; }
    void SetGridFont(BOOL on);
    CImageList* GetImageList() const { return m_pImages; }
    // The image list is held as a plain pointer and is not deleted with the header, so the caller
    // must keep it alive while the header uses it.
    void SetImageList(CImageList* images);
    BOOL GetFlat() const { return m_bFlat; }
    void SetFlat(BOOL flat);
    // Sets the flag and does nothing else; the sections are not matched to the columns by this
    // call.
    void ForceSynchronized(BOOL on) { m_bSynchronized = on; }
    BOOL IsColorStored() const { return !m_bGridColor; }
    BOOL IsFontStored() const { return !m_bGridFont; }
    // Sections worth keeping: more than one level, or not all of them made by synchronising.
    BOOL IsSectionsStored() const { return GetMaxLevel() > 0 || !m_bFullSynchronizing || !m_bSynchronized; }

private:
    CVirtualGridCtrl* m_pGrid;
    CVGridHeaderSections m_sections;
    int m_nSectionHeight = 17;
    BOOL m_bAutoHeight = FALSE;
    BOOL m_bSynchronized = TRUE;
    BOOL m_bAutoSynchronize = TRUE;
    BOOL m_bFullSynchronizing = FALSE;
    COLORREF m_clrColor = ::GetSysColor(COLOR_BTNFACE);
    BOOL m_bGridColor = FALSE;
    HFONT m_hFont = nullptr;
    BOOL m_bGridFont = TRUE;
    CImageList* m_pImages = nullptr;
    BOOL m_bFlat = TRUE;
};

// Declared ahead because the button and the list box below point to the editor, while the editor
// contains the button by value.
class CVGridEdit;

// The button at the right of the cell editor: an ellipsis that tells the owner, or a drop-down
// arrow that opens the pick list.
class CVGridButton : public CButton {
public:
    // Points back to the editor that contains this button; it is null until the editor sets it,
    // and is not owned.
    CVGridEdit* m_pEdit = nullptr;
    BOOL m_bPressed = FALSE;
    // MFC calls this just for buttons with the BS_OWNERDRAW style, so the button has to be created
    // with it.
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newWnd) override;
};

// The pick list under the editor.
class CVGridListBox : public CListBox {
public:
    int m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
    CVirtualGridCtrl* m_pGrid = nullptr;
    CVGridEdit* m_pEdit = nullptr;

protected:
    void OnLButtonUp(UINT flags, CPoint point) override;
};

// The in-place editor laid over the focused cell.
class CVGridEdit : public CEdit {
    // Lets CreateEdit build the editor from a CRuntimeClass. An editor derived from this one needs
    // the same macro and a default constructor.
    DECLARE_DYNCREATE(CVGridEdit)
public:
    CVGridEdit();
    ~CVGridEdit() override;

    virtual BOOL CanModify();
    virtual void CloseUp(BOOL accept);
    virtual void SizeList();
    virtual void FillList();
    virtual void UpdateStyle();
    virtual void ApplyList(BOOL accept);
    virtual void UpdateContents();
    virtual void UpdateBounds(BOOL scrollCaret);
    virtual void UpdateButton();
    virtual CVGridListBox* GetListBox();
    void DropDown();
    void DestroyButton();

    CVirtualGridCtrl* m_pGrid = nullptr;
    int m_nEditStyle = 0;
    BOOL m_bWantReturns = FALSE;
    BOOL m_bWordWrap = FALSE;
    int m_nDropDownCount = 8;
    // Records whether the list is open, apart from m_pPickListBox, which can hold a list box that
    // exists but is not showing.
    BOOL m_bDroppedDown = FALSE;
    CVGridListBox* m_pActiveList = nullptr;
    // Has no initial value here, so the constructor must supply it before the editor's bounds are
    // worked out.
    int m_nButtonWidth;
    int m_nAlignment = 0;
    int m_nMaxLength = 0;
    BOOL m_bReadOnly = FALSE;
    CVGridButton m_button;
    CVGridListBox* m_pPickListBox = nullptr;

protected:
    // In a dialog, Tab, Enter, Esc and the arrows would otherwise go to dialog navigation; this
    // answer brings them to OnKeyDown.
    UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT character, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnWindowPosChanged(WINDOWPOS* position) override;
    // The empty body does not call the base class, so the edit control's standard context menu
    // does not open.
    void OnContextMenu(CWnd*, CPoint) override {}
};

// The popup that shows the whole text of a cell or header section that does not fit.
class CVGTitleTip : public CWnd {
public:
    CVGTitleTip();
    ~CVGTitleTip() override;
    BOOL Create(CWnd* owner);
    void SetOwnerWindow(CWnd* owner) { m_pOwner = owner; }
    BOOL DestroyWindow() override;
    // The default colours have a nonzero top byte, which no RGB value has, so "no colour given"
    // cannot be mistaken for black.
    void Show(RECT rect, LPCSTR text, int xOffset, const RECT* hover, const LOGFONT* font,
              COLORREF textColor = 0xFF000000, COLORREF backColor = 0xFF000000);
    void Hide();
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnPaint() override;

private:
    // The point is in screen coordinates because the tip and the window beneath it have different
    // client origins.
    void PassOn(UINT message, UINT flags, CPoint screen);

    CWnd* m_pOwner = nullptr;
    CRect m_rcHover;
    DWORD m_dwLastLButtonDown = DWORD(-1);
    UINT m_nDblClickTime;
    BOOL m_bCreated = FALSE;
    std::string m_strShown;
    HFONT m_hShownFont = nullptr;
    COLORREF m_clrText = 0xFF000000, m_clrBack = 0xFF000000;
};

class CVirtualGridCtrl : public CWnd {
    DECLARE_DYNAMIC(CVirtualGridCtrl)
public:
    CVirtualGridCtrl();
    ~CVirtualGridCtrl() override;
    BOOL Create(const RECT& rect, CWnd* parent, UINT id,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP);

    // Shape.
    int AddColumn(LPCSTR caption, int width, int alignment = 0);
    CVGridColumn* GetColumn(int i) const;
    // Follows the focused cell and not m_editCell, so the two can name different columns if the
    // cursor moves while the editor is still on its old cell.
    CVGridColumn* GetEditColumn() const { return GetColumn(m_cellFocused.col); }
    void SetColumns(const CVGridColumns& columns);
    CVGridColumns* GetColumns() { return &m_columns; }
    // Returns the same collection as GetColumns. It is a member of the grid, so callers must not
    // delete it or keep the pointer beyond the grid's life.
    CVGridColumns* GetGridColumns() { return &m_columns; }
    CVGridRows* GetRows() { return &m_rows; }
    CVGridFixed* GetFixed() { return &m_fixed; }
    CVGridHeader* GetHeader() { return &m_header; }
    CVGridHeaderSections* GetHeaderSections() { return &m_header.GetSections(); }
    CVGridHeaderSection* GetHeaderSection(int col, int level)
    {
        return m_header.GetSections().GetSection(col, level);
    }
    int GetColumnCount() const { return m_columns.GetSize(); }
    int GetRowCount() const { return m_rows.GetCount(); }
    void SetRowCount(int count) { m_rows.SetCount(count); }
    void SetRowHeight(int height) { m_rows.SetHeight(height); }
    // Does the same as SetRowHeight: there is one height shared by all rows, not one per row.
    void SetRowsHeight(int height) { m_rows.SetHeight(height); }
    int GetRowHeight() const { return m_rows.GetHeight(); }
    int GetFixedCount() const { return m_fixed.GetCount(); }
    void SetFixedCount(int count) { m_fixed.SetCount(count); }

    // Owner data.
    std::string GetCell(int col, int row);
    // The text is a non-const reference, so it may come back changed; pass a variable and read it
    // again afterwards.
    void SetCell(int col, int row, std::string& text);
    BOOL GetChecked(int col, int row);
    void SetNotifiedWindow(HWND window) { m_hNotified = window; }
    void ClearNotifiedWindow() { m_hNotified = nullptr; }
    // Stores the pointer without owning it or repainting. The caller keeps the list alive while
    // the grid draws and asks for a redraw if one is needed.
    void SetImageList(CImageList* images) { m_pImages = images; }
    CImageList* GetImageList() const { return m_pImages; }
    LRESULT Notify(UINT code);
    // Refers to the record that the grid reuses for its queries, so copy what is needed before
    // another Notify runs.
    VG_DISPINFO& DispInfo() { return m_dispInfo; }

    // Display properties.
    BOOL GetShowHeader() const { return m_bShowHeader; }
    // Changes the flag alone; no layout or repaint follows from this call.
    void SetShowHeader(BOOL show) { m_bShowHeader = show; }
    BOOL GetGridLines() const { return m_bGridLines; }
    void SetGridLines(BOOL on);
    int GetGridLineWidth() const { return m_nGridLineWidth; }
    int GetGridStyle() const { return m_nGridStyle; }
    void SetGridStyle(int style);
    COLORREF GetGridColor() const { return m_clrGridColor; }
    BOOL GetCheckBoxes() const { return m_bCheckBoxes; }
    void SetCheckBoxes(BOOL on);
    int GetCheckStyle() const { return m_nCheckStyle; }
    void SetCheckStyle(int style);
    void SetEndEllipsis(BOOL on);
    BOOL GetDoubleBuffered() const { return m_bDoubleBuffered; }
    void SetDoubleBuffered(BOOL on);
    BOOL GetTitleTips() const { return m_bTitleTips; }
    void SetTitleTips(BOOL on) { m_bTitleTips = on; }
    void SetShowCellTips(BOOL on) { m_bShowCellTips = on; }
    int GetCheckHeight() const { return m_nCheckHeight; }
    int GetCheckTopIndent() const { return m_nCheckTopIndent; }
    int GetTextTopIndent() const { return m_nTextTopIndent; }
    int GetTextRightIndent() const { return m_nTextRightIndent; }
    int GetImageTopIndent() const { return m_nImageTopIndent; }
    HFONT GetGridFont() const { return m_hFont; }

    // Geometry (client coordinates).
    virtual CRect GetHeaderRect();
    virtual CRect GetGridRect();
    virtual CRect GetFixedRect();
    // Comes from the header's levels without looking at m_bShowHeader, so it gives the full height
    // for a hidden header too.
    int GetHeaderHeight() const { return m_header.GetHeight(); }
    int GetGridHeight() { return GetGridRect().Height(); }
    int GetFixedWidth() { return GetFixedRect().Width(); }
    CPoint GetGridOrigin();
    int GetColumnsWidth(int first, int last) const;
    CRect GetColumnLeftRight(int i);
    CRect GetRowTopBottom(int row);
    CRect GetCellRect(const CVirtualGridCell& cell);
    CRect GetColumnRect(int i);
    CRect GetRowRect(int row);
    // Both ends count: rows 2 to 4 at height 17 give (4 - 2 + 1) * 17 = 51. A reversed range such
    // as 0 to -1, which an empty grid produces, gives 0 and not a negative height. The product
    // stays in range for counts within GetMaxCount.
    int GetRowsHeight(int first, int last) const
    {
        return last < first ? 0 : (last - first + 1) * GetRowHeight();
    }
    virtual int GetColumnAt(int x, int y);
    virtual int GetRowAt(int x, int y);
    virtual CVirtualGridCell GetCellAt(int x, int y);
    BOOL IsCellVisible(const CVirtualGridCell& cell, BOOL partial);
    virtual CRect GetEditRect(const CVirtualGridCell& cell);
    CRect GetCheckRect(const CVirtualGridCell& cell);
    CRect GetCellImageRect(const CVirtualGridCell& cell);
    virtual CRect GetFocusRect();
    int GetColumnMaxWidth(int i);
    int GetLeftCol() const { return m_visOrigin.col; }
    int GetTopRow() const { return m_visOrigin.row; }
    int GetVisibleColCount() const { return m_visSize.col; }
    int GetVisibleRowCount() const { return m_visSize.row; }
    int GetFirstImageColumn();

    // Updates.
    virtual void UpdateVisOriginSize();
    virtual void UpdateScrollBars();
    virtual void UpdateScrollPos();
    virtual void UpdateRows();
    virtual void UpdateHeader();
    virtual void UpdateFixed();
    virtual void UpdateCursor();
    virtual void UpdateEdit(BOOL activate);
    void ColumnsChange();
    void FixedChange();
    void RowsChange();
    void HeaderChange();
    // An open editor follows its cell after the layout changed (or closes when it cannot stay).
    void FollowEdit();
    void InvalidateGrid();
    void InvalidateFocus();
    void InvalidateCell(const CVirtualGridCell& cell);
    void SetLeftCol(int col);
    void SetTopRow(int row);

    // Cursor.
    CVirtualGridCell GetCellFocused() const { return m_cellFocused; }
    int GetCol() const { return m_cellFocused.col; }
    int GetRow() const { return m_cellFocused.row; }
    BOOL GetCellSelected() const { return m_bCellSelected; }
    virtual void SetCursor(CVirtualGridCell cell, BOOL selected, BOOL visible);
    // The short setters keep the parts they do not name: this one keeps the selection, SetCol the
    // row and SetCellSelected the cell. All three go through the virtual SetCursor and ask for the
    // cell to be made visible, so an override of SetCursor sees them too.
    void SetCellFocused(const CVirtualGridCell& cell) { SetCursor(cell, m_bCellSelected, TRUE); }
    void SetCol(int col) { SetCursor({col, m_cellFocused.row}, m_bCellSelected, TRUE); }
    void SetCellSelected(BOOL selected) { SetCursor(m_cellFocused, selected, TRUE); }
    virtual CVirtualGridCell GetCursorCell(const CVirtualGridCell& from, GridCursorOffset offset);
    virtual BOOL IsCellAcceptCursor(const CVirtualGridCell& cell);
    BOOL IsCellFocused(const CVirtualGridCell& cell) const;
    BOOL IsFocusAllowed() const;
    BOOL IsCellValid(const CVirtualGridCell& cell, BOOL checkPosition = TRUE,
                     BOOL checkVisible = TRUE) const;
    void MakeCellVisible(const CVirtualGridCell& cell, BOOL partial);
    void SetAllowSelect(BOOL on);
    BOOL GetAllowSelect() const { return m_bAllowSelect; }
    void SetAlwaysSelected(BOOL on);
    BOOL GetAlwaysSelected() const { return m_bAlwaysSelected; }
    void SetRowSelect(BOOL on);
    BOOL GetRowSelect() const { return m_bRowSelect; }
    void SetCursorKeys(int bits);
    BOOL ColumnsSizing() const { return m_bColumnsSizing; }
    // Uses the empty cell {-1, -1}, which no real cell equals, so a later comparison with the
    // click position cannot match by accident.
    void ResetClickPos() { m_clickPos = {-1, -1}; }
    CVirtualGridCell GetClickPos() const { return m_clickPos; }
    BOOL IsColumnResizing() const { return m_bResizing; }
    virtual BOOL IsCellReadOnly(const CVirtualGridCell& cell);
    virtual BOOL IsCellHasCheck(const CVirtualGridCell& cell);
    virtual BOOL IsCellHasImage(const CVirtualGridCell& cell);
    virtual int GetCheckKind(const CVirtualGridCell& cell);
    virtual int GetCheckState(const CVirtualGridCell& cell);
    virtual int GetCellImage(const CVirtualGridCell& cell);
    // Returned by value, so the text outlives the next reuse of the shared record.
    virtual std::string GetCellText(const CVirtualGridCell& cell);
    virtual CPoint GetCellTextIndent(const CVirtualGridCell& cell);
    virtual CPoint GetCellImageIndent(const CVirtualGridCell& cell);
    virtual int GetHeaderImage(CVGridHeaderSection* section);

    // Painting.
    virtual void Paint(CDC& dc);
    virtual void PaintHeaders(CDC& dc, BOOL fixedPass);
    virtual void PaintHeaderSections(CDC& dc, CVGridHeaderSections& sections, BOOL fixedPass);
    virtual void PaintHeader(CDC& dc, CVGridHeaderSection* section, CRect rect);
    // Gets the device context so that an override can set the text and background colours on it;
    // by default they stay as the caller left them.
    virtual void GetHeaderColors(CVGridHeaderSection*, CDC&) {}
    virtual void DefaultDrawHeader(CDC& dc, CVGridHeaderSection* section, CRect rect);
    virtual void PaintFixed(CDC& dc);
    virtual void PaintFixedGrid(CDC& dc);
    virtual void PaintCells(CDC& dc);
    virtual void PaintCell(CDC& dc, const CVirtualGridCell& cell, CRect rect);
    virtual void DefaultDrawCell(CDC& dc, const CVirtualGridCell& cell, CRect rect);
    virtual void PaintText(CDC& dc, CRect rect, int x, int y, int alignment, BOOL wantReturns,
                           BOOL wordWrap, const std::string& text);
    virtual CRect GetTextRect(CDC& dc, CRect rect, int x, int y, int alignment, BOOL wantReturns,
                              BOOL wordWrap, const std::string& text);
    virtual void PaintGridLines(CDC& dc);
    virtual void PaintFocus(CDC& dc);
    virtual void PaintFreeField(CDC& dc);
    virtual void GetCellColors(const CVirtualGridCell& cell, CDC& dc);
    virtual BOOL IsHeaderPressed(CVGridHeaderSection* section) const;
    void PaintResizeLine();
    void PaintResizeLine(HDC dc);

    // In-place editing.
    BOOL GetEditing() const { return m_bEditing && m_pEdit; }
    void SetEditing(BOOL on);
    void ShowEdit() { UpdateEdit(TRUE); }
    void HideEdit();
    void UpdateEditContents(BOOL keepText);
    void UpdateEditText();
    void UpdateText() { UpdateEditText(); }
    void CancelEdit();
    void ApplyEdit() { m_bEditing = FALSE; }
    void UndoEdit() {}
    void ShowEditChar(UINT character);
    void SetEditDropDown(BOOL on);
    BOOL GetEditDropDown() const { return FALSE; }
    void SetAllowEdit(BOOL on);
    BOOL GetAllowEdit() const { return m_bAllowEdit; }
    void SetAlwaysEdit(BOOL on);
    BOOL GetAlwaysEdit() const { return m_bAlwaysEdit; }
    void SetReadOnly(BOOL on);
    BOOL GetReadOnly() const { return m_bReadOnly; }
    void SetCancelOnExit(BOOL on) { m_bCancelOnExit = on; }
    BOOL GetCancelOnExit() const { return m_bCancelOnExit; }
    CVGridEdit* GetEdit() const { return m_pEdit; }
    CVirtualGridCell GetEditCell() const { return m_editCell; }
    BOOL IsActiveControl();
    virtual BOOL EditCanShow(const CVirtualGridCell& cell);
    virtual BOOL EditCanModify(const CVirtualGridCell& cell) { return !IsCellReadOnly(cell); }
    // Follows EditCanModify, which in turn follows IsCellReadOnly, so overriding either of those
    // changes undo as well.
    virtual BOOL EditCanUndo(const CVirtualGridCell& cell) { return EditCanModify(cell); }
    // Edits the text that is displayed; override it when a cell shows a formatted value but should
    // be edited in another form.
    virtual std::string GetEditText(const CVirtualGridCell& cell) { return GetCellText(cell); }
    virtual void SetEditText(const CVirtualGridCell& cell, std::string& text);
    virtual int GetEditStyle(const CVirtualGridCell& cell);
    virtual void GetEditList(const CVirtualGridCell& cell, std::vector<std::string>& list);
    virtual void EditButtonPress(const CVirtualGridCell& cell);
    virtual BOOL EditCanAcceptKey(const CVirtualGridCell& cell, UINT character);
    virtual void EditCanceled(const CVirtualGridCell& cell);
    // The BOOL is a reference that an override can change; the empty body leaves the caller's
    // value alone.
    virtual void EditCloseUp(const CVirtualGridCell&, int, BOOL&) {}
    // Chooses the editor class per cell. An override must name a class derived from CVGridEdit,
    // since CreateEdit returns that type.
    virtual const CRuntimeClass* GetEditClass(const CVirtualGridCell&)
    {
        return RUNTIME_CLASS(CVGridEdit);
    }
    virtual CVGridEdit* CreateEdit(const CRuntimeClass* kind);
    virtual void ChangeEditing() {}
    virtual void ChangeEditMode() {}
    CVGTitleTip& GetTitleTip() { return m_titleTip; }
    void HideTitleTip() { m_titleTip.Hide(); }

    // Hooks a derived grid may fill.
    virtual void ColumnAutoSize(int, int&) {}
    // The int is a reference, so an override can replace the value; the empty bodies of these
    // resize hooks keep it.
    virtual void ColumnResize(int, int&) {}
    virtual void ColumnResizing(int, int&) {}
    virtual void CellClick(const CVirtualGridCell&, UINT, int, int) {}
    // The cursor is about to move to a cell (the hook may change the cell and the selection),
    // and has moved.
    virtual void Changing(CVirtualGridCell&, BOOL&) {}
    virtual void Change(const CVirtualGridCell&, BOOL) {}
    // Columns, the fixed part or the rows changed and the grid has followed.
    virtual void ChangeColumns() {}
    virtual void ChangeFixed() {}
    virtual void ChangeRows() {}

    CVGridHeaderSection* GetSectionAt(CPoint point);
    CVGridHeaderSection* GetResizeSectionAt(CPoint point);

protected:
    // MFC calls this for created and for subclassed windows, while OnCreate runs only for a window
    // being created, so set-up needed in both cases cannot sit in OnCreate alone.
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT create) override;
    void OnPaint() override;
    // Tells Windows that the background is done, which avoids flicker. In return Paint has to
    // cover the whole client area, including the part beyond the last column and row.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;

    // Both arguments are references so that the requested cell and selection can be corrected
    // before they are stored.
    void UpdateSelection(CVirtualGridCell& cell, BOOL& selected);
    void HideCursor();
    void ShowCursor();
    void StartColResize(CVGridHeaderSection* section, int x, int y);
    void StepColResize(int x);
    void StopColResize(BOOL cancel);
    void StartHeaderClick(CVGridHeaderSection* section, CPoint point);
    void StopHeaderClick(BOOL cancel);
    void HeaderClicking(CVGridHeaderSection* section, BOOL& allow);
    void HeaderClick(CVGridHeaderSection* section);
    BOOL AcquireFocus();
    void ScrollHorizontally(int position);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnChar(UINT character, UINT repeat, UINT flags) override;
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags) override;
    LRESULT OnExit();
    void ValidateEdit();
    void DoUpdateEdit();
    void OfferTitleTip(CPoint point);
    void CommitAndClose();
    enum class GridPress { Outside, NoCell, Check, Cell };
    GridPress PressInGrid(UINT flags, CPoint point, CVirtualGridCell& cell);
    void Scrolled();

private:
    void AttachFont();
    void DrawCheck(CDC& dc, CRect rect, int kind, int state);

    // Members are destroyed in reverse order, so the header, fixed part and rows are gone when
    // ~CVGridColumns calls Clear; nothing run from there may touch them.
    CVGridColumns m_columns;
    CVGridRows m_rows;
    CVGridFixed m_fixed;
    CVGridHeader m_header;
    // The braces zero the NMHDR but keep VGITEM's own initial values, so image starts at -1 and
    // not 0.
    VG_DISPINFO m_dispInfo{};
    HWND m_hNotified = nullptr;
    CImageList* m_pImages = nullptr;

    BOOL m_bShowHeader = TRUE;
    BOOL m_bGridLines = TRUE;
    int m_nGridLineWidth = 1;
    int m_nGridStyle = gsHorzLine | gsVertLine;
    COLORREF m_clrGridColor = ::GetSysColor(COLOR_WINDOW);
    BOOL m_bEndEllipsis = TRUE;
    BOOL m_bShowFocusRect = TRUE;
    int m_nImageLeftIndent = 2, m_nImageTopIndent = 1;
    BOOL m_bImageHighlight = FALSE;
    int m_nTextLeftIndent = 6, m_nTextRightIndent = 6, m_nTextTopIndent = 2;
    BOOL m_bCheckBoxes = FALSE;
    int m_nCheckStyle = cs3D;
    // A 16-pixel check with a top indent of 0 fits the default row height of 17; a lower row or a
    // larger indent would cut it off.
    int m_nCheckWidth = 16, m_nCheckHeight = 16, m_nCheckTopIndent = 0;
    BOOL m_bDoubleBuffered = TRUE;
    BOOL m_bTitleTips = TRUE;
    BOOL m_bShowCellTips = TRUE;
    BOOL m_bHideSelection = FALSE;
    int m_nHorzPageStep = 100, m_nHorzLineStep = 8;
    HFONT m_hFont = nullptr;
    // Both reuse the cell type as a pair of numbers: the first is the top left visible cell, the
    // second counts visible columns and rows, so IsEmpty says nothing useful about it.
    CVirtualGridCell m_visOrigin{0, 0}, m_visSize{0, 0};

    // Already {0, 0} before there are columns or rows, so check the cell with IsCellValid before
    // using it.
    CVirtualGridCell m_cellFocused{0, 0};
    BOOL m_bCellSelected = FALSE;
    BOOL m_bAllowSelect = TRUE;
    BOOL m_bAlwaysSelected = FALSE;
    BOOL m_bRowSelect = FALSE;
    BOOL m_bAllowEdit = FALSE;
    BOOL m_bEditing = FALSE;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bAlwaysEdit = FALSE;
    BOOL m_bCancelOnExit = TRUE;
    // Null until an editor has been created, which is why GetEditing tests it along with the flag.
    CVGridEdit* m_pEdit = nullptr;
    // {-1, -1} means the editor belongs to no cell. It is kept apart from m_cellFocused so that
    // text can still go to the cell it was typed in after the cursor moves.
    CVirtualGridCell m_editCell{-1, -1};
    CVGTitleTip m_titleTip;
    int m_nCursorKeys = 0x29;
    BOOL m_bColumnsSizing = TRUE;
    BOOL m_bHeaderClicks = TRUE;
    CVirtualGridCell m_clickPos{0, 0};

    BOOL m_bResizing = FALSE;
    // Borrowed from the header's tree and usable only while that section exists, so a resize has
    // to be ended before the sections are rebuilt.
    CVGridHeaderSection* m_pResizeSection = nullptr;
    int m_nResizeColumn = -1, m_nResizeOffset = 0, m_nResizeLine = 0, m_nResizeMin = 0,
        m_nResizeMax = 0, m_nResizeSteps = 0;
    CRect m_rcResize;

    BOOL m_bHeaderClicking = FALSE;
    // Follows the same rule as the resize section: it belongs to the header, and the click must be
    // finished or cancelled before that section is removed.
    CVGridHeaderSection* m_pClickSection = nullptr;
    CRect m_rcClickSection;
    BOOL m_bClickPressed = FALSE;
};
