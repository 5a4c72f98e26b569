// The tools service's plain services: message box, file CRC-32, text cipher, pop-up names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstddef>
#include <cstring>
#include <random>

#include <zlib.h>

#include "LogUpload.h"
#include "NameTables.h"
#include "SundryObj.h"
#include "TextCipher.h"
#include "TestPaths.h"
#include "datacenter/MessageRecords.h"
#include "platform/sys/Process.h"

namespace fs = std::filesystem;
using namespace tools;

namespace {

CSundryObj::Environment recordingEnvironment(std::vector<MessageBoxRequest>& shown)
{
    CSundryObj::Environment environment;
    environment.showMessageBox = [&shown](HWND, const MessageBoxRequest& request) {
        shown.push_back(request);
        return 6;
    };
    environment.mainFrame = []() -> HWND { return nullptr; };
    environment.text = [](int id, const char* group, const char* fallback) -> std::string {
        return id == 9999 && std::string(group) == "system" ? "产品标题" : fallback;
    };
    environment.cipherKey = [] { return readTextCipherKey(testpaths::installFolder("/")); };
    return environment;
}

} // namespace

TEST(SundryService, MessageBoxTakesTitleIconAndLineEnds)
{
    std::vector<MessageBoxRequest> shown;
    CSundryObj service(recordingEnvironment(shown));
    EXPECT_EQ(service.MessageBox("第一行\r\n第二行", nullptr, 0x24), 6);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "产品标题");
    EXPECT_EQ(shown[0].text, "第一行\n第二行");
    EXPECT_EQ(shown[0].buttons, 4u);
    EXPECT_EQ(shown[0].icon, 0x20u);

    const struct {
        UINT type;
        UINT icon;
    } icons[] = {{0x10, 0x10}, {0x30, 0x30}, {0x40, 0x40}, {0x50, 0}, {0x00, 0}};
    for (const auto& row : icons)
        EXPECT_EQ(makeMessageBoxRequest("t", "c", row.type, "").icon, row.icon) << row.type;
    EXPECT_EQ(makeMessageBoxRequest(nullptr, "c", 1, "").text, "");
}

TEST(SundryService, FileCrcEqualsZlibs)
{
    const fs::path folder = fs::temp_directory_path() / "sundry-crc";
    fs::create_directories(folder);
    std::mt19937 random(7);
    std::string bytes(5000, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    std::ofstream(folder / "data.bin", std::ios::binary) << bytes;
    std::ofstream(folder / "empty.bin", std::ios::binary);

    std::vector<MessageBoxRequest> shown;
    CSundryObj service(recordingEnvironment(shown));
    const auto expected = static_cast<unsigned>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
    EXPECT_EQ(service.GetFileCrc32((folder / "data.bin").string()), expected);
    EXPECT_EQ(service.GetFileCrc32((folder / "empty.bin").string()), 0u);
    EXPECT_EQ(service.GetFileCrc32((folder / "missing.bin").string()), 0u);

    // Eight bytes fold at a time: every length of a tail and every start within a word.
    const tools::Crc32Table table;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t start = 0; start < 4; ++start)
        for (std::size_t size = 0; size <= 17; ++size)
            EXPECT_EQ(table.of(data + start, size), crc32(0, data + start, static_cast<uInt>(size)))
                << start << " " << size;
}

TEST(SundryService, CipherSlotsKeepTheResultOnFailure)
{
    std::vector<MessageBoxRequest> shown;
    CSundryObj service(recordingEnvironment(shown));
    std::string cipher;
    ASSERT_TRUE(service.EncryptText("账户备注", cipher));
    std::string plain;
    ASSERT_TRUE(service.DecryptText(cipher, plain));
    EXPECT_EQ(plain, "账户备注");
    std::string kept = "kept";
    EXPECT_FALSE(service.DecryptText("AAAA", kept));
    EXPECT_EQ(kept, "kept");

    // Without the key setting (or with a key of another length) nothing is encrypted or read.
    for (const std::string key : {"", "short"}) {
        CSundryObj::Environment environment = recordingEnvironment(shown);
        environment.cipherKey = [key] { return key; };
        CSundryObj unkeyed(environment);
        EXPECT_FALSE(unkeyed.EncryptText("账户备注", kept));
        EXPECT_FALSE(unkeyed.DecryptText(cipher, kept));
        EXPECT_EQ(kept, "kept");
    }
}

