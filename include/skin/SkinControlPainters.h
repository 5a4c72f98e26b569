// What the exported setters and the cell exports need of the control painters: the state they
// write and the operations they call. The control painters derive from these classes and add
// their drawing and message handling; the exports find them through "VENEER_PROC" and refuse a
// window whose painter is of another kind.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/commctrl.h"
#include "skin/SkinBase.h"
#include "skin/SkinRecords.h"

class CSkinDrawImage;
class DirectUI_DrawItem;

// The painters whose record names a font, a cursor and a tooltip. ApplySkin re-takes them from
// the record; a cursor given by the host belongs to the painter, a skin cursor stays the store's.
// The scrollable ones (edit, lists, tree) set the scroll-bar flag when they draw their own bars;
// until then the scroll calls of their windows take the system path.
class CSkinRecordPainter : public CSkinScroller {
public:
    explicit CSkinRecordPainter(HWND window) : CSkinScroller(window) { m_drawsScrollBars = 0; }
    ~CSkinRecordPainter() override;
    void ApplySkin() override;
    // The record's tooltip, font and cursor names (empty when the painter has no record).
    virtual const std::string* RecordToolTip() { return nullptr; }
    virtual const std::string* RecordFont() { return nullptr; }
    virtual const std::string* RecordCursor() { return nullptr; }
    // A cursor handed over by the host (the painter destroys it when it goes or is replaced).
    void SetOwnCursor(HCURSOR cursor);
    bool m_sharedCursor = false;
};

class CSkinButtonSB : public CSkinRecordPainter {
public:
    explicit CSkinButtonSB(HWND window) : CSkinRecordPainter(window) {}
    const std::string* RecordToolTip() override { return m_record ? &m_record->toolTip : nullptr; }
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    const std::string* RecordCursor() override { return m_record ? &m_record->cursor : nullptr; }
    // Lock: invalidate; unlock: hover re-evaluated from the cursor position.
    virtual void SetLockState(int lock);
    SkinButtonRecord* m_record = nullptr;
    int m_locked = 0;
    // The drop-down part (a windowless button painter) and where it sits in client coordinates.
    std::unique_ptr<CSkinButtonSB> m_dropPart;
    RECT m_dropRect{};

    // ---- the painting push button (the painters' own record copy and state images) ----
    // The record copied into the painter; a drop part of the named record when it has one.
    void SetSkinRecord(const SkinButtonRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    void ApplySkin() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void DrawButton(HDC dc, const RECT& rect, int drawText);
    void DrawFace(HDC dc);
    void DrawCaption(HDC dc);
    void DrawButtonImage(HDC dc, const RECT& rect, int isIcon, int leftAligned);
    void ButtonMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT ButtonLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT ButtonLButtonUp(WPARAM wParam, LPARAM lParam);
    void ButtonMouseLeave();
    std::unique_ptr<SkinButtonRecord> m_ownRecord;
    CSkinDrawImage* m_stateImages[5] = {};
    // The part this painter draws (the whole client, or a drop part's strip).
    RECT m_partRect{};
};

// Enters the push-button row (kind 1001) in the painter registry.
void RegisterButtonPainters();

class CSkinCheckBtnSB : public CSkinRecordPainter {
public:
    explicit CSkinCheckBtnSB(HWND window) : CSkinRecordPainter(window) {}
    const std::string* RecordToolTip() override { return m_record ? &m_record->toolTip : nullptr; }
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    const std::string* RecordCursor() override { return m_record ? &m_record->cursor : nullptr; }
    SkinCheckRecord* m_record = nullptr;

    // ---- the painting check box / radio button (glyph beside the caption) ----
    void SetSkinRecord(const SkinCheckRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    // The whole client off screen: background, glyph, caption, elements, focus rectangle.
    void DrawCheck(HDC dc);
    CSkinDrawImage* ChooseGlyph(LRESULT buttonState) const;
    void CheckMouseMove(WPARAM wParam, LPARAM lParam);
    void CheckMouseLeave();
    std::unique_ptr<SkinCheckRecord> m_ownRecord;
    // Unchecked 0-4, checked 5-9, indeterminate 10 (never for radio buttons).
    CSkinDrawImage* m_images[11] = {};
    int m_radio = 0;
};

class CSkinRadioBtnSB : public CSkinCheckBtnSB {
public:
    explicit CSkinRadioBtnSB(HWND window) : CSkinCheckBtnSB(window) { m_radio = 1; }
};

// Enters the check-box (1003), radio-button (1002) and group-box (1017) rows in the painter registry.
void RegisterCheckPainters();

class CSkinStaticSB : public CSkinRecordPainter {
public:
    explicit CSkinStaticSB(HWND window) : CSkinRecordPainter(window) {}
    const std::string* RecordToolTip() override { return m_record ? &m_record->toolTip : nullptr; }
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    const std::string* RecordCursor() override { return m_record ? &m_record->cursor : nullptr; }
    SkinStaticRecord* m_record = nullptr;

