// The quote answers a basket run and a combination process apply: the entry walk by market
// record lengths, the cached blocks, pricing and sizing of the matching rows.
#include "programmes/BasketRun.h"
#include "programmes/CombineProcesses.h"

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

    trading::CCombineTradeEntrustData process(1, "100001", nullptr, nullptr);
    process.SetTradeID(-1);
    process.Record()->SetCombineID(1);
    process.SetParameter(trading::kProcessTradeType, 2);
    process.SetParameter(trading::kProcessEntrustPiece, 100000);
    process.SetParameter(trading::kProcessDirection, 2);
    trading::CCombineDetailList rows;
    for (const char* code : {"600000", "000001"}) {
        trading::ICombineDetailItem* row = rows.NewItem();
        row->SetCombineID(1);
        row->SetStockCode(code);
        row->SetMarket(code[0] == '6' ? 0x1101 : 0x1203);
        row->SetAbsRatio(0.5);
        rows.Add(row);
    }
    process.AddRows(&rows);
    for (int priceType : {13, 0, 5}) {
        process.SetParameter(trading::kProcessPriceType, priceType);
        process.ApplyAnswer(data, size);
    }
    for (int index = 0; index < process.Rows()->GetCount(); ++index)
        if (process.Rows()->GetAt(index)->GetWaitEntrustAmount() < 0)
            __builtin_trap();
    return 0;
}
