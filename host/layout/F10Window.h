// The F10 browser window of the browser dialogs plug-in (IInfopop): found when the plug-in is
// loaded, and placed inside the main frame below its top bar and above its bottom bar.
#pragma once

class CLinkageParam;
class IInfopop;
class IMainWnd;

namespace host {

// The service when the plug-in is loaded, else null (the caller leaves its step out).
IInfopop* infopopService();

// Places the F10 window for a frame window of that size: x 24, y 31 below the top bar's 56
// pixels when it is shown, across the rest of the width and down to the bottom bar's 70 pixels
// when that one is shown. `withSecondPage` places the service's second page window the same.
void placeF10Window(IInfopop& infopop, int frameWidth, int frameHeight, bool topBarShown, bool bottomBarShown,
                    bool withSecondPage);

// The F10 page is the page of the security the user looks at: a linkage record that announces a
// page's current security (10001) or hands a page a chosen one (10003) makes that security the
// main window's F10 target. Records of other kinds, or without a security, leave it.
void followF10Target(IMainWnd& main, int msgId, const CLinkageParam* record);

} // namespace host
