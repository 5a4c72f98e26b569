// CDrawRQSZZForm: the quote form of the trend-turning quote kind (market 5, "EX"), one fixed
// form "qszz_hq", values shown as pushed (unit 1), each cell repainted as it is set. Built on
// the quote form: forms, cells, placeholders and trend arrows are the same.
//
// Its first subscription stays until notice 1007 ends it; a push whose record is not the
// shown security is dropped, so the form never shows another security's quote.
#pragma once

#include <vector>

#include "DrawRStockForm.h"
#include "QuoteboardModule.h"
#include "tools/ISundry.h"

class CDrawRQSZZForm : public CDrawRStockForm {
public:
    CDrawRQSZZForm(ILexipack* language, IMxColor* colours, IMxQuoteSys* system, ISundry* tools, int reserved = 0);
    ~CDrawRQSZZForm() override;

    BOOL Create(IDrawBaseParam* param) override;
    BOOL UpdateParam(IDrawBaseParam* param) override;
    void SetStyle(DWORD style) override;
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override;
    BOOL RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message) override;
    BOOL GetRequestData(void* unused, common::CodeID* security, int flag) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;
    int DrawSelf(HDC dc, POINT screen, int item, RECT& itemRect) override;
    void onRealTimeQuoteTable(int requestId, const common::Result& result,
                              const std::vector<common::TableQuote>& rows) override;

    static FieldText FormatTrendField(int fieldId, int cellDecimals, int cellFlags, const common::TableQuote& quote);
    std::vector<int> RequestIds();
    int IndexJiaShu() const { return m_nIndexJiaShu; }
    const quoteboard::VolumeFormat& Volumes() const { return m_volumes; }

protected:
    void UpdateCell(int column, int row, IMxQuoteRightFormCell* cell) override;

private:
    void EndSubscriptions();

    std::vector<int> m_requestIds;
    std::mutex m_idsLock;
    quoteboard::VolumeFormat m_volumes;
    StockUserInfo* m_pUserInfo = nullptr;
    int m_nIndexJiaShu = 1;
};
