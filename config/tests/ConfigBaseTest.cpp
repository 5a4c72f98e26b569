// The section storage on fixture trios (built-in resource, default file, user overlay): the
// layering of reads, the copy of ancestors on the first write, filters, empty attributes,
// missing numbers, compressed resources and files, saves, reloads and broken user files.
#include "FixtureLanguage.h"
#include "ImmutableFolder.h"
#include "storage/CConfigBase.h"

#include "common/Packlet.h"
#include "platform/headless.h"
#include "platform/sys/FileSystem.h"
#include "platform/winctrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <fstream>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Keys into the language fixture: SetUp stores the plain XML under the first and the compressed
// form of the same text under the second.
const int kResource = 9001;
const int kPackedResource = 9002;

// Each layer gives Welcome a different NotShow (1 here, 2 in the default file, 3 in the user
// file), so the number read back tells which layer answered. OnlyBuiltin, NoAttr, Caption and Item
// 3 exist only here and test the fall to the last layer.
const char* kBuiltin = R"(<?xml version="1.0" encoding="GB2312"?>
<root>
    <ViDevore name="系统配置" kind="builtin">
        <Welcome NotShow="1" value="builtin"/>
        <OnlyBuiltin value="7" ratio="0.5"/>
        <NoAttr/>
        <Item id="1" value="b1"/>
        <Item id="3" value="b3"/>
        <Empty value=""/>
        <Caption>内置文字</Caption>
    </ViDevore>
</root>)";

// Repeats ViDevore with kind="file" so that a copied ancestor shows which layer it came from.
// Guide with its Step exists only here, and Empty has a value here while the other two layers
// leave it blank.
const char* kDefaultFile = R"(<?xml version="1.0" encoding="GB2312"?>
<root>
    <ViDevore name="系统配置" kind="file">
        <Welcome NotShow="2" value="file"/>
        <Item id="1" value="f1"/>
        <Empty value="fileempty"/>
        <Guide><Step index="1" value="s1"/></Guide>
    </ViDevore>
</root>)";

// Holds just Welcome and Empty, so reads of other elements have to leave the overlay. Its ViDevore
// carries no kind attribute.
const char* kUserFile = R"(<?xml version="1.0" encoding="GB2312"?>
<root>
    <ViDevore name="系统配置">
        <Welcome NotShow="3" value="user"/>
        <Empty value=""/>
    </ViDevore>
</root>)";

// Gives each test its own folder and a language library served from memory. Storages live inside
// the test bodies and are therefore destroyed, with any last save, before TearDown clears the
// library and deletes the folder.
class ConfigBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id plus test name keeps test processes running side by side out of each other's
        // files.
        folder = fs::temp_directory_path() /
                 ("qv-storage-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The error_code overload reports instead of throwing, so a folder that does not exist yet
        // is no failure.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder / "system" / "kwoconfig");
        // Storages built from a resource alone place their user file under this home, in
        // system/kwoconfig, which is why that subfolder is created first.
        setenv("QUORVIN_HOME", folder.c_str(), 1);
        language.documents[kResource] = kBuiltin;
        std::string packed;
        // The packed resource is made from kBuiltin at run time, so both resource ids yield the
        // same elements and tests can expect the same values from either.
        ASSERT_TRUE(CPacklet::compressBuffer(kBuiltin, packed));
        language.documents[kPackedResource] = packed;
        // The library is registered by pointer to a fixture member, so it must be unregistered
        // before the fixture goes away; TearDown does that.
        prefstore::setLanguageLibrary(&language);
        defaultPath = (folder / "Sample.xml").string();
        userPath = (folder / "SampleUser.xml").string();
    }
    void TearDown() override
    {
        // Buffers handed out by the language library must all be back by now. The check works for
        // every test because no storage outlives its test body.
        EXPECT_EQ(language.outstandingBuffers, 0);
        prefstore::setLanguageLibrary(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    static void write(const std::string& path, const std::string& text)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a storage opened next sees the complete text.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const std::string& path)
    {
        std::string text;
        platform::sys::readWholeFile(path, text);
        return text;
    }

    // A storage over the trio; the files that are asked for are written first.
    std::unique_ptr<CConfigBase> open(bool withDefault = true, bool withUser = true,
                                      int compressed = 0, int resource = kResource)
    {
        // Passing false only skips the writing; it deletes nothing. A file is absent because the
        // folder starts empty for each test.
        if (withDefault)
            write(defaultPath, kDefaultFile);
        if (withUser)
            write(userPath, kUserFile);
        auto storage = std::make_unique<CConfigBase>();
        // The empty third argument leaves the user file name to Init, which derives it from the
        // default path; userPath holds the expected result.
        storage->Init(resource, defaultPath, "", compressed);
        return storage;
    }

    FixtureLanguage language;
    fs::path folder;
    std::string defaultPath;
    std::string userPath;
};

