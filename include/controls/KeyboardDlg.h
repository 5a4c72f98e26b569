// A small modeless keyboard for typing with the mouse: 47 character keys, Caps Lock, Shift,
// Backspace and Close over template 6013 of the language library. Each key posts its character
// to the target window. Every creation lays the characters out from a new random start, so the
// key positions differ between uses; the keys can be limited to digits or letters and digits.
#pragma once

#include "platform/afxwin.h"

#include <string>

class CKeyboardDlg : public CDialog {
public:
    enum { IDD = 6013 };
    static constexpr int kFirstKey = 6000;
    static constexpr int kKeyCount = 47;
    static constexpr int kCapsLock = 6092;
    static constexpr int kShift = 6093;
    static constexpr int kBackspace = 3002;

    explicit CKeyboardDlg(CWnd* parent = nullptr);

    BOOL Create(CWnd* parent);
    BOOL Create(UINT templateId, CWnd* parent = nullptr) override;
    void SetWnd(CWnd* target) { m_target = target; }
    void SetCharFilter(int filter) { m_filter = filter; }
    int IsPassFilter(char character) const;
    void OnShow();
    // The start of the layout of the present creation: the character on key 6000.
    int StartOffset() const { return m_start; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    virtual void OnBtnKeyDown(UINT id);
    virtual void OnBtnBack();
    virtual void OnBtnCapsLockClicked();
    virtual void OnBtnShiftClicked();
    // The start offset of a new creation (a seeded random draw).
    virtual int DrawStartOffset();

private:
    std::string m_characters;
    int m_filter = 0;
    int m_capsLock = 0;
    int m_shift = 0;
    int m_start = 0;
    CWnd* m_target = nullptr;
};

namespace widgetry {

// The 47 key characters: a to z, the punctuation of a US keyboard, 1 to 9 and 0; Shift turns
// the last 21 into their shifted characters, Caps Lock the letters into capitals.
std::string KeyboardCharacters(bool shift, bool capsLock);
// The character on key 6000 + m for the start offset.
char KeyboardKeyCharacter(const std::string& characters, int start, int m);
// A start offset from a seeded source: the layout differs between processes and creations.
int KeyboardStartOffset();

} // namespace widgetry
