#include "HostObjects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/LinkageParam.h"
#include "common/PerformanceTesting.h"
#include "host/IBizWindow.h"
#include "host/ILayoutWindow.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"

// ---- object registry -------------------------------------------------------------------------

CObjectManager::~CObjectManager()
{
    std::fputs("[CObjectManager::~CObjectManage] freeing...\n", stderr);
    m_objects.clear();
}

CRegistryObject* CObjectManager::FindObject(const std::string& id) const
{
    auto found = m_objects.find(id);
    return found == m_objects.end() ? nullptr : found->second;
}

void* CObjectManager::GetObject(const char* id, void* param)
{
    if (!id)
        return nullptr;
    CPerformanceTesting probe(id);
    if (std::strcmp(id, "IMainWnd") == 0 && m_mainWnd)
        return m_mainWnd;
    auto found = m_objects.find(id);
    if (found != m_objects.end())
        return found->second;
    if (m_lookup)
        return m_lookup(id, param);
    return IModulePluginMgr::getInstance()->GetServiceObject(id, param);
}

void CObjectManager::SetObject(const std::string& id, CRegistryObject* object)
{
    auto found = m_objects.find(id);
    if (found != m_objects.end() && found->second != object)
        delete found->second;
    m_objects[id] = object;
}

void CObjectManager::ClearObjects()
{
    for (auto& entry : m_objects)
        delete entry.second;
    m_objects.clear();
}

// ---- linkage router --------------------------------------------------------------------------

CLinkageMsgManager::~CLinkageMsgManager()
{
    std::fputs("[CLinkageMsgManager::~CLinkageMsgManager] freeing...\n", stderr);
}

int CLinkageMsgManager::AddListener(int msgId, IBizWindow* listener)
{
    std::vector<IBizWindow*>& list = m_listeners[msgId];
    if (std::find(list.begin(), list.end(), listener) == list.end())
        list.push_back(listener);
    return 1;
}

int CLinkageMsgManager::RemoveListener(int msgId, IBizWindow* listener)
{
    auto found = m_listeners.find(msgId);
    if (found != m_listeners.end()) {
        auto at = std::find(found->second.begin(), found->second.end(), listener);
        if (at != found->second.end())
            found->second.erase(at);
    }
    return 1;
}

size_t CLinkageMsgManager::ListenerCount(int msgId) const
{
    auto found = m_listeners.find(msgId);
    return found == m_listeners.end() ? 0 : found->second.size();
}

namespace {
// The key under which the listener's layout view hosts it; "" when it has no view.
std::string ownerNameOf(IBizWindow* listener)
{
    if (!listener)
        return {};
    ILayoutPanel* panel = listener->GetBizOwner();
    if (!panel)
        return {};
    ILayoutWindow* layout = panel->GetLayoutWindow();
    if (!layout)
        return {};
    return layout->GetLayoutKeyOf(listener);
}
} // namespace

int CLinkageMsgManager::Dispatch(int msgId, CLinkageParam* record, LPARAM extra, BOOL post, bool everyListener)
{
    auto found = m_listeners.find(msgId);
    if (found == m_listeners.end())
        return -1;
    // A listener may remove itself (or others) while it handles a sent record.
    const std::vector<IBizWindow*> listeners = found->second;
    for (IBizWindow* listener : listeners) {
        if (!listener)
            continue;
        // A record for one layout reaches that layout's windows, and the free-standing windows
        // that belong to no layout (a tool window following whichever page answers it).
        if (!everyListener && record && !record->GetOwner().empty() && listener->GetBizOwner() &&
            ownerNameOf(listener) != record->GetOwner())
            continue;
        HWND window = listener->GetHwnd();
        if (post) {
            CLinkageParam* copy = record ? record->Clone() : nullptr;
            if (copy)
                copy->SetRelease(1);
            if (!PostMessage(window, WM_USER + 1001, reinterpret_cast<WPARAM>(copy), extra) && copy)
                copy->Release(); // no window took it: nobody else would free it
        } else {
            SendMessage(window, WM_USER + 1001, reinterpret_cast<WPARAM>(record), extra);
        }
    }
    return 0;
}

