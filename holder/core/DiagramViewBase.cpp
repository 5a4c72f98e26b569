/*
 * Runs a window that shows one layer at a time and tracks the securities it can show. ShowLayer
 * takes a layer from m_cache, asks the current one whether it may be left, then hides it, records
 * it in the history and lays out its successor. The securities live in m_codeList with
 * m_currentIndex, and the methods that pick one can pass it to RequestData, which hands it to the
 * current layer. Mouse input, notifications and painting also go to m_pLayout, which is null until
 * a first layer is shown, so its users test it.
 */
#include "DiagramViewBase.h"

#include <algorithm>
#include <cstring>

#include "DiagramLayer.h"
#include "DlgPanehost.h"
#include "HolderServices.h"
#include "PanehostLog.h"
#include "chartbase/ICaptureSink.h"
#include "common/LinkageParam.h"
#include "platform/winmonitor.h"

namespace holder {

// ShowLayer drops the security code for these names before it asks the cache for the layer. The
// match is exact and case-sensitive.
bool IsListLayer(const std::string& name)
{
    static const char* names[] = {"QuoteBrowser", "QuoteReport", "Self",          "Block",
                                  "StockAndInfo", "Composition", "AnalyseReport", "BlockMonitor",
                                  "AnalyseOption", "AHRelated",  "SkyMap",        "DiagramSort",
                                  "HKStockConnect", "Home",      "FundMoveMonitor"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

bool IsPagingExempt(const std::string& name)
{
    static const char* names[] = {"QuoteReport",  "Self",   "StockAndInfo",  "AnalyseOption",
                                  "BlockMonitor", "SkyMap", "AnalyseReport", "AHRelated"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

// Callers get a reference to one static object, so it outlives the call. They recognise it by its
// empty code.
const common::CodeProperty& EmptyCodeProperty()
{
    static const common::CodeProperty empty;
    return empty;
}

CDiagramViewBase::CDiagramViewBase() : m_cache(this) {}

CDiagramViewBase::~CDiagramViewBase()
{
    // m_cache is declared after m_pLayout and would be destroyed before it, so the view's
    // reference to the current layer is dropped here while the cache still exists.
    m_history.clear();
    m_codeList.clear();
    m_pLayout.reset();
}

bool CDiagramViewBase::CreateChild(CDlgPanehost* holder, int childId, DWORD style)
{
    // Stored before Create, so that handlers running during window creation already find the
    // holder. The window starts with an empty rectangle and is sized later.
    m_holder = holder;
    return Create(nullptr, "", style, CRect(0, 0, 0, 0), holder, UINT(childId)) != 0;
}

// Reports success without making a window. An override that returns 0 makes CDlgPanehost destroy
// and delete the view.
int CDiagramViewBase::CreateView(CDlgPanehost*, int, const std::string&, const common::CodeID&) { return 1; }

common::CodeProperty CDiagramViewBase::LookupCode(const common::CodeID& code, bool* found)
{
    common::CodeProperty property;
    // An empty code is refused before the service is asked, and a service that is not set counts
    // as not found. On failure anything already written to property is discarded.
    const bool ok = !code.code.empty() && services().codeProperty && services().codeProperty(code, property);
    if (found)
        *found = ok;
    if (!ok)
        return EmptyCodeProperty();
    return property;
}

std::string CDiagramViewBase::CurrentLayerName() const { return m_pLayout ? m_pLayout->m_name : std::string(); }

// The reference points into m_codeList, so it is valid only until the list is replaced or cleared.
// The range check also covers an index left behind by a cleared list.
const common::CodeProperty& CDiagramViewBase::CurrentCode() const
{
    if (m_currentIndex < 0 || m_currentIndex >= int(m_codeList.size()))
        return EmptyCodeProperty();
    return m_codeList[size_t(m_currentIndex)];
}

// A null element leaves the present capture alone. The pointer is not owned, so the element must
// live until ReleaseMouse has called it.
void CDiagramViewBase::CaptureMouse(ICaptureSink* element)
{
    if (!element)
        return;
    m_captureHolder = element;
    ::SetCapture(m_hWnd);
}

int CDiagramViewBase::ReleaseMouse()
{
    if (!m_captureHolder)
        return 0;
    ICaptureSink* holder = m_captureHolder;
    // Cleared before the callback, so that a nested ReleaseMouse call returns 0 instead of
    // notifying the element again.
    m_captureHolder = nullptr;
    holder->OnCaptureReleased();
    // Another window may have taken the capture meanwhile, and that one must keep it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return 1;
}

void CDiagramViewBase::RequestData(const common::CodeProperty& code, int ignored, int force)
{
    if (!m_pLayout)
        return;
    // Set ahead of GetRequestData, so the layer can read the most recent history entry while it
    // builds its request.
    m_pLayout->m_previousLayerName = m_history.empty() ? std::string() : m_history.back();
    m_pLayout->GetRequestData(code, ignored, force);
}

void CDiagramViewBase::SetCodeList(const std::vector<common::CodeProperty>& list)
{
    m_codeList = list;
    // The index is 0 even for an empty list; CurrentCode then answers with the empty record.
    m_currentIndex = 0;
}

void CDiagramViewBase::UpdateStockInfo()
{
    const bool had = !m_codeList.empty();
    m_codeList.clear();
    if (had)
        MXLOG_ERROR(logger(), "代码表发生重大变化，相邻代码区别太大。");
}

int CDiagramViewBase::GetCodeList(std::vector<common::CodeProperty>& out)
{
    out = m_codeList;
    return int(out.size());
}

// A rebuild replaces the list according to the kind of code: kinds 0 to 4 take the service's list,
// or just code if that fails, and other kinds leave it empty. For a rebuild, code must not refer
// into m_codeList, which is cleared before code is read. Without a rebuild, a code not in the list
// leaves the index unchanged.
void CDiagramViewBase::SetCurrentCode(const common::CodeProperty& code, int rebuildList)
{
    if (rebuildList) {
        m_currentIndex = 0;
        m_codeList.clear();
        const int kind = code.codeId.kind;
        if (kind >= 0 && kind <= 4) {
            std::vector<common::CodeProperty> list;
            if (services().codeList && services().codeList(kind, list))
                m_codeList = std::move(list);
            else
                m_codeList.push_back(code);
        }
    }
    for (size_t i = 0; i < m_codeList.size(); ++i)
        if (m_codeList[i].codeId == code.codeId) {
            m_currentIndex = int(i);
            return;
        }
    // For example, kind 7 leaves the list empty, the search finds nothing and the index goes from
    // 0 to -1.
    if (rebuildList && m_codeList.empty())
        m_currentIndex = -1;
}

// Moves the index without requesting data. The empty record means that nothing moved: with 10
// entries and index 9 current, asking for 10 is clamped to 9 and returns it.
const common::CodeProperty& CDiagramViewBase::GoToCodeIndex(int index)
{
    if (m_codeList.empty())
        return EmptyCodeProperty();
    index = std::clamp(index, 0, int(m_codeList.size()) - 1);
    if (index == m_currentIndex)
        return EmptyCodeProperty();
    m_currentIndex = index;
    return m_codeList[size_t(index)];
}

// Unlike GoToCodeIndex, this refuses an index out of range instead of clamping it, and choosing
// the current index again still requests data.
int CDiagramViewBase::SelectCodeIndex(int index, int request)
{
    if (index < 0 || index >= int(m_codeList.size()))
        return 0;
    m_currentIndex = index;
    if (request)
        RequestData(m_codeList[size_t(index)], 1, 0);
    return 1;
}

// Searches the present list only and takes the first match. A code outside it returns 0 and
// changes nothing.
int CDiagramViewBase::SelectCode(const common::CodeID& code, int request)
{
    if (code.code.empty())
        return 0;
    for (size_t i = 0; i < m_codeList.size(); ++i)
        if (m_codeList[i].codeId == code) {
            m_currentIndex = int(i);
            if (request)
                RequestData(m_codeList[i], 1, 0);
            return 1;
        }
    return 0;
}

// Keeps the names in order of leaving, newest last, without the layer now shown. With A, B in the
// history, going from C to A gives B, C. Showing the home layer empties it.
void CDiagramViewBase::UpdateHistory(const std::string& oldName, const std::string& newName)
{
    if (newName == m_homeLayer) {
        m_history.clear();
        return;
    }
    if (auto found = std::find(m_history.begin(), m_history.end(), oldName); found != m_history.end())
        m_history.erase(found);
    m_history.push_back(oldName);
    m_history.erase(std::remove(m_history.begin(), m_history.end(), newName), m_history.end());
    auto removeFirstOf = [&](const char* a, const char* b) {
        auto found = std::find_if(m_history.begin(), m_history.end(),
                                  [&](const std::string& n) { return n == a || n == b; });
        if (found != m_history.end())
            m_history.erase(found);
    };
    // The two names of a pair count as one place. From Self, then FenShiChart, to TechAnalysis,
    // the history becomes Self, FenShiChart and then just Self, so going back skips the sibling.
    if (newName == "FenShiChart" || newName == "TechAnalysis")
        removeFirstOf("FenShiChart", "TechAnalysis");
    else if (newName == "F10Info" || newName == "F10InfoFullScreen")
        removeFirstOf("F10Info", "F10InfoFullScreen");
}

void CDiagramViewBase::NotifyCurrent(UINT message, CDrawBaseParam& param, const std::string& sender)
{
    if (m_pLayout)
        m_pLayout->OnLayoutNotify(message, &param, sender);
}

void CDiagramViewBase::ForwardRecord(CLinkageParam* record)
{
    if (!m_pLayout || !record)
        return;
    // The map lives on the stack, so the layer may use its pointer only during the notification.
    CDrawBaseParam param;
    for (const auto& [key, value] : record->GetParams())
        param.SetString(key, value);
    common::CodeID code;
    if (record->GetCodeID(code))
        param.SetCode(code);
    m_pLayout->OnLayoutNotify(UINT(record->GetParamInt("diagram_msg_id", 0)), &param, "");
}

// Returns null when the cache gives no layer or the current one refuses to be left. In both cases
// the view is still unchanged.
std::shared_ptr<CDiagramLayer> CDiagramViewBase::ShowLayer(const std::string& name,
                                                           const common::CodeProperty& code, int keepHistory)
{
    common::CodeProperty security = code.codeId.code.empty() ? CurrentCode() : code;
    // This follows the fallback to the current security, which would otherwise put a code back.
    if (IsListLayer(name))
        security.codeId.code.clear();
    std::shared_ptr<CDiagramLayer> layer = m_cache.GetLayer(name, security.codeId);
    if (!layer)
        return nullptr;
    // The layer is already on screen, so no history entry is made and no notification is sent.
    if (layer == m_pLayout)
        return layer;
    const bool hadLayer = m_pLayout != nullptr;
    if (hadLayer) {
        // The current layer is asked before anything changes; answering "1" under "return" keeps
        // it.
        CDrawBaseParam ask;
        m_pLayout->OnLayoutNotify(1007, &ask, "");
        if (ask.GetString("return", "") == "1")
            return nullptr;
        m_pLayout->Show(0);
        if (keepHistory)
            UpdateHistory(m_pLayout->m_name, name);
    }
    m_pLayout = layer;
    layer->m_holder = m_holder;
    layer->AttachDiagrams();
    layer->Show(1);
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    layer->Layout(0, 0, client.right, client.bottom);
    // Remembered so that OnSize does not repeat the layout for the same size.
    m_lastWidth = client.right;
    m_lastHeight = client.bottom;
    // The notifications below carry the security at the current index, not the code argument, so
    // the index must be set before the call.
    const common::CodeProperty& current = CurrentCode();
    if (name == "FenShiChart" || name == "TechAnalysis") {
        m_defaultSecurityLayer = name;
        CDrawBaseParam param;
        param.SetString("tech_type", name == "FenShiChart" ? "1" : "2");
        layer->OnLayoutNotify(1005, &param, "");
    } else if (name == "F10Info") {
        CDrawBaseParam param;
        param.SetString("id", "F10Info");
        param.SetCode(current.codeId);
        param.SetString("Name", current.shortName);
        layer->OnLayoutNotify(1026, &param, "");
    }
    CDrawBaseParam shown;
    shown.SetCode(current.codeId);
    layer->OnLayoutNotify(1025, &shown, "");
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return layer;
}

// ---- window messages ----

void CDiagramViewBase::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_pLayout && (cx != m_lastWidth || cy != m_lastHeight)) {
        ::LockWindowUpdate(m_hWnd);
        // Drawing is locked during the layout, so the diagrams do not appear one by one at their
        // new places.
        m_pLayout->Layout(0, 0, cx, cy);
        m_lastWidth = cx;
        m_lastHeight = cy;
        ::LockWindowUpdate(nullptr);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

// The first argument of OnMouse tells the event: 0 move, 1 left down, 2 left up, 3 double click, 4
// right down.
void CDiagramViewBase::OnMouseMove(UINT flags, CPoint point)
{
    Default();
    if (m_pLayout)
        m_pLayout->OnMouse(0, flags, point);
}

void CDiagramViewBase::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_pLayout)
        m_pLayout->OnMouse(1, flags, point);
}

void CDiagramViewBase::OnLButtonUp(UINT flags, CPoint point)
{
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (::PtInRect(&client, point)) {
        if (m_pLayout)
            m_pLayout->OnMouse(2, flags, point);
    } else {
        // A release outside the client area ends the capture instead of reaching the layer as a
        // button event.
        ReleaseMouse();
    }
}

void CDiagramViewBase::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (m_pLayout)
        m_pLayout->OnMouse(3, flags, point);
}

void CDiagramViewBase::OnRButtonDown(UINT flags, CPoint point)
{
    if (m_pLayout)
        m_pLayout->OnMouse(4, flags, point);
}

BOOL CDiagramViewBase::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return m_pLayout ? m_pLayout->OnMouseWheel(flags, delta, point) : 0;
}

// OnPaint covers the whole client area, so erasing first would only cause flicker.
BOOL CDiagramViewBase::OnEraseBkgnd(CDC*) { return TRUE; }

void CDiagramViewBase::OnSetFocus(CWnd* oldWnd)
{
    CWnd::OnSetFocus(oldWnd);
    // Tells the parent that this window gained the focus (1); OnKillFocus sends 0.
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, 0x0400 + 1060, 1, LPARAM(m_hWnd));
}

