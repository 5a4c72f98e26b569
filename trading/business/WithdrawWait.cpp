// The wait of withdraw-and-place-again, shared by the stock and futures logics: the caller's
// thread dispatches its messages until the withdrawal is confirmed, the wait ends or a quit
// message comes.
#include "business/BusinessLogic.h"

#include "platform/winmessages.h"
#include "platform/winuser.h"
#include "trading/IDataItem.h"
#include "trading/IStockBiz.h"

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

int CBusinessLogic::confirmWaitMs()
{
    return g_confirmWaitMs.load();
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

int CBusinessLogic::withdrawThenPlace(IWithdrawAndEntrust* item, int withdrawType, int orderType,
                                      const std::function<int(IBaseParam*)>& withdraw,
                                      const std::function<int(IBaseParam*)>& place)
{
    if (!item)
        return 0;
    m_withdrawAndEntrusts.push_back(item);
    IBaseParam* withdrawal = CreateReqByType(withdrawType);
    if (!item->IsSynchronous()) {
        int sent = withdrawal ? withdraw(withdrawal) : -1;
        if (sent < 0) {
            if (withdrawal)
                withdrawal->DestroySelf(1);
            forgetWithdrawAndEntrust(item);
            return 0;
        }
        return sent; // the asynchronous path places the order on the answer
    }
    item->SetValue("handle", "0");
    int withdrawn = withdrawal ? withdraw(withdrawal) : -1;
    if (withdrawn == 0)
        item->SetMessageText(withdrawal->GetMessageText().c_str());
    if (withdrawal)
        withdrawal->DestroySelf(1);
    int64_t start = static_cast<int64_t>(GetTickCount64());
    bool quit = false;
    // Nothing is placed unless the withdrawal was confirmed; the item is the caller's, so it
    // leaves the array where a later answer could reach it after the caller freed it.
    if (withdrawn <= 0 || !waitForWithdrawal(item->GetEntrustNo(), start, quit) ||
        (item->GetDelayMs() > 0 && !pumpUntil(start + item->GetDelayMs(), nullptr, nullptr, quit) && quit)) {
        forgetWithdrawAndEntrust(item);
        return 0;
    }
    IBaseParam* order = CreateReqByType(orderType);
    int placed = order ? place(order) : -1;
    if (placed >= 0) {
        item->SetMessageText(order->GetMessageText().c_str());
        if (placed)
            if (auto* answered = dynamic_cast<IReqParam*>(item))
                answered->SetEntrustNo(order->GetEntrustNo().c_str()); // the new order's number
    }
    forgetWithdrawAndEntrust(item);
    if (order)
        order->DestroySelf(1);
    return placed > 0 ? placed : 0;
}

} // namespace trading