// Also false when the storage has no user overlay at all, so a false result alone does not show
// that an overlay exists.
bool userModified(CConfigBase& storage)
{
    CMyXmlDocument* user = storage.GetDocument(LAYER_USER);
    return user && user->IsModified();
}

TEST_F(ConfigBaseTest, ReadsFallThroughUserDefaultFileAndBuiltin)
{
    auto storage = open();
    EXPECT_EQ(storage->UserFilePath(), userPath); // "Sample.xml" names "SampleUser.xml"
    EXPECT_EQ(storage->GetInt("//ViDevore/Welcome", "NotShow", -1), 3);
    // Naming a layer confines the read to it, while the call above without one starts at the user
    // overlay. The same element thus yields 3, 2 and 1.
    EXPECT_EQ(storage->GetInt("//ViDevore/Welcome", "NotShow", -1, "", "", LAYER_DEFAULT_FILE), 2);
    EXPECT_EQ(storage->GetInt("//ViDevore/Welcome", "NotShow", -1, "", "", LAYER_BUILTIN), 1);
    EXPECT_EQ(storage->GetInt("//ViDevore/OnlyBuiltin", "value", -1), 7);
    EXPECT_DOUBLE_EQ(storage->GetDouble("//ViDevore/OnlyBuiltin", "ratio", 9, "", "", 0), 0.5);
    EXPECT_EQ(storage->GetString("//ViDevore/Welcome", "value", "?"), "user");

    // Removal touches only the overlay: the next read falls to the default file's 2, and a second
    // removal finds nothing left and returns 0.
    EXPECT_EQ(storage->RemoveUserNode("//ViDevore/Welcome", "", ""), 1);
    EXPECT_TRUE(userModified(*storage));
    EXPECT_EQ(storage->GetInt("//ViDevore/Welcome", "NotShow", -1), 2);
    EXPECT_EQ(storage->RemoveUserNode("//ViDevore/Welcome", "", ""), 0);

    // Without a default file on disk the built-in default answers.
    fs::remove(defaultPath);
    // The first storage still holds an unsaved removal and writes it when destroyed at the end of
    // the test. The bare storage has read everything by then, so it really starts without a user
    // file.
    fs::remove(userPath);
    auto bare = std::make_unique<CConfigBase>();
    // Init still returns 1 here, since the resource alone is enough to load from.
    EXPECT_EQ(bare->Init(kResource, defaultPath, "", 0), 1);
    EXPECT_EQ(bare->GetDocument(LAYER_DEFAULT_FILE), nullptr);
    EXPECT_EQ(bare->GetInt("//ViDevore/Welcome", "NotShow", -1), 1);
}

TEST_F(ConfigBaseTest, FirstWriteCopiesTheAncestorsWithTheirAttributesOnly)
{
    auto storage = open(true, false);
    // Welcome exists in both lower layers. The search meets the default file first, so that file's
    // element is the source, and its ViDevore is the ancestor copied.
    EXPECT_EQ(storage->SetInt("//ViDevore/Welcome", "NotShow", 9, "", ""), 1);
    CMyXmlDocument* user = storage->GetDocument(LAYER_USER);
    ASSERT_NE(user, nullptr);
    TiXmlElement* vidovore = user->RootElement()->FirstChildElement("ViDevore");
    ASSERT_NE(vidovore, nullptr);
    EXPECT_STREQ(vidovore->Attribute("name"), "系统配置");
    EXPECT_STREQ(vidovore->Attribute("kind"), "file"); // copied from the source's own layer
    TiXmlElement* welcome = vidovore->FirstChildElement();
    ASSERT_NE(welcome, nullptr);
    EXPECT_STREQ(welcome->Value(), "Welcome");
    EXPECT_EQ(welcome->NextSiblingElement(), nullptr); // no sibling copied along
    EXPECT_STREQ(welcome->Attribute("NotShow"), "9");
    EXPECT_EQ(welcome->Attribute("value"), nullptr); // only the written attribute
    // The element the user overlay lacks is read through the default file.
    EXPECT_EQ(storage->GetString("//ViDevore/Welcome", "value", "?"), "file");

    // A second write changes the element in place.
    EXPECT_EQ(storage->SetString("//ViDevore/Welcome", "value", "mine", "", ""), 1);
    // Comparing pointers proves that the element was edited and not replaced by an equal one.
    EXPECT_EQ(vidovore->FirstChildElement(), welcome);
    EXPECT_EQ(welcome->NextSiblingElement(), nullptr);
    EXPECT_EQ(storage->GetString("//ViDevore/Welcome", "value", "?"), "mine");

    // A deeper element finds the copied ancestor and goes under it.
    EXPECT_EQ(storage->SetString("//ViDevore/Guide/Step", "value", "s9", "", ""), 1);
    EXPECT_EQ(user->RootElement()->FirstChildElement("ViDevore"), vidovore);
    EXPECT_EQ(vidovore->NextSiblingElement(), nullptr);
    ASSERT_NE(vidovore->FirstChildElement("Guide"), nullptr);
    EXPECT_STREQ(
        vidovore->FirstChildElement("Guide")->FirstChildElement("Step")->Attribute("value"), "s9");

    // Nothing in any layer: nothing written.
    EXPECT_EQ(storage->SetInt("//ViDevore/Nowhere", "value", 1, "", ""), 0);
    EXPECT_EQ(storage->SetInt("", "value", 1, "", ""), 0);
    EXPECT_EQ(storage->SetInt("//ViDevore/Welcome", "", 1, "", ""), 0);
}

