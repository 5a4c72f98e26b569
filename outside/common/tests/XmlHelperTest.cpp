/*
 * Checks the XML helper from loading through path lookup and attribute reading to saving. Text is
 * GBK in memory and on disk under a GB2312 declaration, and UTF-8 documents are converted while
 * loading. Files are plain or packed, and the caller has to say which. A load that fails returns
 * false, leaves a reason in lastError and keeps no document. The last test covers a temporary file
 * left behind by an interrupted first save.
 */
#include "common/XmlHelper.h"
#include "common/Convert.h"
#include "common/Packlet.h"
#include "platform/sys/FileSystem.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// The second port is no number and Backup has no port, which gives the failed reads and the child
// filters something to work on.
const char* kServers = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
                       "<ViDevore>\n"
                       "  <Welcome value=\"欢迎使用\"/>\n"
                       "  <Quote>\n"
                       "    <Server name=\"上海电信\" ip=\"127.0.0.1\" port=\"7709\"/>\n"
                       "    <Server name=\"深圳联通\" ip=\"127.0.0.2\" port=\"x7709\"/>\n"
                       "    <Backup name=\"备用\"/>\n"
                       "  </Quote>\n"
                       "</ViDevore>\n";

} // namespace

TEST(XmlHelperTest, FindsNodesAndReadsAttributesWithDefaults)
{
    XmlHelper xml;
    ASSERT_TRUE(xml.LoadFromString(kServers)) << xml.lastError();
    ASSERT_NE(xml.GetRoot(), nullptr);
    // A path may start at the root with "//", with the root's name, or directly below the root;
    // all three forms reach the same element.
    EXPECT_EQ(xml.GetNode("//ViDevore/Welcome"), xml.GetNode("Welcome"));
    EXPECT_EQ(xml.GetNode("ViDevore/Quote"), xml.GetNode("Quote"));
    EXPECT_EQ(xml.GetNode("Quote/Server"), xml.GetNode("//Server"));
    EXPECT_EQ(xml.GetNode("Quote/Missing"), nullptr);
    EXPECT_EQ(XmlHelper::GetNodeAttrString(xml.GetNode("Welcome"), "value"), "欢迎使用");

    auto servers = xml.GetChildNode("Quote", "Server");
    ASSERT_EQ(servers.size(), 2u);
    // Without a child name every child counts, so Backup makes three.
    EXPECT_EQ(xml.GetChildNode("Quote").size(), 3u);
    // An empty child name accepts any element, and the attribute name and value then filter the
    // list.
    EXPECT_EQ(xml.GetChildNode("Quote", "", "name", "深圳联通").size(), 1u);

    int32_t port = 0;
    EXPECT_TRUE(XmlHelper::GetNodeAttrInt(port, servers[0], "port", -1));
    EXPECT_EQ(port, 7709);
    // The failed read overwrites the 7709 from the call before with the default, so the caller
    // never keeps an old value.
    EXPECT_FALSE(XmlHelper::GetNodeAttrInt(port, servers[1], "port", -1)); // not a number
    EXPECT_EQ(port, -1);
    std::string text;
    EXPECT_FALSE(XmlHelper::GetNodeAttrString(text, servers[0], "missing", "无"));
    EXPECT_EQ(text, "无");
    // A null node is handled like a missing attribute, so the result of GetNode can be passed on
    // unchecked.
    EXPECT_FALSE(XmlHelper::GetNodeAttrString(text, nullptr, "name", "空"));
    EXPECT_EQ(text, "空");
}

TEST(XmlHelperTest, SaveAndLoadKeepGbkAndTheGb2312Declaration)
{
    TestFolder folder;
    std::string path = folder.file("自选股.xml");
    {
        // The block destroys this helper before the file is read back, so the later checks depend
        // on the disk alone.
        XmlHelper xml;
        TiXmlElement* root = xml.CreateRoot("SelfBlock");
        TiXmlElement* group = xml.AddChildNode(root, "Group");
        xml.SetNodeAttrString(group, "name", "自选股");
        xml.SetNodeAttrInt(group, "count", 3);
        xml.SetNodeAttrString(xml.AddChildNode(group, "Font"), "face", "微软雅黑");
        ASSERT_TRUE(xml.SaveToFile(path));
        // A successful save clears the modified mark.
        EXPECT_FALSE(xml.IsModified());
    }
    std::string bytes;
    ASSERT_TRUE(platform::sys::readWholeFile(path, bytes));
    // rfind from position 0 is a starts-with test. No declaration was added by hand, so the save
    // put it in front.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"GB2312\" ?>", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("name=\"自选股\""), std::string::npos); // GBK bytes on disk

    XmlHelper again;
    ASSERT_TRUE(again.LoadFromFile(path));
    EXPECT_EQ(XmlHelper::GetNodeAttrString(again.GetNode("Group"), "name"), "自选股");
    EXPECT_EQ(XmlHelper::GetNodeAttrInt(again.GetNode("Group"), "count"), 3);
    EXPECT_EQ(XmlHelper::GetNodeAttrString(again.GetNode("Group/Font"), "face"), "微软雅黑");

    // Packed form round trip; a plain file is not taken for a packed one.
    ASSERT_TRUE(again.SaveToFile(path + ".z", true));
    XmlHelper packed;
    ASSERT_TRUE(packed.LoadFromFile(path + ".z", true));
    EXPECT_EQ(XmlHelper::GetNodeAttrString(packed.GetNode("Group"), "name"), "自选股");
    // The plain file fails to unpack, and the document loaded before is gone as well.
    EXPECT_FALSE(packed.LoadFromFile(path, true));
    EXPECT_FALSE(packed.IsLoaded());
}

