#include "GraphController.h"

#include "GraphRecords.h"
#include "GraphTools.h"
#include "CandleviewLog.h"

#include <algorithm>

namespace drawing {

CGraphController::CGraphController(IDrawingChart* chart, IMxKLineDrawToolGraph* store) : m_chart(chart)
{
    SharedGraphRecords& shared = SharedGraphRecords::Instance();
    shared.Attach(store);
    for (const GraphRecord& record : shared.Records()) {
        std::string why;
        auto object = BuildFromRecord(record, chart, &why);
        if (!object) {
            CV_LOG(journaler::LOG_ERROR, "CGraphController", "drawn object %s.%s not loaded: %s", record.typeName.c_str(),
                   record.id.c_str(), why.c_str());
            continue;
        }
        m_objects.push_back(std::move(object));
    }
}

CGraphController::~CGraphController()
{
    if (!m_changed.empty() || !m_deleted.empty())
        Save();
}

bool CGraphController::Save()
{
    SharedGraphRecords& shared = SharedGraphRecords::Instance();
    for (const std::string& key : m_deleted)
        shared.Erase(key);
    for (auto& object : m_objects)
        if (m_changed.count(object->Id()))
            shared.Put(RecordOf(*object));
    m_changed.clear();
    m_deleted.clear();
    return shared.Save();
}

void CGraphController::markChanged(CGraphBase& object)
{
    m_changed.insert(object.Id());
}

bool CGraphController::ofShownChart(const CGraphBase& object)
{
    return object.m_code == m_chart->Security() && object.m_periodType == int16_t(m_chart->PeriodType());
}

void CGraphController::refresh(CGraphBase& object)
{
    const int count = m_chart->BarCount();
    if (count > 0)
        object.UpdateAnchors(count, m_chart->BarTime(0));
    m_chart->VisibleRange(object.m_frame->firstBar, object.m_frame->lastBar);
    for (const DrawingPane& pane : m_chart->Panes()) {
        if (pane.name != object.m_paneName || !pane.shown)
            continue;
        FillFrameFromPane(*object.m_frame, pane);
        break;
    }
}

void CGraphController::updateVisibility()
{
    const bool kLines = m_chart->ShowsKLines();
    const auto panes = m_chart->Panes();
    for (auto& object : m_objects) {
        object->m_visible = 0;
        if (!kLines || !ofShownChart(*object))
            continue;
        for (const DrawingPane& pane : panes)
            if (pane.shown && !pane.drawingFree && pane.name == object->m_paneName)
                object->m_visible = 1;
        if (object->m_visible)
            refresh(*object);
    }
}

int CGraphController::Draw(HDC dc)
{
    int parallelKind = m_parallelKind, hasObjects = m_hasObjects;
    GetPaletteState(parallelKind, hasObjects);
    updateVisibility();
    if (m_newObject)
        m_newObject->Draw(dc);
    for (auto& object : m_objects)
        if (object->m_visible)
            object->Draw(dc);
    return 1;
}

int CGraphController::MouseMove(int x, int y)
{
    if (!m_gestureObject)
        return 0;
    m_gestureObject->GestureMove(x, y);
    return 1;
}

void CGraphController::SetTool(int type)
{
    if (m_gestureObject)
        finishGesture();
    m_toolType = type;
    m_toolActive = type != 0;
    if (!type)
        m_newObject.reset();
}

int CGraphController::MouseDown(UINT flags, int x, int y)
{
    if (m_gestureObject)
        finishGesture();
    const RECT chart = m_chart->ChartRect();
    if (m_toolActive && m_toolType >= 1 && m_toolType <= 22 && PtInRect(&chart, POINT{x, y})) {
        m_newObject.reset();
        int type = m_toolType;
        if (type == 6) {
            int kind = 0, has = 0;
            GetPaletteState(kind, has);
            type = kind == 1 ? 4 : kind == 2 ? 5 : 0;
        }
        auto made = type ? MakeTool(type, m_chart, SharedGraphRecords::Instance().NextNumber()) : nullptr;
        if (!made)
            return 0;
        if (m_toolType == 6 && m_parallelSource) {
            made->PlaceParallel(m_parallelSource->m_x1, m_parallelSource->m_y1, m_parallelSource->m_x2,
                                m_parallelSource->m_y2, x, y);
            made->m_parallel = 1;
        }
        if (!made->MouseDown(flags, x, y, 1)) {
            SharedGraphRecords::Instance().ReleaseNumber(made->GetNumber());
            return 0;
        }
        m_newObject = std::move(made);
        m_gestureObject = m_newObject.get();
        return 1;
    }
    // A press elsewhere deselects the first selected object it misses.
    for (auto& object : m_objects)
        if (object->m_visible && object->m_selected && !object->HitTest(x, y)) {
            object->m_selected = 0;
            m_chart->Repaint(object->PaneArea());
            break;
        }
    for (auto& object : m_objects) {
        if (!object->m_visible)
            continue;
        if (object->MouseDown(flags, x, y, 0)) {
            m_gestureObject = object.get();
            return 1;
        }
    }
    return 0;
}

void CGraphController::finishGesture()
{
    CGraphBase* object = m_gestureObject;
    m_gestureObject = nullptr;
    const int result = object->GestureEnd();
    if (object != m_newObject.get()) {
        markChanged(*object);
        if (object->IsDegenerate())
            RemoveObject(object);
        return;
    }
    if (!result) {
        // A click without movement: nothing is made and the tool stays chosen.
        SharedGraphRecords::Instance().ReleaseNumber(m_newObject->GetNumber());
        m_newObject.reset();
        return;
    }
    m_toolType = 0;
    m_toolActive = 0;
    std::unique_ptr<CGraphBase> made = std::move(m_newObject);
    if (made->m_type == 15) {
        std::string text;
        if (!textEntry || !textEntry(text))
            text.clear();
        made->SetText(text);
    }
    if (made->IsDegenerate()) {
        SharedGraphRecords::Instance().ReleaseNumber(made->GetNumber());
    } else {
        made->m_visible = 1;
        markChanged(*made);
        m_objects.push_back(std::move(made));
        Save();
    }
    if (paletteChanged)
        paletteChanged();
}

int CGraphController::MouseUp(int, int)
{
    if (!m_gestureObject)
        return 0;
    const bool whole = m_gestureObject != m_newObject.get();
    finishGesture();
    if (whole)
        Save();
    return 1;
}

void CGraphController::CancelGesture()
{
    if (m_gestureObject)
        MouseUp(0, 0);
}

int CGraphController::MouseDBDown(UINT flags, int x, int y)
{
    if (m_gestureObject)
        finishGesture();
    for (auto& object : m_objects) {
        if (!object->m_visible)
            continue;
        if (object->m_type == 15 && object->HitTest(x, y)) {
            // A double click edits the text again; emptied, the object goes.
            std::string text = object->GetText();
            if (!textEntry || !textEntry(text))
                return 1;
            CGraphBase* edited = object.get();
            edited->SetText(text);
            const RECT area = edited->PaneArea();
            if (edited->IsDegenerate())
                RemoveObject(edited);
            else
                markChanged(*edited);
            m_chart->Repaint(area);
            Save();
            return 1;
        }
        if (object->MouseDBDown(flags, x, y))
            return 1;
    }
    return 0;
}

CGraphBase* CGraphController::FindSelected()
{
    for (auto& object : m_objects)
        if (object->m_selected)
            return object.get();
    return nullptr;
}

CGraphBase* CGraphController::ObjectAt(int x, int y)
{
    for (auto& object : m_objects)
        if (object->m_visible && object->HitTest(x, y))
            return object.get();
    return nullptr;
}

int CGraphController::OnKey(UINT key, UINT repeat, UINT flags)
{
    if (m_gestureObject) {
        // Escape ends the gesture; other keys are discarded meanwhile.
        if (key == VK_ESCAPE)
            MouseUp(0, 0);
        return 1;
    }
    CGraphBase* selected = FindSelected();
    if (!selected || !selected->m_visible)
        return 0;
    if (key == VK_DELETE) {
        const RECT area = selected->PaneArea();
        RemoveObject(selected);
        m_chart->Repaint(area);
        Save();
        return 1;
    }
    if (!selected->OnKey(key, repeat, flags))
        return 0;
    m_chart->Repaint(selected->PaneArea());
    markChanged(*selected);
    return 1;
}

void CGraphController::RemoveObject(CGraphBase* object)
{
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it)
        if (it->get() == object) {
            m_deleted.insert(object->Id());
            m_changed.erase(object->Id());
            SharedGraphRecords::Instance().ReleaseNumber(object->GetNumber());
            if (m_parallelSource == object)
                m_parallelSource = nullptr;
            m_objects.erase(it);
            if (paletteChanged)
                paletteChanged();
            return;
        }
}