    // ---- the painting label (parent background, icon, elements, caption) ----
    void SetSkinRecord(const SkinStaticRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    // The whole client off screen into the DC.
    void DrawStatic(HDC dc);
    void OnPressed();
    void OnReleased();
    std::unique_ptr<SkinStaticRecord> m_ownRecord;
};

// Enters the label row (kind 1004) in the painter registry: dialog labels of the text and icon
// types only.
void RegisterStaticPainters();
// A window's whole text (length first, however long).
std::string WholeWindowText(HWND window);

class CSkinEditSB : public CSkinRecordPainter {
public:
    explicit CSkinEditSB(HWND window);
    ~CSkinEditSB() override;
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    // Gives an edit with WS_HSCROLL or WS_VSCROLL its skinned scroll bars (argument 0).
    virtual void SetupScrollBars(int);
    SkinEditRecord* m_record = nullptr;
    // The text colour painted with (the record's background colours are painted as they are).
    COLORREF m_textColour = 0;
    int m_comboEdit = 0;
    int m_addressField = 0;

    // ---- the painting edit (frame from the record's pictures, colours for the parent) ----
    void SetSkinRecord(const SkinEditRecord& record, int attachMode);
    void ApplySkin() override; // also WM_SETFONT with the record's font
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // True while the painter shows a skinned scroll bar (the parent then leaves its colours).
    bool HasScrollBar() const;
    // The brush the parent answers WM_CTLCOLOREDIT with (disabled or read-only: the other one).
    HBRUSH BackgroundBrush() const;
    void UpdateBrushes();
    // The frame picture of the window's size; rebuilt when the size changed or when forced.
    void BuildFrameBitmap(int force);
    void PaintNonClient();
    // The frame and the bars into a DC of the window's size (window coordinates).
    void PaintNonClientInto(HDC dc);
    std::unique_ptr<SkinEditRecord> m_ownRecord;
    COLORREF m_normalBackground = 0, m_disabledBackground = 0, m_borderColour = 0, m_innerBorderColour = 0xFFFFFF;
    CSkinDrawImage* m_frameNormal = nullptr;
    CSkinDrawImage* m_frameOver = nullptr;
    HBITMAP m_frameBitmap = nullptr;
    int m_frameWidth = 0, m_frameHeight = 0;
    int m_mouseOver = 0;
    HBRUSH m_normalBrush = nullptr;
    HBRUSH m_disabledBrush = nullptr;
};

// Enters the edit row (kind 1005) in the painter registry.
void RegisterEditPainters();

// The rich edit ("RichEdit" classes, kind 1014, "richedit"): the frame from the record's pictures
// (or a border and a white ring), the bars from the skinned scroll bars of any window.
class CSkinRichEditSB : public CSkinRecordPainter {
public:
    explicit CSkinRichEditSB(HWND window) : CSkinRecordPainter(window) {}
    ~CSkinRichEditSB() override;
    void SetSkinRecord(const SkinRichEditRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The frame picture of the window's size with the bars painted into it.
    void BuildFrameBitmap(int force);
    // The frame (and, without pictures, the bars) into a DC of the window's size.
    void PaintNonClientInto(HDC dc);
    std::unique_ptr<SkinRichEditRecord> m_ownRecord;
    SkinRichEditRecord* m_record = nullptr;
    COLORREF m_borderColour = 0;
    CSkinDrawImage* m_frameNormal = nullptr;
    CSkinDrawImage* m_frameOver = nullptr;
    HBITMAP m_frameBitmap = nullptr;
    int m_frameWidth = 0, m_frameHeight = 0;
    int m_mouseOver = 0;
};

// Enters the rich-edit row (kind 1014) in the painter registry.
void RegisterRichEditPainters();
// A frame's answer to WM_CTLCOLOREDIT for a skinned edit without skinned scroll bars: transparent
// text in the edit's colour and font on the edit's background brush; the fallback otherwise.
LRESULT AnswerEditColours(HDC dc, HWND child, LRESULT fallback);
// The frame of an edit or a combo box from a picture: 2-pixel top and bottom edges and side
// edges of the margins' widths, tiled 1:1 from the picture's middle, corners copied, the key
// colour left out.
void DrawPictureFrame(HDC dc, CSkinDrawImage& picture, int width, int height, int marginLeft, int marginRight);
// The store's image of the name; null for an empty name.
CSkinDrawImage* SkinStoreImage(const std::string& name);
// The colour shifted by the colour adjustment (unchanged without one).
COLORREF SkinShiftedColour(COLORREF colour, int hue, int saturation, int brightness);
// The size of the whole window.
SIZE SkinWindowSize(HWND window);
// The kept picture of a framed control: the parent's background (over the border colour when one
// is given) with DrawPictureFrame on it. Rebuilt when forced or when the size is not the kept one;
// false when there is no engine or no area.
bool BuildPictureFrameBitmap(HWND window, SIZE size, int force, const COLORREF* border, CSkinDrawImage& picture,
                             int marginLeft, int marginRight, HBITMAP& bitmap, int& keptWidth, int& keptHeight);

struct SkinPaintRedirectRecord;

class CSkinComboBoxSB : public CSkinRecordPainter {
public:
    explicit CSkinComboBoxSB(HWND window);
    ~CSkinComboBoxSB() override;
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    SkinComboBoxRecord* m_record = nullptr;
    HWND m_edit = nullptr;          // the edit field, written when it is attached
    COLORREF m_textColour = 0;      // what the edit field takes over when attached