void CDiagramViewBase::OnKillFocus(CWnd* newWnd)
{
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, 0x0400 + 1060, 0, LPARAM(m_hWnd));
    CWnd::OnKillFocus(newWnd);
}

void CDiagramViewBase::OnPaint()
{
    PAINTSTRUCT paint;
    // Called even without a layer, because it validates the update region; otherwise WM_PAINT
    // would keep coming.
    HDC screen = ::BeginPaint(m_hWnd, &paint);
    if (m_pLayout) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        HDC memory = ::CreateCompatibleDC(screen);
        // Compatible with the screen, since a new memory DC is monochrome. The minimum of 1 covers
        // an empty client area.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, std::max<int>(client.right, 1), std::max<int>(client.bottom, 1));
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        HBRUSH background = ::CreateSolidBrush(RGB(0, 0, 0));
        ::FillRect(memory, &client, background);
        ::DeleteObject(background);
        m_pLayout->Draw(memory);
        // Drawn last so that it lies on top of the diagrams.
        m_pLayout->DrawOverlay(memory);
        ::BitBlt(screen, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
    }
    ::EndPaint(m_hWnd, &paint);
}

LRESULT CDiagramViewBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A click takes the focus, so the keys that follow come to this window.
    if (message == WM_MOUSEACTIVATE) {
        ::SetFocus(m_hWnd);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- request collector ----

void CRequestCollector::AddRequest(const void* data, int length)
{
    // The bytes are copied, so the caller may free them on return. Null or empty data still adds
    // an entry, which keeps both vectors the same length.
    if (data && length > 0) {
        auto buffer = std::make_unique<unsigned char[]>(size_t(length));
        std::memcpy(buffer.get(), data, size_t(length));
        m_buffers.push_back(std::move(buffer));
        m_lengths.push_back(length);
    } else {
        m_buffers.push_back(nullptr);
        m_lengths.push_back(0);
    }
}

void CDiagramViewBase::AnnounceCurrentCode()
{
    const common::CodeProperty& current = CurrentCode();
    if (current.codeId.code.empty() || m_currentIndex == -1 || !m_holder)
        return;
    auto* record = new CLinkageParam(10001);
    record->addParamCodeID(current.codeId);
    m_holder->SendLinkageHook(record, 10001);
    // The record made here is released once the send returns and is not touched afterwards.
    record->Release();
}

} // namespace holder
