// Window handles and window classes. Handles keep 32 significant bits (records and messages
// carry them in 32-bit fields) with a generation, so a destroyed handle is never mistaken for
// a new window.
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "WindowState.h"
#include "platform/detail/threadcache.h"

namespace platform::core {
namespace {

// Keeps the tables that turn a window handle into its record and a class name or atom into its
// class, and answers the public class functions from them. registerWindow puts a record in a slot
// and builds the handle from slot and generation, findWindow takes the handle apart again behind a
// small cache per thread, and unregisterWindow empties the slot and retires the handle. Slots and
// the top-level list share the tree lock, while the class table has a lock of its own. Screen
// geometry and ancestor look-ups climb from record to record through findWindow.
struct WindowTable {
    std::vector<std::shared_ptr<Window>> slots;
    std::vector<uint32_t> generations;
    std::vector<uint32_t> freeSlots;
    std::vector<HWND> topLevel;
    int live = 0;
};

// Allocated once and never deleted, so a look-up made while static objects are being destroyed
// still finds a table.
WindowTable& table()
{
    static WindowTable* instance = new WindowTable;
    return *instance;
}

// The low 20 bits of a handle hold the slot index plus one, the 12 bits above them the generation.
// Slot 0 in generation 1 gives 0x00100001, slot 4 in generation 3 gives 0x00300005.
constexpr uint32_t indexBits = 20;
constexpr uint32_t indexMask = (1u << indexBits) - 1;

// Every message sent looks its window up several times (the send, the procedure call, the
// sender's own id and parent), so each thread keeps the windows it looked up last, with the
// table's epoch at the time. Unregistering a window moves the epoch on, which retires every
// entry of every thread at its next use. An entry keeps its window by a weak reference: it
// never holds a destroyed window alive. A hit answers what a locked look-up made just before a
// concurrent unregistering would have answered.
struct RecentWindow {
    HWND handle = nullptr;
    uint64_t epoch = 0;
    std::weak_ptr<Window> window;
};

constexpr size_t recentSize = 8; // a power of two

// Moved on only under the tree lock, but read without it on the quick path of findWindow.
std::atomic<uint64_t> tableEpoch{1};

struct RecentWindows {
    RecentWindow entries[recentSize];
};

// This thread's entries; null once they are gone (windows may still be looked up at thread
// exit, and those go to the table alone).
RecentWindows* recentWindows()
{
    return platform::detail::ThreadCache<RecentWindows>::get();
}

RecentWindow& recentEntryOf(RecentWindows& recent, uintptr_t value)
{
    // The slot index is the low part of the handle: neighbouring slots take different entries.
    return recent.entries[value & (recentSize - 1)];
}

struct ClassTable {
    std::mutex lock;
    std::vector<std::shared_ptr<WindowClass>> classes;
    // Counts up with each registration; unregistering a class does not give its number back.
    ATOM nextAtom = 0xC000;
};

ClassTable& classes()
{
    static ClassTable* instance = new ClassTable;
    return *instance;
}

} // namespace

// Frees the update region only. The surface and the shape are deleted by finishDestroy before the
// record is let go.
Window::~Window()
{
    if (update)
        cairo_region_destroy(update);
}

// Recursive, because code holding it calls findWindow and other functions that take it again, as
// topLevelOf does.
std::recursive_mutex& treeLock()
{
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

// Gives the window a slot and a handle; the table then holds a strong reference until
// unregisterWindow. Freed slots are used again first, the last one freed before the others. A full
// table gives null and leaves the window's handle unset.
HWND registerWindow(std::shared_ptr<Window> window)
{
    std::lock_guard guard(treeLock());
    WindowTable& windows = table();
    uint32_t index;
    if (!windows.freeSlots.empty()) {
        index = windows.freeSlots.back();
        windows.freeSlots.pop_back();
    } else {
        index = uint32_t(windows.slots.size());
        // The index plus one must fit in 20 bits, so the last usable index is 0xFFFFE.
        if (index >= indexMask)
            return nullptr;
        windows.slots.emplace_back();
        windows.generations.push_back(1);
    }
    uint32_t generation = windows.generations[index];
    HWND handle = reinterpret_cast<HWND>(uintptr_t((generation << indexBits) | (index + 1)));
    // The handle has to be written before the move below, which leaves this pointer empty.
    window->handle = handle;
    windows.slots[index] = std::move(window);
    ++windows.live;
    return handle;
}

// Answers from this thread's cache when handle and epoch both match, otherwise from the table
// under the tree lock. The strong reference it returns keeps the record alive even if the window
// is unregistered meanwhile, so callers that need to know whether it still exists must look it up
// again.
std::shared_ptr<Window> findWindow(HWND handle)
{
    uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // Wider values are refused here, since cutting them to 32 bits could make them look like a
    // real handle.
    if (value == 0 || value > 0xFFFFFFFFu)
        return nullptr;
    RecentWindows* recent = recentWindows();
    if (recent) {
        RecentWindow& entry = recentEntryOf(*recent, value);
        if (entry.handle == handle && entry.epoch == tableEpoch.load(std::memory_order_acquire))
            if (auto window = entry.window.lock())
                return window;
    }
    uint32_t index = uint32_t(value & indexMask) - 1;
    uint32_t generation = uint32_t(value >> indexBits);
    std::lock_guard guard(treeLock());
    WindowTable& windows = table();
    // A low part of 0 has no slot: the subtraction above has wrapped its index round to
    // 0xFFFFFFFF. A generation that differs means the slot was emptied after this handle was given
    // out.
    if ((value & indexMask) == 0 || index >= windows.slots.size() ||
        windows.generations[index] != generation)
        return nullptr;
    const std::shared_ptr<Window>& window = windows.slots[index];
    // Only windows that were found are remembered; a failed look-up goes to the table each time.
    if (window && recent) {
        RecentWindow& entry = recentEntryOf(*recent, value);
        entry.handle = handle;
        // Relaxed is enough here: the epoch moves only under the tree lock, which is held.
        entry.epoch = tableEpoch.load(std::memory_order_relaxed);
        entry.window = window;
    }
    return window;
}

void unregisterWindow(HWND handle)
{
    // Declared outside the locked block so that, if this is the last reference, the window's
    // destructor runs after the lock is released.
    std::shared_ptr<Window> released;
    {
        std::lock_guard guard(treeLock());
        WindowTable& windows = table();
        uintptr_t value = reinterpret_cast<uintptr_t>(handle);
        uint32_t index = uint32_t(value & indexMask) - 1;
        if (index >= windows.slots.size() || !windows.slots[index])
            return;
        released = std::move(windows.slots[index]);
        windows.slots[index].reset();
        // Changing the generation is what makes old handles fail in findWindow. It runs from 1 to
        // 0xFFF and then returns to 1; 0 is skipped, so a value with no generation bits, such as
        // the desktop's, matches no slot.
        windows.generations[index] = (windows.generations[index] + 1) & 0xFFF;
        if (windows.generations[index] == 0)
            windows.generations[index] = 1;
        windows.freeSlots.push_back(index);
        --windows.live;
        // Comes after the slot is emptied: a thread that reads the new epoch drops its cached
        // entry and goes to the table.
        tableEpoch.fetch_add(1, std::memory_order_release);
    }
}

// Returns a copy, so callers can walk it without the lock while windows come and go. A handle in
// it may be dead by the time it is reached.
std::vector<HWND> topLevelWindows()
{
    std::lock_guard guard(treeLock());
    return table().topLevel;
}

void addTopLevel(HWND handle, bool atTop)
{
    std::lock_guard guard(treeLock());
    auto& list = table().topLevel;
    // Taking the handle out first means a window already listed is moved, not listed twice.
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
    if (atTop)
        list.insert(list.begin(), handle);
    else
        list.push_back(handle);
}

void removeTopLevel(HWND handle)
{
    std::lock_guard guard(treeLock());
    auto& list = table().topLevel;
    list.erase(std::remove(list.begin(), list.end(), handle), list.end());
}

// Walks the slots and not the top-level list, because message-only windows are in no list. The
// result is in slot order, not z-order.
std::vector<HWND> rootWindowsOfThread(DWORD threadId)
{
    std::lock_guard guard(treeLock());
    std::vector<HWND> roots;
    for (const auto& window : table().slots)
        if (window && window->threadId == threadId && !window->parent)
            roots.push_back(window->handle);
    return roots;
}

int liveWindowCount()
{
    std::lock_guard guard(treeLock());
    return table().live;
}

// The instance is ignored: a class is found from anywhere in the process. The name is either text,
// compared without case, or an atom passed in place of the pointer, as RegisterClassEx returned
// it.
std::shared_ptr<WindowClass> findClass(LPCSTR name, HINSTANCE)
{
    if (!name)
        return nullptr;
    ClassTable& table = classes();
    std::lock_guard guard(table.lock);
    for (auto& windowClass : table.classes) {
        if (IS_INTRESOURCE(name)) {
            if (windowClass->atom == ATOM(reinterpret_cast<uintptr_t>(name)))
                return windowClass;
        } else if (strcasecmp(windowClass->name.c_str(), name) == 0) {
            return windowClass;
        }
    }
    return nullptr;
}

// Works together with windowRectOnScreen, each calling the other one level further up until a
// window without a parent is reached. A child at left 10, in a window at 100 whose client area
// starts at 4, lands at 100 + 4 + 10 = 114.
POINT clientOriginOnScreen(const Window& window)
{
    RECT outer = windowRectOnScreen(window);
    return {outer.left + window.clientRect.left, outer.top + window.clientRect.top};
}

RECT windowRectOnScreen(const Window& window)
{
    RECT rect = window.windowRect;
    if (window.parent) {
        // If the parent can no longer be found, the rectangle stays in the parent's coordinates.
        if (auto parent = findWindow(window.parent)) {
            POINT origin = clientOriginOnScreen(*parent);
            OffsetRect(&rect, origin.x, origin.y);
        }
    }
    return rect;
}

// Holds the lock for the whole climb so that no link changes halfway. Gives the handle itself for
// a window without a parent, and null for an unknown one.
HWND topLevelOf(HWND handle)
{
    std::lock_guard guard(treeLock());
    auto window = findWindow(handle);
    while (window && window->parent) {
        auto parent = findWindow(window->parent);
        // With the parent already gone, the last window that was found counts as the top.
        if (!parent)
            break;
        window = parent;
    }
    return window ? window->handle : nullptr;
}

} // namespace platform::core

using namespace platform::core;

ATOM RegisterClassEx(const WNDCLASSEX* description)
{
    if (!description || !description->lpszClassName || !description->lpfnWndProc)
        return 0;
    // findClass takes the class lock itself, and that lock is not recursive, so this call must
    // stay ahead of the guard below.
    if (!IS_INTRESOURCE(description->lpszClassName) &&
        findClass(description->lpszClassName, description->hInstance))
        return 0; // the class exists already
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->description = *description;
    windowClass->name = IS_INTRESOURCE(description->lpszClassName)
                            ? std::string()
                            : std::string(description->lpszClassName);
    windowClass->description.lpszClassName = nullptr; // the caller's text may not live on
    windowClass->description.lpszMenuName = nullptr;
    windowClass->instance = description->hInstance;
    // A negative size counts as no extra bytes.
    windowClass->extraBytes.assign(size_t(std::max(0, description->cbClsExtra)), 0);
    ClassTable& table = classes();
    std::lock_guard guard(table.lock);
    windowClass->atom = table.nextAtom++;
    table.classes.push_back(windowClass);
    return windowClass->atom;
}

ATOM RegisterClass(const WNDCLASS* description)
{
    if (!description)
        return 0;
    WNDCLASSEX extended;
    extended.style = description->style;
    extended.lpfnWndProc = description->lpfnWndProc;
    extended.cbClsExtra = description->cbClsExtra;
    extended.cbWndExtra = description->cbWndExtra;
    extended.hInstance = description->hInstance;
    extended.hIcon = description->hIcon;
    extended.hCursor = description->hCursor;
    extended.hbrBackground = description->hbrBackground;
    extended.lpszMenuName = description->lpszMenuName;
    extended.lpszClassName = description->lpszClassName;
    return RegisterClassEx(&extended);
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance)
{
    // This pointer and the table's own make two references, and every window of the class holds
    // one more. With one window left the count is 3, and the class stays.
    auto windowClass = findClass(className, instance);
    if (!windowClass)
        return FALSE;
    {
        std::lock_guard guard(treeLock());
        // A class in use by a live window stays registered.
        if (windowClass.use_count() > 2)
            return FALSE;
    }
    // Taken only after the tree lock has been released, so the two are not nested here.
    ClassTable& table = classes();
    std::lock_guard guard(table.lock);
    table.classes.erase(std::remove(table.classes.begin(), table.classes.end(), windowClass),
                        table.classes.end());
    return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR className, WNDCLASSEX* description)
{
    auto windowClass = findClass(className, instance);
    if (!windowClass || !description)
        return FALSE;
    *description = windowClass->description;
    // The stored description has no name pointer, so the caller gets back the one it passed in, be
    // it text or an atom.
    description->lpszClassName = className;
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* description)
{
    WNDCLASSEX extended;
    if (!description || !GetClassInfoEx(instance, className, &extended))
        return FALSE;
    description->style = extended.style;
    description->lpfnWndProc = extended.lpfnWndProc;
    description->cbClsExtra = extended.cbClsExtra;
    description->cbWndExtra = extended.cbWndExtra;
    description->hInstance = extended.hInstance;
    description->hIcon = extended.hIcon;
    description->hCursor = extended.hCursor;
    description->hbrBackground = extended.hbrBackground;
    description->lpszMenuName = nullptr;
    description->lpszClassName = className;
    return TRUE;
}

int GetClassName(HWND handle, LPSTR name, int capacity)
{
    auto window = findWindow(handle);
    if (!window || !name || capacity <= 0)
        return 0;
    // One byte is kept for the closing zero: "Button" with a capacity of 4 gives "But" and returns
    // 3.
    int copied = std::min(int(window->windowClass->name.size()), capacity - 1);
    std::memcpy(name, window->windowClass->name.data(), size_t(copied));
    name[copied] = 0;
    return copied;
}

// Negative indexes name fields of the class, others are byte offsets into its extra bytes. An
// unknown index or window gives 0, which looks the same as a stored 0.
ULONG_PTR GetClassLongPtr(HWND handle, int index)
{
    auto window = findWindow(handle);
    if (!window)
        return 0;
    std::lock_guard guard(treeLock());
    WindowClass& windowClass = *window->windowClass;
    switch (index) {
    case GCLP_HBRBACKGROUND:
        return ULONG_PTR(windowClass.description.hbrBackground);
    case GCLP_HCURSOR:
        return ULONG_PTR(windowClass.description.hCursor);
    case GCLP_WNDPROC:
        return ULONG_PTR(windowClass.description.lpfnWndProc);
    case GCL_STYLE:
        return windowClass.description.style;
    default:
        // The sign is tested first because a negative index would turn into a huge size. With 16
        // extra bytes and 8-byte values, offset 8 is the last one accepted. The copy by bytes
        // allows unaligned offsets.
        if (index >= 0 && size_t(index) + sizeof(ULONG_PTR) <= windowClass.extraBytes.size()) {
            ULONG_PTR value;
            std::memcpy(&value, windowClass.extraBytes.data() + index, sizeof value);
            return value;
        }
        return 0;
    }
}

// Changes the class record that all its windows share, and returns the value from before.
ULONG_PTR SetClassLongPtr(HWND handle, int index, LONG_PTR value)
{
    auto window = findWindow(handle);
    if (!window)
        return 0;
    std::lock_guard guard(treeLock());
    WindowClass& windowClass = *window->windowClass;
    // Has to be read before the switch overwrites it. The call takes the tree lock a second time,
    // which the recursive lock allows.
    ULONG_PTR previous = GetClassLongPtr(handle, index);
    switch (index) {
    case GCLP_HBRBACKGROUND:
        windowClass.description.hbrBackground = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_HCURSOR:
        windowClass.description.hCursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_WNDPROC:
        // Reaches only windows created from now on: CreateWindowEx copied the procedure into each
        // existing window.
        windowClass.description.lpfnWndProc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCL_STYLE:
        windowClass.description.style = UINT(value);
        break;
    default:
        if (index >= 0 && size_t(index) + sizeof(ULONG_PTR) <= windowClass.extraBytes.size())
            std::memcpy(windowClass.extraBytes.data() + index, &value, sizeof value);
        else
            return 0;
    }
    return previous;
}
