// The plug-in file's entry family as the plug-in manager binds it.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "modhost/PluginEntry.h"
#include "TestPaths.h"

namespace {

struct Plugin {
    void* handle = dlopen(testpaths::installFolder("/bin/Sundry.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ~Plugin()
    {
        if (handle)
            dlclose(handle);
    }
    template <typename F>
    F bind(const char* name) const
    {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

} // namespace

TEST(SundryEntry, AnswersItsServicesByExactName)
{
    Plugin plugin;
    ASSERT_NE(plugin.handle, nullptr) << dlerror();
    auto init = plugin.bind<modhost::InitEntityFunction>(modhost::kInitEntityName);
    auto get = plugin.bind<modhost::GetServiceObjectFunction>(modhost::kGetServiceObjectName);
    auto pre = plugin.bind<modhost::DLLPreTranslateMsgFunction>("DLLPreTranslateMsg");
    auto uninit = plugin.bind<modhost::UninitEntityFunction>(modhost::kUninitEntityName);
    ASSERT_TRUE(init && get && pre && uninit);
    EXPECT_EQ(init(), 1);

    void* service = get("MainInterface", nullptr);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(get("MainInterface", nullptr), service);
    void* centre = get("MessageCenter", nullptr);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(get("MessageCenter", nullptr), centre);
    for (const char* other : {"maininterface", "MainInterface ", "", "Unknown"})
        EXPECT_EQ(get(other, nullptr), nullptr) << other;
    EXPECT_EQ(get(nullptr, nullptr), nullptr);

    // A notice with nothing queued changes nothing and consumes nothing.
    MSG notice{};
    notice.message = 2034;
    EXPECT_EQ(pre(&notice), 0);
    EXPECT_EQ(uninit(), 1);
}