int CGraphController::DeleteSelectedOrAll(const std::function<bool()>& confirmAll)
{
    if (CGraphBase* selected = FindSelected()) {
        const RECT area = selected->PaneArea();
        RemoveObject(selected);
        m_chart->Repaint(area);
        Save();
        return 1;
    }
    if (!confirmAll || !confirmAll())
        return 0;
    const CodeKey shown = m_chart->Security();
    std::vector<CGraphBase*> doomed;
    for (auto& object : m_objects)
        if (object->m_code == shown)
            doomed.push_back(object.get());
    for (CGraphBase* object : doomed)
        RemoveObject(object);
    m_chart->Repaint(m_chart->ChartRect());
    Save();
    return 1;
}

CGraphBase* CGraphController::SelectObjectAt(int x, int y)
{
    for (auto& object : m_objects)
        if (object->m_visible && object->m_selected) {
            object->m_selected = 0;
            m_chart->Repaint(object->PaneArea());
            break;
        }
    CGraphBase* hit = ObjectAt(x, y);
    if (hit) {
        hit->m_selected = 1;
        hit->UpdateHandles();
        m_chart->Repaint(hit->PaneArea());
    }
    return hit;
}

int CGraphController::ApplyObjectCommand(CGraphBase* object, int command, const ObjectMenu& menu)
{
    const bool known = std::any_of(m_objects.begin(), m_objects.end(), [&](auto& o) { return o.get() == object; });
    if (!known)
        return 0;
    const RECT area = object->PaneArea();
    switch (command) {
    case 32777: {
        COLORREF colour = object->m_color;
        if (menu.chooseColour && menu.chooseColour(colour)) {
            object->m_color = colour;
            markChanged(*object);
            Save();
        }
        break;
    }
    case 32778:
        RemoveObject(object);
        Save();
        break;
    case 32781: {
        int width = object->m_penWidth;
        if (menu.chooseWidth && menu.chooseWidth(width))
            object->m_penWidth = std::clamp(width, 1, 5);
        break;
    }
    default:
        break;
    }
    m_chart->Repaint(area);
    return 1;
}

int CGraphController::OnObjectCommand(int x, int y, const ObjectMenu& menu)
{
    CGraphBase* object = SelectObjectAt(x, y);
    if (!object)
        return 0;
    return ApplyObjectCommand(object, menu.choose ? menu.choose() : 0, menu);
}

void CGraphController::CommitPending()
{
    Save();
}

void CGraphController::GetPaletteState(int& parallelKind, int& hasObjects)
{
    m_parallelKind = m_hasObjects = 0;
    m_parallelSource = nullptr;
    const CodeKey shown = m_chart->Security();
    for (auto& object : m_objects) {
        if (!(object->m_code == shown))
            continue;
        m_hasObjects = 1;
        if (object->m_type == 4 || object->m_type == 5) {
            m_parallelKind = object->m_type == 4 ? 1 : 2;
            m_parallelSource = object.get();
        }
    }
    parallelKind = m_parallelKind;
    hasObjects = m_hasObjects;
}

int CGraphController::IsNameTaken(CGraphBase* object, const std::string& name)
{
    if (name.empty())
        return 0;
    for (auto& other : m_objects)
        if (other.get() != object && other->m_code == object->m_code && other->GetName() == name)
            return 1;
    return 0;
}

} // namespace drawing
