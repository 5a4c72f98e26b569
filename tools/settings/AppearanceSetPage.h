// The "外观" page of the settings sheet: the colour scheme in use, thirteen of its colours,
// save-as, delete and restore of schemes, with a live preview and a palette.
#pragma once

#include <functional>

#include "PropertyPageBase.h"
#include "SchemeBook.h"
#include "SchemePreview.h"
#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kAppearancePageId = 3141;
inline constexpr int kSchemeComboId = 3048;
inline constexpr int kColourListId = 3049;
inline constexpr int kOtherColourId = 3050;
inline constexpr int kSaveSchemeAsId = 3051;
inline constexpr int kDeleteSchemeId = 3052;
inline constexpr int kPaletteFrameId = 3053;
inline constexpr int kPreviewFrameId = 3054;
inline constexpr int kRestoreSchemeId = 10031;

class CAppearanceSetPage : public CPropertyPageBase, public IColorNotify {
public:
    CAppearanceSetPage();
    ~CAppearanceSetPage() override;

    void OnColorSelected(COLORREF colour) override;

    SchemeBook& Book() { return m_book; }
    CSchemePreviewDlg& Preview() { return m_preview; }
    CSelDefaultColorDlg& Palette() { return m_palette; }
    // The colour dialog of "其它颜色.."; tests replace it.
    static std::function<bool(CWnd*, COLORREF&)> chooseColour;
    // The name dialog of "方案另存为..": false on cancel; tests replace it.
    static std::function<bool(CWnd*, const std::vector<std::string>&, std::string&)> askName;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // 确定: the schemes into the colour section (OnOK), left for the sheet to write after the notice.
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    int Selected() const;
    SchemeRecord* SelectedRecord();
    void SetColour(COLORREF colour);
    void ShowSelected();
    void UpdateButtons();
    void SaveAs();
    void DeleteScheme();
    void RestoreScheme();
    bool Ask(const char* question, const std::string& scheme);

    CSchemePreviewDlg m_preview;
    CSelDefaultColorDlg m_palette;
    IMxColor* m_colours = nullptr;
    SchemeBook m_book;
};

} // namespace tools