    // ---- the painting combo box (frame, drop button, the list's painter) ----
    void SetSkinRecord(const SkinComboBoxRecord& record, int attachMode);
    void ApplySkin() override; // also WM_SETFONT with the record's font
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    // The frame, background and button into the window DC (or the given DC of the window's size).
    void PaintInto(HDC dc);
    // Null: the window DC.
    void DrawButton(HDC dc);
    // Disabled, pressed while hot, hot, else normal (the normal image where one is missing).
    CSkinDrawImage* ButtonImage() const;
    RECT ButtonRect() const;
    void BuildFrameBitmap(int force);
    void AttachList(HWND list);
    LRESULT AttachListOnceOpen(LRESULT result);
    int Kind() const { return m_style & 0x0F; }
    std::unique_ptr<SkinComboBoxRecord> m_ownRecord;
    std::unique_ptr<SkinPaintRedirectRecord> m_paintRecord;
    CSkinDrawImage* m_buttonImages[4] = {};
    CSkinDrawImage* m_frameNormal = nullptr;
    CSkinDrawImage* m_frameOver = nullptr;
    COLORREF m_borderColour = 0;
    RECT m_itemRect{};
    int m_buttonHot = 0;
    int m_mouseOver = 0;
    HBITMAP m_frameBitmap = nullptr;
    int m_frameWidth = 0, m_frameHeight = 0;
};

// The drop-down list of a combo box: skinned scroll bars and a one-pixel border.
class CSkinComboLBox : public CSkinScroller {
public:
    explicit CSkinComboLBox(HWND window);
    void ApplyColourAdjust(int, int, int) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintNonClientInto(HDC dc);
    COLORREF m_borderColour;
    HWND m_combo = nullptr;
};

// Enters the combo-box (1006) and drop-down list rows in the painter registry.
void RegisterComboPainters();

// The 2-pixel picture frame shared by the hot-key and address painters: the control's own edge
// replaced by the record's normal or mouse-over picture (a one-pixel border and a white ring
// without one), the client moved in by 2 pixels on every side.
class CSkinFieldFrameSB : public CSkinRecordPainter {
public:
    explicit CSkinFieldFrameSB(HWND window) : CSkinRecordPainter(window) {}
    ~CSkinFieldFrameSB() override;
    const std::string* RecordFont() override { return m_frameRecord ? &m_frameRecord->font : nullptr; }
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    // Rebuilds the frame picture of the window's size when the size changed or when forced.
    void BuildFrameBitmap(int force);
    // The frame into a DC of the window's size (window coordinates); only the 2-pixel ring.
    void PaintFrameInto(HDC dc);
    void PaintFrame();
    // WM_NCCALCSIZE: 2 pixels in on every side, the control's own edges not counted.
    static LRESULT CalcFrame(WPARAM wParam, LPARAM lParam);
    // The messages both controls answer alike (size, frame size, destruction); false for others.
    bool FrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    SkinHotKeyRecord* m_frameRecord = nullptr; // the painter's record seen as a frame record
    COLORREF m_borderColour = 0;
    CSkinDrawImage* m_frameNormal = nullptr;
    CSkinDrawImage* m_frameOver = nullptr;
    HBITMAP m_frameBitmap = nullptr;
    int m_frameWidth = 0, m_frameHeight = 0;
    int m_mouseOver = 0;
};

// The hot-key field ("msctls_hotkey32", kind 1016, "hotkey").
class CSkinHotKeySB : public CSkinFieldFrameSB {
public:
    explicit CSkinHotKeySB(HWND window) : CSkinFieldFrameSB(window) {}
    void SetSkinRecord(const SkinHotKeyRecord& record, int attachMode);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    std::unique_ptr<SkinHotKeyRecord> m_ownRecord;
    SkinHotKeyRecord* m_record = nullptr;
};

// The address control ("SysIPAddress32", kind 1015, "ipaddress"): its four field edits take their
// colour and font from it, and their background from its answer to WM_CTLCOLOREDIT.
class CSkinIPAddressSB : public CSkinFieldFrameSB {
public:
    explicit CSkinIPAddressSB(HWND window) : CSkinFieldFrameSB(window) {}
    ~CSkinIPAddressSB() override;
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    void SetSkinRecord(const SkinIpAddressRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The answer to a field's WM_CTLCOLOREDIT; 0 when the field has no edit painter.
    LRESULT FieldColours(HDC dc, HWND field);
    // The cursor left the control or one of its fields: the mouse-over look goes once it is out.
    void CursorMayHaveLeft();
    std::unique_ptr<SkinIpAddressRecord> m_ownRecord;
    SkinIpAddressRecord* m_record = nullptr;
    COLORREF m_textColour = 0;
    HWND m_fields[4] = {};
    HBRUSH m_fieldBrush = nullptr;
    COLORREF m_fieldBrushColour = 0;
};

// Enters the hot-key (1016) and address (1015) rows in the painter registry.
void RegisterFieldFramePainters();

// An edit inside a combo box or an address control takes the parent painter's colour and font
// (and is recorded by it when new); true when the edit is such a field.
bool TakeEditFromParent(CSkinBase* painter, HWND window, bool isNew);

class CSkinGroupBtnSB : public CSkinRecordPainter {
public:
    explicit CSkinGroupBtnSB(HWND window) : CSkinRecordPainter(window) {}
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    void ApplySkin() override; // also the logo image from the record's name
    // The current border colour from the record's, shifted while an adjustment is active.
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    virtual int SetTitleText(const char* text);
    void SetSkinRecord(const SkinGroupBoxRecord& record, int attachMode);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Null means the window's own DC. 1 when a title was drawn.
    int DrawGroupBox(HDC dc);
    std::unique_ptr<SkinGroupBoxRecord> m_ownRecord;
    SkinGroupBoxRecord* m_record = nullptr;
    COLORREF m_borderColour = 0;
    CSkinDrawImage* m_logo = nullptr;
    std::string m_titleText;
};

class CSkinTabCtrlSB : public CSkinRecordPainter {
public:
    explicit CSkinTabCtrlSB(HWND window) : CSkinRecordPainter(window) {}
    // Stores the store's image for the tab item; with redraw re-applies the skin, invalidates.
    virtual void SetItemImage(int item, CSkinDrawImage* image, int redraw);
    CSkinDrawImage* ItemImage(int item) const;
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    SkinTabCtrlRecord* m_record = nullptr;
    std::vector<std::pair<int, CSkinDrawImage*>> m_itemImages;

