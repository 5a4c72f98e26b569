// The market information rows of the diagram-name table.
#pragma once

class CDrawBase;

namespace quoteboard::marketinfo {

// The panel of a row, or null for a row that is not a market information panel.
CDrawBase* MakeMarketInfoPanel(int row);
// The market information panel of a row, else the instrument panel of that row.
CDrawBase* MakeAnyPanel(int row);

} // namespace quoteboard::marketinfo
