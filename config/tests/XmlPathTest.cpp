// XPath evaluation over TinyXML: the key forms the configuration store uses, document order,
// and the rule that an unparseable or non-node expression selects nothing.
#include "config/XmlPath.h"

#include <gtest/gtest.h>
#include "common/XmlTree.h"

namespace {

// The mark attributes name the nodes for the tests. Leaf occurs at two depths, with the deeper one
// first in the document, which tells document order from nesting order.
const char* kDocument = R"(<?xml version="1.0" encoding="GB2312"?>
<root>
    <ViDevore name="系统配置">
        <Welcome NotShow="0" mark="welcome"/>
        <Item id="1" mark="item1"/>
        <Item id="2" price="3.000000" mark="item2"/>
        <Item id="3" mark="item3">text three</Item>
    </ViDevore>
    <Colors>
        <ColorScheme name="经典风格" mark="scheme-classic"><ID3 mark="classic-3"/></ColorScheme>
        <ColorScheme name="other" mark="scheme-other"><ID3 mark="other-3"/></ColorScheme>
    </Colors>
    <Nest mark="outer">
        <Nest mark="inner"><Leaf mark="leaf-inner"/></Nest>
        <Leaf mark="leaf-outer"/>
    </Nest>
</root>)";

// Parses the document anew for each test. The root pointer, the context for the paths, belongs to
// document and is valid as long as that member is.
class XmlPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document.Parse(kDocument);
        // A fatal failure in SetUp keeps the test body from running, so no test works with a null
        // root.
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        root = document.RootElement();
    }

    std::string markOf(const char* path)
    {
        TiXmlNode* node = xmlpath::selectFirstNode(root, path);
        if (!node)
            return "<none>";
        if (node->ToText())
            return std::string("text:") + node->Value();
        const TiXmlElement* e = node->ToElement();
        const char* mark = e ? e->Attribute("mark") : nullptr;
        return mark ? mark : std::string("element:") + node->Value();
    }

    TiXmlDocument document;
    TiXmlElement* root = nullptr;
};

TEST_F(XmlPathTest, SelectsTheFirstNodeOfEachKeyForm)
{
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"//ViDevore/Welcome", "welcome"},
        {"/root/ViDevore/Welcome", "welcome"},
        {"ViDevore/Welcome", "welcome"}, // relative to the root element
        {"./ViDevore/Item", "item1"},
        {"//Item[@id=\"2\"]", "item2"},
        {"//Item[@id='3']", "item3"},
        {"//Item[@id=3]", "item3"},               // number comparison
        {"//Item[@price=\"3.000000\"]", "item2"}, // the store's "%f" filter form
        {"//Item[@price=3]", "item2"},
        {"//Item[2]", "item2"},
        {"//Item[last()]", "item3"},
        {"//Item[position()>1][2]", "item3"},
        {"//Item[@price]", "item2"},
        {"//Item[@id!=1 and @id<3]", "item2"},
        {"//Item[@id=1 or @id=3][2]", "item3"},
        {"//Item[not(@price)][2]", "item3"},
        {"//ColorScheme[@name=\"经典风格\"]/ID3", "classic-3"},
        {"//ColorScheme[@name=\"other\"]/ID3", "other-3"},
        {"//Item[@id=\"3\"]/text()", "text:text three"},
        {"//Item[.=\"text three\"]", "item3"},
        {"//Welcome/..", "element:ViDevore"},
        {"//Welcome/following-sibling::Item", "item1"},
        {"//Item[@id=3]/preceding-sibling::*[1]", "item2"},
        {"//Leaf", "leaf-inner"}, // document order, not nesting order
        {"//Nest/Leaf", "leaf-inner"},
        {"//Nest[@mark=\"outer\"]/Leaf", "leaf-outer"},
        {"//Leaf[1]", "leaf-inner"},
        {"(//Leaf)[2]", "leaf-outer"},
        {"//Leaf | //Welcome", "welcome"},
        {"//*[@mark=\"item2\"]", "item2"},
        {"//Item[contains(@mark,\"m3\")]", "item3"},
        {"//Item[starts-with(@mark,\"item\")][last()]", "item3"},
        {"/root/*[count(Item)=3]", "element:ViDevore"},
        {"//Missing", "<none>"},
        {"//Item[@id=\"9\"]", "<none>"},
        {"//Item/@id", "<none>"},    // attributes are no nodes to hand out
        {"count(//Item)", "<none>"}, // not a node-set
    };
    // Each path runs twice: through the cached selectFirstNode in markOf, then on a freshly
    // compiled object whose two select methods are compared.
    for (const auto& c : cases) {
        EXPECT_EQ(markOf(c.path), c.expected) << c.path;
        // The short way to the first node agrees with the whole node-set.
        if (auto compiled = xmlpath::CXmlPath::compile(c.path)) {
            std::vector<TiXmlNode*> all;
            compiled->selectAll(root, all);
            // selectFirst may stop early where selectAll runs every step. For "//Item/@id" the
            // list stays empty, as attributes are left out, so null is expected.
            EXPECT_EQ(compiled->selectFirst(root), all.empty() ? nullptr : all.front()) << c.path;
        }
    }
}