    // ---- the painting tab control (tabs by side and selection, page frame, button style) ----
    void SetSkinRecord(const SkinTabCtrlRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The whole client off screen into the DC.
    void DrawTabs(HDC dc);
    // Where a tab's image stands against its text, and which way the text reads.
    enum TabImagePlace { kImageLeft, kImageAbove, kImageBelow };
    enum TabTextMode { kTextAcross, kTextUp, kTextDown };
    void DrawTabItem(HDC dc, int item, RECT rect, HIMAGELIST images, TabImagePlace place, TabTextMode mode);
    void DrawPageFrame(HDC dc, const RECT& page);
    std::unique_ptr<SkinTabCtrlRecord> m_ownRecord;
    SkinButtonRecord m_buttonRecord;
    COLORREF m_borderColour = 0;
    CSkinDrawImage* m_tabImages[12] = {}; // top, bottom, left, right; normal, over, selected each
    CSkinDrawImage* m_buttonImages[3] = {}; // normal, over, pressed
    int m_tabsAtBottom = 0;
};

// Enters the tab-control row (kind 1013) in the painter registry.
void RegisterTabPainters();

// The date-time picker: the control paints its client, the painter its 2-pixel frame and the
// drop-down button over it (none in up-down mode).
class CSkinDateTimeSB : public CSkinRecordPainter {
public:
    explicit CSkinDateTimeSB(HWND window) : CSkinRecordPainter(window) {}
    ~CSkinDateTimeSB() override;
    void SetSkinRecord(const SkinDateTimeRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    bool UpDownMode() const;
    // The frame and the button into a DC of the window's size (window coordinates).
    void PaintFrameInto(HDC dc);
    void PaintFrame();
    void PaintDropButton(HDC dc);
    RECT ButtonRect() const;
    // Disabled, pressed while over the button, over it, else normal.
    CSkinDrawImage* ButtonImage() const;
    std::unique_ptr<SkinDateTimeRecord> m_ownRecord;
    SkinDateTimeRecord* m_record = nullptr;
    COLORREF m_borderColour = 0;
    CSkinDrawImage* m_buttonImages[4] = {};
    CSkinDrawImage* m_frameNormal = nullptr;
    CSkinDrawImage* m_frameOver = nullptr;
    HBITMAP m_frameBitmap = nullptr;
    int m_overButton = 0;
    int m_frameHover = 0;
};

// Enters the date-time picker row (kind 1018) in the painter registry.
void RegisterDateTimePainters();

// The progress bar's channel and active images, horizontal then vertical.
struct SkinProgressImages {
    CSkinDrawImage* channelHoriz = nullptr;
    CSkinDrawImage* activeHoriz = nullptr;
    CSkinDrawImage* channelVert = nullptr;
    CSkinDrawImage* activeVert = nullptr;
};
// The percentage a progress bar shows, "%.f%%" of position in low..high ("0%" for an empty range).
std::string ProgressPercentText(int low, int high, int position);
// A progress bar into `rect` of dc by the record's draw style (no background): the channel, the
// active part for position in low..high, and the percentage when the record shows text
// (horizontal bars only). Nothing without both images of the direction (but the text).
void DrawProgressBar(HDC dc, const RECT& rect, const SkinProgressRecord& record, const SkinProgressImages& images,
                     int low, int high, int position, bool vertical, HFONT font);

// The painter of a "msctls_progress32" window (kind 1012, "progress"): no non-client border, the
// bar drawn off screen on the parent's background.
class CSkinProgressCtrlSB : public CSkinRecordPainter {
public:
    explicit CSkinProgressCtrlSB(HWND window) : CSkinRecordPainter(window) {}
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    void SetSkinRecord(const SkinProgressRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The parent's background and the bar at the control's range and position, client-sized.
    void PaintInto(HDC dc);
    std::unique_ptr<SkinProgressRecord> m_ownRecord;
    SkinProgressRecord* m_record = nullptr;
    SkinProgressImages m_images;
};

// Enters the progress row (kind 1012) in the painter registry.
void RegisterProgressPainters();

// The painter of a "msctls_updown32" window (kind 1020, "spinbutton"): two arrows, left and right
// (UDS_HORZ) or top and bottom, each stretched from its state image (pressed or over while the
// cursor is on it, disabled, else normal), off screen on the parent's background (white in a
// date-time picker, the grandparent's background when embedded in a tab control).
class CSkinSpinButtonSB : public CSkinRecordPainter {
public:
    explicit CSkinSpinButtonSB(HWND window) : CSkinRecordPainter(window) {}
    void SetSkinRecord(const SkinSpinButtonRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The arrows into a client-sized DC with the cursor at `cursor` (client coordinates).
    void PaintInto(HDC dc, POINT cursor);
    // The image an arrow (0 first, 1 second) shows with the cursor at `cursor`.
    CSkinDrawImage* ArrowImage(int arrow, POINT cursor) const;
    void ArrowRects(RECT& first, RECT& second) const;
    std::unique_ptr<SkinSpinButtonRecord> m_ownRecord;
    SkinSpinButtonRecord* m_record = nullptr;
    CSkinDrawImage* m_images[16] = {}; // left, right, top, bottom; each normal, over, down, disabled
    int m_arrowPressed = 0;
    int m_hotArrow = -1; // the arrow under the cursor, -1 for none
    int m_embedded = 0;
};

// Enters the spin-button row (kind 1020) in the painter registry.
void RegisterSpinPainters();

// The painter of a "msctls_trackbar32" window (kind 1011, "slider"): the channel and its active
// part up to the thumb from the record's images, the thumb by hover and press, off screen on the
// parent's background; the arrow and page keys step the position before the control sees them.
class CSkinSliderCtrlSB : public CSkinRecordPainter {
public:
    explicit CSkinSliderCtrlSB(HWND window) : CSkinRecordPainter(window) {}
    void SetSkinRecord(const SkinSliderRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void DrawSlider(HDC dc);
    // The thumb's image by over and press (normal where that one is missing).
    CSkinDrawImage* ThumbImage() const;
    std::unique_ptr<SkinSliderRecord> m_ownRecord;
    SkinSliderRecord* m_record = nullptr;
    CSkinDrawImage* m_thumbHoriz[5] = {}; // normal, over, down, disabled, focused
    CSkinDrawImage* m_thumbVert[5] = {};
    CSkinDrawImage* m_channelHoriz = nullptr;
    CSkinDrawImage* m_activeHoriz = nullptr;
    CSkinDrawImage* m_channelVert = nullptr;
    CSkinDrawImage* m_activeVert = nullptr;
    int m_overThumb = 0;

private:
    LRESULT onLButtonDown(WPARAM wParam, LPARAM lParam);
};

// Enters the slider row (kind 1011) in the painter registry.
void RegisterSliderPainters();

// The pop-up menu painter's share that the engine's menu routing drives.
class CSkinMenuSB : public CSkinBase {
public:
    explicit CSkinMenuSB(HWND window) : CSkinBase(window) {}
    // After the old procedure's WM_CREATE (the painter's set-up of the new window).
    virtual void MakeItemsOwnerDrawn() {}
    // After the old procedure's WM_MOVE.
    virtual void OnMenuMove() {}
    // The handler of WM_SIZE, WM_SETCURSOR, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
    // WM_NCPAINT, 482 and WM_NCCALCSIZE, and (once the menu is known) of WM_PAINT,
    // WM_ERASEBKGND, WM_KEYDOWN, 485 and WM_PRINT; by default the old procedure.
    virtual LRESULT OnMenuMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return CallOldProc(message, wParam, lParam);
    }
    // WM_NCDESTROY, before the painter goes.
    virtual void OnMenuDestroy() {}
    HMENU m_menu = nullptr; // the popup's menu, once known
};

// The progress bar drawn inside a cell of an item painter; it has no window of its own.
class CSkinProgressSB : public CSkinBase {
public:
    CSkinProgressSB() : CSkinBase(nullptr) {}
    ~CSkinProgressSB() override;
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    SkinProgressRecord* m_record = nullptr;
    RECT m_rect{}; // relative to the cell
    std::string m_text;
    int m_lower = 0, m_upper = 100, m_position = 0, m_visible = 1;
    SkinProgressImages m_images;
    // The bar's place in a cell: negative offsets count from the cell's right or bottom edge.
    RECT PlaceInCell(const RECT& cell) const;
    // The bar in its place in the cell, without a background; nothing while hidden.
    void DrawInCell(HDC dc, const RECT& cell);
};

// One owner-drawn cell of an item painter.
struct SkinCell {
    SkinCell();
    ~SkinCell();
    SkinCell(SkinCell&&) noexcept;
    SkinCell& operator=(SkinCell&&) noexcept;
    std::unique_ptr<DirectUI_DrawItem> layout;
    std::unique_ptr<CSkinProgressSB> progress;
    int imageIndex = -1;
};

// The cells of the header, list box, list view and tree painters, by item key.
template <class Key>
class CSkinCellPainter : public CSkinRecordPainter {
public:
    explicit CSkinCellPainter(HWND window) : CSkinRecordPainter(window) {}
    // The record of the painter's kind by its skin name (the kind's default record as fallback).
    virtual SkinRecordHead* CellRecord() = 0;
    virtual void InvalidateCell(const Key& key) = 0;

