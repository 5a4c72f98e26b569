// Printing a window's one-page picture: the content source draws once, at screen resolution, into
// a white bitmap as large as the page's drawing rectangle; the bitmap is kept and put on the page
// at its physical screen size, shifted by the print area's margins and cut to its width and height.
#pragma once

#include <string>

#include "platform/wintypes.h"

class IPrintFrameNotify;

namespace tools {

// The one print area of the process, in screen pixels of the page: left and top margins, width
// and height. Every preview and print shares it. Until a preview or its boxes set it, its width
// and height are the page's (kWholePage): a print before any preview shows the whole picture.
inline constexpr int kWholePage = -1;
struct PrintArea {
    int left = 0;
    int top = 0;
    int width = kWholePage;
    int height = kWholePage;
};
PrintArea& printArea();

// The viewport extent of a target whose dots per inch may differ from the screen's: one screen
// pixel covers the physical size it has on the screen.
SIZE printViewportExtent(SIZE screen, SIZE screenDpi, SIZE targetDpi);
// Anisotropic mapping of the screen's pixels onto the target.
void applyPrintMapping(HDC target);

class CPrintView {
public:
    CPrintView();
    ~CPrintView();
    CPrintView(const CPrintView&) = delete;
    CPrintView& operator=(const CPrintView&) = delete;

    // A new source; the kept picture goes, so the next page asks the source again.
    void SetSource(IPrintFrameNotify* source);
    bool HasPicture() const { return m_picture != nullptr; }

    // One page on a target already mapped: the picture (made from the source once, then kept and
    // the source forgotten) moved by the margins, white right of the area's width and below its
    // height. `drawing` is the page's drawing rectangle in screen pixels.
    void DrawPage(HDC target, const RECT& drawing);

    // Prints the page: with an output path a PDF file without any dialog, else through the
    // platform's print dialog. False when the job did not start or finish.
    bool Print(const std::string& outputPdf = {});

private:
    IPrintFrameNotify* m_source = nullptr;
    HBITMAP m_picture = nullptr;
    SIZE m_pictureSize{0, 0};
};

// The page's drawing rectangle of the default printer in screen pixels (A4 at 96 dpi without one).
RECT defaultPageRect();

} // namespace tools