TEST_F(ConfigBaseTest, FiltersSelectAndMarkTheWrittenElement)
{
    auto storage = open(true, false);
    // The filter takes part in the search of each layer. The default file has an Item, but its id
    // is 1, so the search goes on to the built-in resource and finds b3.
    EXPECT_EQ(storage->GetString("//ViDevore/Item", "value", "?", "id", "3", 0), "b3");
    EXPECT_EQ(storage->GetString("//ViDevore/Item", "value", "?", "id", "1", 0), "f1");
    // The copy must carry id="3" along with the new value, or later filtered reads could not find
    // it again and would return the built-in b3.
    EXPECT_EQ(storage->SetInt("//ViDevore/Item", "value", 5, "id", "3"), 1);
    EXPECT_EQ(storage->GetInt("//ViDevore/Item", "value", -1, "id", "3", 0), 5);
    // The overlay now holds an Item, but not one with id 1, so this read still passes through to
    // the default file.
    EXPECT_EQ(storage->GetString("//ViDevore/Item", "value", "?", "id", "1", 0), "f1");
    TiXmlNode* node = storage->FindNodeByInt("//ViDevore/Item", "id", 3, LAYER_USER);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->ToElement()->Attribute("id"), "3");
    // Filters compare text, not numbers, so a whole number given as a double does not match the
    // attribute "3".
    EXPECT_EQ(storage->FindNodeByDouble("//ViDevore/Item", "id", 3, 0), nullptr); // "3.000000"

    // A filter value with quotes compares as itself and cannot widen the selection.
    storage->AddUserNode("//Named", "name", "a\"b'c");
    EXPECT_NE(storage->FindNodeByString("//Named", "name", "a\"b'c", LAYER_USER), nullptr);
    // Placed raw between double quotes, this value would read as id="x" or "1"="1", which is true
    // for every Item. Null shows that the whole text is compared with the id.
    EXPECT_EQ(storage->FindNodeByString("//ViDevore/Item", "id", "x\" or \"1\"=\"1", 0), nullptr);
}

TEST_F(ConfigBaseTest, EmptyAttributesAndMissingNumbers)
{
    auto storage = open();
    // Empty in the user overlay: the default file's value; empty everywhere: the default.
    EXPECT_EQ(storage->GetString("//ViDevore/Empty", "value", "dflt"), "fileempty");
    // Confined to the built-in layer, the read finds the blank value and has no further layer to
    // try, so the caller's default is returned.
    EXPECT_EQ(storage->GetString("//ViDevore/Empty", "value", "dflt", "", "", LAYER_BUILTIN),
              "dflt");
    // An element without the attribute in the last layer tried reads as 0, not the default.
    EXPECT_EQ(storage->GetInt("//ViDevore/NoAttr", "value", 42), 0);
    EXPECT_DOUBLE_EQ(storage->GetDouble("//ViDevore/NoAttr", "value", 4.5, "", "", 0), 0.0);
    // No element anywhere: the default.
    EXPECT_EQ(storage->GetInt("//ViDevore/Missing", "value", 42), 42);
    // The element without attribute in the user overlay, with it further down: that value.
    storage->AddUserNode("//OnlyBuiltin", "", "");
    EXPECT_EQ(storage->GetInt("//OnlyBuiltin", "value", 42), 7);
    EXPECT_EQ(storage->GetInt("", "value", 42), 42);
}