    int SetCellDrawItemSkin(const Key& key, const char* drawId, int redraw);
    int SetCellChildText(const Key& key, const char* sub, const char* value, int redraw);
    int SetCellChildVisible(const Key& key, const char* sub, int visible, int redraw);
    int SetCellEventChildText(const Key& key, const char* event, const char* sub, const char* value, int redraw);
    int SetCellEventChildVisible(const Key& key, const char* event, const char* sub, int visible, int redraw);
    int CreateItemProgress(const Key& key, int left, int top, int right, int bottom, const char* skin, int redraw);
    int GetItemProgressPos(const Key& key);
    int SetItemProgressVisible(const Key& key, int visible, int redraw);
    int SetItemProgressPos(const Key& key, int position, int redraw);
    int SetItemProgressRange(const Key& key, int lower, int upper, int redraw);
    // Sets the cell's image index, making the cell when needed; 1.
    int SetCellImageIndex(const Key& key, int index, int redraw);

    SkinCell* FindCell(const Key& key);
    std::map<Key, SkinCell> m_cells;
    HIMAGELIST m_imageList = nullptr;

private:
    CSkinProgressSB* ownProgress(const Key& key);
};

class CSkinHeaderSB : public CSkinCellPainter<int> {
public:
    explicit CSkinHeaderSB(HWND window) : CSkinCellPainter<int>(window) {}
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    SkinRecordHead* CellRecord() override;
    void InvalidateCell(const int& item) override; // the header item rectangle
    SkinHeaderRecord* m_record = nullptr;

