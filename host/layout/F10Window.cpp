/*
 * Looks up the F10 service, computes its window's rectangle from the frame size and the bars
 * shown, and forwards a record's security to the main window; nothing is kept between calls.
 */
#include "F10Window.h"

#include "HostServices.h"
#include "common/LinkageParam.h"
#include "host/IMainWnd.h"
#include "infopop/IInfopop.h"

namespace host {

namespace {
constexpr int kF10Left = 24;
constexpr int kF10Top = 31;
constexpr int kTopBarChrome = 56;
constexpr int kBottomBarChrome = 70;
} // namespace

IInfopop* infopopService()
{
    // The lookup function itself may be unset, which also answers null.
    const auto& lookup = hostServices().serviceObject;
    return lookup ? static_cast<IInfopop*>(lookup(infopop::kInfopopServiceId, nullptr)) : nullptr;
}

void placeF10Window(IInfopop& infopop, int frameWidth, int frameHeight, bool topBarShown, bool bottomBarShown,
                    bool withSecondPage)
{
    int y = kF10Top + (topBarShown ? kTopBarChrome : 0);
    int width = frameWidth - kF10Left;
    // A 1000 x 700 frame with both bars gives y 31 + 56 = 87, width 976 and height 700 - 87 - 70 =
    // 543.
    int height = frameHeight - y - (bottomBarShown ? kBottomBarChrome : 0);
    infopop.MoveF10Window(0, kF10Left, y, width, height, 0);
    if (withSecondPage)
        infopop.MoveSecondPage(0, y, width, height, 0);
}

void followF10Target(IMainWnd& main, int msgId, const CLinkageParam* record)
{
    if (!record || (msgId != 10001 && msgId != 10003))
        return;
    common::CodeID security;
    if (!record->GetCodeID(security) || security.code.empty())
        return;
    main.SetF10Target(security.code, security.market, "");
}

} // namespace host
