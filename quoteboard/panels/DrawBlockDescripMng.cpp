// The sector description: parameters mapped to the two reports, the 340-pixel split and the
// routing of events.
#include "DrawBlockDescripMng.h"

#include <algorithm>

#include "holder/IRegionNode.h"
#include "platform/winuser.h"

namespace {

// The reports' keys and the suffixes of the panel's own.
constexpr const char* kKeys[] = {"marketInfo", "othersInfo",      "colInfo",     "title",    "pageType",
                                 "defaultSort", "defaultSortType", "firstSelect", "fixSelect"};

// Fills one report's parameters from the panel's own: each plain key is looked up with the suffix
// appended and stored without it. With the suffix "Block", the value of "titleBlock" arrives in
// the left report as "title".
void MapParameters(IDrawBaseParam* from, CDrawBaseParam& to, const char* suffix, bool creating)
{
    for (const char* key : kKeys) {
        const std::string name = key;
        // On an update these two keys are not put into the set at all, so a report can tell them
        // apart from keys that were sent empty.
        if (!creating && (name == "pageType" || name == "defaultSortType"))
            continue;
        // A key the panel lacks, or a null `from`, still sets the plain key, to an empty string.
        to.SetString(name, from != nullptr ? from->GetString(name + suffix, "") : std::string());
    }
}

// Left and top edges belong to the rectangle, right and bottom do not. Neighbours that share an
// edge therefore never both hold a point, and an empty rectangle holds none.
bool Holds(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

CDrawBlockDescripMng::CDrawBlockDescripMng(std::unique_ptr<CDrawBase> left, std::unique_ptr<CDrawBase> right)
    : m_left(std::move(left)), m_right(std::move(right))
{
}

CDrawBlockDescripMng::~CDrawBlockDescripMng()
{
    // Members would otherwise be destroyed in reverse order of declaration, the right report
    // first. The explicit resets make the left one go first, while the rest of the panel still
    // exists.
    m_left.reset();
    m_right.reset();
}

BOOL CDrawBlockDescripMng::Create(IDrawBaseParam* param)
{
    // Both sets live on the stack, so a pointer to one of them is invalid once this method
    // returns.
    CDrawBaseParam left, right;
    MapParameters(param, left, "Block", true);
    MapParameters(param, right, "Code", true);
    // The parent is set before Create, so it is already in place while the report builds itself.
    m_left->SetParentDraw(this);
    const BOOL made = m_left->Create(&left);
    if (!made)
        return made; // without the left report the right one is not made either
    m_right->SetParentDraw(this);
    return m_right->Create(&right);
}

BOOL CDrawBlockDescripMng::UpdateParam(IDrawBaseParam* param)
{
    CDrawBaseParam left, right;
    MapParameters(param, left, "Block", false);
    MapParameters(param, right, "Code", false);
    // A left report that refuses its parameters ends the update, and the right one keeps the
    // parameters it had.
    const BOOL updated = m_left->UpdateParam(&left);
    if (!updated)
        return updated;
    return m_right->UpdateParam(&right);
}

void CDrawBlockDescripMng::SetRegionNode(IRegionNode* node)
{
    CDrawBase::SetRegionNode(node);
    m_left->SetRegionNode(node);
    m_right->SetRegionNode(node);
}

BOOL CDrawBlockDescripMng::SetRect(RECT rect)
{
    // When the base refuses the rectangle, the two halves and both reports keep their previous
    // places.
    if (!CDrawBase::SetRect(rect))
        return 0;
    // A panel from x = 10 to 500 splits at 350, giving 10 to 350 and 350 to 500. One from 10 to
    // 200 is too narrow: the split is held at 200, the left report takes everything and the right
    // one gets 200 to 200.
    const int split = std::min(rect.left + kLeftWidth, rect.right);
    m_rcLeft = RECT{rect.left, rect.top, split, rect.bottom};
    m_rcRight = RECT{split, rect.top, rect.right, rect.bottom}; // empty at the right edge when narrow
    m_left->SetRect(m_rcLeft);
    m_right->SetRect(m_rcRight);
    return 1;
}

void CDrawBlockDescripMng::SetStyle(DWORD style)
{
    CDrawBase::SetStyle(style);
    m_left->SetStyle(style);
    m_right->SetStyle(style);
}

common::CodeProperty& CDrawBlockDescripMng::SetCodeProperty(const common::CodeProperty& property)
{
    // The member report first: the sector report's reload chooses its first sector and tells
    // the page (1002), and the member report must hear that after its own reload.
    m_right->SetCodeProperty(property);
    m_left->SetCodeProperty(property);
    // The caller gets the reference the base returns; those returned by the two reports are
    // dropped.
    return CDrawBase::SetCodeProperty(property);
}

void CDrawBlockDescripMng::SetState(int state)
{
    CDrawBase::SetState(state);
    m_left->SetState(state);
    m_right->SetState(state);
}

// Offers an event to the left report and, only if that answers zero, to the right one. Any
// non-zero answer is turned into 1. The callable runs before this returns, so the callers' lambdas
// may capture their arguments by reference.
template <class Call>
BOOL CDrawBlockDescripMng::LeftFirst(Call call)
{
    if (call(*m_left))
        return 1;
    return call(*m_right) ? 1 : 0;
}

BOOL CDrawBlockDescripMng::MouseDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    return LeftFirst([&](CDrawBase& report) { return report.MouseDown(flags, point, message); });
}
BOOL CDrawBlockDescripMng::MouseDBDown(UINT flags, POINT point, mxRefMouseMsg* message)
{
    return LeftFirst([&](CDrawBase& report) { return report.MouseDBDown(flags, point, message); });
}
BOOL CDrawBlockDescripMng::MouseUp(UINT flags, POINT point, mxRefMouseMsg* message)
{
    return LeftFirst([&](CDrawBase& report) { return report.MouseUp(flags, point, message); });
}
BOOL CDrawBlockDescripMng::MouseMove(UINT flags, POINT point, mxRefMouseMsg* message)
{
    return LeftFirst([&](CDrawBase& report) { return report.MouseMove(flags, point, message); });
}
BOOL CDrawBlockDescripMng::RButtonDown(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    return LeftFirst([&](CDrawBase& report) { return report.RButtonDown(flags, point, host, message); });
}
BOOL CDrawBlockDescripMng::RButtonUp(UINT flags, POINT point, HWND host, mxRefMouseMsg* message)
{
    return LeftFirst([&](CDrawBase& report) { return report.RButtonUp(flags, point, host, message); });
}
BOOL CDrawBlockDescripMng::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    return LeftFirst([&](CDrawBase& report) { return report.OnKeyUp(key, repeatCount, flags); });
}
BOOL CDrawBlockDescripMng::OnDiagramMsg(UINT message, LPARAM data)
{
    return LeftFirst([&](CDrawBase& report) { return report.OnDiagramMsg(message, data); });
}
BOOL CDrawBlockDescripMng::GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>* list)
{
    // Both reports are given the same output pointers, the right one only when the left has
    // answered zero.
    return LeftFirst([&](CDrawBase& report) { return report.GetActiveCodeInfo(current, list); });
}

