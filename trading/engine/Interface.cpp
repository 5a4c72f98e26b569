#include "engine/Interface.h"

#include "engine/WindowPost.h"

namespace trading {

int CInterface::QueryInterface()
{
    return 0;
}

int CInterface::AddRef()
{
    return m_references.fetch_add(1) + 1;
}

bool CInterface::AddRefUnlessGone()
{
    int count = m_references.load();
    while (count > 0)
        if (m_references.compare_exchange_weak(count, count + 1))
            return true;
    return false;
}

int CInterface::Release()
{
    int count = m_references.fetch_sub(1) - 1;
    if (count == 0)
        delete this;
    return count;
}

CNotifyMng::~CNotifyMng()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_groups.clear();
}

int CNotifyMng::findGroup(int key) const
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (m_groups[i]->key == key)
            return static_cast<int>(i);
    return -1;
}

int CNotifyMng::add(int kind, void* target, int key, int parameter)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    int index = findGroup(key);
    if (index < 0) {
        auto group = std::make_unique<KeyGroup>();
        group->key = key;
        m_groups.push_back(std::move(group));
        index = static_cast<int>(m_groups.size()) - 1;
    }
    KeyGroup& group = *m_groups[index];
    for (const Registration& registration : group.registrations)
        if (registration.kind == kind && registration.target == target)
            return index;
    group.registrations.push_back(Registration{kind, parameter, target});
    return index;
}

bool CNotifyMng::removeFromGroup(size_t groupIndex, int kind, void* target)
{
    auto& registrations = m_groups[groupIndex]->registrations;
    for (auto it = registrations.begin(); it != registrations.end(); ++it) {
        if (it->kind == kind && it->target == target) {
            registrations.erase(it);
            break;
        }
    }
    if (!registrations.empty())
        return false;
    m_groups.erase(m_groups.begin() + static_cast<long>(groupIndex));
    return true;
}

void CNotifyMng::removeOfKey(int kind, void* target, int key)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    int index = findGroup(key);
    if (index >= 0)
        removeFromGroup(static_cast<size_t>(index), kind, target);
}

void CNotifyMng::removeEverywhere(int kind, void* target)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    size_t index = 0;
    while (index < m_groups.size()) {
        if (!removeFromGroup(index, kind, target))
            ++index;
    }
}

void CNotifyMng::RemoveWindowOfKey(HWND target, int key)
{
    removeOfKey(WindowKind, target, key);
}

void CNotifyMng::RemoveWindow(HWND target)
{
    removeEverywhere(WindowKind, target);
}

void CNotifyMng::RemoveCallbackOfKey(INotifyCallback* target, int key)
{
    removeOfKey(ObjectKind, target, key);
}

void CNotifyMng::RemoveCallback(INotifyCallback* target)
{
    removeEverywhere(ObjectKind, target);
}

int CNotifyMng::AddWindow(HWND target, int key, int parameter)
{
    return add(WindowKind, target, key, parameter);
}

int CNotifyMng::AddCallback(INotifyCallback* target, int key, int parameter)
{
    return add(ObjectKind, target, key, parameter);
}

int CNotifyMng::Fire(int key, LPARAM value)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    int index = findGroup(key);
    if (index < 0)
        return 0;
    // A callback may change this manager (the lock is re-entrant), so the walk runs over a
    // copy of the registrations as they stood when the fire began.
    std::vector<Registration> registrations = m_groups[index]->registrations;
    for (const Registration& registration : registrations) {
        if (registration.kind == WindowKind)
            postToWindow(static_cast<HWND>(registration.target), kNotifyMessage,
                         static_cast<WPARAM>(registration.parameter), value);
        else
            static_cast<INotifyCallback*>(registration.target)
                ->OnNotify(registration.parameter, value);
    }
    return static_cast<int>(registrations.size());
}

int CNotifyMng::GetKeyCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return static_cast<int>(m_groups.size());
}

} // namespace trading
