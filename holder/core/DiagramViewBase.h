// CDiagramViewBase: the window that shows one page of diagrams inside the holder dialog. Keeps
// the page's layers (one current, filling the client area), the list of securities with the
// current index, the history of layers shown; forwards mouse input and painting to the current
// layer and has it request data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LayerCache.h"
#include "chartbase/DrawBase.h"
#include "holder/IRequestCollector.h"
#include "host/IKeyboard.h"
#include "platform/afxwin.h"

class CLinkageParam;
class ICaptureSink;

namespace holder {

class CDiagramLayer;
class CDlgPanehost;

// List layers: many securities, no single one.
bool IsListLayer(const std::string& name);
// Layers in which PageUp, PageDown and the wheel are left to the diagrams.
bool IsPagingExempt(const std::string& name);
// The process-wide empty security record.
const common::CodeProperty& EmptyCodeProperty();

class CDiagramViewBase : public CWnd {
public:
    CDiagramViewBase();
    ~CDiagramViewBase() override;

    virtual void RegisterLinkage() {}
    virtual int CreateView(CDlgPanehost* holder, int childId, const std::string& layoutName,
                           const common::CodeID& code);
    virtual void CaptureMouse(ICaptureSink* element);
    virtual int ReleaseMouse();
    virtual void ActivatePage(int active) { (void)active; }
    virtual void RequestData(const common::CodeProperty& code, int ignored, int force);
    virtual void SetCodeList(const std::vector<common::CodeProperty>& list);
    virtual void UpdateStockInfo();
    virtual int GetCodeList(std::vector<common::CodeProperty>& out);
    virtual void SetCurrentCode(const common::CodeProperty& code, int rebuildList);
    virtual const common::CodeProperty& GoToCodeIndex(int index);
    virtual int SelectCodeIndex(int index, int request);
    virtual int SelectCode(const common::CodeID& code, int request);
    virtual std::shared_ptr<CDiagramLayer> ShowLayer(const std::string& name,
                                                     const common::CodeProperty& code, int keepHistory);
    virtual int GetKeyboardParam(KeyboardShowParam& out) { (void)out; return 0; }
    virtual int OnKeyboardCommand(WPARAM message, LPARAM command) { (void)message, (void)command; return 0; }
    virtual int OnKeyboardCode(const common::CodeProperty& code) { (void)code; return 0; }
    virtual void OnLinkageMsg(CLinkageParam* record) { (void)record; }
    virtual void OnBizNotify(LPARAM value) { (void)value; }
    virtual void OnChangeSecurity(CLinkageParam* record) { (void)record; }

    // The code-list entry at the current index, or the empty record.
    const common::CodeProperty& CurrentCode() const;
    int CurrentIndex() const { return m_currentIndex; }
    CDlgPanehost* Holder() const { return m_holder; }
    std::shared_ptr<CDiagramLayer> CurrentLayer() const { return m_pLayout; }
    std::string CurrentLayerName() const;
    const std::vector<std::string>& History() const { return m_history; }
    const std::string& DefaultSecurityLayer() const { return m_defaultSecurityLayer; }
    const std::string& HomeLayer() const { return m_homeLayer; }
    int ViewGroup() const { return m_viewGroup; }
    CLayerCache& Cache() { return m_cache; }
    // History update with the layer left and the layer shown.
    void UpdateHistory(const std::string& oldName, const std::string& newName);
    // Copies the record's pairs into a parameter map and sends it to the current layer as the
    // layout notification "diagram_msg_id".
    void ForwardRecord(CLinkageParam* record);
    void NotifyCurrent(UINT message, CDrawBaseParam& param, const std::string& sender = "");

    // Window messages.
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnPaint() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool CreateChild(CDlgPanehost* holder, int childId, DWORD style);
    // Tells the page the security now shown (linkage 10001), when there is one.
    void AnnounceCurrentCode();
    // The code property of an id through the data centre; the empty record when unknown.
    static common::CodeProperty LookupCode(const common::CodeID& code, bool* found = nullptr);

    ICaptureSink* m_captureHolder = nullptr;
    std::shared_ptr<CDiagramLayer> m_pLayout;
    CDlgPanehost* m_holder = nullptr;
    CLayerCache m_cache;
    std::vector<common::CodeProperty> m_codeList;
    int m_currentIndex = -1;
    std::vector<std::string> m_history;
    std::string m_defaultSecurityLayer = "FenShiChart";
    std::string m_homeLayer;
    int m_viewGroup = -1;
    std::string m_sourceModule;
    std::string m_policyContent;
    int m_lastWidth = -1;
    int m_lastHeight = -1;
};

class CRequestCollector final : public IRequestCollector {
public:
    void AddRequest(const void* data, int length) override;
    void Release() override { delete this; }
    void Reserved(int, int) override {}
    size_t Count() const { return m_buffers.size(); }

private:
    ~CRequestCollector() = default;
    std::vector<std::unique_ptr<unsigned char[]>> m_buffers;
    std::vector<int> m_lengths;
    std::vector<std::unique_ptr<unsigned char[]>> m_buffers2;
    std::vector<int> m_lengths2;
};

} // namespace holder
