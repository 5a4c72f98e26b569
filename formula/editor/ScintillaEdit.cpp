/*
 * Wraps a native editor window, to which nearly every method sends one or two messages, so text,
 * caret and styles live in the window and the object holds just the service pointer and the tip
 * switch. SetFormulaService has to run before InitEditor, which takes keywords, colours and
 * switches from the service once. After that, typed characters lead through the word before the
 * caret to a completion list, and mouse positions lead through the word there to a wrapped call
 * tip.
 */
#include "ScintillaEdit.h"

#include <climits>
#include <cstring>
#include <memory>

#include "../language/Utilities.h"
#include "../service/FormulaCore.h"
#include "FormulaLexer.h"

namespace formula {

namespace {

constexpr int kTipWidth = 600;

// Taking an unsigned char keeps isalnum within its permitted range. Bytes from 128 up count as
// part of a name, so both halves of a GBK character pass when the lead byte is high.
bool nameByte(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c >= 128;
}

} // namespace

// Splits the text at its line ends first and then walks through each line character by character,
// measuring the piece gathered so far. The measure is passed in, so the splitting itself needs no
// window or device context.
std::string WrapTipText(const std::string& text, int maxWidth,
                        const std::function<int(const std::string&)>& measure)
{
    std::string wrapped;
    size_t start = 0;
    bool firstLine = true;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // Skipping the whole run of CR and LF makes blank lines disappear: "a", two line ends and
        // "b" give two lines. An empty line can thus arise only when the text begins with a line
        // end, and the check below drops it.
        start = text.find_first_not_of("\r\n", end);
        if (start == std::string::npos)
            start = text.size();
        if (line.empty())
            continue;
        if (!firstLine)
            wrapped += "\r\n";
        firstLine = false;
        size_t pieceStart = 0;
        bool broken = false;
        for (size_t i = 0; i < line.size();) {
            // A high byte takes the following byte with it, so a cut never falls between the two.
            // A high byte at the very end of the line stands alone, which keeps next within the
            // line.
            const size_t width = static_cast<unsigned char>(line[i]) >= 128 && i + 1 < line.size() ? 2 : 1;
            const size_t next = i + width;
            if (measure(line.substr(pieceStart, next - pieceStart)) > maxWidth) {
                if (broken || pieceStart > 0)
                    wrapped += "\r\n";
                wrapped += line.substr(pieceStart, next - pieceStart);
                pieceStart = next;
                broken = true;
            }
            i = next;
        }
        // When the last cut fell exactly at the end of the line, nothing is left over, and no
        // separator may be added for an empty piece.
        if (pieceStart < line.size()) {
            if (broken)
                wrapped += "\r\n";
            wrapped += line.substr(pieceStart);
        }
    }
    return wrapped;
}

BOOL CScintillaEdit::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The window class has to be registered before CreateEx can find it by name.
    RegisterFormulaEditorClass();
    return CWnd::CreateEx(WS_EX_CLIENTEDGE, kFormulaEditorClass, caption, style, rect, parent, id);
}

// Works in stages that can stop early: without a service the editor gets its margins, lexer and
// dwell time but no keywords, and without a configuration it keeps the tip switch at its default
// of 1 and sets no colours. The window must already exist, because all settings are messages to
// it.
void CScintillaEdit::InitEditor()
{
    SendMessage(MXE_SETMARGINWIDTHN, 1, 0);
    SendMessage(MXE_SETMARGINWIDTHN, 2, 0);
    SetLexerFlag(1);
    SetDwellTime(1000);
    SendMessage(MXE_SETLEXER, kFormulaLexer, 0);
    if (!m_service)
        return;
    SetFunctionKeywords(m_service->GetKeywordText());
    CFormulaEditCfg* config = m_service->GetEditConfig();
    if (!config)
        return;
    m_functionTips = config->GetDisplayFunTip();
    // The width is that of the text at this moment (one line before the dialog's text comes).
    ShowLineNumbers(config->GetDisplayLineNum() != 0);
    // Pairs the configuration's colour ids with the setters that use them. An id the configuration
    // lacks leaves its setter uncalled, so that style stays as it was.
    struct Apply {
        int id;
        void (CScintillaEdit::*set)(COLORREF, COLORREF);
    } const colours[] = {
        {7, &CScintillaEdit::SetLineNumberColors}, {8, &CScintillaEdit::SetTipColors},
        {0, &CScintillaEdit::SetTextColors},       {3, &CScintillaEdit::SetCommentColors},
        {1, &CScintillaEdit::SetNumberColors},     {6, &CScintillaEdit::SetStringColors},
        {2, &CScintillaEdit::SetOperatorColors},   {4, &CScintillaEdit::SetFunctionColors},
        {5, &CScintillaEdit::SetIndicatorColors},
    };
    // Colour 9 supplies a background alone; its foreground is not used.
    if (const CFormulaColorItem* background = config->FindColor(9))
        SetBackColor(background->back);
    for (const Apply& apply : colours)
        if (const CFormulaColorItem* item = config->FindColor(apply.id))
            (this->*apply.set)(item->fore, item->back);
}

