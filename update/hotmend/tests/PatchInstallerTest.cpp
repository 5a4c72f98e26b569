// The patch installer on a laid-out install folder: a signed manifest in updatetemp/, the
// downloaded files, and the installed files they replace. A file-operation double fails chosen
// calls (root ignores permissions, so a real refusal cannot be made).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "FileCheck.h"
#include "InstallFolderFiles.h"
#include "PatchInstaller.h"
#include "TestFolder.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

using installtest::readAll;
using installtest::writeAll;

// Fails putting a downloaded file (or the manifest) onto one of failTargets, and the aside
// renames of those targets, with error; the roll-back's copies from the backup pass.
class FailingFiles : public IInstallFiles {
public:
    // Full destination paths, matched as exact strings against what the installer passes, so a
    // test spells them like program() + "/bin/b_locked"; a relative path would match nothing.
    std::set<std::string> failTargets;
    int error = EACCES;
    int asideRenames = 0;
    bool copy(const std::string& from, const std::string& to, int& e) override
    {
        if (failTargets.count(to) && from.find("/updatetemp/") != std::string::npos) {
            e = error;
            return false;
        }
        return IInstallFiles::copy(from, to, e);
    }
    bool move(const std::string& from, const std::string& to, int& e) override
    {
        // Unlike copy, a move onto a target fails whatever folder it comes from, so restoring a
        // target by a move would be refused here too.
        if (failTargets.count(to)) {
            e = error;
            return false;
        }
        return IInstallFiles::move(from, to, e);
    }
    bool renameInFolder(const std::string& path, const std::string& name, int& e) override
    {
        // Counted before the target check, so refused and passed tries both add up. The roll-back
        // test reads the number of tries for one locked file from it.
        ++asideRenames;
        if (failTargets.count(path)) {
            e = error;
            return false;
        }
        return IInstallFiles::renameInFolder(path, name, e);
    }
};

// GoogleTest builds a new fixture object for each TEST_F, so the folder and the recorded reports
// start empty there. A test that loops over cases keeps one fixture for all of them and has to
// clear folders and errors itself.
class PatchInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The number in an aside name outlives one installer, so without the reset a test that
        // expects "0.CopyReNameFile" would depend on which tests ran before it in the same
        // process.
        hotmend::resetAsideNumber();
        // The key file of the install folder settles which publisher passes: the tests expect a
        // manifest signed with test-publisher.pem to be accepted and one signed with
        // other-publisher.pem to be refused.
        writeAll(root() / "system/kwoconfig/update_keys.pem", readAll(fixture("test-keys.pem")));
        writeAll(root() / "system/kwoconfig/update.xml", "<files version=\"1.0.0.1\"/>");
    }
    static std::string fixture(const std::string& name)
    {
        return testpaths::sourceFolder("/update/tests/fixtures/" + name);
    }
    fs::path root() const { return m_folder.path(); }
    std::string program() const { return root().string(); }

    // The download: files (relative path -> bytes), all listed unless unlisted; script is
    // put into the manifest's root as it stands.
    void layDownload(const std::map<std::string, std::string>& files, const std::string& script = "",
                     const std::set<std::string>& unlisted = {}, const std::string& sign = "test-publisher.pem")
    {
        std::string manifest = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n"
                               "<files version=\"1.0.0.2\" autorun=\"bin/Client\">\n";
        for (const auto& [relative, bytes] : files) {
            writeAll(root() / "updatetemp" / relative, bytes);
            // The bytes are already in updatetemp/ at this point, so skipping the entry leaves a
            // downloaded file that the signed manifest doesn't know.
            if (unlisted.count(relative))
                continue;
            fs::path p(relative);
            // An entry holds name and folder apart, the folder with a closing slash:
            // "bin/data/new.txt" becomes name "new.txt" and path "bin/data/", while a file at the
            // top, whose parent is empty, gets path "/".
            std::string folder = p.parent_path().string();
            manifest += "  <file name=\"" + p.filename().string() + "\" path=\"" + (folder.empty() ? "/" : folder + "/") +
                        "\" sha256=\"" + refreshkit::bytesSha256(bytes) + "\" checksum=\"" +
                        refreshkit::crcText(CFileCRC32::ofBytes(bytes)) + "\" size=\"" +
                        std::to_string(bytes.size()) + "\"/>\n";
        }
        manifest += script + "</files>\n";
        const fs::path at = root() / "updatetemp/system/kwoconfig/update.xml";
        writeAll(at, manifest);
        writeAll(root() / "updatetemp/system/kwoconfig/ready4copy", "");
        // Signing comes last because the signature covers the manifest's finished bytes; a change
        // to it afterwards would make the check fail. A failed assertion here leaves this helper
        // but not the calling test, which then goes on to its own checks.
        ASSERT_TRUE(refreshkit::signFile(at.string(), fixture(sign)));
    }

    bool install(IInstallFiles* files = nullptr)
    {
        CPatchInstaller installer(program(), files);
        // Without a pause the repeated tries for a locked file follow one another at once, so the
        // failure tests don't sleep.
        installer.SetRetryPauseMs(0);
        // Error texts and percentages are appended, so a second install() in the same test adds to
        // the first one's reports. Reports of other kinds are dropped.
        installer.SetReporter([this](int kind, const std::string& text, int percent) {
            if (kind == CPatchInstaller::kError)
                errors.push_back(text);
            if (kind == CPatchInstaller::kProgress)
                progress.push_back(percent);
        });
        // The scan has to come before Install(), since it gives the installer its folders and the
        // entries found in the download. The entry count is taken in between, before installing
        // can change anything.
        installer.Scan({}, program(), program() + "/updatetemp", program() + "/updatebackup");
        scanned = installer.entries().size();
        bool done = installer.Install();
        autorun = installer.autorun();
        return done;
    }

    TestFolder m_folder;
    std::vector<std::string> errors;
    std::vector<int> progress;
    size_t scanned = 0;
    std::string autorun;
};