TEST(SundryService, PopupNamesAMessageByItsType)
{
    EXPECT_EQ(messageColumnName("", 29), "决策预警");
    EXPECT_EQ(messageColumnName("", 99), "系统消息");
    EXPECT_EQ(messageColumnName("自定义", 29), "自定义");
    EXPECT_EQ(MessageMenuButtonNames().at(100077), "研报分析");

    std::vector<MessageBoxRequest> shown;
    CSundryObj::Environment environment = recordingEnvironment(shown);
    std::vector<common::MessageItem> popups;
    std::vector<std::string> sounds;
    environment.showPopup = [&popups](const common::MessageItem& item) { popups.push_back(item); };
    environment.playSound = [&sounds](const std::string& path) { sounds.push_back(path); };
    environment.settingsFolder = [] { return std::string("/install/system/kwosetting/"); };
    CSundryObj service(environment);
    common::MessageItem message;
    message.columnId = -2;
    service.ShowMessagePopup(&message);
    EXPECT_EQ(message.columnName, "自选股消息");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].columnName, "自选股消息");
    EXPECT_TRUE(sounds.empty()) << "no sound without the flag";

    // Each call makes one more pop-up; the flag plays the message sound first.
    message.soundFlag = 1;
    message.columnName = "";
    message.columnId = 29;
    service.ShowMessagePopup(&message);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].columnName, "决策预警");
    EXPECT_EQ(sounds, std::vector<std::string>{"/install/system/kwosetting/message.wav"});
    service.ShowMessagePopup(nullptr);
    EXPECT_EQ(popups.size(), 2u);
}

TEST(SundryService, CustomerServiceWithoutAssignmentTellsOnlyWhenAsked)
{
    std::vector<MessageBoxRequest> shown;
    CSundryObj service(recordingEnvironment(shown));
    service.OpenCustomerService(false);
    EXPECT_TRUE(shown.empty());
    service.OpenCustomerService(true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "尚未分配客服！");
}

TEST(SundryService, MissingWindowsLogOncePerSlot)
{
    std::vector<MessageBoxRequest> shown;
    CSundryObj service(recordingEnvironment(shown));
    EXPECT_FALSE(service.LoggedMissing(22));
    service.ShowBlockCalc(nullptr);
    EXPECT_TRUE(service.LoggedMissing(22));
    // An empty code shows nothing and is not a request of the missing window.
    EXPECT_EQ(service.ShowRelatedInfo(common::CodeID()), 0);
    EXPECT_FALSE(service.LoggedMissing(0));
}