void CScintillaEdit::SetDwellTime(int milliseconds)
{
    SendMessage(MXE_SETMOUSEDWELLTIME, WPARAM(milliseconds), 0);
}

int CScintillaEdit::GetLineNumberDigits() const
{
    int lines = int(SendMessage(MXE_GETLINECOUNT, 0, 0));
    int digits = 1;
    while (lines >= 10) {
        lines /= 10;
        ++digits;
    }
    // One digit more than the line count needs is reserved: 120 lines have three digits and give
    // 4, and 1 to 9 lines give 2.
    return 1 + digits;
}

int CScintillaEdit::GetLineNumberWidth() const
{
    const int nine = int(SendMessage(MXE_TEXTWIDTH, STYLE_EDITOR_LINE_NUMBER, LPARAM("9")));
    // Another nine's width is added as spacing. With 120 lines and a nine 8 pixels wide this is (4
    // + 1) * 8 = 40, and ShowLineNumbers makes it 44.
    return (GetLineNumberDigits() + 1) * nine;
}

void CScintillaEdit::ShowLineNumbers(bool on)
{
    SendMessage(MXE_SETMARGINWIDTHN, 0, on ? GetLineNumberWidth() + 4 : 0);
}

void CScintillaEdit::SetStyleFont(int style, const std::string& face)
{
    SendMessage(MXE_STYLESETFONT, WPARAM(style), LPARAM(face.c_str()));
}

void CScintillaEdit::SetStyleSize(int style, int points)
{
    SendMessage(MXE_STYLESETSIZE, WPARAM(style), LPARAM(points));
}

void CScintillaEdit::SetReadOnly(bool on)
{
    SendMessage(MXE_SETREADONLY, on ? 1 : 0, 0);
}

void CScintillaEdit::SetText(const char* text)
{
    if (text)
        SendMessage(MXE_SETTEXT, 0, LPARAM(text));
}

char* CScintillaEdit::GetTextBuffer() const
{
    const LRESULT length = SendMessage(MXE_GETLENGTH, 0, 0);
    // The bound leaves room for the ending zero within an int: length + 1 is at most INT_MAX.
    if (length < 0 || length > INT_MAX - 1)
        return nullptr;
    auto* buffer = new char[size_t(length) + 1]();
    SendMessage(MXE_GETTEXT, WPARAM(length + 1), LPARAM(buffer));
    return buffer;
}

void CScintillaEdit::GetText(std::string& text) const
{
    // The unique_ptr takes over the buffer, so it is freed even if the assignment throws. A null
    // buffer becomes an empty text, and a zero byte inside the text ends the copy there.
    std::unique_ptr<char[]> buffer(GetTextBuffer());
    text = buffer ? buffer.get() : "";
}

void CScintillaEdit::ReplaceSel(const char* text)
{
    if (text)
        SendMessage(MXE_REPLACESEL, 0, LPARAM(text));
}

void CScintillaEdit::GetTextRange(std::string& text, int start, int end) const
{
    // Clearing first means that a range refused by the next check leaves an empty string and not
    // the caller's old text.
    text.clear();
    if (end - start + 2 <= 0)
        return;
    // The buffer has two bytes more than the range and starts zeroed, so the copy below finds an
    // end. For 3 to 7 it holds 6 bytes: four of text and two spare.
    std::vector<char> buffer(size_t(end - start + 2), 0);
    MxTextRange range;
    range.cpMin = start;
    range.cpMax = end;
    range.text = buffer.data();
    SendMessage(MXE_GETTEXTRANGE, 0, LPARAM(&range));
    text = buffer.data();
}

void CScintillaEdit::SetLexerFlag(int value)
{
    SendMessage(MXE_SETLEXERFLAG, 0, LPARAM(value));
}

void CScintillaEdit::SetLexerValue(int value)
{
    SendMessage(MXE_SETLEXERVALUE, 0, LPARAM(value));
}

void CScintillaEdit::SetTipColors(COLORREF fore, COLORREF back)
{
    SendMessage(MXE_CALLTIPSETFORE, WPARAM(fore), 0);
    SendMessage(MXE_CALLTIPSETBACK, WPARAM(back), 0);
}

void CScintillaEdit::setColours(int style, COLORREF fore, COLORREF back)
{
    SendMessage(MXE_STYLESETFORE, WPARAM(style), LPARAM(fore));
    SendMessage(MXE_STYLESETBACK, WPARAM(style), LPARAM(back));
}

void CScintillaEdit::SetLineNumberColors(COLORREF fore, COLORREF back)
{
    setColours(STYLE_EDITOR_LINE_NUMBER, fore, back);
}

void CScintillaEdit::SetBackColor(COLORREF back)
{
    SendMessage(MXE_STYLESETBACK, STYLE_EDITOR_DEFAULT, LPARAM(back));
    SendMessage(MXE_STYLESETBACK, STYLE_FORMULA_DEFAULT, LPARAM(back));
}

