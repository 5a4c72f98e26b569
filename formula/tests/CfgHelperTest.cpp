// The layered documents of the formula plug-in: reads by layer, writes into the user layer
// with the ancestors copied from below, saves only when changed, and the user file's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestFolder.h"
#include "store/CfgHelper.h"

using namespace formula;

namespace {

const char kResource[] = "<root><Group name=\"g\" kind=\"7\"><Item id=\"1\" size=\"5\" text=\"资源\"/>"
                         "<Item id=\"2\"/></Group><Empty/></root>";

} // namespace

TEST(CfgHelper, ReadsByLayerAndWritesIntoTheUserLayerWithItsAncestors)
{
    TestFolder folder;
    std::ofstream(folder.file("b.xml")) << "<root><Group><Item id=\"1\" size=\"6\"/></Group></root>";
    std::ofstream(folder.file("bUser.xml")) << "<root><Group><Item id=\"1\"/></Group></root>";
    CCfgHelperBase helper([](int id) { return id == 9 ? std::string(kResource) : std::string(); });
    ASSERT_TRUE(helper.Init(9, folder.file("b.xml"), "", 0)) << "the user file is <file>User.xml";
    struct Case {
        const char* path;
        const char* attribute;
        int layer;
        int expected;
    } cases[] = {
        {"//Item[@id='1']", "size", LAYER_ALL, 6},      // the user's element lacks it: the file's
        {"//Item[@id='1']", "size", LAYER_BUILTIN, 5},
        {"//Item[@id='1']", "size", LAYER_USER, 0},     // element there, attribute not: 0
        {"//Group", "kind", LAYER_ALL, 7},               // only the resource has it
        {"//Item[@id='9']", "size", LAYER_ALL, -1},      // no layer has the element: the default
        {"//Item[@id='1']", "size", 5, -1},              // no such layer
    };
    for (const Case& c : cases)
        EXPECT_EQ(helper.GetInt(c.path, c.attribute, -1, "", "", c.layer), c.expected)
            << c.path << " " << c.attribute << " layer " << c.layer;

    CXmlHelper* user = helper.GetDocument(LAYER_USER);
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(user->SaveToFile(folder.file("bUser.xml"), 0)) << "nothing changed: nothing written";
    ASSERT_TRUE(helper.SetString("//Group/Item", "text", "改", "id", "2"));
    TiXmlNode* written = user->FindNode("//Group/Item[@id='2']");
    ASSERT_NE(written, nullptr) << "grafted under the user's own Group";
    EXPECT_STREQ(written->ToElement()->Attribute("text"), "改");
    EXPECT_EQ(helper.GetString("//Item[@id='2']", "text", "", "", "", LAYER_ALL), "改");
    EXPECT_EQ(user->CountChildren(user->FindNode("//Group/Item[@id='2']"), ""), -1);
    EXPECT_EQ(user->CountChildrenAt("//Nothing", "", "", ""), 0);
    EXPECT_EQ(user->CountChildrenAt("//Group", "", "", "Item"), 2);
    helper.Close(1);
    EXPECT_NE(std::ifstream(folder.file("bUser.xml")).peek(), EOF);

    // An element only the resource has: the user layer gets the chain of its ancestors.
    CCfgHelperBase fresh([](int id) { return id == 9 ? std::string(kResource) : std::string(); });
    ASSERT_TRUE(fresh.Init(9, "", folder.file("fresh.xml"), 0));
    ASSERT_TRUE(fresh.SetInt("//Group/Item", "size", 8, "id", "1"));
    TiXmlNode* group = fresh.GetDocument(LAYER_USER)->FindNode("//Group");
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->ToElement()->Attribute("name"), "g") << "the ancestor keeps its attributes";
    EXPECT_EQ(fresh.GetInt("//Item[@id='1']", "size", 0, "", "", LAYER_USER), 8);

    CCfgHelperBase missing;
    EXPECT_FALSE(missing.Init(0, folder.file("none.xml"), "", 0))
        << "a file that is not there is refused, though its user layer is made";
    EXPECT_NE(missing.GetDocument(LAYER_USER), nullptr);
}
