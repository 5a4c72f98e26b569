// Small implementations of the neighbours the diagram foundation calls, in their real shapes:
// colour and font sections with the default colours and fonts the tests rely on, and a region
// node backed by a headless window that forwards paint and mouse to one element.
#pragma once

#include <atomic>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chartbase/ChartbaseApp.h"
#include "chartbase/DrawBase.h"
#include "chartbase/DrawTool.h"
#include "chartbase/ICaptureSink.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "holder/IRegionNode.h"
#include "platform/headless.h"
#include "platform/winuser.h"

namespace chartbase_test {

// Colours of the default colour document's first scheme that the tests look at.
class TestColorSection : public IMxColor {
public:
    // Ids not listed here have no entry, and GetColorProperty answers null for them.
    TestColorSection()
    {
        set(3, RGB(0, 0, 0));        // 背景
        set(4, RGB(192, 192, 192));  // 列抬头,序号
        set(7, RGB(255, 255, 0));    // 代码
        set(8, RGB(255, 255, 255));  // 名称
        set(10, RGB(255, 80, 80));   // 上涨价格
        set(11, RGB(220, 220, 220)); // 持平价格
        set(12, RGB(0, 230, 0));     // 下跌价格
        set(13, RGB(255, 255, 0));   // 量
        set(19, RGB(255, 255, 255)); // 列头选中文字
        set(22, RGB(40, 40, 110));   // 选中高亮颜色
        set(23, RGB(90, 90, 0));
        set(24, RGB(255, 255, 255)); // 移动文字
        set(25, RGB(60, 60, 60));    // 移动背景
        set(26, RGB(200, 200, 200)); // 移动边框
        set(28, RGB(60, 0, 0));      // 水平分隔线
        set(29, RGB(60, 0, 0));      // 垂直分隔线
        set(41, RGB(255, 0, 0));     // 表格拖动分隔线
        set(132, RGB(120, 120, 120));
        set(133, RGB(250, 250, 220));
        set(171, RGB(0, 0, 0));
    }
    // Adds an entry or overwrites it in place. Entries of a std::map don't move, so a pointer
    // GetColorProperty gave out earlier stays valid and shows the new colour.
    void set(int id, COLORREF colour)
    {
        ColorProperty& property = m_colours[id];
        property.id = int16_t(id);
        property.colour = colour;
        property.penWidth = 1;
    }
    // Tells how often an id was requested, 0 if never. It uses find rather than [] so that asking
    // adds no entry.
    int asked(int id) const
    {
        auto found = m_asked.find(id);
        return found == m_asked.end() ? 0 : found->second;
    }