void CScintillaEdit::SetTextColors(COLORREF fore, COLORREF back)
{
    setColours(STYLE_FORMULA_TEXT, fore, back);
}

void CScintillaEdit::SetCommentColors(COLORREF fore, COLORREF back)
{
    setColours(STYLE_FORMULA_COMMENT, fore, back);
}

void CScintillaEdit::SetNumberColors(COLORREF fore, COLORREF back)
{
    setColours(STYLE_FORMULA_NUMBER, fore, back);
}

void CScintillaEdit::SetStringColors(COLORREF fore, COLORREF back)
{
    setColours(STYLE_FORMULA_STRING, fore, back);
}

void CScintillaEdit::SetOperatorColors(COLORREF fore, COLORREF back)
{
    setColours(STYLE_FORMULA_OPERATOR, fore, back);
}

void CScintillaEdit::SetFunctionColors(COLORREF fore, COLORREF back)
{
    setColours(STYLE_FORMULA_FUNCTION, fore, back);
}

void CScintillaEdit::SetIndicatorColors(COLORREF fore, COLORREF back)
{
    setColours(STYLE_FORMULA_INDICATOR, fore, back);
}

void CScintillaEdit::SetFunctionKeywords(const std::string& list)
{
    // Keyword list 0 holds the function names and list 1 the indicator names; swapping the numbers
    // would swap the two groups in the lexer.
    SendMessage(MXE_SETKEYWORDS, 0, LPARAM(list.c_str()));
}

void CScintillaEdit::SetIndicatorKeywords(const std::string& list)
{
    SendMessage(MXE_SETKEYWORDS, 1, LPARAM(list.c_str()));
}

int CScintillaEdit::GetCurrentPos() const
{
    return int(SendMessage(MXE_GETCURRENTPOS, 0, 0));
}

int CScintillaEdit::WordStartPosition(int position) const
{
    return int(SendMessage(MXE_WORDSTARTPOSITION, WPARAM(position), 0));
}

int CScintillaEdit::WordEndPosition(int position) const
{
    return int(SendMessage(MXE_WORDENDPOSITION, WPARAM(position), 0));
}

void CScintillaEdit::ShowCompletion(int lengthEntered, const std::string& list)
{
    SendMessage(MXE_AUTOCSHOW, WPARAM(lengthEntered), LPARAM(list.c_str()));
}

void CScintillaEdit::OnCharAdded(int ch)
{
    // The tip switch turns off this completion too. ShowFunctionTip does not consult it, so a
    // caller that wants tips suppressed has to ask FunctionTipSwitch.
    if (!m_functionTips || !m_service || !nameByte(static_cast<unsigned char>(ch)))
        return;
    const int caret = GetCurrentPos();
    std::string word;
    // The word stops at the caret, not at its own end: with the caret after "CR" in "CROSS", names
    // starting with "CR" are looked up and 2 is passed as the length already entered.
    GetTextRange(word, WordStartPosition(caret), caret);
    if (word.empty())
        return;
    std::string list;
    if (m_service->ListFunctionsStartingWith(word, list) && !list.empty())
        ShowCompletion(int(word.size()), list);
}

void CScintillaEdit::ShowFunctionTip(int position, bool show)
{
    if (!m_service)
        return;
    // Hiding is handled before the position check, so a negative position can still cancel a tip.
    if (!show) {
        SendMessage(MXE_CALLTIPCANCEL, 0, 0);
        return;
    }
    if (position < 0)
        return;
    // The end is found first and the start is then sought back from it, so a position in the
    // middle of a word yields the whole word.
    const int end = WordEndPosition(position);
    const int start = WordStartPosition(end);
    std::string word, tip;
    GetTextRange(word, start, end);
    if (word.empty() || !m_service->GetFunctionTip(word, tip))
        return;
    HDC dc = ::GetDC(m_hWnd);
    // The lambda borrows the device context, which is released only after WrapTipText has
    // returned. The piece's length is passed explicitly, as the call does not look for an ending
    // zero.
    const std::string wrapped = WrapTipText(tip, kTipWidth, [dc](const std::string& piece) {
        SIZE size{};
        GetTextExtentPoint32(dc, piece.data(), int(piece.size()), &size);
        return int(size.cx);
    });
    ::ReleaseDC(m_hWnd, dc);
    SendMessage(MXE_CALLTIPSHOW, WPARAM(position), LPARAM(wrapped.c_str()));
}

void CScintillaEdit::MarkError(int start, int end)
{
    SendMessage(MXE_INDICATORCLEARRANGE, 0, 0);
    // An empty or reversed range, or a start of -1, fills nothing. The fill message takes a length
    // and not an end: 5 to 9 is sent as 5 and 4.
    if (start >= 0 && end > start) {
        SendMessage(MXE_SETINDICATORCURRENT, 0, 0);
        SendMessage(MXE_INDICATORFILLRANGE, WPARAM(start), LPARAM(end - start));
    }
}

} // namespace formula
