// CQuorvinView: the layout view of every page container. It opens layouts by name for an owner,
// keeps each opened layout (one pane view per layout and owner) and shows one at a time.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "LayoutTree.h"
#include "host/ILayoutWindow.h"
#include "platform/afxframe.h"

// Holds opened layouts as records in a map and points at one of them as current. The map key is
// made from owner and layout name, so the same layout has a different key for each owner. The map
// owns the records, and a record owns its context but only points at its pane view. The forward
// declaration is enough here because pane views appear just as pointers.
class CLayoutView;

class CQuorvinView : public CView, public ILayoutWindow {
    DECLARE_DYNCREATE(CQuorvinView)
public:
    struct LayoutRecord {
        std::string key;
        std::string layoutName;
        // Raw pointer: destroying the record frees the context but leaves this window alone.
        CLayoutView* paneView = nullptr;
        std::unique_ptr<CLayoutContext> context;
    };

    CQuorvinView();
    ~CQuorvinView() override;

    // ---- ILayoutWindow ----
    int OpenLayout(const std::string& target, const std::string& layoutName, const std::string& owner,
                   int show, int extra) override;
    int ResizeHost(int cx, int cy) override;
    int AddLinkageListener(int msgId, IBizWindow* listener) override;
    int RemoveLinkageListener(int msgId, IBizWindow* listener) override;
    std::string GetLayoutKeyOf(IBizWindow* window) override;
    int SendLinkage(int msgId, CLinkageParam* param, LPARAM extra, int post) override;
    int RegisterHotKey(int kind, int first, int second, IBizWindow* window) override;
    int UnregisterHotKey(int first, int second, IBizWindow* window) override;
    int GetHostId() override;
    int SetHostCaption(const std::string& caption) override;

    CLayoutView* GetLayoutView(const std::string& layoutName, const std::string& owner);
    void ShowLayoutView(CLayoutView* paneView);
    LayoutRecord* FindLayoutRecord(const std::string& layoutName, const std::string& owner);
    LayoutRecord* Current() const { return m_current; }
    std::string GetCurrentLayoutName() const { return m_current ? m_current->layoutName : std::string(); }
    void ResizeTo(int cx, int cy);
    int Opened() const { return m_opened; }
    size_t LayoutCount() const { return m_layouts.size(); }

    // The brackets mark where the owner ends: owner "ab" with layout "c" gives "[ab]c", while "a"
    // with "bc" gives "[a]bc", so the two can't collide.
    static std::string LayoutKey(const std::string& owner, const std::string& layoutName)
    {
        return "[" + owner + "]" + layoutName;
    }

    void OnDraw(CDC*) override {}
    BOOL OnEraseBkgnd(CDC* dc) override;
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    // Doesn't own its record: erasing that entry from m_layouts leaves this pointer dangling
    // unless it is cleared or moved first.
    LayoutRecord* m_current = nullptr;
    std::map<std::string, std::unique_ptr<LayoutRecord>> m_layouts;
    int m_opened = 0;
};