TEST_F(ConfigBaseTest, TextNodesReadAndWriteThroughTheLayers)
{
    auto storage = open(true, false);
    // The default file has no Caption, so the text comes from the built-in resource. The path must
    // end in text() to select the text node itself.
    EXPECT_EQ(storage->GetText("//ViDevore/Caption/text()", "", "", 0), "内置文字");
    EXPECT_EQ(storage->GetText("//ViDevore/Caption", "", "", 0), ""); // an element, no text node
    // The write makes an overlay copy of the text and leaves the resource's own text as it was, as
    // the two reads below show.
    EXPECT_EQ(storage->SetText("//ViDevore/Caption/text()", "用户文字", "", ""), 1);
    EXPECT_EQ(storage->GetText("//ViDevore/Caption/text()", "", "", LAYER_USER), "用户文字");
    EXPECT_EQ(storage->GetText("//ViDevore/Caption/text()", "", "", LAYER_BUILTIN), "内置文字");
    // Empty text is refused with 0, so SetText cannot be used to blank a caption.
    EXPECT_EQ(storage->SetText("//ViDevore/Caption/text()", "", "", ""), 0);
}

TEST_F(ConfigBaseTest, CompressedResourceAndFiles)
{
    // The packed built-in resource is read after the plain parse fails.
    write(defaultPath, kDefaultFile);
    auto storage = std::make_unique<CConfigBase>();
    // Init runs with the compressed flag over a packed resource and a plain default file. The
    // value 7 can only come from the resource, the 2 read further down from the default file.
    storage->Init(kPackedResource, defaultPath, "", 1);
    EXPECT_EQ(storage->GetInt("//ViDevore/OnlyBuiltin", "value", -1), 7);
    // The plain default file met under the compressed flag is now packed on disk.
    char* plain = nullptr;
    size_t length = 0;
    CPacklet* packer = CPacklet::GetInstance();
    ASSERT_TRUE(packer->Load());
    // The buffer returned through plain belongs to the caller and goes back through
    // CPacklet::FreeBuffer, each time before the pointer is used again.
    ASSERT_EQ(packer->FileDecompressToStrEx(defaultPath.c_str(), plain, length), PACKLET_OK);
    CPacklet::FreeBuffer(plain);
    EXPECT_EQ(storage->GetInt("//ViDevore/Welcome", "NotShow", -1), 2);

    // A write is saved packed and read back by a new storage.
    EXPECT_EQ(storage->SetInt("//ViDevore/Welcome", "NotShow", 8, "", ""), 1);
    // An empty name means the storage's own user file, whose path was derived in Init.
    storage->Save("");
    EXPECT_EQ(packer->FileDecompressToStrEx(userPath.c_str(), plain, length), PACKLET_OK);
    CPacklet::FreeBuffer(plain);
    packer->Release();
    auto again = std::make_unique<CConfigBase>();
    again->Init(kPackedResource, defaultPath, "", 1);
    // The default file says 2 and the resource 1, so 8 proves that the packed user file was
    // written and unpacked again.
    EXPECT_EQ(again->GetInt("//ViDevore/Welcome", "NotShow", -1), 8);
}

TEST_F(ConfigBaseTest, SavesOnlyWhenModifiedAndKeepsTheDeclaration)
{
    auto storage = open(true, false);
    storage->Save("");
    EXPECT_FALSE(fs::exists(userPath)); // not modified: nothing written
    // Asked directly, the document also declines to write while it is unmodified and reports that
    // with 0.
    EXPECT_EQ(storage->GetDocument(LAYER_USER)->SaveToFile(userPath, 0), 0);
    storage->SetString("//ViDevore/Welcome", "value", "用户", "", "");
    storage->Save("");
    ASSERT_TRUE(fs::exists(userPath));
    EXPECT_FALSE(userModified(*storage));
    const std::string text = read(userPath);
    // Searching backwards from position 0 can only match at the very start, so this is a
    // starts-with test: the declaration must be the first thing in the file.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"GB2312\" ?>", 0), 0u) << text;
    EXPECT_NE(text.find("用户"), std::string::npos);            // GBK bytes on disk
    EXPECT_NE(text.find("\n    <ViDevore"), std::string::npos); // four-space indentation

    // The destructor writes pending changes.
    storage->SetString("//ViDevore/Welcome", "value", "last", "", "");
    // No Save is called after the last change; destroying the storage is the only thing that can
    // bring it to disk.
    storage.reset();
    EXPECT_NE(read(userPath).find("value=\"last\""), std::string::npos);
}

