// "字体放大": the quote lists' font scale in three steps; OK hands the level to the font
// section and posts the diagrams' font-scale notice (10003 carrying diagram message 1029).
#pragma once

#include "platform/afxwin.h"

class IMxFont;

namespace tools {

inline constexpr UINT kFontScaleTemplateId = 11044;
inline constexpr int kFontScaleLabelId = 11046;
inline constexpr int kFontScaleNormalId = 11045;
inline constexpr int kFontScaleMiddleId = 10126;
inline constexpr int kFontScaleLargestId = 10127;
inline constexpr int kFontScaleCancelId = 10128;
inline constexpr int kFontScaleOkId = 10129;

class CFontScaleSettingDlg : public CDialog {
public:
    explicit CFontScaleSettingDlg(CWnd* parent = nullptr);
    ~CFontScaleSettingDlg() override;

    int Level() const { return m_level; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Confirm();

    int m_level = 0;
    IMxFont* m_fonts = nullptr;
    HFONT m_labelFont = nullptr;
};

// Opens the dialog modally without a parent.
INT_PTR runFontScaleSetting();

// An edit drawn over a bitmap that jumps between the parent's top corners as the pointer
// moves over it.
class CTipEdit : public CEdit {
public:
    CTipEdit() = default;
    ~CTipEdit() override;

    int m_left = 1;              // 1: the next jump goes to the left corner
    HBITMAP m_bitmap = nullptr;  // owned once attached

    void AttachBitmap(HBITMAP bitmap);

protected:
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnSetFocus(CWnd* previous) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

} // namespace tools
