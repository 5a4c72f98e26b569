// The combination window of the trading panel: the account's combinations kept on the counter
// (by quantities or by weights), made, renamed and deleted; the stocks of the selected one
// listed with their weight shares, added, changed and removed. The account's combination
// manager does the work and keeps the lists.
#pragma once

#include "CombineTradeWindow.h"
#include "TradeWindow.h"
#include "platform/afxcmn.h"

#include <memory>
#include <string>

namespace trading {
class ICombineTradeMng;
class IAccount;
} // namespace trading

namespace brokerlink {

class CCombineWindow final : public CTradeWindow {
public:
    enum : UINT {
        IDD = 6400,
        kName = 6401,
        kNewByAmount,
        kNewByWeight,
        kRename,
        kDelete,
        kCombinations,
        kShowRows,
        kCode,
        kAmount,
        kAddRow,
        kChangeRow,
        kDeleteRow,
        kRows,
        kStatus,
        kExport,
        kImport,
        kTrade,
    };

    // account: whose trade unit the combination trades go through (may be null in tests).
    explicit CCombineWindow(trading::ICombineTradeMng* manager, trading::IAccount* account = nullptr);
    ~CCombineWindow() override;

    // The window's actions, as its buttons run them (powerType 1 quantities, 2 weights).
    bool AddCombination(const std::string& name, int powerType);
    bool RenameSelected(const std::string& name);
    bool DeleteSelected();
    // Lists the stocks of the selected combination; their number, -1 with none selected.
    int ShowRows();
    bool AddRow(const std::string& code, const std::string& amount);
    bool ChangeSelectedRow(const std::string& amount);
    bool DeleteSelectedRow();
    // The shown combination's stocks saved as a workbook, or stocks read from a workbook set
    // into it (the new ones added on the counter); the number saved or added, -1 without one.
    int ExportRows();
    int ImportRows();
    // Lists the combinations (asking the counter when none are kept); their number.
    int Refresh();
    // The trade window of the combination whose stocks are listed, shown; null with none.
    CCombineTradeWindow* OpenTradeWindow();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    std::string selectedCode() const;
    int selectedId() const;

    trading::ICombineTradeMng* m_manager;
    CListCtrl m_combinations;
    CListCtrl m_rows;
    std::string m_shownCode; // the combination whose stocks are listed
    trading::IAccount* m_account;
    std::unique_ptr<CCombineTradeWindow> m_trade;
};

void registerCombineWindowTemplate();

} // namespace brokerlink
