// An install folder of its own for a test program: bin/ holds links to the built modules, so
// the plug-in manager loads them from there, and the program writes nothing into the build's
// install folder. Files a test wants before the first read are written by prepare().
#pragma once

#include "modhost/IModulePluginMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace testhome {

namespace fs = std::filesystem;

inline fs::path& home()
{
    static fs::path folder =
        fs::temp_directory_path() / ("qv-config-" + std::to_string(::getpid()));
    return folder;
}

// Writes text (GBK bytes, as the test's literals are) into a file under the install folder.
inline void writeFile(const std::string& relative, const std::string& text)
{
    const fs::path path = home() / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::string& relative)
{
    std::ifstream in(home() / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class InstallFolder : public ::testing::Environment {
public:
    explicit InstallFolder(std::function<void()> prepare) : m_prepare(std::move(prepare)) {}
    void SetUp() override
    {
        const fs::path dist = QUORVIN_DIST_DIR;
        fs::create_directories(home() / "bin");
        fs::create_directories(home() / "system" / "kwoconfig");
        fs::create_directories(home() / "system" / "kwosetting");
        for (const char* module : {"Prefstore.so", "Lexipack.so"})
            fs::create_symlink(dist / "bin" / module, home() / "bin" / module);
        setenv("QUORVIN_HOME", home().c_str(), 1);
        if (m_prepare)
            m_prepare();
    }
    void TearDown() override
    {
        IModulePluginMgr::getInstance()->UnloadAll();
        std::error_code ignored;
        fs::remove_all(home(), ignored);
    }

private:
    std::function<void()> m_prepare;
};

} // namespace testhome