    // ---- the painting header (state images, texts or layouts, separators) ----
    void SetSkinRecord(const SkinHeaderRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The whole client off screen into the DC.
    void DrawHeader(HDC dc);
    void DrawItemText(HDC dc, int item, RECT rect, COLORREF colour);
    int HitTest(POINT point) const;
    std::unique_ptr<SkinHeaderRecord> m_ownRecord;
    CSkinDrawImage* m_itemImages[3] = {}; // normal, over, down
    CSkinDrawImage* m_separator = nullptr;
    int m_hotItem = -1;
};

// Enters the header row (kind 1009) in the painter registry.
void RegisterHeaderPainters();

class CSkinListBoxSB : public CSkinCellPainter<int> {
public:
    explicit CSkinListBoxSB(HWND window) : CSkinCellPainter<int>(window) {}
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    SkinRecordHead* CellRecord() override;
    void InvalidateCell(const int& item) override; // the list box item rectangle
    bool DrawsItems() const { return m_record && m_record->drawItem; }
    void SetItemHeight(int item, int height);
    // The skinned vertical scroll bar follows the item count and the page of whole items.
    virtual void UpdateScrollInfo();
    SkinListBoxRecord* m_record = nullptr;
    int m_alpha = -1;

    // ---- the painting list box (frame and bars; with drawn items the whole client) ----
    void SetSkinRecord(const SkinListBoxRecord& record, int attachMode);
    void ApplySkin() override; // with drawn items also every item's height
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The whole client off screen into the DC: backgrounds by state and row, texts or layouts.
    void DrawList(HDC dc);
    void DrawItemText(HDC dc, int item, const RECT& rect, COLORREF colour);
    LRESULT OwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    // The cell records at the index or after it move by the step (1 on insert, -1 on delete).
    void MoveItems(int fromItem, int step);
    // A parent's WM_MEASUREITEM for a drawn list: the skin's item height.
    void MeasureItem(MEASUREITEMSTRUCT& measure) const;
    // A skinned frame's share of WM_MEASUREITEM and WM_DRAWITEM: a list box with drawn items is
    // measured by its painter, and its WM_DRAWITEM answered 1 without drawing (the painter draws
    // the whole list); false for every other control.
    static bool AnswerOwnerItem(HWND parent, UINT message, LPARAM lParam);
    std::unique_ptr<SkinListBoxRecord> m_ownRecord;
    COLORREF m_borderColour = 0;
    COLORREF m_backgroundColour = 0xFFFFFF, m_rowColours[2] = {0xFFFFFF, 0xFFFFFF};
    CSkinDrawImage* m_background = nullptr;
    CSkinDrawImage* m_hoverImage = nullptr;
    CSkinDrawImage* m_selectedImage = nullptr;
    int m_hotListItem = -1;
    int m_selectedItem = -1;
};
// The control a parent's WM_MEASUREITEM or WM_DRAWITEM is about, when it is of that control
// type (ODT_LISTBOX, ODT_LISTVIEW); null otherwise. measure or draw is set to the message's record.
HWND OwnerItemControl(HWND parent, UINT message, LPARAM lParam, UINT controlType, MEASUREITEMSTRUCT*& measure,
                      const DRAWITEMSTRUCT*& draw);
// The message an item layout's event item posts to the list's parent when clicked: wParam its
// name (kept until UnstallVeneer), lParam MAKELONG(control id, item).
inline constexpr UINT SkinItemEventMessage = 0x18B5;
// A name kept for the library's life, so a posted message read late never points at freed text.
const char* InternSkinName(const std::string& name);
void ClearInternedSkinNames();

// Enters the list-box row (kind 1007) in the painter registry.
void RegisterListBoxPainters();

// The colours of such a list: its bars' strip image, and the record's border colour shifted by
// the skin's adjustment (written to border).
void AdjustFramedList(CSkinScroller& list, COLORREF recordBorder, int hue, int saturation, int brightness,
                      COLORREF& border);
// The non-client messages of a list whose painter draws only its frame and bars: the one-pixel
// border in the colour for client-edge windows, the skinned bars and their presses. True when
// the message was one of them (the answer in result).
bool FramedListMessage(CSkinScroller& list, COLORREF border, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT& result);

class CSkinListCtrlSB : public CSkinCellPainter<std::pair<int, int>> {
public:
    explicit CSkinListCtrlSB(HWND window) : CSkinCellPainter<std::pair<int, int>>(window) {}
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    SkinRecordHead* CellRecord() override;
    void InvalidateCell(const std::pair<int, int>& cell) override; // the cell's label rectangle
    bool DrawsItems() const { return m_record && m_record->drawItem; }
    SkinListViewRecord* m_record = nullptr;
    HWND m_header = nullptr;
    std::string m_headerSkin;

