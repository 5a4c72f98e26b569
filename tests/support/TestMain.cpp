// The main of every test program. Under CTest the environment names the install folder; run
// by hand (from any folder) a test program finds it from its own location: the programs live
// in <build>/tests-bin and the install folder is <build>/dist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

void findInstallFolder()
{
    if (std::getenv("QUORVIN_HOME"))
        return;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    const std::filesystem::path dist = self.parent_path().parent_path() / "dist";
    if (std::filesystem::is_directory(dist / "bin", error))
        setenv("QUORVIN_HOME", dist.c_str(), 0);
}

} // namespace

int main(int argc, char** argv)
{
    findInstallFolder();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