TEST_F(ConfigBaseTest, SaveThatCannotWriteKeepsTheChangesPending)
{
    // A regular file stands where the path needs a folder, so the user file cannot be created
    // there, whatever rights the process has.
    write((folder / "blocker").string(), "a file where a folder should be");
    write(defaultPath, kDefaultFile);
    CConfigBase storage;
    storage.Init(kResource, defaultPath, (folder / "blocker" / "User.xml").string(), 0);
    storage.SetInt("//ViDevore/Welcome", "NotShow", 4, "", "");
    storage.Save("");
    // The modified flag may fall only after a successful write. If it were cleared here, the
    // change would never be tried again.
    EXPECT_TRUE(userModified(storage));
    storage.GetDocument(LAYER_USER)->SetModified(0); // the destructor would only try again
}

TEST_F(ConfigBaseTest, ReloadDiscardingAndKeeping)
{
    // Reload takes a raw pointer and returns the storage to use from then on, so ownership leaves
    // the unique_ptr. The result replaces the old pointer each time and is deleted at the end.
    CConfigBase* storage = open().release();
    storage->SetInt("//ViDevore/Welcome", "NotShow", 5, "", "");
    storage = CConfigBase::Reload(storage, CConfigBase::ReloadMode::Discarding);
    EXPECT_EQ(storage->GetInt("//ViDevore/Welcome", "NotShow", -1), 3); // the file's value
    EXPECT_TRUE(userModified(*storage)); // the next save writes it again

    storage->SetInt("//ViDevore/Welcome", "NotShow", 6, "", "");
    // Keeping brings the 6 to disk before the new storage loads, so the value survives and nothing
    // is pending. Discarding above dropped the 5 and showed the file's 3.
    storage = CConfigBase::Reload(storage, CConfigBase::ReloadMode::Keeping);
    EXPECT_EQ(storage->GetInt("//ViDevore/Welcome", "NotShow", -1), 6);
    EXPECT_FALSE(userModified(*storage));
    delete storage;
}

TEST_F(ConfigBaseTest, BrokenUserFileIsKeptAsideBeforeTheTemplateTakesItsPlace)
{
    write(defaultPath, kDefaultFile);
    const std::string broken = "<root><ViDevore><Welcome NotShow=\"3\"></root"; // cut short
    write(userPath, broken);
    auto storage = std::make_unique<CConfigBase>();
    EXPECT_EQ(storage->Init(kResource, defaultPath, "", 0), 1);
    // The damaged text says 3. Reading 2 shows that nothing from it was taken over and that the
    // default file answers.
    EXPECT_EQ(storage->GetInt("//ViDevore/Welcome", "NotShow", -1), 2);
    std::string aside;
    // The part after ".broken-" is not known to the test, so the copy is found by its prefix.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("SampleUser.xml.broken-", 0) == 0)
            aside = entry.path().string();
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(read(aside), broken);
    EXPECT_FALSE(fs::exists(userPath));
    // With no pending change the destructor has nothing to save, so a start that meets a broken
    // file does not by itself count as a user change.
    EXPECT_FALSE(userModified(*storage));
}