TEST_F(XmlPathTest, UnparseableExpressionsSelectNothing)
{
    // Besides broken syntax the list holds a variable and the following axis, which has no value
    // in Axis; these must fail to compile as well.
    const char* broken[] = {"",        "//",        "//Item[",         "//Item[@id=\"2]", "//Item]",
                            "///Item", "//Item[@]", "following::Item", "//Item[$var]",    "//Item(",
                            "//@"};
    // Balanced and correct by the grammar, so it has to be turned down for its depth instead of
    // using up the stack.
    std::string deep(100000, '(');
    deep += '1';
    deep.append(100000, ')');
    EXPECT_EQ(xmlpath::CXmlPath::compile(deep), nullptr);
    // Here each minus sign would be one more nested Negate.
    std::string dashes(100000, '-');
    dashes += '1';
    EXPECT_EQ(xmlpath::CXmlPath::compile(dashes), nullptr);
    // A long chain of operators nests nothing but is as tall as it is long.
    std::string chain = "1";
    // Gives 1+1*1+1*1 and so on. The operators group to the left, so each addition has the whole
    // chain before it as its left operand.
    for (int i = 0; i < 100000; ++i)
        chain += i % 2 ? "*1" : "+1";
    EXPECT_EQ(xmlpath::CXmlPath::compile(chain), nullptr);
    // The counterpart: a short chain stays within the limit and must compile.
    EXPECT_NE(xmlpath::CXmlPath::compile("1+1+1+1+1+1+1+1+1+1 = 10"), nullptr);
    for (const char* path : broken) {
        EXPECT_EQ(xmlpath::CXmlPath::compile(path), nullptr) << path;
        EXPECT_EQ(xmlpath::selectFirstNode(root, path), nullptr) << path;
    }
}

TEST_F(XmlPathTest, SelectAllReturnsDocumentOrderWithoutDuplicates)
{
    // The inner Leaf lies below both Nest elements and is reached from each, so three hits must
    // shrink to two nodes.
    auto path = xmlpath::CXmlPath::compile("//Nest//Leaf");
    ASSERT_NE(path, nullptr);
    std::vector<TiXmlNode*> nodes;
    path->selectAll(root, nodes);
    // Fatal on purpose: the next lines index the vector.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_STREQ(nodes[0]->ToElement()->Attribute("mark"), "leaf-inner");
    EXPECT_STREQ(nodes[1]->ToElement()->Attribute("mark"), "leaf-outer");
}

TEST_F(XmlPathTest, CacheReturnsTheSameCompiledPathAndCanBeTurnedOff)
{
    // The cache is shared by the whole process, so entries from other tests must go before the
    // size is checked.
    xmlpath::clearCache();
    auto first = xmlpath::compileCached("//ViDevore/Welcome");
    auto second = xmlpath::compileCached("//ViDevore/Welcome");
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(xmlpath::cacheSize(), 1u);
    // Comes after the size check because compileCached stores a failed compile as a null entry
    // too.
    EXPECT_EQ(xmlpath::compileCached("//broken["), nullptr);

    // Switching off bypasses the stored entry without dropping it. The flag is switched back on
    // before the assertions, so that a failure here can't leave it off for other tests.
    xmlpath::setCacheEnabled(false);
    auto uncached = xmlpath::compileCached("//ViDevore/Welcome");
    xmlpath::setCacheEnabled(true);
    ASSERT_NE(uncached, nullptr);
    EXPECT_NE(uncached.get(), first.get());
    EXPECT_EQ(uncached->selectFirst(root), first->selectFirst(root));
}

TEST_F(XmlPathTest, StringValueOfExpressions)
{
    // The third Item has the string value "text three", and the count 3 is written as "3" without
    // decimals.
    auto path = xmlpath::CXmlPath::compile("concat(//Item[3], '-', count(//Item))");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->evaluateString(root), "text three-3");
}

} // namespace
