// The folders a test program (or benchmark) reads: the source tree, its own test folder, the
// install folder and the folder of the test programs. They are found at run time from the
// program's own place (<build>/tests-bin, <build>/bench-bin or <build>/fuzz-bin) and the build's
// CMakeCache.txt, never compiled in: an object then compiles the same in every clone, and a
// clone at another path hits the shared compiler cache for it.
//
// Each function takes what follows the folder ("/fixtures/a.xml", or nothing for the folder).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testpaths {

namespace detail {

inline std::string findBuildFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    // A program of the build sits one folder below the build folder; helper programs of the
    // install folder (dist/bin) two.
    for (std::filesystem::path folder = self.parent_path(); folder.has_relative_path();
         folder = folder.parent_path())
        if (std::filesystem::exists(folder / "CMakeCache.txt", error))
            return folder.string();
    return {};
}

// The source tree the build was configured from (CMAKE_HOME_DIRECTORY of its cache).
inline std::string findSourceFolder(const std::string& build)
{
    std::ifstream cache(build + "/CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);)
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    return {};
}

} // namespace detail

inline std::string buildFolder(const std::string& below = {})
{
    static const std::string folder = detail::findBuildFolder();
    return folder + below;
}

inline std::string sourceFolder(const std::string& below = {})
{
    static const std::string folder = detail::findSourceFolder(buildFolder());
    return folder + below;
}

// The install folder: the copy the test program's run made of the one the build assembles
// (tests/support/TestMain.cpp names it in QUORVIN_TEST_INSTALL_FOLDER), so a test that links
// its parts into a folder of its own writes nothing into the build's; the build's own where no
// run made one (benchmarks, a program started by hand with its folders named).
inline std::string installFolder(const std::string& below = {})
{
    static const std::string folder = [] {
        const char* copy = std::getenv("QUORVIN_TEST_INSTALL_FOLDER");
        return copy && *copy ? std::string(copy) : buildFolder("/dist");
    }();
    return folder + below;
}

// The test programs and the helper programs they start.
inline std::string testPrograms(const std::string& below = {})
{
    return buildFolder("/tests-bin") + below;
}

#ifdef QUORVIN_TEST_FOLDER
// The test folder of the program's own module (QUORVIN_TEST_FOLDER is relative to the tree).
inline std::string testData(const std::string& below = {})
{
    return sourceFolder("/" QUORVIN_TEST_FOLDER) + below;
}
#endif

} // namespace testpaths