    // ---- the painting list view (frame, bars, the header's painter, cell records by row) ----
    void SetSkinRecord(const SkinListViewRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintNonClientInto(HDC dc);
    // Cell records at the row or below move by the step (1 on insert, -1 on delete).
    void MoveRows(int fromRow, int step);
    // ---- owner-drawn rows (the record's "drawItem"), drawn at the parent's WM_DRAWITEM ----
    void DrawItem(const DRAWITEMSTRUCT& draw);
    // A row's check box (LVS_EX_CHECKBOXES) in the skin's check-box glyph.
    void DrawRowCheck(HDC dc, int row);
    // The DC holds the painter's font; byteWidth is its average width of a text byte.
    void DrawCell(HDC dc, int row, int column, bool selected, int byteWidth);
    void DrawCellText(HDC dc, int row, int column, const RECT& label, int imageIndex, bool selected, int byteWidth);
    // The control's own answers (its procedure asked directly, as the painter draws).
    RECT CellLabelRect(int row, int column);
    int HitTestRow(POINT point) const;
    int HitTestColumn(int row, POINT point);
    void InvalidateRow(int row);
    LRESULT OwnerDrawnMouse(UINT message, WPARAM wParam, LPARAM lParam);
    // A skinned frame's share of WM_MEASUREITEM and WM_DRAWITEM for a list view whose painter
    // draws its rows: the skin's row height, the row drawn; false for every other control.
    static bool AnswerOwnerItem(HWND parent, UINT message, LPARAM lParam);
    std::unique_ptr<SkinListViewRecord> m_ownRecord;
    COLORREF m_borderColour = 0;
    CSkinDrawImage* m_hoverImage = nullptr;
    CSkinDrawImage* m_selectedImage = nullptr;
    int m_hoverRow = -1;
    int m_ownerDrawn = 0;
    int m_tracking = 0;
    int m_rowImageDrawn = 0;
    int m_rowImageRoom = 0; // the place the list keeps left of the first cell for a row image
    POINT m_lastMouse{};
    std::vector<int> m_columnFormats; // of the row being drawn
    std::string m_cellText;           // the cells' text buffer, kept from row to row
    int m_byteWidth = 0;              // average text byte width of m_byteWidthFont
    HFONT m_byteWidthFont = nullptr;
};

// Enters the list-view row (kind 1008) in the painter registry.
void RegisterListViewPainters();

class CSkinTreeCtrlSB : public CSkinCellPainter<HTREEITEM> {
public:
    explicit CSkinTreeCtrlSB(HWND window) : CSkinCellPainter<HTREEITEM>(window) {}
    const std::string* RecordFont() override { return m_record ? &m_record->font : nullptr; }
    SkinRecordHead* CellRecord() override;
    void InvalidateCell(const HTREEITEM& item) override; // the stored client rectangle
    void ApplySkin() override; // also the drawn-items flag from the record
    bool DrawsItems() const { return m_record && m_record->drawItem; }
    SkinTreeRecord* m_record = nullptr;
    int m_drawnItems = 0;
    int m_alpha = -1;

