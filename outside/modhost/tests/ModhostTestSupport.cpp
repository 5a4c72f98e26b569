/*
 * Prepares the process for the manager tests and lets them read back its log and events. A global
 * environment sets the install folder variable and a private log folder before the tests run, and
 * removes that folder afterwards. LogWatch remembers the length of the log when it is made and
 * later returns only the text beyond it.
 */
#include "ModhostTestSupport.h"

#include "EventRecorder.h"
#include "TestPaths.h"
#include "journaler/MxLogger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace modhost_test {
namespace {

std::string modhostLogPath()
{
    return journaler::logFolder() + "/Modhost.log";
}

std::string readLog()
{
    journaler::flushAll();
    std::ifstream in(modhostLogPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points the manager at the build's install folder (also when the test binary runs outside
// CTest) and its log at a folder of its own.
class ModhostEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // The final 0 keeps a value that the environment already has.
        setenv("QUORVIN_HOME", testpaths::installFolder().c_str(), 0);
        // The process id keeps test processes that run side by side out of each other's logs.
        auto folder =
            std::filesystem::temp_directory_path() / ("modhost-tests-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        journaler::setLogFolder(folder.string());
        m_folder = folder;
    }
    void TearDown() override
    {
        journaler::flushAll();
        std::error_code ignored;
        // With an error_code the removal reports failure there instead of throwing out of
        // TearDown.
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

// Registered during static initialisation, before the tests start; GoogleTest owns and deletes the
// object.
[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new ModhostEnvironment);

} // namespace

std::string distBin()
{
    return testpaths::installFolder("/bin");
}

LogWatch::LogWatch() : m_start(readLog().size()) {}

std::string LogWatch::newText() const
{
    std::string text = readLog();
    // substr throws when the start lies past the end, so a log that has become shorter is returned
    // whole.
    return m_start <= text.size() ? text.substr(m_start) : text;
}

std::vector<std::string> eventsStartingWith(const std::string& prefix)
{
    std::vector<std::string> matching;
    for (const std::string& event : recordedEvents())
        if (event.rfind(prefix, 0) == 0)
            matching.push_back(event);
    return matching;
}

} // namespace modhost_test
