// The publishing tool's engine: its parameter checks, stored names, thresholds, filters, the
// manifest with its digests and signature, the flag file it keeps, and its config.xml.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "EncryptXMLDoc.h"
#include "FileCheck.h"
#include "TestFolder.h"
#include "TestPaths.h"
#include "UpdateFormats.h"
#include "UpdateRelease.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    // Binary mode keeps every byte as stored, which the digest and signature checks depend on. A
    // file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    // The parent folders are made first because an ofstream does not create them. The stream is a
    // temporary, so the file is flushed and closed at the end of its statement and the next line
    // can read it.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// GoogleTest builds a new fixture object for each test, so the tests share no release folder or
// config.xml. Within one test everything lies under folder: source, release and config.xml.
class ReleaseTool : public ::testing::Test {
protected:
    // A set of parameters that passes CheckParam; a test takes it and changes only what it is
    // about. exName carries its dot here, while the engine is expected to hand back "zip".
    RELEASE_PARAM param() const
    {
        RELEASE_PARAM p;
        p.releaseDir = (folder.path() / "release").string();
        p.srcDir = (folder.path() / "source").string();
        p.version = "3.5.7.0";
        p.autorun = "bin/Pellavo";
        p.updateType = 3;
        // Counted in KiB: 100 puts the limit at 100 * 1024 = 102400 bytes.
        p.zipThreshold = 100;
        p.exName = ".zip";
        p.date = "2026-12-17";
        p.privateKeyFile = testpaths::testData("/fixtures/test-publisher.pem");
        return p;
    }
    // Each call uses a new engine on the same config.xml, so whatever a later engine knows of this
    // release must have come from that file.
    ReturnResult release(const RELEASE_PARAM& p)
    {
        UpdateReleaseBase tool((folder.path() / "config.xml").string());
        tool.setReleaseParam(p);
        return tool.doRelease();
    }
    // Reads the manifest back from the release folder, so the tests judge what was written and not
    // what the engine holds in memory. EXPECT is used because the ASSERT macros need a function
    // that returns void.
    refreshkit::Manifest manifest()
    {
        CEncryptXMLDoc document;
        EXPECT_TRUE(document.LoadFromBytes(readFile(folder.path() / "release/update.xml")));
        refreshkit::Manifest out;
        EXPECT_TRUE(refreshkit::parseManifest(document.GetRoot(), true, out));
        return out;
    }
    TestFolder folder;
};

} // namespace

TEST_F(ReleaseTool, EveryParameterCheckInOrder)
{
    const struct {
        const char* name;
        std::function<void(RELEASE_PARAM&)> change;
        const char* message;
    } cases[] = {
        {"release", [](RELEASE_PARAM& p) { p.releaseDir.clear(); p.srcDir.clear(); }, "发布目录不能为空。"},
        {"source", [](RELEASE_PARAM& p) { p.srcDir.clear(); }, "源目录不能为空。"},
        {"extension", [](RELEASE_PARAM& p) { p.exName.clear(); }, "后缀名不能为空。"},
        {"same", [](RELEASE_PARAM& p) { p.srcDir = p.releaseDir; for (char& c : p.srcDir) c = char(std::toupper(c)); },
         "源目录必须发布目录不同。"},
        {"three parts", [](RELEASE_PARAM& p) { p.version = "3.5.6"; }, "版本号必须为\"x.x.x.x\"格式，其中\"x\"为正整数。"},
        {"negative", [](RELEASE_PARAM& p) { p.version = "3.5.-1.0"; }, "版本号必须为\"x.x.x.x\"格式，其中\"x\"为正整数。"},
        {"autorun", [](RELEASE_PARAM& p) { p.autorun.clear(); }, "Auto Run字段不能为空。"},
        {"threshold", [](RELEASE_PARAM& p) { p.zipThreshold = -1; }, "压缩阈值必须为0或正整数。"},
    };
    for (const auto& c : cases) {
        // Starts again from the valid set, so no case inherits the change of the one before it.
        RELEASE_PARAM p = param();
        c.change(p);
        UpdateReleaseBase tool((folder.path() / "config.xml").string());
        tool.setReleaseParam(p);
        ReturnResult result = tool.CheckParam();
        EXPECT_EQ(result.success, 0) << c.name;
        EXPECT_EQ(result.message, c.message) << c.name;
    }
    UpdateReleaseBase tool((folder.path() / "config.xml").string());
    tool.setReleaseParam(param());
    ReturnResult fine = tool.CheckParam();
    EXPECT_EQ(fine.success, 1);
    EXPECT_EQ(fine.message, "成功");
    // The leading dot of ".zip" is gone once the parameters are set and checked; later names add
    // their own dot.
    EXPECT_EQ(tool.getReleaseParam().exName, "zip");
}