// The user is told once which list starts empty and where the damaged copy lies; when no copy
// can be made (a folder nobody may change, root included), the damaged file is never
// overwritten, even after the folder can be written again.
TEST_F(ConfigBaseTest, ABrokenUserFileIsNamedToTheUserAndNeverOverwrittenWithoutACopy)
{
    write(defaultPath, kDefaultFile);
    const std::string broken = "<root><ViDevore><Welcome NotShow=\"3\"></root";
    const std::string formulas = (folder / "FormulaIndexUser.xml").string();
    std::vector<std::string> boxes;
    // The responder answers instead of a real box and records its text. It refers to the local
    // list, so the previous responder is put back before the test ends.
    auto previous = platform::setMessageBoxResponder([&boxes](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    // The message must name the list in the user's words, not only the file, so this case uses a
    // file name for which the wording is known.
    write(formulas, broken);
    {
        CConfigBase storage;
        EXPECT_EQ(storage.Init(kResource, defaultPath, formulas, 0), 1);
    }
    std::string aside;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("FormulaIndexUser.xml.broken-", 0) == 0)
            aside = entry.path().string();
    ASSERT_FALSE(aside.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("用户公式"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(aside), std::string::npos) << "where its copy is: " << boxes[0];
    {
        CConfigBase again; // the next start: the file is whole (the template's), nothing to say
        again.Init(kResource, defaultPath, formulas, 0);
    }
    EXPECT_EQ(boxes.size(), 1u);

    write(userPath, broken);
    {
        // The folder must be locked before Init so that setting the damaged file aside fails, and
        // unlocked again later, also because TearDown has to delete it.
        std::unique_ptr<ImmutableFolder> readOnly = std::make_unique<ImmutableFolder>(folder.string());
        ASSERT_TRUE(readOnly->set()) << "the immutable attribute cannot be set on " << folder;
        CConfigBase storage;
        EXPECT_EQ(storage.Init(kResource, defaultPath, "", 0), 1);
        readOnly.reset();
        // This must stop the test on failure, as the next line indexes the second entry.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_NE(boxes[1].find("无法另存"), std::string::npos) << boxes[1];
        // The folder is writable again here, so a save could succeed. Both this Save and the
        // destructor at the closing brace have to leave the damaged file alone, and the check
        // after the block covers both.
        storage.SetInt("//ViDevore/Welcome", "NotShow", 9, "", "");
        storage.Save("");
    }
    EXPECT_EQ(read(userPath), broken) << "the damaged file was overwritten without a copy";
    platform::setMessageBoxResponder(previous);
}

// A save cut off between its write and its rename leaves "<file>.tmp<pid>_<n>": the next start
// removes it when the user's file is whole; beside a missing or damaged file (kept aside) it is
// the only copy of that save: taken when it reads whole, else kept and named to the user.
TEST_F(ConfigBaseTest, LeftoversOfACutOffSaveGoOrAreTakenOrAreKeptAndNamed)
{
    write(defaultPath, kDefaultFile);
    const std::string leftover = userPath + ".tmp" + std::to_string(::getpid()) + "_7";
    // None of the three layers uses 5, so reading it proves that the temporary's content became
    // the overlay.
    const std::string wholeSave = "<root><ViDevore><Welcome NotShow=\"5\"/></ViDevore></root>";
    // Being told and keeping a copy are separate results. A damaged file with a whole save yields
    // 5 and no unfinished copy, yet there is a box because the user file was damaged; a whole
    // first save is taken silently.
    const struct {
        const char* name;
        const char* file; // null: no user file (its first save)
        std::string temporary;
        int notShow;      // as the storage reads it afterwards
        bool kept, told;  // an ".unfinished-" copy, a box
    } cases[] = {
        {"whole file", kUserFile, "<root><ViDe", 3, false, false},
        {"damaged file, cut save", "<root><ViDevore>", "<root><ViDe", 2, true, true},
        {"damaged file, whole save", "<root><ViDevore>", wholeSave, 5, false, true},
        {"first save, whole", nullptr, wholeSave, 5, false, false},
        {"first save, cut", nullptr, "<root><ViDe", 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefix covers the user file, its temporary and the copies set aside by the previous
        // case, but not Sample.xml, which all cases share.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("SampleUser.xml", 0) == 0)
                fs::remove(entry.path());
        if (c.file)
            write(userPath, c.file);
        write(leftover, c.temporary);
        std::vector<std::string> boxes;
        auto previous = platform::setMessageBoxResponder([&boxes](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return IDOK;
        });
        {
            // The storage is destroyed before the responder is restored, so a box raised during
            // destruction would be recorded too.
            CConfigBase storage;
            EXPECT_EQ(storage.Init(kResource, defaultPath, "", 0), 1);
            EXPECT_EQ(storage.GetInt("//ViDevore/Welcome", "NotShow", -1), c.notShow);
        }
        platform::setMessageBoxResponder(previous);
        // Holds in all five cases: the temporary has been removed, taken over or set aside under
        // another name.
        EXPECT_FALSE(fs::exists(leftover)) << "a temporary stays";
        std::string unfinished;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("SampleUser.xml.unfinished-", 0) == 0)
                unfinished = entry.path().string();
        EXPECT_EQ(!unfinished.empty(), c.kept);
        if (c.kept) {
            // The copy must match byte for byte, since it may be all that is left of that save.
            EXPECT_EQ(read(unfinished), c.temporary);
            ASSERT_FALSE(boxes.empty());
            // When the user file is damaged as well there may be more than one box; the unfinished
            // copy is named in the last.
            EXPECT_NE(boxes.back().find(unfinished), std::string::npos) << boxes.back();
        }
        EXPECT_EQ(!boxes.empty(), c.told);
    }
}

TEST_F(ConfigBaseTest, TwoBreaksWithinASecondKeepBothCopies)
{
    write(defaultPath, kDefaultFile);
    const std::string first = "<root><ViDevore><Welcome NotShow=\"3\"></root";
    const std::string second = "<root><ViDevore><Welcome NotShow=\"4\"></ro";
    // Both rounds use the same user path and normally run within one second, so a copy name built
    // from the time in seconds alone would clash. The first storage is gone before the second text
    // is written.
    for (const std::string& broken : {first, second}) {
        write(userPath, broken);
        CConfigBase storage;
        EXPECT_EQ(storage.Init(kResource, defaultPath, "", 0), 1);
    }
    // Collects contents, not names. If the second copy had replaced the first, the set would hold
    // one text instead of two.
    std::set<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("SampleUser.xml.broken-", 0) == 0)
            kept.insert(read(entry.path().string()));
    EXPECT_EQ(kept, (std::set<std::string>{first, second}));
}

TEST_F(ConfigBaseTest, WithoutAUserFileThereIsNoOverlayToWrite)
{
    CConfigBase storage;
    EXPECT_EQ(storage.Init(0, "", "", 0), 0); // neither a resource nor a file name
    ASSERT_EQ(storage.UserFilePath(), "");
    // Setters and node makers refuse alike, because changes in an overlay with no file behind it
    // could never be saved.
    EXPECT_EQ(storage.SetInt("//ViDevore/Welcome", "NotShow", 5, "", ""), 0);
    EXPECT_EQ(storage.SetString("//ViDevore/Welcome", "Text", "x", "", ""), 0);
    EXPECT_EQ(storage.EnsureUserNode("//ViDevore/Welcome", "", ""), nullptr);
    EXPECT_EQ(storage.AddUserNode("//Extra", "", ""), nullptr);
    EXPECT_EQ(storage.GetDocument(LAYER_USER), nullptr) << "an overlay was made in memory";
    storage.Save("");
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find("User.xml"), std::string::npos)
            << entry.path();
}

