// The futures order that closes the opposite position first (OrderWithAutoClose): its amounts,
// the confirmation, the outcome box and the order sounds of the account's settings.
#include "business/FuturesBusinessLogic.h"

#include "engine/OrderdeskObj.h"
#include "engine/TradeLog.h"
#include "platform/winctrl.h"
#include "platform/winuser.h"
#include "trading/IAccount.h"
#include "trading/ITradeConfigObj.h"
#include "util/PlaySoundAsync.h"

#include <algorithm>
#include <cstdio>

namespace trading {
namespace {

struct OrderSwitches {
    bool confirm = true, showSuccess = true, showFailure = true;
    int successKind = 0, failureKind = 0;
    std::string successFile, failureFile;
};

// Without settings of its own the account asks before it orders and shows every outcome.
OrderSwitches switchesOf(IAccount* account)
{
    OrderSwitches switches;
    IAccountConfig* settings = account ? account->GetAccountConfig() : nullptr;
    if (!settings)
        return switches;
    auto flag = [&](const char* key, bool fallback) {
        std::string value = settings->GetValue(key);
        return value.empty() ? fallback : value != "0";
    };
    switches.confirm = flag("ConfirmOrder", true);
    switches.showSuccess = flag("ShowSuccess", true);
    switches.showFailure = flag("ShowFailure", true);
    switches.successKind = settings->GetIntValue("ShowSuccessSound");
    switches.failureKind = settings->GetIntValue("ShowFailureSound");
    switches.successFile = settings->GetValue("ShowSuccessSoundFile");
    switches.failureFile = settings->GetValue("ShowFailureSoundFile");
    return switches;
}

std::string hedgeText(int hedge)
{
    return hedge == 0 ? "投机\r\n" : hedge == 1 ? "套保\r\n" : "套利\r\n";
}

std::string orderText(const char* what, int side, const std::string& code, int64_t amount, double price,
                      int decimals, int hedge)
{
    char amountText[64], priceText[64];
    std::snprintf(amountText, sizeof amountText, " %lld手", static_cast<long long>(amount));
    std::snprintf(priceText, sizeof priceText, " 于价格%.*f,", std::clamp(decimals, 0, 9), price);
    return std::string(what) + (side == 1 ? "买 " : "卖 ") + code + amountText + priceText + hedgeText(hedge);
}

HWND ownerWindow()
{
    COrderdeskObj* service = COrderdeskObj::instance();
    return service ? service->mainWindow() : nullptr;
}

} // namespace

int CFuturesBusinessLogic::OrderWithAutoClose(const char* code, int side, double price, int ticks, int hedge,
                                              int closeMode, int64_t amount)
{
    IFuturesContractInfoItem* contract = FindContract(code);
    if (!contract)
        return 0;
    std::string contractCode = contract->GetContractCode();
    OrderSwitches switches = switchesOf(account());
    int opposite = side == 1 ? 2 : 1;
    int64_t held = 0;
    bool haveHolding = false;
    if (auto* query = dynamic_cast<ICommQuery*>(CreateReqByType(40102))) {
        if (QueryHold(query))
            if (auto* holds = dynamic_cast<IFuturesHoldList*>(query->GetAnswerList()))
                if (IFuturesHoldItem* row = holds->FindHold(contractCode.c_str(), opposite, hedge)) {
                    held = row->GetRealAmount();
                    haveHolding = true;
                }
        query->DestroySelf(1);
    }
    int64_t close = 0, open = 0;
    if (!haveHolding)
        open = amount;
    else if (closeMode == 0)
        close = held;
    else if (closeMode == 1)
        close = std::min(amount, held);
    else if (closeMode == 2) {
        close = std::min(amount, held);
        open = amount > held ? amount - held : 0;
    }
    double step = contract->GetFutuPriceStep();
    double orderPrice = ticks <= 0 ? price : side == 1 ? price + ticks * step : price - ticks * step;
    int decimals = contract->GetPriceDecimals();
    std::string closeText = close > 0 ? orderText("下单：平仓 ", side, contractCode, close, orderPrice, decimals, hedge) : "";
    std::string openText = open > 0 ? orderText("下单：开仓 ", side, contractCode, open, orderPrice, decimals, hedge) : "";
    if (switches.confirm && (close > 0 || open > 0) &&
        MessageBox(ownerWindow(), (closeText + openText).c_str(), "提示", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return 0;
    std::string shown;
    auto place = [&](int direction, int64_t lots, const std::string& text) {
        std::string message;
        int placed = Entrust(contractCode.c_str(), side, direction, orderPrice, lots, hedge, message, nullptr,
                             nullptr, nullptr, 0, 0);
        if ((placed && switches.showSuccess) || (!placed && switches.showFailure))
            shown += text + message + "\r\n";
        return placed;
    };
    int result = 1;
    if (close > 0 && !place(2, close, closeText))
        result = 0; // a failed close ends it: nothing is opened
    if (result && open > 0 && !place(1, open, openText))
        result = 0;
    if (result)
        util::PlaySoundAsync(switches.successKind, switches.successFile.c_str());
    else
        util::PlaySoundAsync(switches.failureKind, switches.failureFile.c_str());
    if (!shown.empty())
        MessageBox(ownerWindow(), shown.c_str(), "提示", MB_OK | MB_ICONINFORMATION);
    return result;
}

} // namespace trading