TEST(SundryService, LogUploadListsSixPathsAndStartsTheUploader)
{
    const fs::path folder = fs::temp_directory_path() / "sundry-upload";
    fs::remove_all(folder); // what an earlier run left
    fs::create_directories(folder / "bin/log");
    std::ofstream(folder / "bin/log/zelion.log") << "main log";

    std::vector<MessageBoxRequest> shown;
    CSundryObj::Environment environment = recordingEnvironment(shown);
    std::vector<std::string> started;
    environment.startProgram = [&](const std::string& program, const std::string& line) {
        started.push_back(program);
        started.push_back(line);
        return true;
    };
    environment.installFolder = [&] { return folder.string() + "/"; };
    environment.productCode = [] { return "QV"; };
    environment.version = [] { return "3.2.1"; };
    environment.uploadSetting = [] { return "https://logs.example/"; };
    environment.timeText = [] { return "2026-12-17-20-00-00"; };
    CSundryObj service(environment);
    service.UploadLog();

    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], "Wreckpost");
    const auto arguments = platform::sys::splitCommandLine(started[1]);
    ASSERT_EQ(arguments.size(), 4u);
    const std::string main = folder.string() + "/QV_V3_2_1(2026-12-17-20-00-00)zelion_backup.log";
    std::string expectedList = "strDumpPath=" + main;
    for (int n = 1; n <= 5; ++n)
        expectedList += "$" + folder.string() + "/bin/log/zelion_backup.log." + std::to_string(n);
    EXPECT_EQ(arguments[0], expectedList);
    EXPECT_EQ(arguments[1], "strPostUrl=https://logs.example/Dump/");
    EXPECT_EQ(arguments[2], "strVersion=QV_V3_2_1");
    EXPECT_EQ(arguments[3], "strShowDlg=0");
    // Only the present log was copied.
    EXPECT_TRUE(fs::exists(main));
    EXPECT_FALSE(fs::exists(folder / "bin/log/zelion_backup.log.1"));
    EXPECT_EQ(logUploadUrl("https://logs.example/Dump"), "https://logs.example/Dump/");

    // Without the main log the module logs make the first two backups, the earlier ones
    // staying out of the current one.
    fs::remove(folder / "bin/log/zelion.log");
    fs::remove(main);
    std::ofstream(folder / "bin/log/Quorvin.log") << "host line\n";
    std::ofstream(folder / "bin/log/ZelTools.log") << "tools line\n";
    std::ofstream(folder / "bin/log/ZelTools.log.1") << "older tools line\n";
    service.UploadLog();
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(main), "==== Quorvin.log ====\nhost line\n==== ZelTools.log ====\ntools line\n");
    EXPECT_EQ(read(folder / "bin/log/zelion_backup.log.1"), "==== ZelTools.log.1 ====\nolder tools line\n");
    EXPECT_FALSE(fs::exists(folder / "bin/log/zelion_backup.log.2"));
    fs::remove_all(folder);
}

TEST(SundryService, StockUserInfoLayoutAndCopyKeepTheReservedBytes)
{
    const std::size_t base = sizeof(void*);
    const StockUserInfo probe;
    auto at = [&](const void* field) {
        return static_cast<std::size_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&probe));
    };
    EXPECT_EQ(at(&probe.marketType), base);
    EXPECT_EQ(at(&probe.code), base + 2);
    EXPECT_EQ(at(&probe.name), base + 8);
    EXPECT_EQ(at(&probe.secondText), base + 40);
    EXPECT_EQ(at(&probe.thirdText), base + 296);
    EXPECT_EQ(at(&probe.previousClose), base + 328);
    EXPECT_EQ(at(&probe.priceUnit), base + 336);
    EXPECT_EQ(at(&probe.limitUp), base + 342);
    EXPECT_EQ(at(&probe.reserved), base + 354);

    StockUserInfo fresh;
    EXPECT_EQ(fresh.priceUnit, 1000);
    EXPECT_EQ(fresh.flag, 1);
    EXPECT_EQ(fresh.name[0], 0);

    StockUserInfo source;
    source.marketType = 0x11;
    std::snprintf(source.name, sizeof source.name, "浦发银行");
    source.limitUp = 1234;
    std::memset(source.reserved, 'S', sizeof source.reserved);
    StockUserInfo target;
    std::memset(target.reserved, 'T', sizeof target.reserved);
    target.Copy(&source);
    EXPECT_EQ(target.marketType, 0x11);
    EXPECT_STREQ(target.name, "浦发银行");
    EXPECT_EQ(target.limitUp, 1234);
    EXPECT_EQ(std::string(target.reserved, sizeof target.reserved), std::string(20, 'T'));
    target.Copy(&target);
    target.Copy(nullptr);
    EXPECT_EQ(target.limitUp, 1234);
    target.Clear();
    EXPECT_EQ(target.limitUp, 0);
    EXPECT_EQ(target.name[0], 0);
}
