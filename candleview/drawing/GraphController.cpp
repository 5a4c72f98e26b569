/*
 * Owns the drawn objects of one chart and turns mouse, key and palette events into changes on
 * them. A press with a tool chosen makes a new object, held apart until its gesture ends and then
 * added to the list; other presses go to the listed objects. Changes gather as two sets of ids,
 * changed and deleted, and reach the shared records when Save runs. Each paint refreshes the
 * palette state and decides which objects belong to the shown security, period and panes, and the
 * mouse handling relies on the visibility set there.
 */
#include "GraphController.h"

#include "GraphRecords.h"
#include "DrawingCursors.h"
#include "GraphTools.h"
#include "CandleviewLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace drawing {

CGraphController::CGraphController(IDrawingChart* chart, IMxKLineDrawToolGraph* store) : m_chart(chart)
{
    m_createArea = chart->ChartRect();
    SharedGraphRecords& shared = SharedGraphRecords::Instance();
    shared.Attach(store);
    for (const GraphRecord& record : shared.Records()) {
        std::string why;
        auto object = BuildFromRecord(record, chart, &why);
        // An object that cannot be rebuilt is logged and left out. Its id enters neither set, so
        // Save here neither puts nor erases that record.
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
    // Deletions go first. An id is made of type name and number, and a removed object's number is
    // released, so a new object may come to carry a deleted one's id; erasing after the put would
    // lose it.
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

void CGraphController::updateVisibility()
{
    // What every object is checked against is read from the chart once a paint, not once an
    // object: the panes come as a fresh list with their names.
    const bool kLines = m_chart->ShowsKLines();
    const CodeKey shown = kLines ? m_chart->Security() : CodeKey{};
    const int16_t period = int16_t(kLines ? m_chart->PeriodType() : 0);
    const auto panes = kLines ? m_chart->Panes() : std::vector<DrawingPane>{};
    const int count = kLines ? m_chart->BarCount() : 0;
    const int64_t firstBarTime = count > 0 ? m_chart->BarTime(0) : 0;
    int firstBar = 0, lastBar = 0;
    if (kLines)
        m_chart->VisibleRange(firstBar, lastBar);
    for (auto& object : m_objects) {
        // Each object starts hidden and is shown only when security and period match and a shown
        // pane of its name takes drawings. A chart without K lines leaves them all hidden, because
        // the next test then skips each one.
        object->m_visible = 0;
        if (!kLines || !(object->m_code == shown) || object->m_periodType != period)
            continue;
        const DrawingPane* home = nullptr;
        for (const DrawingPane& pane : panes) {
            if (pane.name != object->m_paneName || !pane.shown)
                continue;
            if (!home)
                home = &pane;
            if (!pane.drawingFree)
                object->m_visible = 1;
        }
        if (!object->m_visible)
            continue;
        if (count > 0)
            object->UpdateAnchors(count, firstBarTime);
        object->m_frame->firstBar = firstBar;
        object->m_frame->lastBar = lastBar;
        FillFrameFromPane(*object->m_frame, *home);
    }
}

int CGraphController::Draw(HDC dc)
{
    // The palette's cells follow the shown security (another one, an object come or gone): it
    // is asked to repaint when what it showed changed.
    const int parallelBefore = m_parallelKind, objectsBefore = m_hasObjects;
    int parallelKind = 0, hasObjects = 0;
    // Overwrites m_parallelKind and m_hasObjects, so the old values had to be copied before this
    // call.
    GetPaletteState(parallelKind, hasObjects);
    if ((parallelKind != parallelBefore || hasObjects != objectsBefore) && paletteChanged)
        paletteChanged();
    updateVisibility();
    if (m_newObject)
        m_newObject->Draw(dc);
    for (auto& object : m_objects)
        if (object->m_visible)
            object->Draw(dc);
    return 1;
}

// Null means that no drawing claims the point, and MouseMove then leaves the cursor alone. A
// handle lies on its object's own line, so it is tested before the body; the other way round the
// move cursor would hide the anchor cursor.
HCURSOR CGraphController::CursorAt(int x, int y)
{
    if (!m_chart->ShowsKLines() || !PtInRect(&m_createArea, POINT{x, y}))
        return nullptr;
    if (m_toolActive) {
        switch (m_toolType) {
        case 15: return LoadCursor(nullptr, IDC_IBEAM);
        case 20: return DrawingCursor(kCursorUpArrow);
        case 21: return DrawingCursor(kCursorDownArrow);
        default: return DrawingCursor(kCursorDraw);
        }
    }
    HCURSOR cursor = nullptr;
    const POINT at{x, y};
    for (auto& object : m_objects) {
        if (!object->m_visible)
            continue;
        if (object->m_selected && (PtInRect(&object->m_handle1, at) || PtInRect(&object->m_handle2, at)))
            cursor = DrawingCursor(kCursorAnchor);
        else if (object->HitTest(x, y))
            cursor = DrawingCursor(kCursorMove);
    }
    return cursor;
}

int CGraphController::MouseMove(int x, int y)
{
    if (!m_gestureObject) {
        if (HCURSOR cursor = CursorAt(x, y))
            SetCursor(cursor);
        return 0;
    }
    // The gesture's cursor: the tool's while creating, move or anchor while reshaping.
    switch (m_gestureObject->CurrentGesture()) {
    case Gesture::Create: SetCursor(DrawingCursor(kCursorDraw)); break;
    case Gesture::Whole: SetCursor(DrawingCursor(kCursorMove)); break;
    case Gesture::None: break;
    default: SetCursor(DrawingCursor(kCursorAnchor)); break;
    }
    m_gestureObject->GestureMove(x, y);
    return 1;
}

void CGraphController::SetTool(int type)
{
    // An open gesture or edit ends before the new tool is stored, because finishing a creation
    // sets m_toolType back to 0 and would wipe the choice.
    if (m_gestureObject)
        finishGesture();
    if (m_editObject)
        endEditing();
    m_toolType = type;
    m_toolActive = type != 0;
    if (!type)
        m_newObject.reset();
    // A new object starts only where the bars are drawn: the regressions in the price pane's
    // drawing area, the other tools below the chart's top line and above its bottom bars.
    const RECT chart = m_chart->ChartRect();
    const DrawingPane* main = nullptr;
    const std::vector<DrawingPane> panes = m_chart->Panes();
    for (const DrawingPane& pane : panes)
        if (pane.main) {
            main = &pane;
            break;
        }
    const int drawLeft = main ? int(main->rect.left + main->insets.left) : int(chart.left);
    if (!type) {
        m_createArea = chart;
    } else if (type >= 10 && type <= 12) {
        m_createArea = main ? main->rect : chart;
        m_createArea.left = drawLeft;
    } else {
        // A chart from y 0 to 600 with bottom bars 25 high gives the range 30 to 555, and PtInRect
        // leaves out 555 itself.
        m_createArea = RECT{drawLeft, chart.top + 30, chart.right, chart.bottom - 20 - m_chart->BottomBarHeight()};
    }
}

// Tries in order: ending a gesture left open, ending an edit, starting a new object, then the
// existing ones. The first object to take the press becomes the gesture object and receives the
// moves until the release.
int CGraphController::MouseDown(UINT flags, int x, int y)
{
    if (m_gestureObject)
        finishGesture();
    if (m_editObject) {
        // A press on the chart outside the editor ends the edit and is used up by it.
        endEditing();
        return 1;
    }
    if (m_toolActive && m_toolType >= 1 && m_toolType <= 22 && PtInRect(&m_createArea, POINT{x, y})) {
        m_newObject.reset();
        int type = m_toolType;
        // Tool 6 copies the object that the palette state points at and makes one of the same
        // type: kind 1 gives type 4, kind 2 type 5. With no such object on this security the type
        // becomes 0 and the press is not taken.
        if (type == 6) {
            int kind = 0, has = 0;
            GetPaletteState(kind, has);
            type = kind == 1 ? 4 : kind == 2 ? 5 : 0;
        }
        auto made = type ? MakeTool(type, m_chart, SharedGraphRecords::Instance().NextNumber()) : nullptr;
        if (!made)
            return 0;
        if (m_toolType == 6 && m_parallelSource) {
            // Placed before MouseDown, which for a parallel copy takes the present anchors as the
            // start of a whole-object drag.
            made->PlaceParallel(m_parallelSource->m_x1, m_parallelSource->m_y1, m_parallelSource->m_x2,
                                m_parallelSource->m_y2, x, y);
            made->m_parallel = 1;
        }
        if (!made->MouseDown(flags, x, y, 1)) {
            // The number was reserved when the object was made, so a refused press gives it back.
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

// Ends the gesture in one of three ways. An existing object is marked changed, and removed if it
// became degenerate; saving it is left to MouseUp. A creation that did not move is dropped and its
// number released. A creation that moved puts the tool away and, unless degenerate, joins the
// list.
void CGraphController::finishGesture()
{
    CGraphBase* object = m_gestureObject;
    // Cleared before the object can be destroyed below, so no later mouse event reaches it.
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
    auto* text = made->m_type == 15 ? static_cast<CTextTool*>(made.get()) : nullptr;
    if (text && !startEditing(text, true))
        text->SetText("");
    if (made->IsDegenerate()) {
        SharedGraphRecords::Instance().ReleaseNumber(made->GetNumber());
    } else {
        made->m_visible = 1;
        markChanged(*made);
        // Moving the unique_ptr leaves the object at its address, so m_editObject stays valid.
        m_objects.push_back(std::move(made));
        if (!text)
            Save(); // a text is saved when its edit ends
    }
    if (paletteChanged)
        paletteChanged();
}

int CGraphController::MouseUp(int, int)
{
    if (!m_gestureObject)
        return 0;
    // Read now, because finishGesture empties m_newObject. It is true for a reshaped anchor as
    // well as for a moved object; finishGesture sees to the saving of a creation itself.
    const bool whole = m_gestureObject != m_newObject.get();
    finishGesture();
    if (whole)
        Save();
    return 1;
}

// Counts as a release: what the moves did so far is kept and not rolled back.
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
            if (!m_editObject)
                startEditing(static_cast<CTextTool*>(object.get()), false);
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

bool CGraphController::startEditing(CTextTool* text, bool creating)
{
    if (!text->OpenEditor(creating))
        return false;
    m_editObject = text;
    // Keys typed in the editor come back through this callback, inside chartLock when one is set.
    // It captures the controller, and endEditing takes it off again.
    text->editorKey = [this](UINT key, UINT repeat, UINT flags) {
        if (chartLock)
            chartLock([&] { OnEditKey(key, repeat, flags); });
        else
            OnEditKey(key, repeat, flags);
    };
    m_chart->Repaint(text->PaneArea());
    return true;
}

void CGraphController::endEditing()
{
    CTextTool* text = m_editObject;
    // Cleared before the editor closes, so a second call made meanwhile returns at the null test
    // below.
    m_editObject = nullptr;
    if (!text)
        return;
    text->CloseEditor(true);
    text->editorKey = nullptr;
    // Copied because RemoveObject destroys the text, and the area is repainted after that.
    const RECT area = text->PaneArea();
    if (text->IsDegenerate())
        RemoveObject(text);
    else
        markChanged(*text);
    m_chart->Repaint(area);
    Save();
}

int CGraphController::OnEditKey(UINT key, UINT repeat, UINT flags)
{
    if (!m_editObject)
        return 0;
    if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) {
        endEditing();
        return 1;
    }
    CStringEdit* edit = m_editObject->Editor();
    // The chart got a key while the editor was open without the focus. The editor takes the focus
    // and the key is posted to it in the WM_KEYDOWN layout, repeat count in the low word and flags
    // in the high one: repeat 1 with flags 0x1E gives 0x1E0001.
    if (edit && edit->m_hWnd && ::GetFocus() != edit->m_hWnd) {
        edit->SetFocus();
        edit->PostMessage(WM_KEYDOWN, key, LPARAM((flags << 16) | (repeat & 0xFFFF)));
    }
    return 1;
}

int CGraphController::OnKey(UINT key, UINT repeat, UINT flags)
{
    if (m_editObject)
        return OnEditKey(key, repeat, flags);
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
    // A key move is only marked, so holding an arrow down does not write the records at each
    // repeat; the change goes out with the next Save, at the latest from the destructor.
    markChanged(*selected);
    return 1;
}

// Destroys the object, so a caller that wants to repaint its pane copies the area beforehand. The
// id moves from the changed set to the deleted one, and the pointers to the parallel source and
// the edited text are dropped if they meant this object. A pointer that is not in the list changes
// nothing.
void CGraphController::RemoveObject(CGraphBase* object)
{
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it)
        if (it->get() == object) {
            m_deleted.insert(object->Id());
            m_changed.erase(object->Id());
            SharedGraphRecords::Instance().ReleaseNumber(object->GetNumber());
            if (m_parallelSource == object)
                m_parallelSource = nullptr;
            if (m_editObject == object)
                m_editObject = nullptr;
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
    // Gathered first, because RemoveObject erases from m_objects and would invalidate the
    // iterators of this loop. Only the security is compared, so its objects of other periods go
    // too.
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
    // The pointer is compared with the list before it is followed, so one whose object has already
    // been removed ends the call here.
    const bool known = std::any_of(m_objects.begin(), m_objects.end(), [&](auto& o) { return o.get() == object; });
    if (!known)
        return 0;
    // Taken now because the removal command destroys the object before the repaint at the end.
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
        if (menu.chooseWidth && menu.chooseWidth(width)) {
            // A width of 0 is stored as 1 and one of 9 as 5.
            object->m_penWidth = std::clamp(width, 1, 5);
            markChanged(*object);
            Save();
        }
        break;
    }
    case 32780: {
        ObjectProperties values = PropertiesOf(object);
        if (menu.editProperties && menu.editProperties(values)) {
            ApplyProperties(object, values);
            markChanged(*object);
            Save();
        }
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

// Looks at the objects of the shown security in whatever period or pane. A later object of type 4
// or 5 overwrites an earlier one, so the parallel tool copies the last in the list. RemoveObject
// clears m_parallelSource when that object goes, which keeps the pointer from outliving it.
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

// Names have to differ only within one security. The object itself is left out, so keeping its own
// name is accepted, and empty names may repeat.
int CGraphController::IsNameTaken(CGraphBase* object, const std::string& name)
{
    if (name.empty())
        return 0;
    for (auto& other : m_objects)
        if (other.get() != object && other->m_code == object->m_code && other->GetName() == name)
            return 1;
    return 0;
}

ObjectProperties CGraphController::PropertiesOf(CGraphBase* object)
{
    ObjectProperties values;
    values.typeName = object->m_typeName;
    values.number = object->GetNumber();
    values.name = object->GetName();
    values.twoAnchors = object->HasTwoAnchors() != 0;
    const double scale = object->GetPriceScale();
    char text[64];
    // Stored values carry the price scale: 12340 at a scale of 1000 is shown as 12.34000.
    // GetPriceScale turns 0 into 1, so the divisor is not 0.
    std::snprintf(text, sizeof text, "%.5lf", object->m_price1 / scale);
    values.price1 = text;
    values.time1 = m_chart ? m_chart->BarTime(object->m_cell1) : 0;
    if (values.twoAnchors) {
        std::snprintf(text, sizeof text, "%.5lf", object->m_price2 / scale);
        values.price2 = text;
        values.time2 = m_chart ? m_chart->BarTime(object->m_cell2) : 0;
    }
    return values;
}

int CGraphController::barIndexAtOrAfter(int64_t time)
{
    // The first bar not earlier than the time (bars are in time order), else the last bar.
    int low = 0, high = m_chart->BarCount();
    if (high <= 0)
        return 0;
    const int last = high - 1;
    // With bar times 10, 20 and 30, time 25 ends with low = 2. Time 99 pushes low to 3, one past
    // the end, and the min below brings it back to 2.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (m_chart->BarTime(middle) < time)
            low = middle + 1;
        else
            high = middle;
    }
    return std::min(low, last);
}

// Reverses PropertiesOf, multiplying the typed prices by the same scale. Text that does not begin
// with a number is read by atof as 0, without any report.
void CGraphController::ApplyProperties(CGraphBase* object, const ObjectProperties& values)
{
    const double scale = object->GetPriceScale();
    object->SetName(values.name);
    object->m_price1 = std::atof(values.price1.c_str()) * scale;
    object->m_cell1 = barIndexAtOrAfter(values.time1);
    if (values.twoAnchors) {
        object->m_price2 = std::atof(values.price2.c_str()) * scale;
        object->m_cell2 = barIndexAtOrAfter(values.time2);
    } else {
        object->m_cell2 = 0;
    }
    if (m_chart->BarCount() > 0) {
        // A typed time may lie between two bars, so the stored time becomes that of the bar
        // chosen, and a later lookup by UpdateAnchors starts from a real bar time.
        object->m_time1 = m_chart->BarTime(object->m_cell1);
        if (values.twoAnchors)
            object->m_time2 = m_chart->BarTime(object->m_cell2);
    }
    object->UpdateHandles();
    m_chart->Repaint(object->PaneArea());
}

} // namespace drawing
