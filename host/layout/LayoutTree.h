// The layout of a page: a tree of parts, each split dividing a part in two, each leaf holding
// the hosted windows that modules create by entity id. Read from and written to layout files
// (TinyXML), walked by the page's pane views.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MxParam.h"
#include "platform/wintypes.h"

class IBizWindow;
class ILayoutWindow;
class CLayoutView;
class CQuorvinView;
class TiXmlElement;

// Window message 2024: the notification every hosted window understands.
constexpr UINT WM_BIZ_NOTIFY = 0x0400 + 1000;

class CNodeWndDescription : public CObject {
public:
    IBizWindow* entity = nullptr;
    ILayoutWindow* childLayout = nullptr;
    std::string caption;
    std::string location;
    CMxParam params;
};

class CLayoutNode : public CObject {
public:
    ~CLayoutNode() override;
    char letter = 0;
    int size = 0;
    int movableBar = 1;
    CLayoutNode* first = nullptr;
    CLayoutNode* second = nullptr;
    CLayoutView* paneView = nullptr;
    TiXmlElement* element = nullptr;
    std::vector<CNodeWndDescription*> windows;

    bool IsLeaf() const { return !first && !second; }
    // 0 no split, 1 stacked parts (first letter T or B), 2 side by side (L or R).
    int SplitKind() const;
    // Takes the parts out (the caller owns them).
    void ClearChildren() { first = second = nullptr; }
};

// The sizes the two parts of a split get in a total: the first part its own size when not 0,
// else the total minus the second's; cut to the total; the second the rest. Both 0 or less:
// halves.
std::pair<int, int> SplitPartSizes(int firstSize, int secondSize, int total);

// A layout name that becomes a file name: no "/" or "\", no "..", no control characters, at most
// 64 bytes, read character by character in GBK (a trail byte may be 0x5C).
bool IsPlainLayoutName(const std::string& name);

class CLayoutContext : public CObject {
public:
    explicit CLayoutContext(std::string name);
    ~CLayoutContext() override;
    CLayoutContext(const CLayoutContext&) = delete;
    CLayoutContext& operator=(const CLayoutContext&) = delete;

    bool Load(const std::string& name);
    bool Save(const std::string& path);
    // Reads a layout document's text (root element Layout) as Load reads a file.
    bool LoadText(const std::string& text);
    CLayoutNode* FindNodeOfView(CLayoutView* view);
    bool ContainsWindow(IBizWindow* window);
    ILayoutWindow* FindLayoutWindow(const std::string& caption);
    void Broadcast(UINT message, WPARAM wParam, LPARAM lParam, int post);
    void NotifyFocus(int post);

    const std::string& Name() const { return m_name; }
    const std::string& FocusCaption() const { return m_focusCaption; }
    CLayoutNode* Root() { return &m_root; }
    IBizWindow* FocusWindow() const { return m_focusWindow; }
    void SetFocusWindow(IBizWindow* window) { m_focusWindow = window; }
    void SetOwner(CQuorvinView* owner) { m_owner = owner; }
    CQuorvinView* Owner() const { return m_owner; }
    void SetRootPaneView(CLayoutView* view) { m_root.paneView = view; }
    // Every node in pre-order (a node, its first part's subtree, its second part's).
    std::vector<CLayoutNode*> PreOrder();

private:
    bool ReadLayout(TiXmlElement* layout);
    std::string m_name;
    std::string m_focusCaption;
    IBizWindow* m_focusWindow = nullptr;
    CLayoutNode m_root;
    CQuorvinView* m_owner = nullptr;
};
