// CDialogMemo: "备忘录" (template 4004), the editor of one memo: date and time, security,
// price, icon, main mark and text, with the list of reusable phrases ("常用列表").
#pragma once

#include "MemoRecords.h"
#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

#include <functional>
#include <string>

class ILexipack;
class IMxMemoData;

namespace drawing {

class CDialogMemo : public CDialog {
public:
    static constexpr UINT kTemplateId = 4004;
    static constexpr int kDateId = 4029, kTimeId = 4032, kNowId = 4024, kCodeId = 4014, kNameId = 4015;
    static constexpr int kPriceId = 4022, kIconId = 4027, kMainId = 4025, kPhraseId = 4012;
    static constexpr int kAddPhraseId = 4001, kDeletePhraseId = 4003, kTextId = 4026;

    CDialogMemo(CWnd* parent, IMxMemoData* section, ILexipack* language, HIMAGELIST icons);
    static const platform::DialogTemplate& Template();
    BOOL CreateModeless();
    INT_PTR Run();

    // An edit starts from a copy of the record; a new memo from the default time and security.
    void SetRecord(const MEMO_RECORD& record);
    void SetSecurity(const common::CodeID& code, const std::string& name, int priceScale);
    void SetMemoTime(int64_t time) { m_defaultTime = time; }
    void SetSecurityLocked(bool locked) { m_locked = locked; }
    const MEMO_RECORD& GetMemo() const { return m_record; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override;
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item) override;

    // The boxes the editor shows (warnings and questions); a message box unless replaced.
    std::function<int(HWND, const std::string& text, const std::string& caption, UINT type)> ask;
    // The stock picker of the "代码" button; without one the button does nothing.
    std::function<bool(HWND, common::CodeID&, std::string& name, int& priceScale)> pickSecurity;
    double referencePrice = 0;

private:
    std::string text(UINT id, const char* fallback) const;
    void showTime(int64_t time);
    int64_t pickedTime();
    void readFields();
    void addPhrase();
    void deletePhrase();

    IMxMemoData* m_section;
    ILexipack* m_language;
    HIMAGELIST m_icons;
    MEMO_RECORD m_record;
    bool m_editing = false;
    bool m_locked = false;
    int64_t m_defaultTime = 0;
    std::vector<std::string> m_phrases;
};

} // namespace drawing
