// The main of every test program. Under CTest the environment names the install folder; run
// by hand (from any folder) a test program finds it from its own location: the programs live
// in <build>/tests-bin and the install folder is <build>/dist. Libraries read the folder while
// the program loads, so the program starts itself once more with the folder named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

bool nameInstallFolder()
{
    if (std::getenv("QUORVIN_HOME"))
        return false;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return false;
    const std::filesystem::path dist = self.parent_path().parent_path() / "dist";
    if (!std::filesystem::is_directory(dist / "bin", error))
        return false;
    return setenv("QUORVIN_HOME", dist.c_str(), 0) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (nameInstallFolder())
        execv("/proc/self/exe", argv); // returns only when the start fails: go on as we are
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
