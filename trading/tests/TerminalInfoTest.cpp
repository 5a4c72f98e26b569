// Terminal texts from this machine and from a fake sysfs and proc root.
#include "engine/TerminalInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace trading {
namespace {

void write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(TerminalInfoTest, CpuIdAndSerialForms)
{
    EXPECT_EQ(formatCpuId(0xBFEBFBFF, 0x000306A9), "BFEBFBFF000306A9");
    EXPECT_EQ(GetCpuId().size(), 16u);
    const std::pair<const char*, const char*> serials[] = {
        {"2020202041423132", "AB12"},  // hex pairs, blanks trimmed
        {"  WD-WX31A  ", "WD-WX31A"},  // printable, not hex: as it is, trimmed
        {"\x01\x02zz", ""},             // neither
    };
    for (auto [text, expected] : serials)
        EXPECT_EQ(decodeSerial(text), expected) << text;
}

TEST(TerminalInfoTest, ThisMachineGivesEveryText)
{
    EXPECT_NE(GetTerminalOs().find("版本："), std::string::npos);
    EXPECT_EQ(GetDiskSpace().front(), '#');
    EXPECT_FALSE(GetTerminalMacText().find(':') != std::string::npos);
}

TEST(TerminalInfoTest, FakeRootWithoutSerialOrAddress)
{
    std::filesystem::path root = std::filesystem::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
                                 "terminal-root";
    std::filesystem::remove_all(root);
    write(root / "etc/os-release", "NAME=Test\nPRETTY_NAME=\"Test Linux 9\"\n");
    write(root / "proc/sys/kernel/osrelease", "6.1.42-amd64\n");
    write(root / "proc/sys/kernel/ostype", "Linux\n");
    write(root / "proc/mounts", "/dev/vda1 /data ext4 rw 0 0\nproc /proc proc rw 0 0\n");
    std::filesystem::create_directories(root / "data");
    write(root / "sys/block/vda/device/model", "disk\n");
    write(root / "sys/class/net/lo/address", "00:00:00:00:00:00\n");
    TerminalSources sources;
    sources.root = root.string();
    sources.ipv4Addresses = [] { return std::vector<std::string>{}; };
    EXPECT_EQ(GetTerminalOs(sources), "Test Linux 9 Linux版本：6.1(42)");
    EXPECT_EQ(GetDiskSerialId(sources), "");
    EXPECT_EQ(GetInternalIp(sources), "");
    EXPECT_EQ(GetTerminalMacText(sources), "") << "no adapter and no IPv4 address";
    std::string space = GetDiskSpace(sources);
    EXPECT_EQ(space.rfind("#/data", 0), 0u) << space;
    EXPECT_EQ(std::count(space.begin(), space.end(), '#'), 3);

    write(root / "sys/block/vda/device/serial", "2020202041423132\n");
    write(root / "sys/class/net/eth0/address", "52:54:00:ab:cd:ef\n");
    EXPECT_EQ(GetDiskSerialId(sources), "AB12");
    EXPECT_EQ(GetTerminalMacText(sources), "52-54-00-AB-CD-EF");
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace trading