TEST_F(ConfigBaseTest, ResourceOnlyStorageNamesItsUserFileAfterTheLanguageString)
{
    // The resource's language string serves as the default file name, and "User" goes before the
    // extension: ZelSample.xml becomes ZelSampleUser.xml.
    language.texts[kResource] = "ZelSample.xml";
    CConfigBase storage;
    EXPECT_EQ(storage.Init(kResource, "", "", 0), 1);
    EXPECT_EQ(storage.UserFilePath(), folder.string() + "/system/kwoconfig/ZelSampleUser.xml");
    ASSERT_NE(storage.GetDocument(LAYER_DEFAULT_FILE), nullptr); // a second copy
    // With no default file name given, this layer is filled from the same resource, hence the
    // built-in 1.
    EXPECT_EQ(storage.GetInt("//ViDevore/Welcome", "NotShow", -1, "", "", LAYER_DEFAULT_FILE), 1);

    // No text is registered for this id, so its number stands in for the name and gives
    // 9002User.xml.
    CConfigBase nameless;
    nameless.Init(kPackedResource, "", "", 0);
    EXPECT_EQ(nameless.UserFilePath(), folder.string() + "/system/kwoconfig/9002User.xml");

    CConfigBase nothing;
    EXPECT_EQ(nothing.Init(0, "", "", 0), 0);
    EXPECT_EQ(nothing.GetDocument(LAYER_USER), nullptr);
    EXPECT_EQ(nothing.GetInt("//ViDevore/Welcome", "NotShow", -1), -1);
}

TEST_F(ConfigBaseTest, MissingResourceLeavesTheLayerUnloaded)
{
    CConfigBase storage;
    // The fixture has no document under this id. The overlay still exists, although its file does
    // not, because a user file name was given.
    storage.Init(4242, "", (folder / "OwnUser.xml").string(), 0);
    EXPECT_EQ(storage.GetDocument(LAYER_BUILTIN), nullptr);
    EXPECT_EQ(storage.GetDocument(LAYER_DEFAULT_FILE), nullptr);
    EXPECT_NE(storage.GetDocument(LAYER_USER), nullptr);
    EXPECT_EQ(storage.GetString("//ViDevore/Welcome", "value", "none"), "none");
}

