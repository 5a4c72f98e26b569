// CInterface: the reference-counted base. CNotifyMng: keys mapped to window and object
// receivers; Fire posts kNotifyMessage to windows and calls objects on the firing thread.
#pragma once

#include "trading/IInterface.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace trading {

class CInterface : public virtual IInterface {
public:
    CInterface() = default;
    CInterface(const CInterface&) = delete;
    CInterface& operator=(const CInterface&) = delete;

    int QueryInterface() override;
    int AddRef() override;
    int Release() override;
    // A reference taken only while the object is not already going (its count above 0): how a
    // holder of a list of objects that remove themselves on destruction keeps one alive.
    bool AddRefUnlessGone();

    virtual ~CInterface() = default;

private:
    std::atomic<int> m_references{1};
};

class CNotifyMng : public CInterface, public virtual INotifyMng {
public:
    CNotifyMng() = default;
    ~CNotifyMng() override;

    void RemoveWindowOfKey(HWND target, int key) override;
    void RemoveWindow(HWND target) override;
    void RemoveCallbackOfKey(INotifyCallback* target, int key) override;
    void RemoveCallback(INotifyCallback* target) override;
    int AddWindow(HWND target, int key, int parameter) override;
    int AddCallback(INotifyCallback* target, int key, int parameter) override;
    int Fire(int key, LPARAM value) override;
    int GetKeyCount() override;

private:
    enum Kind { ObjectKind = 0, WindowKind = 1 };
    struct Registration {
        int kind;
        int parameter;
        void* target;
    };
    struct KeyGroup {
        int key;
        std::vector<Registration> registrations;
    };

    int add(int kind, void* target, int key, int parameter);
    void removeOfKey(int kind, void* target, int key);
    void removeEverywhere(int kind, void* target);
    // Deletes the first registration of the kind and target; the group goes when empty.
    bool removeFromGroup(size_t groupIndex, int kind, void* target);
    int findGroup(int key) const;

    std::vector<std::unique_ptr<KeyGroup>> m_groups;
    std::recursive_mutex m_lock;
};

} // namespace trading
