// Process-wide cache of compiled key paths.
#include "config/XmlPath.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace xmlpath {
namespace {

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

constexpr size_t kMaximumEntries = 8192;

struct Cache {
    std::shared_mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const CXmlPath>, StringHash, std::equal_to<>>
        paths;
    std::atomic<bool> enabled{true};
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

} // namespace

std::shared_ptr<const CXmlPath> compileCached(std::string_view text)
{
    Cache& c = cache();
    if (!c.enabled.load(std::memory_order_relaxed))
        return CXmlPath::compile(text);
    {
        std::shared_lock lock(c.mutex);
        auto it = c.paths.find(text);
        if (it != c.paths.end())
            return it->second;
    }
    auto compiled = CXmlPath::compile(text);
    std::unique_lock lock(c.mutex);
    // Filtered keys carry values (ids, codes); a bound keeps a long session from growing it
    // without end. Dropping everything is cheap: the paths compile again on their next use.
    if (c.paths.size() >= kMaximumEntries)
        c.paths.clear();
    c.paths.emplace(std::string(text), compiled);
    return compiled;
}

void setCacheEnabled(bool enabled)
{
    cache().enabled.store(enabled);
}
bool cacheEnabled()
{
    return cache().enabled.load();
}

void clearCache()
{
    std::unique_lock lock(cache().mutex);
    cache().paths.clear();
}

size_t cacheSize()
{
    std::shared_lock lock(cache().mutex);
    return cache().paths.size();
}

TiXmlNode* selectFirstNode(const TiXmlNode* context, std::string_view path)
{
    if (path.empty() || !context)
        return nullptr;
    auto compiled = compileCached(path);
    return compiled ? compiled->selectFirst(context) : nullptr;
}

} // namespace xmlpath