// ---- hot key manager -------------------------------------------------------------------------

namespace {
std::string keyText(int first, int second)
{
    char text[32];
    std::snprintf(text, sizeof text, "%x_%x", unsigned(first), unsigned(second));
    return text;
}

std::string timedKey(IBizWindow* bizWnd)
{
    char text[40];
    std::snprintf(text, sizeof text, "biz_wnd:%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(bizWnd)));
    return text;
}
} // namespace

CHotKeyManager::~CHotKeyManager()
{
    std::fputs("[CHotKeyManager::~CHotKeyManager] freeing...\n", stderr);
}

void CHotKeyManager::Clear()
{
    m_keys.clear();
    m_timed.clear();
}

HWND CHotKeyManager::FindHostWindow(HWND window) const
{
    if (!window || !m_panels)
        return nullptr;
    for (HWND panel : m_panels()) {
        for (HWND at = window; at; at = GetParent(at))
            if (at == panel)
                return panel;
    }
    return nullptr;
}

int CHotKeyManager::Register(int kind, int first, int second, IBizWindow* bizWnd)
{
    if (kind == 0) {
        std::string key = timedKey(bizWnd);
        auto found = m_timed.find(key);
        if (found != m_timed.end()) {
            found->second.second = second;
            return 1;
        }
        m_timed[key] = Record{0, 0, second, bizWnd, FindHostWindow(bizWnd ? bizWnd->GetHwnd() : nullptr)};
        return 1;
    }
    std::vector<Record>& list = m_keys[keyText(first, second)];
    for (const Record& record : list)
        if (record.bizWnd == bizWnd)
            return 1;
    list.push_back(Record{kind, first, second, bizWnd,
                          FindHostWindow(bizWnd ? bizWnd->GetHwnd() : nullptr)});
    return 1;
}

int CHotKeyManager::Unregister(int first, int second, IBizWindow* bizWnd)
{
    auto timed = m_timed.find(timedKey(bizWnd));
    if (timed != m_timed.end() && timed->second.kind == 0) {
        m_timed.erase(timed);
        return 1;
    }
    auto found = m_keys.find(keyText(first, second));
    if (found != m_keys.end()) {
        auto& list = found->second;
        auto at = std::find_if(list.begin(), list.end(),
                               [&](const Record& record) { return record.bizWnd == bizWnd; });
        if (at != list.end())
            list.erase(at);
    }
    return 1;
}

int CHotKeyManager::ReplaceBizWnd(HWND oldHost, HWND newHost)
{
    if (!IsWindow(newHost))
        return 0;
    for (auto& entry : m_keys)
        for (Record& record : entry.second)
            if (record.host == oldHost)
                record.host = newHost;
    return 1;
}

int CHotKeyManager::NotifyElapsed(unsigned seconds)
{
    // A window may unregister while it handles the notice.
    std::vector<Record> due;
    for (const auto& entry : m_timed)
        if (entry.second.second < 0 || unsigned(entry.second.second) < seconds)
            due.push_back(entry.second);
    for (const Record& record : due)
        if (record.bizWnd)
            SendMessage(record.bizWnd->GetHwnd(), WM_USER + 1000, 7, record.kind);
    return 1;
}

const std::vector<CHotKeyManager::Record>* CHotKeyManager::KeyRecords(int first, int second) const
{
    auto found = m_keys.find(keyText(first, second));
    return found == m_keys.end() ? nullptr : &found->second;
}

const CHotKeyManager::Record* CHotKeyManager::TimedRecord(IBizWindow* bizWnd) const
{
    auto found = m_timed.find(timedKey(bizWnd));
    return found == m_timed.end() ? nullptr : &found->second;
}

// ---- accessors -------------------------------------------------------------------------------

CObjectManager* GetObjectManager()
{
    static CObjectManager manager;
    return &manager;
}

CLinkageMsgManager* GetLinkageMsgManager()
{
    static CLinkageMsgManager manager;
    return &manager;
}

CHotKeyManager* GetHotKeyManager()
{
    static CHotKeyManager manager;
    return &manager;
}
