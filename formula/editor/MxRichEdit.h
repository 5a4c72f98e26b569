// "MxRichEdit": the formula text editor control on the platform layer. It answers the editor
// component's message numbers (text, selection, styles 0 to 33 with colours, font and size,
// keyword sets 0 and 1 of the formula lexer, margins, call tips, a completion list, mouse
// dwell, an error indicator) and tells its parent of a character typed (2001) and of the mouse
// resting (2016) and moving on (2017). Positions are byte offsets of the GBK text. It edits as
// a text editor does: select all, cut, copy and paste through the clipboard, undo and redo,
// selection by mouse drag, shift with the caret keys and a double click on a word, and scrolls
// by its scroll bars (when its window has them), the wheel and the caret.
#pragma once

#include "platform/winctrl.h"
#include "platform/winuser.h"

namespace formula {

inline constexpr const char* kFormulaEditorClass = "MxRichEdit";

enum MxRichEditMessage : UINT {
    MXE_GETLENGTH = 2006,
    MXE_GETCURRENTPOS = 2008,
    MXE_GETSTYLEAT = 2010,
    MXE_REDO = 2011,
    MXE_SELECTALL = 2013,
    MXE_CANREDO = 2016,
    MXE_GOTOPOS = 2025,
    MXE_STYLESETFORE = 2051,
    MXE_STYLESETBACK = 2052,
    MXE_STYLESETSIZE = 2055,
    MXE_STYLESETFONT = 2056,
    MXE_AUTOCSHOW = 2100,
    MXE_AUTOCCANCEL = 2101,
    MXE_AUTOCACTIVE = 2102,
    MXE_GETSELECTIONSTART = 2143,
    MXE_GETSELECTIONEND = 2145,
    MXE_GETLINECOUNT = 2154,
    MXE_SETSEL = 2160,
    MXE_GETTEXTRANGE = 2162,
    MXE_GETFIRSTVISIBLELINE = 2152,
    MXE_LINESCROLL = 2168,
    MXE_REPLACESEL = 2170,
    MXE_SETREADONLY = 2171,
    MXE_CANUNDO = 2174,
    MXE_EMPTYUNDOBUFFER = 2175,
    MXE_UNDO = 2176,
    MXE_CUT = 2177,
    MXE_COPY = 2178,
    MXE_PASTE = 2179,
    MXE_CLEAR = 2180,
    MXE_SETTEXT = 2181,
    MXE_GETTEXT = 2182,
    MXE_CALLTIPSHOW = 2200,
    MXE_CALLTIPCANCEL = 2201,
    MXE_CALLTIPACTIVE = 2202,
    MXE_CALLTIPSETBACK = 2205,
    MXE_CALLTIPSETFORE = 2206,
    MXE_SETMARGINWIDTHN = 2242,
    MXE_GETMARGINWIDTHN = 2243,
    MXE_SETMOUSEDWELLTIME = 2264,
    MXE_WORDSTARTPOSITION = 2266,
    MXE_WORDENDPOSITION = 2267,
    MXE_TEXTWIDTH = 2276,
    MXE_TEXTHEIGHT = 2279,
    MXE_SETXOFFSET = 2397,
    MXE_GETXOFFSET = 2398,
    MXE_SETINDICATORCURRENT = 2500,
    MXE_INDICATORFILLRANGE = 2504,
    MXE_INDICATORCLEARRANGE = 2505,
    MXE_SETLEXER = 4001,
    MXE_GETLEXER = 4002,
    MXE_SETKEYWORDS = 4005,
    MXE_SETLEXERFLAG = 4012,
    MXE_SETLEXERVALUE = 4013,
};

enum MxRichEditNotification : UINT {
    MXN_CHARADDED = 2001,
    MXN_DWELLSTART = 2016,
    MXN_DWELLEND = 2017,
};

// The formula language's lexer number.
inline constexpr int kFormulaLexer = 79;

// The record of a notification (WM_NOTIFY to the parent).
struct MxRichEditNotify {
    NMHDR header;
    int position = -1; // dwell: the byte under the mouse, -1 outside the text
    int ch = 0;        // character added: the byte (a GBK character: its trail byte)
    int x = 0;
    int y = 0;
};

// MXE_GETTEXTRANGE: the bytes from cpMin to cpMax into text (zero ended; it holds
// cpMax - cpMin + 1 bytes).
struct MxTextRange {
    long cpMin = 0;
    long cpMax = 0;
    char* text = nullptr;
};

// Registers the window class once per process (the formula plug-in does it when it loads).
bool RegisterFormulaEditorClass();

} // namespace formula
