// CDlgCEFF10: the child window that shows the F10 (company information) page of a security in
// the main window's F10 panel. The service object drives it: create, place, load, show,
// reload, destroy. It never closes itself, and every key-down also goes to the keyboard wizard
// so that the user can switch securities while the page has the focus.
#pragma once

#include <memory>
#include <string>

#include "keyboard/IKeyboard.h"
#include "platform/afxwin.h"

namespace infopop {

class CSimpleClient;

class CDlgCEFF10 : public CDialog {
public:
    static constexpr UINT kTemplateId = 4016;
    explicit CDlgCEFF10(CWnd* parent, IKeyboard* keyboard = nullptr);
    ~CDlgCEFF10() override;

    // Modeless creation under the parent (a child without caption or controls).
    BOOL CreateUnder(CWnd* parent);
    void Place(HWND insertAfter, int x, int y, int width, int height, UINT flags);
    // Keeps the address (also in the client) and loads it when the page exists.
    void LoadAddress(const std::string& address);
    void Reload();
    const std::string& pageAddress() const { return m_pageAddress; }
    bool hasPage() const;
    IKeyboard* keyboard() const { return m_keyboard; }
    const KeyboardShowParam& keyboardRequest() const { return m_request; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IKeyboard* m_keyboard = nullptr;
    KeyboardShowParam m_request;
    std::string m_pageAddress;
    std::shared_ptr<CSimpleClient> m_client;
};

} // namespace infopop
