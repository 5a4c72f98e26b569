// The wizard service object: one per process, made by the plug-in's GetServiceObject.
#pragma once

#include <memory>
#include <mutex>

#include "KeyboardWizardWnd.h"
#include "keyboard/IKeyboard.h"

namespace keyboard {

class CKeyboardWizardImpl final : public IKeyboard {
public:
    CKeyboardWizardImpl(KeyboardServices services, IMainWnd* mainWnd);
    ~CKeyboardWizardImpl();

    bool PreTranslateKey(const MSG* msg, int rowButtonMode) override;
    int Show(const KeyboardShowParam* param) override;
    void ShowText(const std::string* text) override;
    void ShowEmpty(int rowButtonMode) override;
    void Hide() override;
    void SetAnchorRect(int left, int top, int right, int bottom) override;
    void Create() override;
    void ClearTypedText() override;
    void Destroy() override;

    CKeyboardWizardDlg* Window() { return m_window.get(); }
    std::string TypedText() const { return m_typed; }

private:
    static bool IsCaretActive();
    // A key message for another window that was typed while the wizard took the focus.
    bool TypedAheadForInputBox(const MSG* msg) const;

    std::recursive_mutex m_lock;
    std::unique_ptr<CKeyboardWizardDlg> m_window;
    std::string m_typed;
    KeyboardShowParam m_stored;
    KeyboardServices m_services;
    IMainWnd* m_mainWnd = nullptr;
    RECT m_anchor{0, 0, 0, 0};
};

} // namespace keyboard