// The manifest, its signature and the ready marker lie in updatetemp/ as well, yet the scan must
// count none of them as an entry: with no other file the count is 0 and the install still
// succeeds.
TEST_F(PatchInstallerTest, OnlyTheManifestInstallsItAndClearsTheFolders)
{
    layDownload({});
    ASSERT_TRUE(install());
    EXPECT_EQ(scanned, 0u);
    EXPECT_NE(readAll(root() / "system/kwoconfig/update.xml").find("1.0.0.2"), std::string::npos);
    EXPECT_EQ(autorun, "bin/Client");
    EXPECT_FALSE(fs::exists(root() / "updatetemp"));
    EXPECT_FALSE(fs::exists(root() / "updatebackup"));
    EXPECT_TRUE(errors.empty());
}

// One file replaces an installed one and the other needs a folder, bin/data, that the install
// folder doesn't have yet. The last progress report has to be 100.
TEST_F(PatchInstallerTest, FilesReplaceTheInstalledOnesAndKeepTheirMode)
{
    writeAll(root() / "bin/tool", "old tool");
    layDownload({{"bin/tool", "new tool"}, {"bin/data/new.txt", "fresh"}});
    ::chmod((root() / "updatetemp/bin/tool").c_str(), 0755);
    ASSERT_TRUE(install());
    EXPECT_EQ(readAll(root() / "bin/tool"), "new tool");
    EXPECT_EQ(readAll(root() / "bin/data/new.txt"), "fresh");
    EXPECT_EQ(fs::status(root() / "bin/tool").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(PatchInstallerTest, ProgramsStayRunnableThoughTheDownloadHasNoMode)
{
    // The download writes every file 0644; what decides is the file it replaces, or for a new
    // file whether it is a program.
    struct Case {
        const char* relative;
        const char* installedMode; // "" for a file new to the folder
        std::string bytes;
        bool runnable;
    };
    // The literals are split after "\x7F" because a hex escape takes in all hex digits that
    // follow, and the E of ELF is one. The last row separates the two rules: its new bytes are no
    // program, but the file it replaces was 0700, so it stays runnable.
    const Case cases[] = {
        {"bin/client", "0755", "\x7F" "ELF new client", true},
        {"bin/step.sh", "", "#!/bin/sh\necho\n", true},
        {"bin/helper", "", "\x7F" "ELF helper", true},
        {"bin/notes.txt", "", "notes", false},
        {"system/kwoconfig/data.xml", "0644", "<data/>", false},
        {"bin/was_a_script", "0700", "plain words now", true},
    };
    std::map<std::string, std::string> download;
    for (const Case& c : cases) {
        download[c.relative] = c.bytes;
        // An empty mode string marks a file that is new to the folder, so nothing is laid for it.
        // The others are read as octal: "0755" gives rwxr-xr-x.
        if (*c.installedMode) {
            writeAll(root() / c.relative, "old");
            ::chmod((root() / c.relative).c_str(), static_cast<mode_t>(std::stoi(c.installedMode, nullptr, 8)));
        }
    }
    layDownload(download);
    // Set explicitly so the result doesn't hang on the umask. It can follow the signing because
    // the manifest written here lists digests and sizes but no modes.
    for (const Case& c : cases)
        ::chmod((root() / "updatetemp" / c.relative).c_str(), 0644);
    ASSERT_TRUE(install());
    for (const Case& c : cases) {
        EXPECT_EQ(readAll(root() / c.relative), c.bytes) << c.relative;
        // For root, access() grants execution as soon as any execute bit is set, so the owner's
        // bit is tested as well.
        EXPECT_EQ(::access((root() / c.relative).c_str(), X_OK) == 0 &&
                      (fs::status(root() / c.relative).permissions() & fs::perms::owner_exec) != fs::perms::none,
                  c.runnable)
            << c.relative;
    }
}

// The check is all or nothing: in the second and third case bin/extra is listed with a matching
// digest, and still it must not appear.
TEST_F(PatchInstallerTest, ARefusedDownloadInstallsNothing)
{
    struct Case {
        const char* what;
        std::set<std::string> unlisted;
        bool wrongDigest;
        const char* key;
    };
    const Case cases[] = {
        {"a file the manifest does not list", {"bin/extra"}, false, "test-publisher.pem"},
        {"a file whose bytes differ from its digest", {}, true, "test-publisher.pem"},
        {"a manifest signed by another publisher", {}, false, "other-publisher.pem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root() / "updatetemp");
        errors.clear();
        writeAll(root() / "bin/tool", "old tool");
        layDownload({{"bin/tool", "new tool"}, {"bin/extra", "extra"}}, "", c.unlisted, c.key);
        // Written after the signing, so the manifest keeps the digest of "new tool". "NEW tool"
        // has the same 8 bytes of length, so the size alone can't give the change away.
        if (c.wrongDigest)
            writeAll(root() / "updatetemp/bin/tool", "NEW tool");
        EXPECT_FALSE(install());
        EXPECT_EQ(readAll(root() / "bin/tool"), "old tool");
        EXPECT_FALSE(fs::exists(root() / "bin/extra"));
        EXPECT_EQ(readAll(root() / "system/kwoconfig/update.xml"), "<files version=\"1.0.0.1\"/>");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "升级文件校验失败，无法进行安装。");
    }
}

// The file can't replace a folder of the same name, so the folder moves within bin/ under a
// numbered name and keeps its contents. Nothing in it is deleted.
TEST_F(PatchInstallerTest, AFolderInTheWayIsRenamedAsideAndTheFileCopiedIn)
{
    writeAll(root() / "bin/plugin/inner.txt", "kept");
    layDownload({{"bin/plugin", "the plug-in"}});
    ASSERT_TRUE(install());
    EXPECT_EQ(readAll(root() / "bin/plugin"), "the plug-in");
    EXPECT_EQ(readAll(root() / "bin/0.CopyReNameFile/inner.txt"), "kept");
}

TEST_F(PatchInstallerTest, AFileThatCannotBePutInPlaceRollsBackWhatWasInstalled)
{
    struct Case {
        const char* what;
        int error;
        const char* reason;
    };
    // EACCES is 13 on Linux and is reported by its number, while a full disk has a text of its
    // own.
    const Case cases[] = {{"refused", EACCES, "错误码:13"}, {"disk full", ENOSPC, "磁盘空间不足。"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failed install leaves updatetemp/, updatebackup/ and the new bin/a_new behind, so the
        // next case has to start by removing them.
        fs::remove_all(root() / "bin");
        fs::remove_all(root() / "updatetemp");
        fs::remove_all(root() / "updatebackup");
        errors.clear();
        writeAll(root() / "bin/a_old", "old a");
        writeAll(root() / "bin/b_locked", "old b");
        // a_new has no installed copy: it stays after the roll-back.
        layDownload({{"bin/a_old", "new a"}, {"bin/a_new", "fresh"}, {"bin/b_locked", "new b"}});
        FailingFiles files;
        files.error = c.error;
        files.failTargets = {program() + "/bin/b_locked"};
        EXPECT_FALSE(install(&files));
        // Both the copy and the aside rename of the target are refused, so the installer runs
        // through all its tries: five renames, then a single error report. The double is new in
        // each pass, so the count starts from 0.
        EXPECT_EQ(files.asideRenames, 5);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "在安装\"" + program() + "/bin/b_locked\"时出错\r\n错误原因：" + c.reason);
        EXPECT_EQ(readAll(root() / "bin/b_locked"), "old b");
        EXPECT_EQ(readAll(root() / "bin/a_old"), "old a");
        EXPECT_EQ(readAll(root() / "bin/a_new"), "fresh");
        EXPECT_EQ(readAll(root() / "system/kwoconfig/update.xml"), "<files version=\"1.0.0.1\"/>");
        EXPECT_TRUE(fs::exists(root() / "updatetemp"));
        EXPECT_TRUE(fs::exists(root() / "updatebackup"));
    }
}

// Here the files go in and the manifest itself is refused. The old tool must come back, or the
// folder would hold new files under a manifest that still says 1.0.0.1.
TEST_F(PatchInstallerTest, AManifestThatCannotBeInstalledRollsBackTheFiles)
{
    writeAll(root() / "bin/tool", "old tool");
    layDownload({{"bin/tool", "new tool"}});
    FailingFiles files;
    files.error = ENOSPC;
    files.failTargets = {program() + "/system/kwoconfig/update.xml"};
    EXPECT_FALSE(install(&files));
    EXPECT_EQ(readAll(root() / "bin/tool"), "old tool");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("磁盘空间不足。\r\n现在执行回滚操作。"), std::string::npos);
}

TEST_F(PatchInstallerTest, TheScriptRunsOnlyCheckedFilesAndDeletesOnlyInside)
{
    writeAll(root() / "bin/old.txt", "old");
    // This file lies beside the install folder, outside what the fixture's folder covers, so the
    // test removes it itself at the end. The folder's own name in front keeps it from meeting
    // another test's file.
    writeAll(root().parent_path() / (root().filename().string() + "-outside.txt"), "outside");
    const std::string outside = "../" + root().filename().string() + "-outside.txt";
    layDownload({{"bin/step.sh", "#!/bin/sh\necho ran > \"$(dirname \"$0\")/ran.txt\"\n"}},
                "  <exec path=\"bin/\" file=\"step.sh\"/>\n  <exec path=\"bin/\" file=\"unlisted.sh\"/>\n"
                "  <delete path=\"bin/\" file=\"old.txt\"/>\n  <delete path=\"\" file=\"" + outside + "\"/>\n");
    ::chmod((root() / "updatetemp/bin/step.sh").c_str(), 0755);
    // The script is present in the install folder and executable, so its missing entry in the
    // manifest is what has to stop it. If it ran, bad.txt would show it.
    writeAll(root() / "bin/unlisted.sh", "#!/bin/sh\necho bad > \"$(dirname \"$0\")/bad.txt\"\n");
    ::chmod((root() / "bin/unlisted.sh").c_str(), 0755);
    // The refused exec and delete steps are passed over: the install as a whole still succeeds.
    ASSERT_TRUE(install());
    EXPECT_EQ(readAll(root() / "bin/ran.txt"), "ran\n");
    EXPECT_FALSE(fs::exists(root() / "bin/bad.txt"));
    EXPECT_FALSE(fs::exists(root() / "bin/old.txt"));
    EXPECT_TRUE(fs::exists(root().parent_path() / (root().filename().string() + "-outside.txt")));
    fs::remove(root().parent_path() / (root().filename().string() + "-outside.txt"));
}

TEST_F(PatchInstallerTest, TheOldLayoutMovesOnlyWhereItIsAndKeepsTheUsersFolders)
{
    // The presence of config/ViDevore.xml makes the difference between the passes. With it,
    // layout/ is cleared and the file's bytes turn up as system/kwoconfig/ZelSystem.xml; without
    // it, layout/ stays. The other four folders keep their contents both times.
    for (bool oldLayout : {false, true}) {
        SCOPED_TRACE(oldLayout ? "old layout" : "current layout");
        fs::remove_all(root() / "config");
        for (const char* folder : {"Block", "User", "face", "Data", "layout"})
            writeAll(root() / folder / "kept.txt", "mine");
        if (oldLayout)
            writeAll(root() / "config/ViDevore.xml", "<old/>");
        layDownload({});
        ASSERT_TRUE(install());
        for (const char* folder : {"Block", "User", "face", "Data"})
            EXPECT_EQ(readAll(root() / folder / "kept.txt"), "mine") << folder;
        EXPECT_EQ(fs::exists(root() / "layout/kept.txt"), !oldLayout);
        EXPECT_EQ(fs::exists(root() / "config"), false);
        if (oldLayout) {
            EXPECT_EQ(readAll(root() / "system/kwoconfig/ZelSystem.xml"), "<old/>");
        }
    }
}

TEST(HotmendArguments, OptionsReadTheNextArgument)
{
    struct Case {
        std::vector<std::string> arguments;
        long pid;
        std::string run;
        bool badRun;
    };
    // A process id has to be a number to its end, so "12x" gives 0 and not 12. A refused run
    // program leaves the name empty and sets badRun. In "-a -p -r bin/x" the word after "-p" is
    // itself an option, and "-r" must still get its value.
    const Case cases[] = {
        {{"-p", "4242"}, 4242, "", false},
        {{"-p", "12x"}, 0, "", false},
        {{"-r", "bin/Client"}, 0, "bin/Client", false},
        {{"-r", "../evil"}, 0, "", true},
        {{"-r", "/bin/sh"}, 0, "", true},
        {{"-a", "-p", "-r", "bin/x"}, 0, "bin/x", false},
        {{"-p"}, 0, "", false},
    };
    for (const Case& c : cases) {
        hotmend::Arguments a = hotmend::parseArguments(c.arguments);
        EXPECT_EQ(a.waitPid, c.pid);
        EXPECT_EQ(a.runProgram, c.run);
        EXPECT_EQ(a.badRun, c.badRun);
    }
}

} // namespace
