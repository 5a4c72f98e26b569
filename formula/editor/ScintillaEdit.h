// The formula text editor of the formula dialogs: an "MxRichEdit" window set up from the
// formula service (function names, the editor configuration's colours and switches), offering
// the names of built-in functions while the user types and a function's help as a call tip.
#pragma once

#include <functional>
#include <string>

#include "MxRichEdit.h"
#include "platform/afxwin.h"

namespace formula {

class CFormulaCore;

// The tip cut into lines no wider than maxWidth by the measure (GBK characters never split);
// lines are joined by CR LF, empty lines vanish.
std::string WrapTipText(const std::string& text, int maxWidth,
                        const std::function<int(const std::string&)>& measure);

class CScintillaEdit : public CWnd {
public:
    using CWnd::Create;
    void SetFormulaService(CFormulaCore* service) { m_service = service; }
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void InitEditor();
    void SetDwellTime(int milliseconds);
    int GetLineNumberDigits() const;
    int GetLineNumberWidth() const;
    void ShowLineNumbers(bool on);
    void SetStyleFont(int style, const std::string& face);
    void SetStyleSize(int style, int points);
    void SetReadOnly(bool on);
    void SetText(const char* text);
    // A new zero-ended buffer of the text (delete[] it); null when the text is too long.
    char* GetTextBuffer() const;
    void GetText(std::string& text) const;
    void ReplaceSel(const char* text);
    void GetTextRange(std::string& text, int start, int end) const;
    void SetLexerFlag(int value);
    void SetLexerValue(int value);
    void SetTipColors(COLORREF fore, COLORREF back);
    void SetLineNumberColors(COLORREF fore, COLORREF back);
    void SetBackColor(COLORREF back);
    void SetTextColors(COLORREF fore, COLORREF back);
    void SetCommentColors(COLORREF fore, COLORREF back);
    void SetNumberColors(COLORREF fore, COLORREF back);
    void SetStringColors(COLORREF fore, COLORREF back);
    void SetOperatorColors(COLORREF fore, COLORREF back);
    void SetFunctionColors(COLORREF fore, COLORREF back);
    void SetIndicatorColors(COLORREF fore, COLORREF back);
    void SetFunctionKeywords(const std::string& list);
    void SetIndicatorKeywords(const std::string& list);
    int GetCurrentPos() const;
    int WordStartPosition(int position) const;
    int WordEndPosition(int position) const;
    void ShowCompletion(int lengthEntered, const std::string& list);
    // Notification 2001: offers the built-in names that begin with the word before the caret.
    void OnCharAdded(int ch);
    // Notifications 2016 (show) and 2017 (hide): the help of the function under the mouse.
    void ShowFunctionTip(int position, bool show);
    // Marks the bytes of a compile error (start to end) with the error indicator; -1 clears.
    void MarkError(int start, int end);
    int FunctionTipSwitch() const { return m_functionTips; }

private:
    void setColours(int style, COLORREF fore, COLORREF back);

    CFormulaCore* m_service = nullptr;
    int m_functionTips = 1;
};

} // namespace formula
