// The tree of formulas the formula dialogs show: kind roots, formula type groups when asked,
// formulas (system, user or both) and two extra roots, chosen by option bits; a search over
// the item texts with its find dialog.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/afxcmn.h"
#include "platform/afxwin.h"
#include "store/IndexFormula.h"

namespace formula {

// Option bits.
enum FormulaTreeOptions : int {
    TREE_KIND_INDICATOR = 1,
    TREE_KIND_SELECTION = 2,
    TREE_KIND_TRADING = 4,
    TREE_KIND_COLOURED = 8,
    TREE_GROUPED = 16,
    TREE_SYSTEM = 32,
    TREE_USER = 64,
    TREE_NAME_ONLY = 128,
    TREE_NAME_AND_DESCRIPTION = 256,
    TREE_FUNDAMENTAL_ROOT = 512,
    TREE_DYNAMIC_QUOTE_ROOT = 1024,
};

// The data of a tree item, owned by the tree.
struct CRootInfo {
    enum Type : int { KindRoot = 1, Group = 2, Formula = 3, FundamentalRoot = 4, DynamicQuoteRoot = 5 };
    int type = KindRoot;
    int kind = 1;
    HTREEITEM item = nullptr;
    const CIndexTypeData* catalogue = nullptr; // a kind root
    const CFormulaTypeData* formulaType = nullptr; // a group
    CIndexFormula* formula = nullptr;          // a formula
    std::map<uint16_t, std::unique_ptr<CRootInfo>> groups; // a kind root's groups
    std::vector<std::unique_ptr<CRootInfo>> children;      // formula items directly below
};

// The find dialog: one edit, the search text shown fully selected and read back on OK.
class CFindIndexDlg : public CDialog {
public:
    CFindIndexDlg(const std::string& text, CWnd* parent) : m_text(text), m_parent(parent) {}
    INT_PTR Run();
    BOOL CreateModeless();
    const std::string& Text() const { return m_text; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::string m_text;
    CWnd* m_parent;
};

class CFormulaTreeCtrl : public CTreeCtrl {
public:
    CFormulaTreeCtrl();
    ~CFormulaTreeCtrl() override;

    void Init(const CFormulaCatalogue* catalogue, CIndexFormulaSet* formulas);
    void SetOptions(int options, DWORD extraStyles);
    int Options() const { return m_options; }
    bool HasOption(int bits) const { return (m_options & bits) != 0; }
    void Fill();
    void InsertFormula(CIndexFormula* formula);
    void UpdateFormulaItem(CIndexFormula* formula, bool deleteIt, int oldFormulaType);
    std::string FormatItemText(const CIndexFormula* formula) const;
    // With ask the find dialog first; answers the search text.
    std::string FindNext(bool ask);
    void SetSearchText(const std::string& text);
    const std::string& SearchText() const { return m_search; }
    CRootInfo* GetSelectedData() const;
    CRootInfo* InfoOf(HTREEITEM item) const;
    HTREEITEM GetFirstLeaf() const;
    // The item of a formula, or null.
    HTREEITEM FindFormulaItem(const CIndexFormula* formula) const;
    // Every item depth first from the first root, in item order.
    void Walk(const std::function<void(HTREEITEM)>& visit) const;
    // The image list the tree draws with (made by the tree when none is given).
    void SetImages(CImageList* images) { m_images = images; }

    // Asks the search text (the find dialog unless replaced); false on cancel.
    std::function<bool(std::string& text)> askSearchText;
    // Tells that the search found nothing (the main window's message box unless replaced).
    std::function<void(const std::string& text)> notFound;

private:
    void addKind(int kind);
    bool admits(const CIndexFormula* formula) const;
    void addFormulaItem(CRootInfo& root, CIndexFormula* formula);
    CRootInfo* rootOf(int kind) const;

    int m_options = 127;
    const CFormulaCatalogue* m_catalogue = nullptr;
    CIndexFormulaSet* m_formulas = nullptr;
    std::map<uint16_t, std::unique_ptr<CRootInfo>> m_roots;
    std::vector<uint16_t> m_rootOrder;
    std::unique_ptr<CRootInfo> m_fundamentalRoot;
    std::unique_ptr<CRootInfo> m_dynamicRoot;
    std::map<HTREEITEM, CRootInfo*> m_infos;
    std::string m_search;
    HTREEITEM m_lastFound = nullptr;
    CImageList* m_images = nullptr;
    std::unique_ptr<CImageList> m_ownImages;
};

// The three trees behind a tab control (system, all and user formulas) the manager and the
// formula picker share: the tab control has the id kFormulaTabsId, the trees the three ids
// from kFirstFormulaTreeId on.
constexpr int kFormulaTabsId = 1015;
constexpr int kFirstFormulaTreeId = 1016;
using FormulaTreeTriple = std::array<CFormulaTreeCtrl, 3>;

void AttachFormulaTrees(CWnd* dialog, CTabCtrl& tabs, FormulaTreeTriple& trees, CImageList& images,
                        const CFormulaCatalogue* catalogue, CIndexFormulaSet* formulas);
// Shows the tab's tree and hides the others; false for a tab that is not there.
bool ShowFormulaTreeTab(CTabCtrl& tabs, FormulaTreeTriple& trees, int tab);
// What a notification to the dialog means: 1 the tab changed (its tree is shown already),
// 2 the selection in a tree changed, 0 anything else.
int FormulaTreeNotice(const NMHDR* header, CTabCtrl& tabs, FormulaTreeTriple& trees);

} // namespace formula
