// CDialogBrowseMemo: "浏览备忘录" (template 4003), the browser of the process's memos: by
// security (the code list with the memo count of each) or by day (a calendar whose days with
// memos are bold), with new, edit and delete; its close command saves every memo.
#pragma once

#include "MemoDialog.h"
#include "MemoRecords.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

#include <functional>
#include <string>
#include <vector>

class ILexipack;
class IMxMemoData;

namespace drawing {

class CDialogBrowseMemo : public CDialog {
public:
    static constexpr UINT kTemplateId = 4003;
    static constexpr int kMemoListId = 4000, kNewId = 4001, kEditId = 4002, kDeleteId = 4003, kInfoId = 4004;
    static constexpr int kTimeModeId = 4006, kCodeModeId = 4007, kCodeListId = 4009, kCalendarId = 4010;

    CDialogBrowseMemo(CWnd* parent, SharedMemos& memos, IMxMemoData* section, ILexipack* language,
                      HIMAGELIST memoIcons);
    static const platform::DialogTemplate& Template();
    BOOL CreateModeless();
    INT_PTR Run();

    // The chart's security (the default of a new memo) and its repaint after a change.
    void SetChartSecurity(const common::CodeID& code, const std::string& name, int priceScale);
    std::function<void()> chartChanged;
    // Runs the editor; true after OK (tests answer it themselves).
    std::function<bool(CDialogMemo&)> runEditor;
    // The stock picker handed to the editor of a new memo (its "代码" button).
    std::function<bool(HWND, common::CodeID&, std::string& name, int& priceScale)> pickSecurity;
    // The question before a delete; a message box unless replaced.
    std::function<bool(HWND, const std::string& text, const std::string& caption)> confirm;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnCancel() override;
    void OnClose() override;

    bool CodeMode() const { return m_codeMode; }
    // The memo behind a row of the memo list, null when none.
    MEMO_RECORD* MemoOfRow(int row);
    // The month masks of bold days from the month of `first`, `count` months.
    std::vector<DWORD> BoldDays(const SYSTEMTIME& first, int count) const;
    static std::string RowTime(const MEMO_RECORD& memo);
    static std::string RowPrice(const MEMO_RECORD& memo);
    // The text colour of a memo row from its "price / profit" column: a "+" followed by a number
    // other than 0 is red, by 0 black; a "-" without a "+" is green; anything else black.
    static COLORREF RowTextColour(const std::string& priceColumn);
    static constexpr COLORREF kSelectedBack = 0xC8C8C8, kRowBack = 0xFFFFFF;

    void NewMemo();
    void EditMemo();
    void DeleteMemo();
    void ShowCodeMode();
    void ShowTimeMode();
    void SelectDay(const SYSTEMTIME& day);

private:
    std::string text(UINT id, const char* fallback) const;
    std::vector<MEMO_RECORD*> shownMemos();
    void fillMemoList();
    void fillCodeList();
    void refreshBoldDays();
    void setInfoText();
    LRESULT customDraw(const CListCtrl& list, NMLVCUSTOMDRAW& draw);
    SYSTEMTIME selectedDay() const;

    SharedMemos& m_memos;
    IMxMemoData* m_section;
    ILexipack* m_language;
    HIMAGELIST m_memoIcons;
    HIMAGELIST m_smallIcons = nullptr;
    CListCtrl m_memoList, m_codeList;
    bool m_codeMode = true;
    bool m_hasSelectedCode = false;
    common::CodeID m_selectedCode;
    MEMO_RECORD m_chartSecurity;
};

} // namespace drawing
