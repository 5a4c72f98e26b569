// Counter answers as they come off the wire: the composer's parse, the inner answer behind its
// header, the result set and the typed answer list (login rows, push rows and batch answers
// among them, the fund and futures rows with their computed values, and the conditional-order
// rows and configuration, the combination information and combination entrust answers), for
// every byte string.
#include "business/BusinessAnswers.h"
#include "engine/Trading.h"
#include "trading/IBusinessAnswers.h"
#include "trading/IDataItem.h"
#include "trading/IPrependOrder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    for (int type : {20100, 20600, 20604, 20605, 40002, 10001, 10003, 30100, 30101, 30102, 30103, 30104,
                     40102, 40103, 40105, 40108, 818036, 818037, 818039, 20606, 20616}) {
        trading::CTrading trading(0, nullptr, nullptr);
        trading.SetReqType(type);
        trading.ParseData(reinterpret_cast<const char*>(data), static_cast<int>(size));
        std::string text;
        trading.GetAnswerError(text);
        if (auto* config =
                dynamic_cast<trading::IPrependOrderConfigParamList*>(trading.GetAnswerList()))
            config->GetEntrustPriceOffset(), config->GetExpiryDay();
        if (auto* combinations = dynamic_cast<trading::ICombineInfoList*>(trading.GetAnswerList()))
            combinations->FindByCombiNo('5');
        if (trading::IDataList* list = trading.GetAnswerList())
            for (int index = 0; index < list->GetCount(); ++index) {
                trading::IDataItem* row = list->GetAt(index);
                if (auto* hold = dynamic_cast<trading::IFundHoldItem*>(row))
                    hold->GetEnableShares();
                if (auto* order = dynamic_cast<trading::IFuturesEntrustItem*>(row))
                    order->GetAveragePrice(), order->CanCancel();
                if (auto* contract = dynamic_cast<trading::IFuturesContractInfoItem*>(row))
                    contract->GetPriceStepUnits();
                if (auto* pushed = dynamic_cast<trading::CFuturesAutoPushItem*>(row))
                    pushed->GetResponseAmount(), pushed->GetWithdrawAmount(), pushed->GetDirection(),
                        pushed->GetBsDirect(), pushed->GetTotalBgAmount(), pushed->GetBargainNo();
                if (auto* hold = dynamic_cast<trading::IFuturesHoldItem*>(row))
                    hold->GetRealAmount(), hold->GetTodayOpenAmount(), hold->GetFutuLastPrice();
                if (auto* order = dynamic_cast<trading::IPrependOrderDetailItem*>(row))
                    order->GetPrice(), order->GetAmountAsDouble(), order->GetYmdStatus();
                if (auto* hold = dynamic_cast<trading::IPrependOrderHoldingItem*>(row))
                    hold->GetFundAmount(), hold->GetStockSellAmount();
                if (auto* combination = dynamic_cast<trading::ICombineInfoItem*>(row))
                    combination->GetCombiNo(), combination->GetEstablishDate();
                if (row)
                    row->GetInt("batch_no", 0), row->GetValue("entrust_no");
            }
        trading.ReleaseAnswerList();
    }
    return 0;
}
