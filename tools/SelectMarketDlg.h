// The modal market type picker: a list of the offered security types with check boxes; OK hands
// back, in row order, the types whose rows are ticked or selected.
#pragma once

#include <vector>

#include "chartbase/StockType.h"
#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kSelectMarketTemplateId = 10008;
inline constexpr int kSelectMarketListId = 10043;

class CSelectMarketDlg : public CDialog {
public:
    explicit CSelectMarketDlg(CWnd* parent = nullptr);
    ~CSelectMarketDlg() override;

    std::vector<StockType> m_selection; // given by the caller; after OK the result
    std::vector<StockType> m_offered;   // the rows, in row order (nothing fills them yet)

    CListCtrl& List() { return m_list; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CListCtrl m_list;
};

// The modal picker over the owner: the caller's array replaced on OK, kept on cancel; answers
// the array's size afterwards.
int runSelectMarketDialog(CWnd* owner, std::vector<StockType>& types);

} // namespace tools