// A capital P becomes PP and a space becomes PS, so the two cannot be confused: a name that really
// holds "PS" is stored with "PPS". The small p of "up" stays as it is. The time stamp follows the
// name, ".lzma" comes before it when the file is compressed, and an empty extension adds no dot at
// the end.
TEST_F(ReleaseTool, StoredNamesDoublePAndSpaces)
{
    EXPECT_EQ(UpdateReleaseBase::storedName("Pack up.dll", false, ".20261217103000", "zip"),
              "PPackPSup.dll.20261217103000.zip");
    EXPECT_EQ(UpdateReleaseBase::storedName("a.dll", true, ".20261217103000", ""), "a.dll.lzma.20261217103000");
}

TEST_F(ReleaseTool, ReleaseWithThresholdsFiltersDigestsAndSignatures)
{
    const fs::path source = folder.path() / "source";
    // One byte below the limit (102399) must stay plain and exactly 102400 must be compressed, so
    // the engine's comparison is "at least", not "more than".
    writeFile(source / "small.bin", std::string(100 * 1024 - 1, 's'));
    writeFile(source / "exact.bin", std::string(100 * 1024, 'e'));
    writeFile(source / "bin/log.txt", "log");
    writeFile(source / "bin/Pack up.dll", "dll");
    // update.xml is the installed program's own manifest and must stay out of the release, while
    // kept.xml beside it must go in: the exclusion is for the file, not its folder.
    writeFile(source / "system/kwoconfig/update.xml", "<files/>");
    writeFile(source / "system/kwoconfig/kept.xml", "<k/>");
    writeFile(source / "updatetemp/left.txt", "left");
    // A flag file of an earlier release with settings of the server's own.
    writeFile(folder.path() / "release/update_flag.xml",
              "<last_version version=\"3.5.6.0\" DelayTime=\"30\"><server address=\"https://m\" port=\"443\"/></last_version>");
    RELEASE_PARAM p = param();
    // Has to match bin/log.txt in spite of the leading separator, the backslashes and the
    // different letter case.
    p.filters = {"\\BIN\\Log.txt"};
    // Neither script exists in the source folder, and the release must succeed all the same.
    p.scripts = {"bin\\setup.exe", "setup.exe"};
    p.deletes = {"bin\\old.so"};
    ReturnResult result = release(p);
    ASSERT_EQ(result.success, 1) << result.message;
    EXPECT_FALSE(fs::exists(folder.path() / "release/_release_temp_dir_"));

    refreshkit::Manifest m = manifest();
    EXPECT_EQ(m.version, "3.5.7.0");
    std::map<std::string, refreshkit::ManifestEntry> byName;
    for (const auto& e : m.entries)
        byName[e.name] = e;
    EXPECT_EQ(byName.count("log.txt"), 0u);
    EXPECT_EQ(byName.count("update.xml"), 0u);
    EXPECT_EQ(byName.count("left.txt"), 0u);
    ASSERT_EQ(byName.count("kept.xml"), 1u);
    EXPECT_EQ(byName["small.bin"].compressed, 0);
    EXPECT_EQ(byName["exact.bin"].compressed, 1);
    // rfind with position 0 looks only at the start of the string, so a result of 0 means "begins
    // with".
    EXPECT_EQ(byName["Pack up.dll"].servername.rfind("PPackPSup.dll.", 0), 0u);
    // This file has three bytes, far below the threshold, so the ending is the configured
    // extension and no sign of compression.
    EXPECT_EQ(byName["Pack up.dll"].servername.substr(byName["Pack up.dll"].servername.size() - 4), ".zip");
    // Checksums of the plain bytes; the size is what the server stores.
    const std::string exact(100 * 1024, 'e');
    EXPECT_EQ(byName["exact.bin"].checksum, refreshkit::crcText(CFileCRC32::ofBytes(exact)));
    EXPECT_EQ(byName["exact.bin"].sha256, refreshkit::bytesSha256(exact));
    // Joined as text because serverpath may begin with a slash, and the path operator would then
    // drop the release folder. Nothing is put before servername, so serverpath has to bring its
    // own closing separator.
    const fs::path stored = (folder.path() / "release").string() + "/" + byName["exact.bin"].serverpath +
                            byName["exact.bin"].servername;
    EXPECT_EQ(static_cast<long long>(fs::file_size(stored)), byName["exact.bin"].size);
    EXPECT_LT(byName["exact.bin"].size, 100 * 1024);

    const std::string keys = testpaths::testData("/fixtures/test-keys.pem");
    // The signature covers the exact bytes of the file; any rewriting of update.xml after signing,
    // even of white space alone, makes this fail.
    EXPECT_TRUE(refreshkit::verifySignature(readFile(folder.path() / "release/update.xml"),
                                            readFile(folder.path() / "release/update.xml.sig"), keys));
    const std::string flag = readFile(folder.path() / "release/update_flag.xml");
    // The flag file must start with its root element, with no XML declaration or byte order mark
    // before it.
    EXPECT_EQ(flag.rfind("<last_version", 0), 0u) << flag;
    EXPECT_TRUE(refreshkit::verifySignature(flag, readFile(folder.path() / "release/update_flag.xml.sig"), keys));
    CEncryptXMLDoc document;
    ASSERT_TRUE(document.LoadFromBytes(flag));
    EXPECT_EQ(XmlHelper::GetNodeAttrString(document.GetRoot(), "version"), "3.5.7.0");
    EXPECT_EQ(XmlHelper::GetNodeAttrString(document.GetRoot(), "ver"), "35.7.0");
    EXPECT_EQ(XmlHelper::GetNodeAttrString(document.GetRoot(), "update_type"), "3");
    // The release updates an existing flag file in place: version is replaced, while DelayTime and
    // the server element from the earlier file survive.
    EXPECT_EQ(XmlHelper::GetNodeAttrString(document.GetRoot(), "DelayTime"), "30");
    EXPECT_NE(document.GetRoot()->FirstChildElement("server"), nullptr);

    const std::string text = readFile(folder.path() / "release/update.xml");
    EXPECT_NE(text.find("<exec file=\"setup.exe\" path=\"bin\\\" />"), std::string::npos) << text;
    // A script without a folder gets a single backslash as its path, not an empty one.
    EXPECT_NE(text.find("<exec file=\"setup.exe\" path=\"\\\" />"), std::string::npos);
    EXPECT_NE(text.find("<delete file=\"old.so\" path=\"bin\\\" />"), std::string::npos);
}

