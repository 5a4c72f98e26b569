// The test module of diagrams: a plug-in exporting the entry family and GetDiagramInstance whose
// boxed diagrams draw their caption in a box and log every IDrawBase call they get. Names
// beginning "Unknown" get no diagram; "Refuse" diagrams refuse their parameters; a name with
// "Active" reports the security it was given as its active security.
#include <cstdio>
#include <functional>

#include "TestDiagramLog.h"
#include "chartbase/DrawBase.h"
#include "modhost/PluginEntry.h"
#include "platform/wingdi.h"

namespace {

// The single log shared by the whole module: diagrams write to it, GetServiceObject hands out its
// address, and a test reads and sets switches in the same object. Its clear() empties the calls
// but leaves counters and switches as they were.
TestDiagramLog g_log;

class CBoxDiagram : public CDrawBase {
public:
    explicit CBoxDiagram(std::string name) : m_name(std::move(name))
    {
        // The serial runs across all names, so two diagrams of one name stay distinguishable:
        // creating "A", "B", "A" gives "A#1", "B#2", "A#3".
        m_id = m_name + "#" + std::to_string(++g_log.serial);
        ++g_log.live;
    }
    ~CBoxDiagram() override { --g_log.live; }

    void log(const std::string& operation, const std::string& detail = "")
    {
        // An empty detail leaves no trailing space. Tests match on substrings of this text, such
        // as "OnKey 40", so its layout must stay stable.
        g_log.calls.push_back(m_id + " " + operation + (detail.empty() ? "" : " " + detail));
    }