BOOL CDrawBlockDescripMng::OnDiagramMsgPost(UINT message, LPARAM data)
{
    // The reverse of LeftFirst: a non-zero answer from the left report passes the message on to
    // the right one, and zero stops it there. The caller gets 0 either way.
    if (m_left->OnDiagramMsgPost(message, data))
        m_right->OnDiagramMsgPost(message, data);
    return 0;
}

// Relies on the rectangles of the last SetRect. Before the first one both are empty, so no report
// is found.
CDrawBase* CDrawBlockDescripMng::ReportAt(POINT point)
{
    if (Holds(m_rcLeft, point))
        return m_left.get();
    if (Holds(m_rcRight, point))
        return m_right.get();
    return nullptr;
}

BOOL CDrawBlockDescripMng::OnKey(UINT key, UINT repeatCount, UINT flags)
{
    // A key event carries no point, so the pointer's present position decides. It is read in
    // screen coordinates and must be converted to the host's client area, in which the rectangles
    // are kept.
    POINT cursor{};
    GetCursorPos(&cursor);
    if (HWND host = m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr)
        ScreenToClient(host, &cursor);
    CDrawBase* report = ReportAt(cursor);
    return report != nullptr ? report->OnKey(key, repeatCount, flags) : 0;
}

BOOL CDrawBlockDescripMng::OnMouseWheel(UINT flags, short delta, POINT point)
{
    // The converted copy only selects the report. The report itself receives the original `point`,
    // so it has to do its own conversion.
    POINT at = point;
    if (HWND host = m_pRegionNode != nullptr ? m_pRegionNode->GetHostWnd() : nullptr)
        ScreenToClient(host, &at);
    CDrawBase* report = ReportAt(at);
    return report != nullptr ? report->OnMouseWheel(flags, delta, point) : 0;
}

BOOL CDrawBlockDescripMng::Draw(HDC dc)
{
    m_left->Draw(dc);
    m_right->Draw(dc);
    return 0;
}
BOOL CDrawBlockDescripMng::DrawOverlay(HDC dc)
{
    m_left->DrawOverlay(dc);
    m_right->DrawOverlay(dc);
    return 0;
}
BOOL CDrawBlockDescripMng::DrawPrint(HDC dc)
{
    m_left->DrawPrint(dc);
    m_right->DrawPrint(dc);
    return 0;
}

BOOL CDrawBlockDescripMng::GetRequestData(void* unused, common::CodeID* security, int reload)
{
    m_property = GetCodeProperty();
    // Both reports are asked for the same security, and their answers do not affect the result.
    m_left->GetRequestData(unused, security, reload);
    m_right->GetRequestData(unused, security, reload);
    return 1;
}

BOOL CDrawBlockDescripMng::OnRefresh()
{
    m_left->OnRefresh();
    m_right->OnRefresh();
    return 1;
}
void CDrawBlockDescripMng::SetLinkValue(int value)
{
    m_left->SetLinkValue(value);
    m_right->SetLinkValue(value);
}
void CDrawBlockDescripMng::OnLayoutNotify(UINT message, IDrawBaseParam* param)
{
    m_left->OnLayoutNotify(message, param);
    m_right->OnLayoutNotify(message, param);
}
