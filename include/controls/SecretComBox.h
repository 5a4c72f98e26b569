// A drop-down combo box for entries of a prefix, a dash and a secret part (an account label and
// its number): the list shows the entries plainly or with the secret part masked, the edit field
// is a masked edit that shows the selected entry's secret part but its last two characters as
// "*". Up, Down and the wheel (while focused) select.
#pragma once

#include "controls/SecureEdit.h"

#include <string>
#include <vector>

class CSecretComBox : public CComboBox {
public:
    CSecretComBox();
    ~CSecretComBox() override;

    int AddString(const char* text);
    int SetCurSel(int index);
    void SetHide(int hide);
    void ShowText();
    std::string GetEditText() const;
    void RemoveAllItem();
    void ResetContent();

    BOOL PreTranslateMessage(MSG* message) override;
    // The last combo box whose list was dropped down (the one the shared list procedure
    // serves), none while no such combo lives.
    static CSecretComBox* LastDropped();

protected:
    int RecalcText();
    int GetNextSel(int step) const;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override;
    virtual void OnDropDown();

private:
    static LRESULT CALLBACK ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    void SelectBy(int index);
    bool EditAttached() const { return m_edit.m_hWnd != nullptr; }

    std::vector<std::string> m_plain;
    std::vector<std::string> m_masked;
    CSecureEdit m_edit;
    int m_selection = -1;
    int m_textReady = 0;
    HWND m_list = nullptr;
    int m_listClicked = 0;
    std::string m_current;
};

namespace widgetry {

// The entry with its part after the first "-" (the whole text without one) masked: (length - 2)
// "*" and the last two characters; parts shorter than three characters stay.
std::string MaskedEntry(const std::string& text);
// The part after the first "-", the whole text without one.
std::string SecretPart(const std::string& text);

} // namespace widgetry
