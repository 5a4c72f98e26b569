// The update engine's rules on texts and files: versions, the update log, the flag file's
// silent time, the server list and proxy settings, the manifest's entries, the path helpers
// and the CRC-32.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "EncryptXMLDoc.h"
#include "FileCheck.h"
#include "TestFolder.h"
#include "TestPaths.h"
#include "UpdateFormats.h"
#include "UpdateHelper.h"
#include "UpdateObj.h"

using namespace refreshkit;

namespace {

// The returned root belongs to the document, so the document must outlive every use of it, and
// loading other text into the same document ends the life of the earlier root.
TiXmlElement* rootOf(CEncryptXMLDoc& document, const std::string& text)
{
    EXPECT_TRUE(document.LoadFromBytes(text)) << text;
    return document.GetRoot();
}

Version v(int a, int b, int c, int d)
{
    Version out;
    out.part[0] = a;
    out.part[1] = b;
    out.part[2] = c;
    out.part[3] = d;
    return out;
}

} // namespace

TEST(UpdateVersions, FourPartsCompareLeftToRight)
{
    const struct {
        const char* text;
        bool four;
    } texts[] = {{"3.5.7.0", true}, {"3.5.7", false}, {"3..5.7.0", true}, {"", false}, {"1.2.3.4.5", false}};
    // Parts are counted after empty pieces have been dropped, so 3..5.7.0 reads as four parts,
    // while three or five are refused.
    for (const auto& t : texts) {
        Version parsed;
        EXPECT_EQ(parseVersion(t.text, parsed), t.four) << t.text;
    }
    EXPECT_TRUE(v(3, 5, 6, 9) < v(3, 5, 7, 0));
    EXPECT_FALSE(v(3, 5, 7, 0) < v(3, 5, 7, 0));
    EXPECT_TRUE(v(3, 5, 7, 0) <= v(3, 5, 7, 0));
    EXPECT_TRUE(v(2, 9, 9, 9) < v(3, 0, 0, 0));
    EXPECT_EQ(publishingVer("3.5.6.0"), "35.6.0");
}

// Three parts are read the way publishingVer writes them: the 35 of 35.7.0 falls apart into 3 and
// 5. A text that has neither form, such as 1.2, becomes 0.0.0.0.
TEST(UpdateVersions, LogVersionsOfThreeAndFourParts)
{
    EXPECT_EQ(versionText(logVersion("35.7.0")), "3.5.7.0");
    EXPECT_EQ(versionText(logVersion("3.5.6.8")), "3.5.6.8");
    EXPECT_EQ(versionText(logVersion("abc")), "0.0.0.0");
    EXPECT_EQ(versionText(logVersion("1.2")), "0.0.0.0");
}

