// The panel rows of the diagram-name table, made with the interfaces the entry fetched once.
#include <cstring>
#include <memory>
#include <new>

#include "DrawBlockDescripMng.h"
#include "DrawExitRight.h"
#include "DrawMiniQuoteReport.h"
#include "DrawIndex.h"
#include "DrawRFinance.h"
#include "DrawRQSZZForm.h"
#include "DrawRQSZZTick.h"
#include "DrawRStockForm.h"
#include "DrawRStockTitle.h"
#include "DrawRTick.h"
#include "DrawRTitle.h"
#include "DrawRValue.h"
#include "DrawStockBlockInfo.h"
#include "DrawStockDepthData.h"
#include "DrawTrendDetail.h"
#include "PanelSupport.h"
#include "QuoteboardModule.h"

namespace quoteboard::panels {

// Looks up the row's diagram name and builds the one panel class tied to it, handing each
// constructor just the shared interfaces it takes. The caller owns the returned object. Null has
// three causes that look alike to the caller: a row without a name, a name that no branch knows,
// and an allocation that failed, since every new here is nothrow.
CDrawBase* MakePanel(int row)
{
    const char* name = DiagramName(row);
    if (name == nullptr)
        return nullptr;
    const ModuleHandles& h = Handles();
    // Compares the whole text, so DiagramRStockTitle and DiagramRStockTitleEx stay apart whatever
    // the order of their branches.
    auto is = [name](const char* panel) { return std::strcmp(name, panel) == 0; };
    if (is("DiagramRStockForm"))
        return new (std::nothrow) CDrawRStockForm(h.language, h.color, h.system, h.tools, 0);
    // The Ex name gives CDrawRTitle; the plain name further down gives the different class
    // CDrawRStockTitle.
    if (is("DiagramRStockTitleEx"))
        return new (std::nothrow) CDrawRTitle(h.codeMarks, h.color, h.font, h.language, h.system);
    if (is("DiagramRTick"))
        return new (std::nothrow) CDrawRTick(h.language, h.color, h.system);
    if (is("DiagramTrendDetail"))
        return new (std::nothrow) CDrawTrendDetail(h.color);
    if (is("DiagramIndex"))
        return new (std::nothrow) CDrawIndex(h.color, h.font);
    if (is("DiagramRQSZZForm"))
        return new (std::nothrow) CDrawRQSZZForm(h.language, h.color, h.system, h.tools, 0);
    if (is("DiagramRQSZZTick"))
        return new (std::nothrow) CDrawRQSZZTick(h.language, h.color, h.system);
    if (is("DiagramRStockTitle"))
        return new (std::nothrow) CDrawRStockTitle(h.codeMarks, h.color, h.font, h.language);
    if (is("DiagramStockDepthData"))
        return new (std::nothrow) CStockDepthData(h.color);
    if (is("DiagramStockBlockInfo"))
        return new (std::nothrow) CStockBlockInfo(h.system);
    if (is("DiagramBlockDescrip")) {
        // Each half is held by a unique_ptr from the start, so when just one allocation succeeds
        // the early return frees it.
        auto left = std::unique_ptr<CDrawBase>(new (std::nothrow) CDrawMiniQuoteReport());
        auto right = std::unique_ptr<CDrawBase>(new (std::nothrow) CDrawMiniQuoteReport());
        if (!left || !right)
            return nullptr;
        // If this allocation fails the constructor does not run; the halves still belong to the
        // locals and are freed on return.
        return new (std::nothrow) CDrawBlockDescripMng(std::move(left), std::move(right));
    }
    if (is("DiagramRFinance"))
        return new (std::nothrow) CDrawRFinance(h.columns, CDrawRFinance::DefaultFields());
    if (is("DiagramExitRight"))
        return new (std::nothrow) CDrawExitRight();
    if (is("DiagramValue"))
        return new (std::nothrow) CDrawRValue(h.color, h.language);
    return nullptr;
}

} // namespace quoteboard::panels
