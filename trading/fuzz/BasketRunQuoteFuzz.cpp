// The quote answers a basket run applies: the entry walk by market record lengths, the
// cached blocks, pricing and sizing of the matching rows.
#include "programmes/BasketRun.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    trading::CBasketTradeEntrustData run("100001", nullptr, nullptr);
    run.SetTradeID(-1);
    run.GetProcessItem()->SetTradeType(1);
    run.GetProcessItem()->SetEntrustPiece(100000);
    for (const char* code : {"600000", "000001"}) {
        trading::IBasketProcessDetailItem* row = run.GetDetailList()->NewItem();
        row->SetStockCode(code);
        row->SetExchangeType(code[0] == '6' ? 0x1101 : 0x1201);
        row->SetAbsRatio(0.5);
        row->SetEntrustBS(1);
        run.GetDetailList()->Add(row);
    }
    for (int priceType : {4, 11, 5}) {
        run.GetProcessItem()->SetPriceType(priceType);
        run.GetProcessItem()->SetPricePYUnit(priceType == 5 ? 0 : 6);
        run.GetProcessItem()->SetPricePY(1.5);
        run.ApplyAnswer(data, size);
    }
    for (int index = 0; index < run.GetDetailList()->GetCount(); ++index)
        if (run.GetDetailList()->GetAt(index)->GetWaitEntrustAmount() < 0)
            __builtin_trap();
    return 0;
}
