// The XML document tree: what a parsed text holds, how it prints, and how bad text is refused
// (error number, row and column, the nodes read before the error).
#include <gtest/gtest.h>

#include <string>

#include "common/XmlTree.h"

namespace {

std::string printedCompact(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

TEST(XmlTreeTest, TextIsKeptByteForByteAndCondensedAsWritten)
{
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        // GBK bytes stay, whatever encoding the declaration names.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a n=\"\xD6\xD0\">\xCE\xC4</a>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><a n=\"\xD6\xD0\">\xCE\xC4</a>"},
        // Element text: ends trimmed, runs of white space one space, blank text dropped; white
        // space written as a reference stays.
        {"<a>  one \r\n\t two  <b/>\n  </a>", "<a>one two<b /></a>"},
        {"<a>x&#x0D;&#x0A;y &amp; &lt;z&gt; &quot;&apos;</a>", "<a>x&#x0D;&#x0A;y &amp; &lt;z&gt; &quot;&apos;</a>"},
        {"<a>&#65;&#x42;&unknown;&#xZZ;&</a>", "<a>AB&amp;unknown;&amp;#xZZ;&amp;</a>"},
        // Attribute values keep their white space; a value with a double quote prints in single ones.
        {"<a v=' x  y ' w='say \"hi\"'/>", "<a v=\" x  y \" w='say &quot;hi&quot;' />"},
        {"<a><![CDATA[ <raw> ]]></a>", "<a><![CDATA[ <raw> ]]></a>"},
        {"<!-- note --><a/>", "<!-- note --><a />"},
        // Declaration values are escaped too, so that the printed text reads back.
        {"<?xml version='1\"0'?><a/>", "<?xml version=\"1&quot;0\" ?><a />"},
        // A byte-order mark is not text; what lies outside the root element is not kept.
        {"\xEF\xBB\xBF<a/>", "<a />"},
        {"<a/> trailing", "<a />"},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        document.Parse(c.text);
        ASSERT_FALSE(document.Error()) << c.text << ": " << document.ErrorDesc();
        EXPECT_EQ(printedCompact(document), c.printed) << c.text;
        TiXmlDocument again;
        again.Parse(c.printed);
        EXPECT_FALSE(again.Error()) << c.printed;
        EXPECT_EQ(printedCompact(again), c.printed);
    }
}

TEST(XmlTreeTest, BadTextIsRefusedWhereItGoesWrongAndKeepsWhatCameBefore)
{
    struct Case {
        const char* text;
        int error, row, column;
    } cases[] = {
        {"", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, 0, 0},
        {"   \n ", TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, 2, 2},
        {"<a>\n<b></c></a>", TiXmlBase::TIXML_ERROR_READING_END_TAG, 2, 6},
        {"<a x=1/>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES, 1, 6},
        {"<a x=\"1\"y=\"2\"/>", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES, 1, 9},
        {"<a x=\"1\" x=\"2\"/>", TiXmlBase::TIXML_ERROR_PARSING_ELEMENT, 1, 2},
        {"<a><!-- open", TiXmlBase::TIXML_ERROR_PARSING_COMMENT, 1, 8},
        // Ends inside a character: refused, nothing past the text read.
        {"<a>\xE4\xB8", TiXmlBase::TIXML_ERROR_READING_END_TAG, 1, 5},
        {"<a v=\"\xE4", TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES, 1, 7},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        EXPECT_EQ(document.Parse(c.text), nullptr) << c.text;
        EXPECT_TRUE(document.Error()) << c.text;
        EXPECT_EQ(document.ErrorId(), c.error) << c.text;
        EXPECT_EQ(document.ErrorRow(), c.row) << c.text;
        EXPECT_EQ(document.ErrorCol(), c.column) << c.text;
    }

    TiXmlDocument partial;
    partial.Parse("<root><one/><two><three/></root>");
    ASSERT_TRUE(partial.Error());
    ASSERT_NE(partial.RootElement(), nullptr);
    EXPECT_NE(partial.RootElement()->FirstChildElement("one"), nullptr);
    EXPECT_NE(partial.RootElement()->FirstChildElement("two"), nullptr);

    // Nesting beyond 1000 elements is refused (the tree is walked recursively); 1000 is read.
    for (int depth : {1000, 1001}) {
        std::string deep;
        for (int i = 0; i < depth; ++i)
            deep += "<e>";
        for (int i = 0; i < depth; ++i)
            deep += "</e>";
        TiXmlDocument document;
        document.Parse(deep.c_str());
        EXPECT_EQ(document.Error(), depth > 1000) << depth;
    }
}

TEST(XmlTreeTest, BuiltTreesPrintAndCopyAsTinyXmlDid)
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "GB2312", ""));
    TiXmlElement* root = document.LinkEndChild(new TiXmlElement("root"))->ToElement();
    TiXmlElement item("item");
    item.SetAttribute("id", 7);
    item.SetAttribute("name", "a<b");
    item.SetDoubleAttribute("ratio", 0.5);
    item.LinkEndChild(new TiXmlText("text"));
    root->InsertEndChild(item);
    root->InsertEndChild(TiXmlElement("empty"));
    item.SetAttribute("id", 8); // the copy in the tree is its own
    TiXmlPrinter printer;
    document.Accept(&printer);
    EXPECT_EQ(printer.Str(), "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n"
                             "<root>\n"
                             "    <item id=\"7\" name=\"a&lt;b\" ratio=\"0.500000\">text</item>\n"
                             "    <empty />\n"
                             "</root>\n");

    const TiXmlElement* read = root->FirstChildElement("item");
    int id = 0;
    double ratio = 0;
    EXPECT_EQ(read->QueryIntAttribute("id", &id), TIXML_SUCCESS);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(read->QueryDoubleAttribute("ratio", &ratio), TIXML_SUCCESS);
    EXPECT_EQ(ratio, 0.5);
    EXPECT_EQ(read->QueryIntAttribute("name", &id), TIXML_WRONG_TYPE);
    EXPECT_EQ(read->QueryIntAttribute("none", &id), TIXML_NO_ATTRIBUTE);
    EXPECT_STREQ(read->GetText(), "text");

    TiXmlDocument copy = document;
    EXPECT_TRUE(root->RemoveChild(root->FirstChildElement("item")));
    TiXmlPrinter again;
    copy.Accept(&again);
    EXPECT_EQ(again.Str(), printer.Str());
}

} // namespace
