// The wait of withdraw-and-place-again, shared by the stock and futures logics: the caller's
// thread dispatches its messages until the withdrawal is confirmed, the wait ends or a quit
// message comes.
#include "business/BusinessLogic.h"

#include "platform/winmessages.h"
#include "platform/winuser.h"
#include "trading/IDataItem.h"

#include <algorithm>
#include <atomic>

namespace trading {
namespace {

std::atomic<int> g_confirmWaitMs{10000};

struct Confirmation {
    CBusinessLogic* logic;
    std::string entrustNo;
};

bool confirmed(void* context)
{
    auto* wait = static_cast<Confirmation*>(context);
    IDataItem* pending = wait->logic->FindWithdrawAndEntrust(wait->entrustNo.c_str());
    return pending && pending->GetValue("handle") == "1";
}

} // namespace

void CBusinessLogic::setConfirmWaitMs(int milliseconds)
{
    g_confirmWaitMs.store(milliseconds);
}

bool CBusinessLogic::pumpUntil(int64_t deadlineMs, bool (*done)(void*), void* context, bool& quit)
{
    auto holds = [&] { return done && done(context); };
    int64_t now = static_cast<int64_t>(GetTickCount64());
    UINT_PTR timer = deadlineMs > now ? SetTimer(nullptr, 0, static_cast<UINT>(deadlineMs - now), nullptr) : 0;
    bool reached = false;
    for (;;) {
        MSG message;
        while (!reached && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                PostQuitMessage(static_cast<int>(message.wParam)); // the outer loop sees it too
                break;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
            reached = holds();
        }
        if (quit || reached || holds())
            break;
        if (static_cast<int64_t>(GetTickCount64()) >= deadlineMs)
            break;
        WaitMessage();
    }
    if (timer)
        KillTimer(nullptr, timer);
    return !quit && (reached || holds() || (!done && static_cast<int64_t>(GetTickCount64()) >= deadlineMs));
}

bool CBusinessLogic::waitForWithdrawal(const std::string& entrustNo, int64_t startMs, bool& quit)
{
    Confirmation wait{this, entrustNo};
    return pumpUntil(startMs + g_confirmWaitMs.load(), &confirmed, &wait, quit);
}

void CBusinessLogic::forgetWithdrawAndEntrust(IDataItem* item)
{
    auto found = std::find(m_withdrawAndEntrusts.begin(), m_withdrawAndEntrusts.end(), item);
    if (found != m_withdrawAndEntrusts.end())
        m_withdrawAndEntrusts.erase(found);
}

} // namespace trading
