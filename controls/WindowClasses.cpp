// Registration of the library's window classes.
#include "WindowClasses.h"

#include <mutex>
#include <set>
#include <string>

namespace widgetry {

// Each class name is registered at most once and handed back as given; the mutex-guarded set is
// keyed by name alone, so a different style or background passed in a later call has no effect.
const char* WindowClass(const char* name, UINT style, HBRUSH background)
{
    static std::mutex guard;
    static std::set<std::string> registered;
    std::lock_guard<std::mutex> lock(guard);
    if (registered.insert(name).second) {
        WNDCLASS description{};
        description.style = style;
        description.lpfnWndProc = ::DefWindowProc;
        description.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        description.hbrBackground = background;
        description.lpszClassName = name;
        ::RegisterClass(&description);
    }
    return name;
}

} // namespace widgetry