TEST_F(ConfigBaseTest, BaseNodeStaysTheRootElement)
{
    auto storage = open();
    TiXmlNode* root = storage->GetBaseNode(LAYER_USER);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Value(), "root");
    // The return value only tells whether the path was found; the base node itself does not move,
    // as the next check shows.
    EXPECT_EQ(storage->SetBaseNodeByPath("//ViDevore", "", "", LAYER_USER), 1);
    EXPECT_EQ(storage->GetBaseNode(LAYER_USER), root);
    EXPECT_EQ(storage->GetInt("//ViDevore/Welcome", "NotShow", -1), 3);
    // Were the base moved to ViDevore, this relative path would look for a ViDevore inside
    // ViDevore and find nothing in the overlay.
    EXPECT_EQ(storage->GetInt("ViDevore/Welcome", "NotShow", -1), 3); // relative to the root
    EXPECT_EQ(storage->SetBaseNodeByPath("//Nothing", "", "", LAYER_USER), 0);
    EXPECT_EQ(storage->SetBaseNode(nullptr, LAYER_USER), 0);
}

TEST_F(ConfigBaseTest, EnsureAndAddUserNodes)
{
    auto storage = open(true, false);
    // The default file's Guide has a Step child and no group attribute. The overlay copy leaves
    // the child out and receives the filter pair, so asking again with the same filter returns the
    // same node.
    TiXmlNode* ensured = storage->EnsureUserNode("//ViDevore/Guide", "group", "2");
    ASSERT_NE(ensured, nullptr);
    EXPECT_EQ(ensured->FirstChild(), nullptr); // an empty copy
    EXPECT_STREQ(ensured->ToElement()->Attribute("group"), "2");
    EXPECT_EQ(storage->EnsureUserNode("//ViDevore/Guide", "group", "2"), ensured);
    EXPECT_EQ(storage->EnsureUserNode("//Nowhere", "", ""), nullptr);

    // Unlike EnsureUserNode, this needs no source element in a lower layer. It is repeatable in
    // the same way: the same name and filter give back the existing node.
    TiXmlNode* added = storage->AddUserNode("//Fresh", "id", "7");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Parent(), storage->GetBaseNode(LAYER_USER));
    EXPECT_EQ(storage->AddUserNode("//Fresh", "id", "7"), added);
    // The path has two steps, and no parent is invented for the second.
    EXPECT_EQ(storage->AddUserNode("//Bad/Path", "", ""), nullptr);

    CMyXmlDocument* user = storage->GetDocument(LAYER_USER);
    EXPECT_EQ(user->CountChildren(user->RootElement(), "Fresh"), 1);
    // Counts the children of the element the path finds, not the matches of the path; Fresh exists
    // but is empty. A path without a match also gives 0.
    EXPECT_EQ(user->CountChildrenAt("//Fresh", "", "", ""), 0);
    EXPECT_EQ(user->CountChildrenAt("//Missing", "", "", ""), 0);
    EXPECT_EQ(user->CountChildren(added, ""), -1);
    EXPECT_EQ(storage->RemoveNode(nullptr), 0);
}

TEST_F(ConfigBaseTest, NodeSettersMarkTheUserOverlay)
{
    auto storage = open();
    // The node belongs to the overlay itself, so the setters below change it directly, without a
    // search or a copy.
    TiXmlNode* node = storage->FindNode("//ViDevore/Welcome", LAYER_USER);
    // The flag is cleared first so that its return can only be due to SetNodeInt.
    storage->GetDocument(LAYER_USER)->SetModified(0);
    EXPECT_EQ(storage->SetNodeInt(node, "NotShow", 11), 1);
    EXPECT_TRUE(userModified(*storage));
    EXPECT_EQ(storage->GetInt("//ViDevore/Welcome", "NotShow", -1), 11);
    EXPECT_EQ(storage->SetNodeDouble(node, "ratio", 1.5), 1);
    // Doubles are stored with six decimals, the same form the double filter compares with.
    EXPECT_STREQ(node->ToElement()->Attribute("ratio"), "1.500000");
    EXPECT_EQ(storage->SetNodeString(nullptr, "x", "y"), 0);
    EXPECT_EQ(storage->SetNodeString(node, "", "y"), 0);
    EXPECT_EQ(storage->SetNodeText(node, "t"), 0); // an element, no text node
}

TEST_F(ConfigBaseTest, FilesWrittenAsUtf8ElsewhereAreRead)
{
    // "系统" in UTF-8 with a UTF-8 declaration and a byte-order mark.
    write(defaultPath, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<root><ViDevore><Welcome value=\"\xE7\xB3\xBB\xE7\xBB\x9F\"/></ViDevore>"
                       "</root>");
    CConfigBase storage;
    // With resource 0 the default file is the only source, so the text read below must come from
    // it.
    storage.Init(0, defaultPath, "", 0);
    // The result must equal the same literal form the other tests use, so a file's own encoding
    // does not reach the callers.
    EXPECT_EQ(storage.GetString("//ViDevore/Welcome", "value", "?"), "系统");
}

} // namespace
