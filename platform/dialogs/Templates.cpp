// The registered dialog templates, by id.
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/dialogtemplate.h"

namespace platform {
namespace {

std::mutex& templateLock()
{
    static std::mutex lock;
    return lock;
}
std::map<UINT, std::unique_ptr<DialogTemplate>>& templates()
{
    static std::map<UINT, std::unique_ptr<DialogTemplate>> table;
    return table;
}

} // namespace

void registerDialogTemplate(const DialogTemplate& dialogTemplate)
{
    std::lock_guard guard(templateLock());
    // Replacing keeps the old object alive only as long as the map: callers hold pointers for
    // the time of one creation, on the thread that registers, so a replacement between threads
    // is the caller's race. Templates are normally registered once at start-up.
    templates()[dialogTemplate.id] = std::make_unique<DialogTemplate>(dialogTemplate);
}

const DialogTemplate* findDialogTemplate(UINT id)
{
    std::lock_guard guard(templateLock());
    auto found = templates().find(id);
    return found == templates().end() ? nullptr : found->second.get();
}

const DialogTemplate* findDialogTemplate(LPCSTR name)
{
    if (!name)
        return nullptr;
    if (IS_INTRESOURCE(name))
        return findDialogTemplate(UINT(reinterpret_cast<uintptr_t>(name)));
    if (*name == '#')
        ++name;
    char* end = nullptr;
    unsigned long id = std::strtoul(name, &end, 10);
    if (end == name || *end)
        return nullptr;
    return findDialogTemplate(UINT(id));
}

} // namespace platform