    // ---- the painting tree (frame and bars; with drawn items the whole client) ----
    void SetSkinRecord(const SkinTreeRecord& record, int attachMode);
    void ApplyColourAdjust(int hue, int saturation, int brightness) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void DrawTree(HDC dc);
    // A check box of a TVS_CHECKBOXES tree: the skin's check-box glyph at (x, y).
    void DrawCheckBox(HDC dc, int x, int y, bool checked);
    // Over the rows the control painted itself: the skin's check box over each of its own.
    void DrawCheckBoxesOverRows(HDC dc);
    void PaintNonClientInto(HDC dc);
    // The item's whole text, however long.
    std::string ItemText(HTREEITEM item) const;
    HTREEITEM HitItem(POINT point) const;
    LRESULT TreeMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT TreeLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT TreeLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT TreeMouseLeave(WPARAM wParam, LPARAM lParam);
    std::unique_ptr<SkinTreeRecord> m_ownRecord;
    CSkinDrawImage* m_background = nullptr;
    CSkinDrawImage* m_itemImages[3] = {}; // normal, over, selected
    CSkinDrawImage* m_expand = nullptr;
    CSkinDrawImage* m_collapse = nullptr;
    COLORREF m_borderColour = 0;
    HTREEITEM m_hotTreeItem = nullptr;
};

// Enters the tree row (kind 1010) in the painter registry.
void RegisterTreePainters();

// The skinned scroll bars of any window (property "PROP_Veneer"): the scroll-bar painters fill
// these entries; without them a window cannot be given skinned scroll bars.
struct SkinScrollBarEntries {
    int (*attach)(HWND window, HBITMAP bitmap, CSkinBase* owner) = nullptr;
    int (*setBitmap)(HWND window, HBITMAP bitmap) = nullptr;
    bool (*isAttached)(HWND window) = nullptr;
    int (*detach)(HWND window) = nullptr;
    // The window calls of a window with skinned scroll bars (the reroutes send them here).
    BOOL (*showScrollBar)(HWND window, int bar, BOOL show) = nullptr;
    BOOL (*enableScrollBar)(HWND window, UINT bar, UINT arrows) = nullptr;
    BOOL (*getScrollInfo)(HWND window, int bar, LPSCROLLINFO info) = nullptr;
    int (*getScrollPos)(HWND window, int bar) = nullptr;
    BOOL (*getScrollRange)(HWND window, int bar, LPINT minimum, LPINT maximum) = nullptr;
    int (*setScrollInfo)(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) = nullptr;
    int (*setScrollPos)(HWND window, int bar, int position, BOOL redraw) = nullptr;
    BOOL (*setScrollRange)(HWND window, int bar, int minimum, int maximum, BOOL redraw) = nullptr;
};
void SetSkinScrollBarEntries(const SkinScrollBarEntries& entries);
const SkinScrollBarEntries& GetSkinScrollBarEntries();
inline constexpr const char* kScrollBarProperty = "PROP_Veneer";
