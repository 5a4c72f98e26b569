// The main program's process-wide objects: the object registry, the linkage message manager and
// the hot key manager, and the accessors the main window and the layout views use.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/wintypes.h"

class IBizWindow;
class IMainWnd;
class CLinkageParam;

// Objects the registry owns (destroyed through their virtual destructor by ClearObjects).
class CRegistryObject {
public:
    virtual ~CRegistryObject() = default;
};

class CObjectManager {
public:
    CObjectManager() = default;
    ~CObjectManager();

    // "IMainWnd" (exact) answers the main window's service while there is one; then the map;
    // then the plug-in manager's service lookup, whose answer is returned unchanged.
    void* GetObject(const char* id, void* param);
    void ClearObjects();

    // The registry's map; the host adds nothing itself.
    void SetObject(const std::string& id, CRegistryObject* object);
    // An object of the registry's own map (no service lookup); null when none.
    CRegistryObject* FindObject(const std::string& id) const;
    size_t ObjectCount() const { return m_objects.size(); }

    // The main window's service (null while the application has no main window).
    void SetMainWnd(IMainWnd* mainWnd) { m_mainWnd = mainWnd; }
    IMainWnd* MainWnd() const { return m_mainWnd; }

    // The service lookup behind the map (the plug-in manager's by default; tests set their own).
    using ServiceLookup = std::function<void*(const char* id, void* param)>;
    void SetServiceLookup(ServiceLookup lookup) { m_lookup = std::move(lookup); }

private:
    std::map<std::string, CRegistryObject*> m_objects;
    IMainWnd* m_mainWnd = nullptr;
    ServiceLookup m_lookup;
};

class CLinkageMsgManager {
public:
    ~CLinkageMsgManager();
    int AddListener(int msgId, IBizWindow* listener);
    int RemoveListener(int msgId, IBizWindow* listener);
    // -1 for an id never registered; else 0 after every listener of the id was visited.
    // A record that names an owner reaches only that layout's windows (and those of no
    // layout), unless `everyListener`: the main window's own dispatch reaches them all.
    int Dispatch(int msgId, CLinkageParam* record, LPARAM extra, BOOL post, bool everyListener = false);

    size_t ListenerCount(int msgId) const;
    void Clear() { m_listeners.clear(); }

private:
    std::map<int, std::vector<IBizWindow*>> m_listeners;
};

class CHotKeyManager {
public:
    struct Record {
        int kind = 0;
        int first = 0;
        int second = 0;
        IBizWindow* bizWnd = nullptr;
        HWND host = nullptr;
    };

    ~CHotKeyManager();
    int Register(int kind, int first, int second, IBizWindow* bizWnd);
    int Unregister(int first, int second, IBizWindow* bizWnd);
    int ReplaceBizWnd(HWND oldHost, HWND newHost);
    int NotifyElapsed(unsigned seconds);
    void SetMainFrame(HWND frame) { m_mainFrame = frame; }

    // The panel windows of the main frame, in search order (inline panels, docking panes,
    // pop-up windows). The frame sets it; without one no host is found.
    using PanelWindows = std::function<std::vector<HWND>()>;
    void SetPanelWindows(PanelWindows panels) { m_panels = std::move(panels); }
    HWND FindHostWindow(HWND window) const;

    const std::vector<Record>* KeyRecords(int first, int second) const;
    const Record* TimedRecord(IBizWindow* bizWnd) const;
    void Clear();

private:
    std::map<std::string, std::vector<Record>> m_keys;
    std::map<std::string, Record> m_timed;
    HWND m_mainFrame = nullptr;
    PanelWindows m_panels;
};

CObjectManager* GetObjectManager();
CLinkageMsgManager* GetLinkageMsgManager();
CHotKeyManager* GetHotKeyManager();
