// The modal sector picker: a tree of the three system sector kinds with their sectors; OK on a
// sector hands its name back, OK on a kind refuses with a box and stays open.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/afxcmn.h"
#include "platform/afxwin.h"

namespace tools {

inline constexpr UINT kSelBlockTemplateId = 3137;
inline constexpr int kSelBlockTreeId = 3022;

class CSelBlockDlg : public CDialog {
public:
    // The sector names filed under a kind name, in the store's order (unknown ones left out).
    using SectorLister = std::function<std::vector<std::string>(const std::string& kind)>;
    // The refusal box over the dialog.
    using RefusalBox =
        std::function<void(HWND dialog, const std::string& text, const std::string& caption)>;

    explicit CSelBlockDlg(CWnd* parent = nullptr);
    ~CSelBlockDlg() override;

    // The three roots, in their order.
    static const std::vector<std::string>& KindNames();
    // The names of the code store: each code filed under the kind, looked up by its properties.
    static std::vector<std::string> StoreSectors(const std::string& kind);

    SectorLister m_sectors = StoreSectors;
    RefusalBox m_refuse;
    std::string m_chosenName; // after OK
    std::string m_refusalText;
    std::string m_refusalCaption;

    CTreeCtrl& Tree() { return m_tree; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CTreeCtrl m_tree;
    CImageList m_images;
};

// The modal picker over the owner: true and the name on OK, false and an empty name otherwise.
bool runSelBlockDialog(CWnd* owner, std::string& name);

} // namespace tools
