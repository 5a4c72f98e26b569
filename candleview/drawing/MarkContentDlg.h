// CMarkContentDlg: "输入标记文本内容" (template 4018), a multi-line edit (4036) that keeps the
// Return key, with OK and Cancel. It takes the text of a stock's text mark and of a drawn text.
#pragma once

#include "platform/afxwin.h"
#include "platform/dialogtemplate.h"

#include <string>

class CMarkContentDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 4018;
    static constexpr int kEditId = 4036;

    explicit CMarkContentDlg(CWnd* parent = nullptr);
    static const platform::DialogTemplate& Template();
    // Runs modally starting from the text; IDOK with the edited text, else IDCANCEL.
    INT_PTR Run(std::string& text);

    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string m_text;
};