TEST(XmlHelperTest, ExistingDeclarationBecomesGb2312AndUtf8DocumentsBecomeGbk)
{
    XmlHelper xml;
    // The literal is GBK like the rest of the source, so it is converted to make the bytes agree
    // with the declared UTF-8.
    std::string utf8Document =
        Convert::gbk_2_utf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a name=\"平安银行\"/>");
    ASSERT_TRUE(xml.LoadFromString(utf8Document));
    EXPECT_EQ(XmlHelper::GetNodeAttrString(xml.GetRoot(), "name"), "平安银行");
    // The declaration now names GB2312, since the text in memory became GBK while loading.
    std::string text = xml.ToString(true);
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"GB2312\" ?><a name=\"平安银行\" />");
}

TEST(XmlHelperTest, BrokenDocumentsAreRefusedWithAReason)
{
    TestFolder folder;
    XmlHelper xml;
    EXPECT_FALSE(xml.LoadFromFile(folder.file("missing.xml")));
    EXPECT_NE(xml.lastError().find("missing.xml"), std::string::npos);
    // In turn: crossed tags, no text at all, text without an element, and an attribute whose quote
    // is never closed.
    for (const char* text : {"<a><b></a>", "", "just text", "<a name=\"x></a>"}) {
        EXPECT_FALSE(xml.LoadFromString(text)) << text;
        EXPECT_FALSE(xml.lastError().empty());
        EXPECT_EQ(xml.GetRoot(), nullptr);
        // A lookup in a helper without a document gives null.
        EXPECT_EQ(xml.GetNode("a"), nullptr);
    }
    // Declared UTF-8 but holding GBK bytes: refused, not mangled.
    EXPECT_FALSE(xml.LoadFromString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a n=\"上证\"/>"));
}

// A first save cut off before its rename leaves only "<file>.tmp<pid>_<n>": the file's first
// load takes it when it reads whole (plain or packed), else keeps it aside; none stays.
TEST(XmlHelperTest, AFirstSaveCutOffBeforeItsRenameIsTakenWhenWholeElseKept)
{
    std::string packed;
    // Packs the same document, so the second case differs from the first only in how the bytes are
    // stored.
    ASSERT_TRUE(CPacklet::compressBuffer(kServers, packed));
    const struct {
        const char* name;
        std::string temporary;
        // The cut case keeps 60 bytes, which end inside the name of the opening <Welcome tag, so
        // it cannot be read as a whole document.
        bool compressed, taken;
    } cases[] = {
        {"plain, whole", kServers, false, true},
        {"packed, whole", packed, true, true},
        {"cut", std::string(kServers).substr(0, 60), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the listing below shows only what this load left.
        TestFolder folder;
        const std::string path = folder.file("servers.xml");
        // Only the temporary exists; servers.xml itself was never written. The name carries this
        // process's id, as an interrupted save would leave it.
        ASSERT_TRUE(platform::sys::writeFileAtomic(path + ".tmp" + std::to_string(::getpid()) + "_2", c.temporary));
        XmlHelper xml;
        EXPECT_EQ(xml.LoadFromFile(path, c.compressed), c.taken) << xml.lastError();
        if (c.taken) {
            EXPECT_EQ(XmlHelper::GetNodeAttrString(xml.GetNode("Welcome"), "value"), "欢迎使用");
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        // One file means that the temporary was renamed in either case: to the real name when it
        // read whole, else to a name that keeps its content.
        ASSERT_EQ(names.size(), 1u) << "a temporary stays";
        if (c.taken) {
            EXPECT_EQ(names[0], "servers.xml");
        } else {
            // Only the start of the name is fixed here; what follows the dash is left open.
            EXPECT_EQ(names[0].rfind("servers.xml.unfinished-", 0), 0u) << names[0];
        }
    }
}