    BOOL Create(IDrawBaseParam* param) override
    {
        log("Create", param ? param->GetString("Composition", "") : "");
        // rfind with position 0 is a prefix test. The call is logged before the refusal, so a
        // refused Create still shows in the log.
        return m_name.rfind("Refuse", 0) == 0 ? 0 : 1;
    }
    // The text must also reach the base, because Draw reads its caption back through GetStrAttr.
    void SetStrAttr(std::string text) override { log("SetStrAttr", text); CDrawBase::SetStrAttr(text); }
    void SetStrAttr2(const std::string& text) override { log("SetStrAttr2", text); CDrawBase::SetStrAttr2(text); }
    BOOL UpdateParam(IDrawBaseParam*) override { log("UpdateParam"); return 1; }
    void SetRegionNode(IRegionNode* node) override
    {
        log("SetRegionNode", node ? "node" : "null");
        CDrawBase::SetRegionNode(node);
    }
    BOOL SetRect(RECT rect) override
    {
        // The switch affects the logging alone; the rectangle goes to the base either way. The
        // casts to long make the values fit %ld.
        if (g_log.logDrawing) {
            char text[64];
            std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", long(rect.left), long(rect.top), long(rect.right),
                          long(rect.bottom));
            log("SetRect", text);
        }
        return CDrawBase::SetRect(rect);
    }
    void SetStyle(DWORD style) override { log("SetStyle", std::to_string(style)); CDrawBase::SetStyle(style); }
    void SetTag(int tag) override { log("SetTag", std::to_string(tag)); CDrawBase::SetTag(tag); }
    common::CodeProperty& SetCodeProperty(const common::CodeProperty& property) override
    {
        log("SetCodeProperty", property.codeId.code);
        return CDrawBase::SetCodeProperty(property);
    }
    BOOL MouseDown(UINT, POINT, mxRefMouseMsg*) override { log("MouseDown"); return 1; }
    BOOL MouseDBDown(UINT, POINT, mxRefMouseMsg*) override { log("MouseDBDown"); return 1; }
    BOOL MouseUp(UINT, POINT, mxRefMouseMsg*) override { log("MouseUp"); return 1; }
    // Accepted like the other mouse calls but not logged, so a test cannot look for moves.
    BOOL MouseMove(UINT, POINT, mxRefMouseMsg*) override { return 1; }
    BOOL RButtonDown(UINT, POINT, HWND, mxRefMouseMsg*) override { log("RButtonDown"); return 1; }
    BOOL OnKey(UINT key, UINT, UINT) override
    {
        log("OnKey", std::to_string(key));
        // The sets hold plain names without the serial, so one entry switches every instance of
        // that name.
        return g_log.takeKeys.count(m_name) ? 1 : 0;
    }
    BOOL OnMouseWheel(UINT, short delta, POINT) override
    {
        log("OnMouseWheel", std::to_string(delta));
        return g_log.takeWheel.count(m_name) ? 1 : 0;
    }
    BOOL OnDiagramMsg(UINT message, LPARAM data) override
    {
        log("OnDiagramMsg", std::to_string(message) + "," + std::to_string(long(data)));
        return 0;
    }
    BOOL Draw(HDC dc) override
    {
        if (g_log.logDrawing)
            log("Draw");
        RECT box = m_rect;
        // An empty or inverted rectangle paints nothing, yet the call still reports success.
        if (box.right <= box.left || box.bottom <= box.top)
            return 1;
        // The colour depends on the name alone, so a diagram looks the same on every run. Unsigned
        // arithmetic wraps harmlessly, and the 6-bit masks keep red and green within 40 to 103 and
        // blue within 60 to 123, dark enough for the white caption.
        unsigned hash = 2166136261u;
        for (unsigned char c : m_name)
            hash = (hash ^ c) * 16777619u;
        HBRUSH fill = CreateSolidBrush(RGB(40 + (hash & 0x3F), 40 + ((hash >> 8) & 0x3F), 60 + ((hash >> 16) & 0x3F)));
        FillRect(dc, &box, fill);
        DeleteObject(fill);
        HBRUSH frame = CreateSolidBrush(RGB(200, 200, 200));
        FrameRect(dc, &box, frame);
        DeleteObject(frame);
        std::string caption = GetStrAttr();
        // Keeps what precedes the first colon: "Chart:5" becomes "Chart". Without a colon, find
        // gives npos and the whole text stays.
        caption = caption.substr(0, caption.find(':'));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawText(dc, caption.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return 1;
    }
    BOOL GetActiveCodeInfo(common::CodeProperty* current, std::vector<common::CodeProperty>* selection) override
    {
        // Both conditions must hold, the name part and a security with a code. On 0 the output
        // arguments are left untouched.
        if (m_name.find("Active") == std::string::npos || m_codeProperty.codeId.code.empty())
            return 0;
        if (current)
            *current = m_codeProperty;
        if (selection)
            selection->clear();
        return 1;
    }
    BOOL GetRequestData(void*, common::CodeID* security, int flag) override
    {
        log("GetRequestData", (security ? security->code : std::string()) + " f=" + std::to_string(flag));
        return 1;
    }
    void SetLinkValue(int value) override { log("SetLinkValue", std::to_string(value)); }
    void OnUserCommand(int x, int y) override { log("OnUserCommand", std::to_string(x) + "," + std::to_string(y)); }
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override
    {
        std::string detail = std::to_string(message);
        if (param) {
            POSITION position = param->GetStartPosition();
            while (position) {
                std::string key, value;
                param->GetNextAssoc(position, key, value);
                // These three keys are left out of the logged text; the others are appended, as in
                // "OnLayoutNotify 10009 x=1".
                if (key != "Location" && key != "LayoutName" && key != "strFrom")
                    detail += " " + key + "=" + value;
            }
            // The answer goes back through the caller's own parameter object. It is written after
            // the loop, so "return" set here does not appear in the logged detail.
            if (message == 1007 && g_log.vetoLeave.count(m_name))
                param->SetString("return", "1");
        }
        log("OnLayoutNotify", detail);
    }
    void SetState(int state) override { log("SetState", std::to_string(state)); CDrawBase::SetState(state); }
    BOOL Release() override
    {
        // Logging has to come first, since it reads m_id; after the delete no member may be
        // touched. The object must come from new, as in GetDiagramInstance.
        log("Release");
        delete this;
        return 0;
    }

private:
    std::string m_name;
    std::string m_id;
};

} // namespace

QUORVIN_PLUGIN_EXPORT int InitEntity()
{
    ++g_log.initCount;
    return 1;
}

QUORVIN_PLUGIN_EXPORT int UninitEntity()
{
    ++g_log.uninitCount;
    return 1;
}

QUORVIN_PLUGIN_EXPORT void* GetServiceObject(const char* name, void*)
{
    return name && std::string(name) == "CallLog" ? &g_log : nullptr;
}

QUORVIN_PLUGIN_EXPORT void* GetDiagramInstance(const char* name)
{
    // Counted before the name is checked, so null and "Unknown" requests count too.
    ++g_log.instanceCalls;
    if (!name || std::string(name).rfind("Unknown", 0) == 0)
        return nullptr;
    // The cast fixes which address the void pointer carries: the receiver must convert it back to
    // CDrawBase*, not to another base or the derived class.
    return static_cast<CDrawBase*>(new CBoxDiagram(name));
}