    int Save() override { return 1; }
    int IsModified() override { return 0; }
    // Counts the request before the lookup, so ids without a colour are counted too. The scheme
    // name is ignored. The map keeps ownership of the record, and callers must not delete it.
    ColorProperty* GetColorProperty(WORD id, std::string) override
    {
        ++m_asked[id];
        auto found = m_colours.find(id);
        return found == m_colours.end() ? nullptr : &found->second;
    }
    COLORREF GetIndexLineColor(int) override { return 0xFFFFFF; }
    // The interface's own setters change nothing; a test that needs another colour calls set().
    int SetColor(WORD, const COLORREF&) override { return 0; }
    void SetSchemeColor(std::string, WORD, COLORREF) override {}
    void AddScheme(std::string, std::string) override {}
    void SetCurrentScheme(std::string) override {}
    std::string GetCurrentScheme() override { return "经典风格"; }
    // Appends without clearing and returns the total size: a vector that already holds two names
    // comes back with three and the result 3.
    int GetSchemeNames(std::vector<std::string>& out) override
    {
        out.push_back("经典风格");
        return int(out.size());
    }
    int GetDefaultSchemeCount() override { return 1; }
    void DeleteScheme(std::string) override {}
    bool ResetScheme(std::string, const std::vector<UINT>&) override { return false; }
    void Reload() override {}
    std::string ColorToHtml(COLORREF) override { return "#000000"; }

private:
    std::map<int, ColorProperty> m_colours;
    std::map<int, int> m_asked;
};

// One font for every entry, plus a distinct alternative, so tests can tell what was asked.
class TestFontSection : public IMxFont {
public:
    TestFontSection()
    {
        // A negative height asks for that character height rather than cell height. The two fonts
        // differ in size alone, 12 against 18, so a caller's choice shows in text measurements as
        // well as in the handle.
        m_main = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        m_alternative =
            CreateFont(-18, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        m_record.font = m_main;
    }
    // The section owns both fonts, so users of the getters must not delete the handles they get.
    ~TestFontSection()
    {
        DeleteObject(m_main);
        DeleteObject(m_alternative);
    }
    // The getters below go through here. The entry number is noted and the flag picks the font:
    // GetTipTitleFont(true) leaves 2018 in lastEntry and returns the 18 high font.
    HFONT pick(int entry, bool scaled)
    {
        lastEntry = entry;
        return scaled ? m_alternative : m_main;
    }
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    // The same record is returned for every id, always with the 12 high font, so a write through
    // the pointer is seen by all who hold it.
    FontProperty* GetFontProperty(WORD id, int) override
    {
        lastEntry = id;
        return &m_record;
    }
    HFONT GetTipTitleFont(bool s) override { return pick(2018, s); }
    HFONT GetTipTextFont(bool s) override { return pick(2019, s); }
    HFONT GetTabLabelFont(bool s) override { return pick(2009, s); }
    // Records the same entry as GetTabLabelFont, so lastEntry can't tell these two apart.
    HFONT GetTabLabelFont2(bool s) override { return pick(2009, s); }
    HFONT GetStatusDataFont(bool s) override { return pick(2008, s); }
    HFONT GetScrollNewsFont(bool s) override { return pick(2034, s); }
    HFONT GetQuoteHighlightFont(bool s) override { return pick(2005, s); }
    HFONT GetQuoteHeaderFont(bool s) override { return pick(2002, s); }
    HFONT GetQuoteNameFont(bool s) override { return pick(2003, s); }
    HFONT GetQuoteNameFont2(bool s) override { return pick(2044, s); }
    HFONT GetQuoteCodeFont(bool s) override { return pick(2004, s); }
    HFONT GetQuoteDynamicFont(bool s) override { return pick(2006, s); }
    HFONT GetQuoteFixedFont(bool s) override { return pick(2007, s); }
    HFONT GetRightFieldNameFont(bool s) override { return pick(2020, s); }
    HFONT GetRightDynamicFont(bool s) override { return pick(2024, s); }
    HFONT GetRightDetailNameFont(bool s) override { return pick(2021, s); }
    HFONT GetRightDetailCodeFont(bool s) override { return pick(2022, s); }
    HFONT GetRightFinanceFont(bool s) override { return pick(2023, s); }
    HFONT GetDetailTimeFont(bool s) override { return pick(2030, s); }
    HFONT GetLayerTabFont(bool s) override { return pick(2035, s); }
    HFONT GetDiagramTitleFont(bool s) override { return pick(2036, s); }
    HFONT GetRightSpecialFont(bool s) override { return pick(2045, s); }
    HFONT GetF10TextFont(bool s) override { return pick(2010, s); }
    HFONT GetTradeDiagramFont(bool s) override { return pick(2037, s); }
    HFONT GetKeyboardInputFont(bool s) override { return pick(2038, s); }
    HFONT GetKeyboardColumn1Font(bool s) override { return pick(2039, s); }
    HFONT GetKeyboardColumn2Font(bool s) override { return pick(2040, s); }
    HFONT GetKeyboardColumn3Font(bool s) override { return pick(2041, s); }
    // The scale is fixed at level 0 and factor 1.0, and SetScaleLevel is ignored, so pixel
    // positions expected by tests don't depend on an earlier call.
    int GetScaleLevel() override { return 0; }
    double GetScaleFactor() override { return 1.0; }
    int SetScrollNewsFont(HFONT) override { return 0; }
    void SetScaleLevel(int) override {}
    void ClearCache() override { ++clearCount; }

    HFONT m_main = nullptr;
    HFONT m_alternative = nullptr;
    FontProperty m_record;
    // Holds the latest lookup only, whether by getter or by GetFontProperty. A test must read it
    // before anything else asks for a font.
    int lastEntry = 0;
    int clearCount = 0;
};

// Installs the test sections for the whole test program, before anything asks the plug-in
// manager.
inline void InstallTestSections()
{
    // Created on the first call and never deleted, so the pointers handed to the application stay
    // valid until the program ends. Later calls install the same two objects again: colours
    // changed with set() and the request counts carry over from one test to the next.
    static TestColorSection* colours = new TestColorSection();
    static TestFontSection* fonts = new TestFontSection();
    CChartbaseApp::Get().SetSections(colours, fonts);
    // The cache is emptied after the sections are set, so that nothing cached earlier outlasts the
    // change.
    DrawTool::EmptyCache();
}

// A region node whose view is a headless window; the window forwards paint, mouse and keys to
// the element it hosts.
class TestRegionNode : public IRegionNode {
public:
    // Creates the window already visible, then stores this object's address in it. The node must
    // therefore stay where it is; a copied or moved node would leave the window pointing at the
    // old one.
    TestRegionNode(int width, int height)
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS windowClass;
            windowClass.lpfnWndProc = &TestRegionNode::Procedure;
            windowClass.lpszClassName = "ChartbaseTestView";
            RegisterClass(&windowClass);
            registered = true;
        }
        m_window = CreateWindowEx(0, "ChartbaseTestView", "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                  height, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Handles the messages waiting from creation while no element is hosted, so they don't
        // reach the element a test hosts later.
        platform::pumpMessages();
    }
    virtual ~TestRegionNode() { DestroyWindow(m_window); }

