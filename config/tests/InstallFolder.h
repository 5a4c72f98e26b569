// An install folder of its own for a test program: bin/ holds links to the built modules, so
// the plug-in manager loads them from there, and the program writes nothing into the build's
// install folder. Files a test wants before the first read are written by prepare().
#pragma once

#include "TestPaths.h"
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

// BeforeEachTest: every test starts from the prepared folder with the library not yet
// started, so what one test saves (a colour, a scheme, a font) never reaches another, in any
// order and on every repeat. OncePerProgram suits programs whose other libraries keep objects
// of the configuration library for the life of the process.
enum class Reset { OncePerProgram, BeforeEachTest };

class InstallFolder : public ::testing::Environment {
public:
    InstallFolder(Reset reset, std::function<void()> prepare,
                  std::function<void()> endLinkedLibrary = {})
        : m_prepare(std::move(prepare)), m_endLinkedLibrary(std::move(endLinkedLibrary))
    {
        // The listener list owns what it holds; this object is owned by the environment list.
        if (reset == Reset::BeforeEachTest)
            ::testing::UnitTest::GetInstance()->listeners().Append(new Forward(this));
    }
    void SetUp() override { prepareFolder(); }
    void TearDown() override { clearFolder(); }

private:
    struct Forward : ::testing::EmptyTestEventListener {
        explicit Forward(InstallFolder* folder) : folder(folder) {}
        void OnTestStart(const ::testing::TestInfo&) override { folder->fresh(); }
        InstallFolder* folder;
    };
    void fresh()
    {
        if (m_used)
            clearFolder(), prepareFolder();
        m_used = true;
    }
    void prepareFolder()
    {
        const fs::path dist = testpaths::installFolder();
        // A folder of this name left by an ended program of the same process id goes first.
        std::error_code ignored;
        fs::remove_all(home(), ignored);
        fs::create_directories(home() / "bin");
        fs::create_directories(home() / "system" / "kwoconfig");
        fs::create_directories(home() / "system" / "kwosetting");
        for (const char* module : {"Prefstore.so", "Lexipack.so"})
            fs::create_symlink(dist / "bin" / module, home() / "bin" / module);
        setenv("QUORVIN_HOME", home().c_str(), 1);
        if (m_prepare)
            m_prepare();
    }
    void clearFolder()
    {
        IModulePluginMgr::getInstance()->UnloadAll();
        // A library linked into the test program keeps its statics through the unload: the
        // program ends it as a real unload does, so the next test loads it again.
        if (m_endLinkedLibrary)
            m_endLinkedLibrary();
        std::error_code ignored;
        fs::remove_all(home(), ignored);
    }

    std::function<void()> m_prepare;
    std::function<void()> m_endLinkedLibrary;
    bool m_used = false;
};

} // namespace testhome
