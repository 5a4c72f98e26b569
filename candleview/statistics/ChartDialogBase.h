// What the chart dialogs share: the shape of a pop-up template, the Beijing clock of a chart
// time, and a dialog that paints its own picture whether the skin engine paints its client or
// not.
#pragma once

#include <cstdint>
#include <string>

#include "platform/afxwin.h"
#include "platform/commctrl.h"
#include "platform/dialogtemplate.h"

class ILexipack;

namespace candleview {

// A captioned pop-up with the system menu, sized in dialog units of "MS Shell Dlg".
platform::DialogTemplate PopupDialogShape(UINT id, const char* caption, short cx, short cy, short pointSize = 9);

// A dialog of that template run modally: -1 when the template does not load, else its result.
INT_PTR RunModalIndirect(CDialog& dialog, const platform::DialogTemplate& shape, CWnd* parent);

// A text of the language pack, or the fallback where the pack has none.
std::string PackText(ILexipack* language, unsigned id, const char* fallback);

// A chart time (seconds since 1970) as a Beijing date and time of day.
SYSTEMTIME BeijingTimeOf(int64_t seconds);
int64_t SecondsOfBeijingTime(const SYSTEMTIME& time);

// Under the skin engine a dialog's WM_PAINT is the skin's: the picture goes on the skin's
// composed client (FrameClientPaintedMessage), and in OnPaint without the skin.
class CPaintedDialog : public CDialog {
public:
    using CDialog::CDialog;
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void PaintContent(HDC dc) = 0;
};

} // namespace candleview