TEST(UpdateHelpers, SplitParamAndSliceFilePath)
{
    std::vector<std::string> pieces;
    EXPECT_EQ(CUpdateHelper::SplitParam("1..2", pieces, '.'), 2);
    EXPECT_EQ(pieces, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(CUpdateHelper::SplitParam("", pieces, '.'), 0);
    EXPECT_EQ(CUpdateHelper::SplitParam(nullptr, pieces, '.'), 0);
    // A tab separates as well as the given character, so this text has three pieces.
    EXPECT_EQ(CUpdateHelper::SplitParam("a\tb.c", pieces, '.'), 3);

    std::string name, folder;
    CUpdateHelper::sliceFilePath("bin\\a.exe", name, folder);
    EXPECT_EQ(name, "a.exe");
    EXPECT_EQ(folder, "bin\\");
    CUpdateHelper::sliceFilePath("a.exe", name, folder);
    EXPECT_EQ(name, "a.exe");
    EXPECT_EQ(folder, "\\");
}

TEST(UpdateChecks, Crc32OfAbcAndDigests)
{
    EXPECT_EQ(crcText(CFileCRC32::ofBytes("abc")), "352441C2");
    TestFolder folder;
    std::FILE* out = std::fopen(folder.file("abc").c_str(), "wb");
    std::fputs("abc", out);
    std::fclose(out);
    EXPECT_EQ(crcText(CFileCRC32().GetFileCRC32(folder.file("abc"))), "352441C2");
    // A file that cannot be read gives 0, which is also a possible CRC, so 0 alone does not tell
    // the two apart. The digest of such a file is empty, which no real digest is.
    EXPECT_EQ(CFileCRC32().GetFileCRC32(folder.file("missing")), 0u);
    EXPECT_EQ(fileSha256(folder.file("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(fileSha256(folder.file("missing")), "");
}

TEST(UpdateLog, EntriesVersionsAndEnds)
{
    // The literal is split behind \xFF because a hexadecimal escape runs on over every following
    // hex digit and would take in the first letters of "after". The byte itself ends the log:
    // nothing behind it is read, not even the entry for 9.9.9.9.
    const std::string text = "ignored\r\n"
                             "$$20261201 3.5.6.5\r\nfirst\r\n"
                             "$$20261202 35.6.8\r\nsecond $$ inside\r\n"
                             "$$20261203 3.5.7.0\r\nthird\xFF" "after the end\r\n$$20261204 9.9.9.9\r\nlost";
    std::vector<LOGITEM> items = parseUpdateLog(text);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].major * 1000 + items[0].minor * 100 + items[0].build * 10 + items[0].revision, 3565);
    EXPECT_EQ(items[0].text, "\nfirst\r\n");
    EXPECT_EQ(items[1].build, 6);
    EXPECT_EQ(items[1].revision, 8);
    // $$ opens an entry at the start of a line only; inside a line it is text.
    EXPECT_EQ(items[1].text, "\nsecond $$ inside\r\n");
    EXPECT_EQ(items[2].text, "\nthird");
    // A header without a carriage return before the end is dropped.
    EXPECT_TRUE(parseUpdateLog("$$20261201 3.5.6.5").empty());
    EXPECT_TRUE(parseUpdateLog("").empty());
}

TEST(UpdateQuestion, ContentsShowTheItemsBetweenInstalledAndServer)
{
    auto item = [](int a, int b, int c, int d, const char* text) {
        LOGITEM i;
        i.major = a;
        i.minor = b;
        i.build = c;
        i.revision = d;
        i.text = text;
        return i;
    };
    std::vector<LOGITEM> items = {item(3, 5, 6, 5, "old"), item(3, 5, 6, 8, "a\nb"), item(3, 5, 7, 0, "c")};
    EXPECT_EQ(CUpdateObj::UpdateContents(items, v(3, 5, 6, 5), v(3, 5, 7, 0)),
              "更新内容：\r\na\r\nb更新内容：\r\nc\r\n");
}

TEST(UpdateFlagFile, SilentTimeMovesOutOfForbiddenWindows)
{
    std::tm at{};
    at.tm_year = 2026 - 1900;
    at.tm_mon = 11;
    at.tm_mday = 17;
    at.tm_hour = 10; // t = 600
    at.tm_min = 0;
    at.tm_sec = 7;
    // Lets mktime find out itself whether summer time applies. The test both builds and prints
    // local time, so the machine's time zone does not enter the expected texts.
    at.tm_isdst = -1;
    const std::time_t now = std::mktime(&at);
    auto clock = [](std::time_t t) {
        std::tm local{};
        localtime_r(&t, &local);
        char text[32];
        std::strftime(text, sizeof text, "%d %H:%M:%S", &local);
        return std::string(text);
    };
    // Minutes since midnight: the window runs from 540 to 690, and 10:00 is 600, inside it.
    const std::vector<ForbiddenTime> morning = {{9 * 60, 11 * 60 + 30}};
    // The time moves to the window's end, 690 or 11:30, and the delay is added there: with 5
    // minutes it is 695, or 11:35. The seconds of the starting time stay.
    EXPECT_EQ(clock(silentUpdateTime(now, 0, morning)), "17 11:30:07");
    EXPECT_EQ(clock(silentUpdateTime(now, 5, morning)), "17 11:35:07");
    EXPECT_EQ(clock(silentUpdateTime(now, 3, {})), "17 10:03:07");
    // Past 24:00: the next day.
    EXPECT_EQ(clock(silentUpdateTime(now, 0, {{9 * 60, 24 * 60 + 30}})), "18 00:30:07");

    CEncryptXMLDoc document;
    FlagFile flag = parseFlagFile(rootOf(document,
        "<last_version version=\"3.5.7.0\" UseConfigUpdate=\"1\" DelayTime=\"1\">"
        "<server address=\"a\" port=\"81\"/><forbidden_time start=\"9:00\" end=\"11:30\"/>"
        "<forbidden_time start=\"9\" end=\"11:30\"/></last_version>"));
    EXPECT_EQ(flag.version, "3.5.7.0");
    EXPECT_EQ(flag.useConfigUpdate, 1);
    EXPECT_EQ(flag.delayTime, 1);
    ASSERT_EQ(flag.servers.size(), 1u);
    EXPECT_EQ(flag.servers[0].port, 81);
    EXPECT_EQ(flag.forbidden.size(), 1u); // "9" has one part only
}

TEST(UpdateServerList, EveryChildIsAServerAndFtpIsReadApart)
{
    CEncryptXMLDoc document;
    TiXmlElement* root = rootOf(document,
        "<root><server type=\"http\" address=\"http://u1\" port=\"80\"/>"
        "<ftp address=\"ftp.example\" port=\"21\" username=\"u\" password=\"p\"/></root>");
    // The tag name does not matter for the list, so the ftp element is its second server;
    // parseFtpServer then reads the same element for the user and password.
    std::vector<UP_SERVER_CFG> servers = parseServerList(root);
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[1].address, "ftp.example");
    EXPECT_EQ(servers[1].port, 21);
    FtpServer ftp = parseFtpServer(root);
    EXPECT_EQ(ftp.user, "u");
    EXPECT_EQ(ftp.password, "p");
}

TEST(UpdateProxy, KindsAndTheEmptyAddress)
{
    const struct {
        const char* addr;
        int enable;
        int kind;
        const char* address;
        int port;
    } cases[] = {
        {"type=\"0\" IP=\"10.0.0.1\" port=\"1080\"", 1, 1, "10.0.0.1", 1080},
        {"type=\"1\" IP=\"10.0.0.1\" port=\"8080\"", 1, 0, "10.0.0.1", 8080},
        {"type=\"2\" IP=\"10.0.0.1\" port=\"1081\"", 1, 3, "10.0.0.1", 1081},
        {"IP=\"10.0.0.1\" port=\"3128\"", 1, 0, "10.0.0.1", 3128},
        {"type=\"0\" IP=\"0.0.0.0\" port=\"1080\" username=\"u\"", 1, 0, "", 80},
        {"type=\"2\" IP=\"10.0.0.1\" port=\"1081\"", 0, 0, "", 80},
    };
    for (const auto& c : cases) {
        CEncryptXMLDoc document;
        std::string text = "<ServerUser><Proxy enable=\"" + std::to_string(c.enable) + "\"><addr " + c.addr +
                           " userpwd=\"x\"/></Proxy></ServerUser>";
        ProxyInfo proxy = parseProxyInfo(rootOf(document, text));
        EXPECT_EQ(proxy.kind, c.kind) << c.addr;
        EXPECT_EQ(proxy.address, c.address) << c.addr;
        EXPECT_EQ(proxy.port, c.port) << c.addr;
    }
}

TEST(UpdateManifest, VersionOfFourPartsAndEntriesThatStayInside)
{
    CEncryptXMLDoc document;
    Manifest manifest;
    // The second argument asks for a version of four parts. With false, the same three-part
    // manifest is accepted.
    EXPECT_FALSE(parseManifest(rootOf(document, "<files version=\"3.5.6\"/>"), true, manifest));
    EXPECT_TRUE(parseManifest(rootOf(document, "<files version=\"3.5.6\"/>"), false, manifest));
    ASSERT_TRUE(parseManifest(rootOf(document,
        "<files version=\"3.5.7.0\" autorun=\"bin/Pellavo\"><file name=\"a\" path=\"bin/\" checksum=\"X\""
        " size=\"12\" servername=\"a.zip\" serverpath=\"bin/\" compressed=\"1\"/></files>"), true, manifest));
    ASSERT_EQ(manifest.entries.size(), 1u);
    EXPECT_EQ(manifest.entries[0].size, 12);
    EXPECT_EQ(manifest.entries[0].compressed, 1);

    // software is the answer for a release, configuration the stricter one for a configuration
    // update, which may not touch bin, in capitals or with a backslash either.
    const struct {
        const char* path;
        const char* name;
        bool software;
        bool configuration;
    } cases[] = {
        {"/", "a.txt", true, true},
        {"bin/", "a.so", true, false},
        {"BIN\\", "a.so", true, false},
        {"system/kwoconfig/", "x.xml", true, true},
        {"../", "a", false, false},
        {"a/../../", "a", false, false},
        {"/etc/", "passwd", false, false},
        {"C:/", "a", false, false},
        {"a/", "..", false, false},
        {"a/", "b/c", false, false},
        {"a/", "", false, false},
    };
    for (const auto& c : cases) {
        ManifestEntry entry;
        entry.path = c.path;
        entry.name = c.name;
        EXPECT_EQ(entryStaysInside(entry, false), c.software) << c.path << c.name;
        EXPECT_EQ(entryStaysInside(entry, true), c.configuration) << c.path << c.name;
    }
    // The local path is in order here; the way out lies in the server path, which is held to the
    // same rule.
    ManifestEntry remote;
    remote.path = "/";
    remote.name = "a";
    remote.serverpath = "/../private/";
    EXPECT_FALSE(entryStaysInside(remote, false));
}

TEST(UpdateSignatures, OnlyTheTrustedKeyOverTheExactBytes)
{
    const std::string fixtures = testpaths::testData("/fixtures");
    const std::string keys = fixtures + "/test-keys.pem";
    const std::string signature = signBytes("manifest bytes", fixtures + "/test-publisher.pem");
    ASSERT_FALSE(signature.empty());
    std::string why;
    EXPECT_TRUE(verifySignature("manifest bytes", signature, keys, &why)) << why;
    EXPECT_FALSE(verifySignature("manifest bytes ", signature, keys));
    // A valid signature, but made with a key that is not in the key file.
    EXPECT_FALSE(verifySignature("manifest bytes", signBytes("manifest bytes", fixtures + "/other-publisher.pem"), keys));
    EXPECT_FALSE(verifySignature("manifest bytes", "", keys));
    EXPECT_FALSE(verifySignature("manifest bytes", "not base64!", keys));
    EXPECT_FALSE(verifySignature("manifest bytes", signature, fixtures + "/missing.pem"));
}

TEST(UpdateLzma, PackedFilesUnpackAndDamagedOnesFail)
{
    TestFolder folder;
    std::string plain(300000, 'q');
    // Mostly one letter, so the file packs well, with another letter at each seventh place so that
    // it is not a single run.
    for (size_t i = 0; i < plain.size(); i += 7)
        plain[i] = char('a' + i % 26);
    std::FILE* out = std::fopen(folder.file("plain").c_str(), "wb");
    std::fwrite(plain.data(), 1, plain.size(), out);
    std::fclose(out);
    ASSERT_TRUE(lzmaPack(folder.file("plain"), folder.file("packed")));
    ASSERT_TRUE(lzmaUnpack(folder.file("packed"), folder.file("again")));
    EXPECT_EQ(fileSha256(folder.file("again")), fileSha256(folder.file("plain")));
    // A limit below the plain size refuses the file and leaves nothing behind.
    EXPECT_FALSE(lzmaUnpack(folder.file("packed"), folder.file("limited"), 1000));
    EXPECT_FALSE(fileExists(folder.file("limited")));
    // Plain text is no packed file, and unpacking must say so.
    EXPECT_FALSE(lzmaUnpack(folder.file("plain"), folder.file("bad")));
}
