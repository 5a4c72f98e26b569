// The cursors of the drawing tools: the language library's, loaded once per process, or a
// system cursor of the same meaning when the library has none.
#pragma once

#include "platform/winuser.h"

class ILexipack;

namespace drawing {

enum DrawingCursorId : int {
    kCursorAnchor = 3045,    // over a handle, while an anchor is dragged
    kCursorMove = 3046,      // over an object, while it is dragged whole; the text editor's
    kCursorDraw = 3047,      // a drawing tool is chosen
    kCursorDownArrow = 3048, // the down-marker tool
    kCursorUpArrow = 3049,   // the up-marker tool
};

HCURSOR DrawingCursor(int id);
// Loads the cursors from this library (null: the plug-in manager's language service).
// Tests call it to start again with their own library.
void LoadDrawingCursors(ILexipack* language);

} // namespace drawing