    // The element is borrowed, not owned, and must not be null. It has to stay alive for as long
    // as this window can receive messages. It is stored before SetRegionNode, so a call back into
    // the node already finds it.
    void Host(IDrawBase* element)
    {
        m_element = element;
        element->SetRegionNode(this);
    }
    HWND Window() const { return m_window; }

    std::string GetLayerName() override { return "test"; }
    HWND GetHostWnd() override { return m_window; }
    int AcceptText(const std::string&) override { return 1; }
    int ZoomRegion(IDrawBase*, int) override { return 0; }
    // Counts the request whether or not InvalidateRect succeeds. A null rect means the whole
    // client area.
    int InvalidateRegion(const RECT* rect, int erase) override
    {
        ++invalidations;
        return InvalidateRect(m_window, rect, erase) ? 1 : 0;
    }
    // Keeps the last id for tests to read. No real cursor is set, and id 0 is the one value
    // answered with 0.
    int SetRegionCursor(int cursorId) override
    {
        lastCursor = cursorId;
        return cursorId != 0;
    }
    int SetLayerParam(const std::string&, const std::string&) override { return 0; }
    IRequestCollector* CreateRequestCollector() override { return nullptr; }
    // Records nothing; the result is 1 for any object that isn't null.
    int RegisterSubscriptionUnion(const std::string&, void* object) override
    {
        return object != nullptr;
    }
    void NotifyLayer(UINT, IDrawBaseParam*) override {}
    void SendLinkageMsg(UINT, IDrawBaseParam*, const std::string&, int, const std::string&,
                        int) override
    {
    }
    void PostLinkageMsg(UINT, IDrawBaseParam*, const std::string&, int, const std::string&,
                        int) override
    {
    }
    void* GetOwnerObject() override { return nullptr; }
    void SetCodeList(const std::vector<common::CodeID>&) override {}
    // Leaves the vector as it is and returns its size, so an empty one gives 0.
    int GetCodeList(std::vector<common::CodeID>& out) override { return int(out.size()); }
    int SelectCodeIndex(int, int) override { return 0; }
    int SelectCode(const common::CodeID&, int) override { return 0; }
    // There is one sink at a time, and a new one replaces the former. The window takes the system
    // capture, so mouse messages keep coming while the pointer is outside it.
    void CaptureMouse(ICaptureSink* sink) override
    {
        m_sink = sink;
        SetCapture(m_window);
    }
    // Tells the sink first and forgets it afterwards, so a later call without a new capture
    // notifies nobody. The system capture is given up only if this window still holds it, which
    // leaves another window's capture alone.
    void ReleaseMouse() override
    {
        if (m_sink != nullptr)
            m_sink->OnCaptureReleased();
        m_sink = nullptr;
        if (GetCapture() == m_window)
            ReleaseCapture();
    }
    void UpdateSeparators() override {}

    std::atomic<int> invalidations{0}; // charts ask for repaints from their task threads too
    int lastCursor = 0;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* node = reinterpret_cast<TestRegionNode*>(GetWindowLongPtr(window, GWLP_USERDATA));
        // Null during window creation and until Host is called, so the cases that use the element
        // test for it first.
        IDrawBase* element = node != nullptr ? node->m_element : nullptr;
        // Worked out for every message but meaningful for the mouse ones only. The macros keep the
        // sign, so positions left of or above the window come out negative.
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint and EndPaint run even without an element: they mark the area as painted,
            // and without them WM_PAINT would keep coming back.
            HDC dc = BeginPaint(window, &paint);
            if (element != nullptr)
                element->Draw(dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            if (element != nullptr)
                element->MouseDown(UINT(wParam), point, nullptr);
            return 0;
        case WM_LBUTTONUP:
            if (element != nullptr)
                element->MouseUp(UINT(wParam), point, nullptr);
            return 0;
        case WM_MOUSEMOVE:
            if (element != nullptr)
                element->MouseMove(UINT(wParam), point, nullptr);
            return 0;
        case WM_RBUTTONDOWN:
            if (element != nullptr)
                element->RButtonDown(UINT(wParam), point, window, nullptr);
            return 0;
        case WM_KEYDOWN:
            // Passes a repeat count of 1 and flags of 0 whatever lParam holds, so a held key
            // reaches the element as single presses.
            if (element != nullptr)
                element->OnKey(UINT(wParam), 1, 0);
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
        }
    }

    HWND m_window = nullptr;
    // Both pointers are borrowed; the destructor destroys the window and nothing else.
    IDrawBase* m_element = nullptr;
    ICaptureSink* m_sink = nullptr;
};

} // namespace chartbase_test
