// One object of a kind per thread, made at the thread's first use and reached through one plain
// thread-local pointer (hot paths reach it thousands of times a paint, so reaching the thread's
// storage once matters). Once the thread's destructors have run, the pointer is a gone marker:
// uses at thread exit (by other thread-local objects and static destructors) get null and do
// without it. Instantiate it with a type of an unnamed namespace, so that the pointer stays
// local to its library.
#pragma once

#include <cstdint>

namespace platform::detail {

template <typename T>
class ThreadCache {
public:
    // This thread's object; null once it is gone.
    static T* get()
    {
        T* object = slot;
        if (!object) {
            thread_local Owner owner; // frees it when the thread ends
            (void)owner;
            object = slot = new T;
        }
        return object == gone() ? nullptr : object;
    }

private:
    static T* gone() { return reinterpret_cast<T*>(uintptr_t(1)); }
    struct Owner {
        ~Owner()
        {
            if (slot != gone())
                delete slot;
            slot = gone();
        }
    };
    static inline thread_local T* slot = nullptr;
};

} // namespace platform::detail
