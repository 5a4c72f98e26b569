// CGraphController: the drawn objects of one chart. It shows those of the chart's security,
// period and panes, routes the chart's mouse and keys to them, creates a new object with the
// chosen tool, numbers, deletes and saves them (through the process's shared record set, so
// two charts never drop each other's objects).
#pragma once

#include "GraphBase.h"
#include "ObjectDialogs.h"

#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>

class IMxKLineDrawToolGraph;

namespace drawing {

class CTextTool;

class CGraphController {
public:
    CGraphController(IDrawingChart* chart, IMxKLineDrawToolGraph* store);
    ~CGraphController(); // saves what this chart changed

    int Draw(HDC dc);
    // 1 while a gesture takes the move (the chart does nothing else with it).
    int MouseMove(int x, int y);
    int MouseDown(UINT flags, int x, int y);
    int MouseUp(int x, int y);
    int MouseDBDown(UINT flags, int x, int y);
    // Arrow keys for the selected object, Escape ends a gesture, Delete removes the selection.
    // Keys while a text is edited go to OnEditKey first.
    int OnKey(UINT key, UINT repeat, UINT flags);
    // Tab, Return and Escape end the text edit (an emptied text is removed); other keys go to
    // the editor. 1 while a text is edited.
    int OnEditKey(UINT key, UINT repeat, UINT flags);
    CTextTool* EditedText() const { return m_editObject; }
    // The cursor for the mouse at (x, y): the tool's, or over an object its move or anchor
    // cursor; null where the chart keeps its own.
    HCURSOR CursorAt(int x, int y);
    // Ends a gesture when the window lost the capture.
    void CancelGesture();

    // The right button on an object: it is selected and the menu chosen from acts on it
    // (32780 properties, 32777 colour, 32778 delete, 32781 line width; 0 nothing). 1 when an
    // object was hit.
    struct ObjectMenu {
        std::function<int()> choose;
        std::function<bool(COLORREF&)> chooseColour;
        std::function<bool(int&)> chooseWidth;
        std::function<bool(ObjectProperties&)> editProperties;
    };
    CGraphBase* SelectObjectAt(int x, int y);
    int ApplyObjectCommand(CGraphBase* object, int command, const ObjectMenu& menu);
    int OnObjectCommand(int x, int y, const ObjectMenu& menu);

    void SetTool(int type);
    int ToolType() const { return m_toolType; }
    // Where a press starts the chosen tool's object (window pixels).
    RECT CreateArea() const { return m_createArea; }
    // Removes the selected object, or, when the question is answered yes, every object of the
    // shown security.
    int DeleteSelectedOrAll(const std::function<bool()>& confirmAll);
    void CommitPending();
    void GetPaletteState(int& parallelKind, int& hasObjects);
    int IsNameTaken(CGraphBase* object, const std::string& name);
    // The property dialog's values of an object, and the object changed to entered values.
    ObjectProperties PropertiesOf(CGraphBase* object);
    void ApplyProperties(CGraphBase* object, const ObjectProperties& values);
    CGraphBase* FindSelected();
    CGraphBase* ObjectAt(int x, int y);
    // Removes one object (its number freed).
    void RemoveObject(CGraphBase* object);
    // Writes this chart's changes to the shared set and saves it; false when the store refused.
    bool Save();
    // Called when the palette's state may have changed.
    std::function<void()> paletteChanged;
    // Runs a call under the chart's lock, for calls from the controller's own windows (the
    // text editor's keys); without it the call runs as it is.
    std::function<void(const std::function<void()>&)> chartLock;

    const std::list<std::unique_ptr<CGraphBase>>& Objects() const { return m_objects; }
    bool InGesture() const { return m_gestureObject != nullptr; }

private:
    void updateVisibility();
    void markChanged(CGraphBase& object);
    void finishGesture();
    bool startEditing(CTextTool* text, bool creating);
    void endEditing();
    int barIndexAtOrAfter(int64_t time);

    IDrawingChart* m_chart;
    int m_toolType = 0;
    int m_toolActive = 0;
    RECT m_createArea{};
    std::list<std::unique_ptr<CGraphBase>> m_objects;
    std::unique_ptr<CGraphBase> m_newObject;
    CGraphBase* m_gestureObject = nullptr;
    CGraphBase* m_parallelSource = nullptr;
    CTextTool* m_editObject = nullptr;
    int m_parallelKind = 0, m_hasObjects = 0;
    std::set<std::string> m_changed, m_deleted;
};

} // namespace drawing
