// An edit that keeps the text the user really typed apart from the one it shows: with masking
// on every character shows as "*" but the last N. Every edit of the window text (typing,
// deleting, pasting, cutting, input-method text) replaces the same range of the real text, so
// the real text stays what the user typed at any caret position. The real text is wiped when
// the edit goes and never logged.
#pragma once

#include "platform/afxwin.h"

#include <string>

class CSecureEdit : public CEdit {
public:
    CSecureEdit();
    ~CSecureEdit() override;

    // 1 digits only; 2 digits and Latin letters; 3 any character; other values block all.
    void SetCharFilter(int filter) { m_filter = filter; }
    int GetCharFilter() const { return m_filter; }
    void SetShowCount(int count) { m_showCount = count; }
    void SetUsed(int used) { m_used = used ? 1 : 0; }
    void SetRealText(const std::string& text);
    std::string GetRealText() const { return m_real; }
    // Writes the window text from the real text (masked while masking is on), caret at the end.
    void OnShow();
    int IsPassed(unsigned char character) const;
    // On: a window text written by someone else (a combo box showing its entry) leaves the
    // real text alone and the edit shows it again; off (the default): it becomes the secret.
    void KeepSecretOnWindowText(bool keep) { m_keepSecret = keep; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnChar(UINT character, UINT repeat, UINT flags) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;
    virtual void OnEnUpdate();

private:
    void Write(const std::string& text, int caret);
    void Remember(); // the window text and selection an edit starts from
    void Wipe();

    int m_filter = 1;
    int m_showCount = 0;
    int m_used = 1;
    std::string m_real;
    std::string m_shown;
    // The window text, its length and selection when the last message was done: the state an
    // edit starts from.
    std::string m_lastText;
    int m_lastLength = 0;
    int m_lastStart = 0;
    int m_lastEnd = 0;
    bool m_writing = false;
    bool m_keepSecret = false;
    int m_depth = 0; // messages of the window being handled, nested
};

namespace widgetry {

// The masked form: (length - N) "*" and the last N characters (all of a shorter text).
std::string MaskedText(const std::string& real, int showCount);
// The real text after the window text went from `oldLength` characters with the selection
// [start, end) to `shown` with the caret at `caret`: the range the edit replaced in the old
// text gets the characters inserted there. A change that fits no such edit answers false and
// leaves `real` alone.
bool ApplyShownEdit(std::string& real, int oldLength, int start, int end,
                    const std::string& shown, int caret);
// The character filter of the edit (`control` is whether Ctrl is held).
bool SecureEditPasses(int filter, unsigned char character, bool control);

} // namespace widgetry