TEST_F(ReleaseTool, ThresholdZipsEverythingAndConfigIsKeptWithoutTheKey)
{
    writeFile(folder.path() / "source/a.txt", "a");
    RELEASE_PARAM p = param();
    // With a limit of 0 even the one-byte a.txt reaches the threshold and is compressed.
    p.zipThreshold = 0;
    p.filters = {"x/y.txt", "   "};
    ASSERT_EQ(release(p).success, 1);
    for (const auto& e : manifest().entries)
        EXPECT_EQ(e.compressed, 1) << e.name;

    const std::string config = readFile(folder.path() / "config.xml");
    // The key's file name contains "publisher", so this shows that its path was not saved.
    EXPECT_EQ(config.find("publisher"), std::string::npos);
    EXPECT_EQ(config.find("update_type"), std::string::npos);
    UpdateReleaseBase again((folder.path() / "config.xml").string());
    again.init();
    RELEASE_PARAM read = again.getReleaseParam();
    EXPECT_EQ(read.zipThreshold, 0);
    EXPECT_EQ(read.exName, "zip");
    // The filter made of blanks is dropped and does not come back as an entry.
    EXPECT_EQ(read.filters, (std::vector<std::string>{"x/y.txt"}));
    EXPECT_EQ(read.privateKeyFile, "");

    // Without a config file init still leaves a usable extension.
    UpdateReleaseBase fresh((folder.path() / "none.xml").string());
    fresh.init();
    EXPECT_EQ(fresh.getReleaseParam().exName, "zip");
}

TEST_F(ReleaseTool, WithoutItsKeyNoReleaseIsMade)
{
    writeFile(folder.path() / "source/a.txt", "a");
    RELEASE_PARAM p = param();
    p.privateKeyFile = (folder.path() / "missing.pem").string();
    ReturnResult result = release(p);
    EXPECT_EQ(result.success, 0);
    EXPECT_EQ(result.message, "签名升级清单时发生错误。");
    // The failure is reported for the signing step, yet no unsigned manifest may remain in the
    // release folder.
    EXPECT_FALSE(fs::exists(folder.path() / "release/update.xml"));
}
