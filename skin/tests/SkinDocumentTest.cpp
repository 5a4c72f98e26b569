// The skin description reader and the store: value syntaxes, the item sections, the control
// list's dispatch, skin elements, lookups with their fallback, and release.
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "TestFolder.h"
#include "TestPaths.h"

using namespace skintest;

// Each table row is streamed into its check, so a failure names the text that caused it.
TEST(SkinValueSyntaxTest, LiteralsQuadruplesPairsAndIntegers)
{
    struct Colour {
        const char* text;
        COLORREF expected;
    };
    // Four characters are dropped in front and one at the end, whatever they are: XXXX10,20,30Y
    // reads like RGB(10,20,30). Each number keeps only its low byte, so 256, 257 and -1 become 0,
    // 1 and 255. Numbers that are not given count as 0, and a fourth is ignored.
    const Colour colours[] = {
        {"RGB(255,128,0)", RGB(255, 128, 0)},
        {"rgb(1,2,3)", RGB(1, 2, 3)},
        {"XXXX10,20,30Y", RGB(10, 20, 30)},
        {"RGB(256,257,-1)", RGB(0, 1, 255)}, // low 8 bits
        {"RGB(7)", RGB(7, 0, 0)},
        {"RGB()", 0},
        {"RGB", 0}, // shorter than what is dropped: the default, never past the text
        {"", 0},
        {"R", 0},
        {"RGB(1,2,3,4)", RGB(1, 2, 3)},
    };
    for (const Colour& c : colours)
        EXPECT_EQ(ParseRgbColor(c.text), c.expected) << c.text;

    struct Quad {
        const char* text;
        int a, b, c, d;
    };
    // A position that is not in the text gives -1, while one that is there but is no number gives
    // 0. So "(4,6)" ends in -1, -1, the x in "[ 7 ,x,9]" gives 0, and "()" counts as one empty
    // number in front of three absent ones. The kind of bracket does not matter.
    const Quad quads[] = {
        {"(1,2,3,4)", 1, 2, 3, 4}, {"(4,6)", 4, 6, -1, -1}, {"[ 7 ,x,9]", 7, 0, 9, -1},
        {"()", 0, -1, -1, -1},     {"(", -1, -1, -1, -1},   {"", -1, -1, -1, -1},
        {"(1,2,3,4,5)", 1, 2, 3, 4},
    };
    for (const Quad& q : quads) {
        // No row expects 99, so an output that ParseIntQuad leaves unwritten fails its comparison.
        int a = 99, b = 99, c = 99, d = 99;
        ParseIntQuad(q.text, a, b, c, d);
        EXPECT_EQ(a, q.a) << q.text;
        EXPECT_EQ(b, q.b) << q.text;
        EXPECT_EQ(c, q.c) << q.text;
        EXPECT_EQ(d, q.d) << q.text;
    }
    // The pair differs from the quadruple: a second number that is not given becomes 0 and not -1,
    // and text without any number still overwrites both outputs.
    int a = 9, b = 9;
    ParseIntPair("(3)", a, b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
    ParseIntPair("x", a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    EXPECT_EQ(SkinAtoi("  -42abc"), -42);
    EXPECT_EQ(SkinAtoi("+7"), 7);
    EXPECT_EQ(SkinAtoi("abc"), 0);
    EXPECT_EQ(SkinAtoi(""), 0);
    // Too many digits stop at the ends of the int range instead of wrapping round.
    EXPECT_EQ(SkinAtoi("99999999999999999999"), INT_MAX);
    EXPECT_EQ(SkinAtoi("-99999999999999999999"), INT_MIN);
}

TEST(SkinValueSyntaxTest, StateMasks)
{
    struct Case {
        const char* text;
        int mask;
    };
    // The bits of plain words add up: normal, over and down give 1 + 2 + 4 = 7. The checked and
    // unchecked words do not simply add: unchecknormal with checkednormal gives 128 alone, without
    // the 32 that checkednormal has by itself. Words are case-sensitive, so Normal sets no bit,
    // but an empty text means the same as all, which is 512.
    const Case cases[] = {
        {"normal", 1},       {"over", 2},           {"down", 4},          {"disable", 8},
        {"checkeddisable", 24}, {"checked", 32},    {"unchecknormal,checkednormal", 128},
        {"checkednormal", 32}, {"uncheckover", 256}, {"checkedover", 64}, {"Normal", 0},
        {"normal,over,down", 7}, {"all", 512},      {"", 512},
    };
    for (const Case& c : cases) {
        // A new item for each row, so that the mask of one text cannot pass for the result of the
        // next.
        DirectUIItemInfo item(DUI_TEXT);
        ParseStateMask(c.text, item);
        EXPECT_EQ(item.stateMask, c.mask) << c.text;
    }
}

TEST(SkinTablesTest, BucketsAndFirstMatchRules)
{
    // Bytes from the last to the first, x33, signed bytes, modulo 83 unsigned.
    EXPECT_EQ(SkinNameBucket(""), 0u);
    EXPECT_EQ(SkinNameBucket("a"), 97u % 83u);
    // 98 * 33 + 97 = 3331, which is bucket 11. Going from the first byte to the last would give 97
    // * 33 + 98 = 3299 and bucket 62, so this row fixes the direction.
    EXPECT_EQ(SkinNameBucket("ab"), uint32_t(98 * 33 + 97) % 83u);
    // The byte 0xB0 counts as -80. The sum is -2543, taken as an unsigned 32-bit number before the
    // modulo, which gives bucket 24; with 176 for the byte it would be bucket 12. Names with
    // non-ASCII bytes depend on this.
    int32_t high = int32_t(uint32_t(int32_t(-80)) * 33u + uint32_t('a'));
    EXPECT_EQ(SkinNameBucket(std::string("a\xB0")), uint32_t(high) % 83u);

    SkinHashTable<int> table;
    EXPECT_TRUE(table.Add("x", std::make_unique<int>(1)));
    EXPECT_FALSE(table.Add("x", std::make_unique<int>(2))); // keeps the entry it has
    EXPECT_EQ(*table.Find("x"), 1);
    EXPECT_EQ(table.Find("X"), nullptr);
    // Unlike the table, the list takes a name twice. Find answers the earliest entry and Remove
    // takes out just that one, which uncovers the next.
    SkinList<int> list;
    list.Append("n", 1);
    list.Append("n", 2);
    EXPECT_EQ(*list.Find("n"), 1);
    EXPECT_TRUE(list.Remove("n"));
    EXPECT_EQ(*list.Find("n"), 2);
}

// Adds nothing to FreshStore; the name only gives these tests a suite of their own.
class SkinDocumentTest : public FreshStore {};

TEST_F(SkinDocumentTest, FontItems)
{
    read(theme("<font>"
               "<item id=\"a\" fontface=\"宋体\" fontsize=\"12\" bold=\"true\"/>"
               "<item id=\"neg\" fontface=\"宋体\" fontsize=\"-12\"/>"
               "<item id=\"zero\" fontface=\"宋体\" fontsize=\"0\"/>"
               "<item id=\"yahei\" fontface=\"微软雅黑\" fontsize=\"18\"/>"
               "</font>"));
    EXPECT_NE(store->GetFont("a"), nullptr);
    // A negative size keeps the item object but leaves it without a font handle, so GetFontItem
    // and GetFont can disagree. HasResourceItem goes with the handle and answers 0 for it.
    ASSERT_NE(store->GetFontItem("neg"), nullptr);
    EXPECT_EQ(store->GetFont("neg"), nullptr);
    // A size of zero leaves no item at all, unlike the negative one.
    EXPECT_EQ(store->GetFontItem("zero"), nullptr);
    EXPECT_EQ(link.lastError, 1);
    LOGFONT font;
    ASSERT_TRUE(GetObject(store->GetFont("yahei"), sizeof font, &font));
    EXPECT_EQ(font.lfHeight, 18);
    EXPECT_STREQ(font.lfFaceName, "微软雅黑");
    // The first argument selects the kind of resource: these tests use 0 for fonts, 1 for colours,
    // 2 for cursors and 3 for images.
    EXPECT_EQ(store->HasResourceItem(0, "a"), 1);
    EXPECT_EQ(store->HasResourceItem(0, "neg"), 0);

    // On a system of the old major version the face is swapped and made smaller.
    ReleaseSkinResourceManager();
    // The release ends the store that the old pointer referred to, so the pointer has to be
    // fetched again before the next read.
    store = GetSkinResourceManager();
    link.modern = 0;
    CSkinFont* before = nullptr;
    read(theme("<font><item id=\"yahei\" fontface=\"微软雅黑\" fontsize=\"18\"/></font>"));
    before = store->GetFontItem("yahei");
    ASSERT_TRUE(GetObject(store->GetFont("yahei"), sizeof font, &font));
    // 18 became 12 together with the change of face. Tahoma at 20 further down keeps its size on
    // the same setting, so the reduction does not apply to every font.
    EXPECT_EQ(font.lfHeight, 12);
    EXPECT_STREQ(font.lfFaceName, "宋体");
    // Redefined in place: the item object stays.
    read(theme("<font><item id=\"yahei\" fontface=\"Tahoma\" fontsize=\"20\"/></font>"));
    EXPECT_EQ(store->GetFontItem("yahei"), before);
    // The handle is asked for again, because only the item object is known to stay; the font
    // behind it is a new one.
    ASSERT_TRUE(GetObject(store->GetFont("yahei"), sizeof font, &font));
    EXPECT_EQ(font.lfHeight, 20);
}

TEST_F(SkinDocumentTest, ColourItemsAndSectionOrder)
{
    read(theme("<color><item id=\"c\" value=\"RGB(1,2,3)\"/><item id=\"c\" value=\"RGB(4,5,6)\"/>"
               "<item id=\"e\" value=\"\"/><item value=\"RGB(9,9,9)\"/>"
               "<item id=\"h\" value=\"#c\"/></color>"));
    // Of two definitions with one id the later wins.
    EXPECT_EQ(store->GetColor("c"), RGB(4, 5, 6));
    EXPECT_EQ(store->GetColor("e"), 0u);
    EXPECT_EQ(store->GetColor("h"), ParseRgbColor("#c")); // the "#" form is a literal here
    // An unknown name is answered with a system colour, so GetColor alone cannot tell whether a
    // colour is defined; HasResourceItem can. An item with an empty value is defined and gives 0.
    EXPECT_EQ(store->GetColor("unknown"), GetSysColor(COLOR_BACKGROUND));
    EXPECT_EQ(store->HasResourceItem(1, "c"), 1);
    EXPECT_EQ(store->HasResourceItem(1, "unknown"), 0);
    // A kind that does not exist answers 0, even for a name that is defined as a colour.
    EXPECT_EQ(store->HasResourceItem(7, "c"), 0);

    // A colour section before the font section is not found.
    ReleaseSkinResourceManager();
    store = GetSkinResourceManager();
    read(theme("<color><item id=\"x\" value=\"RGB(1,1,1)\"/></color>"
               "<font><item id=\"f\" fontface=\"宋体\" fontsize=\"12\"/></font>"));
    // The font section is still read, so a colour section in the wrong place costs only its own
    // items.
    EXPECT_NE(store->GetFont("f"), nullptr);
    EXPECT_EQ(store->Colours().Count(), 0u);
    // No theme at the top: nothing is read, nothing reported.
    read("<other><font><item id=\"g\" fontface=\"宋体\" fontsize=\"12\"/></font></other>");
    EXPECT_EQ(store->GetFontItem("g"), nullptr);
}

TEST_F(SkinDocumentTest, CursorItems)
{
    TestFolder folder;
    std::string shipped = testpaths::testData("/../ZelSkins");
    store->SetSkinFolder(shipped);
    // A value that begins with # is the number of a system cursor, 32649 being IDC_HAND; other
    // values are file paths below the skin folder.
    read(theme("<cursor><item id=\"hand\" value=\"#32649\"/>"
               "<item id=\"cross\" value=\"cursor\\cross.cur\"/>"
               "<item id=\"missing\" value=\"cursor\\none.cur\"/>"
               "<item id=\"escape\" value=\"..\\ZelSkins\\cursor\\cross.cur\"/>"
               "<item id=\"absolute\" value=\"/etc/passwd\"/>"
               "<item id=\"\" value=\"#32512\"/></cursor>"));
    EXPECT_EQ(store->GetCursor("hand"), LoadCursor(nullptr, IDC_HAND));
    EXPECT_NE(store->GetCursor("cross"), nullptr);
    EXPECT_EQ(store->GetCursor("missing"), nullptr);
    // The path leaves the skin folder and comes back to a file that loads under the id cross. The
    // null therefore comes from the form of the path and not from an absent file.
    EXPECT_EQ(store->GetCursor("escape"), nullptr);
    EXPECT_EQ(store->GetCursor("absolute"), nullptr);
    EXPECT_EQ(store->HasResourceItem(2, "hand"), 1);
    EXPECT_EQ(store->HasResourceItem(2, "missing"), 0);
    // Six items are written and five are kept: the one with an empty id is dropped, while those
    // whose cursor could not be loaded stay as entries without a cursor.
    EXPECT_EQ(store->Cursors().Count(), 5u);
}

TEST_F(SkinDocumentTest, FolderImageItems)
{
    TestFolder folder;
    // The pictures differ in width (4, 5, 7 and later 9), so the width alone tells which file an
    // item was read from.
    writeFile(folder.file("a.bmp"), makeBmp(4, 3, [](int, int) { return RGB(1, 2, 3); }));
    // The item reaches this file as sub\b.BMP, so the backslash has to work as a separator and the
    // upper-case extension has to count as a bitmap.
    writeFile(folder.file("sub/b.BMP"), makeBmp(5, 5, [](int, int) { return RGB(4, 5, 6); }));
    writeFile(folder.file("c.png"), makePng(7, 2, RGB(0, 0, 9), 255, folder.file("scratch.png")));
    writeFile(folder.file("broken.bmp"), "BM broken");
    writeFile(folder.file("anim.gif"), readFile(testpaths::testData("/../ZelSkins/anim/busy.gif")));
    // A good picture just above the skin folder: when the item "up" has no pixels, the reason can
    // only be its path.
    writeFile(folder.path().parent_path().string() + "/outside.bmp",
              makeBmp(2, 2, [](int, int) { return RGB(9, 9, 9); }));
    store->SetSkinFolder(folder.path().string());
    read(theme("<image>"
               "<item id=\"a\" value=\"a.bmp\" clipcolor=\"RGB(1,2,3)\"/>"
               "<item id=\"b\" value=\"sub\\b.BMP\" adjusthsb=\"false\"/>"
               "<item id=\"c\" value=\"c.png\"/>"
               "<item id=\"broken\" value=\"broken.bmp\"/>"
               "<item id=\"gone\" value=\"gone.bmp\"/>"
               "<item id=\"anim\" value=\"anim.gif\"/>"
               "<item id=\"up\" value=\"..\\outside.bmp\"/>"
               "<item id=\"abs\" value=\"" + folder.file("a.bmp") + "\"/>"
               "<item id=\"txt\" value=\"a.txt\"/>"
               "</image>"));
    CSkinDrawImage* a = store->GetImage("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetWidth(), 4);
    EXPECT_EQ(a->GetKeyColor(), RGB(1, 2, 3));
    // Colour adjustment is on when the attribute is not given; b turns it off with "false".
    EXPECT_EQ(a->GetAdjustColour(), 1);
    EXPECT_EQ(store->GetImage("a"), a); // shared, loaded once
    EXPECT_EQ(store->GetImage("b")->GetWidth(), 5);
    EXPECT_EQ(store->GetImage("b")->GetAdjustColour(), 0);
    EXPECT_EQ(store->GetImage("c")->GetWidth(), 7);
    // Damaged, missing and refused files leave items without pixels.
    for (const char* name : {"broken", "gone", "up", "abs"}) {
        // The item "abs" gives the full path of a.bmp, which loads well under the id a, so it is
        // refused for being absolute. Since an item exists in all four cases, a caller has to ask
        // HasPixels and not just test for null.
        ASSERT_NE(store->GetImage(name), nullptr) << name;
        EXPECT_FALSE(store->GetImage(name)->HasPixels()) << name;
    }
    // Neither a.txt nor gone.bmp exists, yet only gone.bmp gets an item: the extension decides
    // whether one is made.
    EXPECT_EQ(store->GetImage("txt"), nullptr);
    // An animated file is reached through GetGifPlayer and not through GetImage.
    ASSERT_NE(store->GetGifPlayer("anim"), nullptr);
    EXPECT_EQ(store->GetGifPlayer("anim")->GetFrameCount(), 8);
    // Image names are case-sensitive and have no fallback.
    EXPECT_EQ(store->GetImage("A"), nullptr);

    // A second definition reads the new file into the same item object.
    writeFile(folder.file("a2.bmp"), makeBmp(9, 9, [](int, int) { return RGB(7, 7, 7); }));
    read(theme("<image><item id=\"a\" value=\"a2.bmp\"/></image>"));
    // Code that holds the pointer sees the new picture without looking the name up again.
    EXPECT_EQ(store->GetImage("a"), a);
    EXPECT_EQ(a->GetWidth(), 9);

    // Command images refer to images of the table.
    read(theme("<command><item id=\"100\" image=\"a\"/><item id=\"100\" image=\"c\"/>"
               "<item id=\"101\" image=\"none\"/></command>"));
    EXPECT_EQ(store->GetImageByName("100"), a);
    // Three command items give two entries: both for 100 are kept, and 101 gets none because no
    // image has the name it refers to.
    EXPECT_EQ(store->GetCommandImageCount(), 2);
    // Only the earlier entry of 100 goes, so the one for c comes up. The image a itself stays in
    // the table.
    EXPECT_EQ(store->RemoveCommandImage("100"), 1);
    EXPECT_EQ(store->GetImageByName("100"), store->GetImage("c"));
    EXPECT_EQ(store->GetImage("a"), a);
    // Here c is the image behind 100. If the entry stayed, GetImageByName would hand out a deleted
    // object.
    EXPECT_EQ(store->DeleteImage("c"), 1);
    EXPECT_EQ(store->GetImageByName("100"), nullptr); // its entry went with the image
    EXPECT_EQ(store->DeleteImage("c"), 0);
    EXPECT_EQ(store->HasResourceItem(3, "a"), 1);
    EXPECT_EQ(store->HasResourceItem(3, "c"), 0);
}

TEST_F(SkinDocumentTest, ControlItemsAndDefaultRecords)
{
    read(control("<item class=\"button\" id=\"centred\" left=\"center\" width=\"80\" top=\"center\"/>"
                 "<item class=\"button\" id=\"capital\" left=\"Center\" right=\"-5\" bottom=\"7\" height=\"3\"/>"
                 "<item class=\"Button\" id=\"skipped\"/>"
                 "<item class=\"unknown\" id=\"x\"/>"));
    SkinButtonRecord* centred = store->GetButtonSkin("centred");
    ASSERT_NE(centred, nullptr);
    // The word center is stored as 10000 in place of a coordinate, so code that reads left or top
    // has to test for that value first.
    EXPECT_EQ(centred->position.left, 10000);
    EXPECT_EQ(centred->position.top, 10000);
    EXPECT_EQ(centred->position.width, 80);
    SkinButtonRecord* capital = store->GetButtonSkin("capital");
    // The word is case-sensitive too: Center is read as a number and gives 0.
    EXPECT_EQ(capital->position.left, 0);
    EXPECT_EQ(capital->position.right, -5);
    EXPECT_EQ(capital->position.bottom, 7);
    EXPECT_EQ(capital->position.height, 3);
    // No record of that name and no default record: null; then the default record serves.
    EXPECT_EQ(store->GetButtonSkin("skipped"), nullptr);
    // A record whose id equals its class name is the default for that class.
    read(control("<item class=\"button\" id=\"button\"/>"));
    EXPECT_EQ(store->GetButtonSkin("skipped"), store->GetButtonSkin("button"));
    // Holds either way, by a match that ignores case or by the fallback for a name without a
    // record.
    EXPECT_EQ(store->GetButtonSkin("BUTTON"), store->GetButtonSkin("button"));
    // Reading another description adds to the store; records read earlier keep their address.
    EXPECT_EQ(store->GetButtonSkin("centred"), centred);
    // Two items of one class and id: only the later stays.
    read(control("<item class=\"button\" id=\"centred\" left=\"3\"/>"));
    // Looked up again and not read through centred, since the redefinition may have replaced that
    // record.
    EXPECT_EQ(store->GetButtonSkin("centred")->position.left, 3);
}

TEST_F(SkinDocumentTest, ElementsInOrderWithDefaults)
{
    // First each kind without attributes, to show the defaults, then five elements with
    // attributes. The unknown <other/> must leave nothing behind.
    read(control(
        "<item class=\"static\" id=\"s\">"
        "<text/><image/><rectangle/><line/><animate/><eventitem/><drawitem/><other/>"
        "<text id=\"t2\" left=\"center\" width=\"10\" visible=\"FALSE\" vertAlign=\"bottom\" "
        "horizAlign=\"center\" singleLine=\"false\" ellipsis=\"true\" string=\"文字\" font=\"f\" "
        "color=\"RGB(1,2,3)\" adjusthsb=\"true\" state=\"checkeddisable\"/>"
        "<image id=\"i2\" picFile=\"p\" drawStyle=\"draw9grid\" border9grid=\"(4,6)\" partOffset=\"(3)\" "
        "vertPaint=\"true\" xSrc=\"1\" ySrc=\"2\" srcWidth=\"3\" srcHeight=\"4\"/>"
        "<line id=\"l2\" penStyle=\"dashdot\" penWidth=\"\" adjusthsb=\"false\"/>"
        "<rectangle id=\"r2\" drawStyle=\"vert\" fillColor=\"#nothing\" round=\"(5,6)\"/>"
        "<animate id=\"a2\" frameCount=\"0\" beginFrame=\"0\" delayTime=\"-5\" cycle=\"false\" "
        "enablePlay=\"false\" picFile=\"busy\"/>"
        "</item>"));
    SkinStaticRecord* record = store->GetStaticSkin("s");
    ASSERT_NE(record, nullptr);
    std::vector<int> kinds;
    for (const auto& element : record->elements)
        kinds.push_back(element->kind);
    // Rectangles, lines, animations, draw items, images, event items, texts.
    EXPECT_EQ(kinds, (std::vector<int>{3, 3, 2, 2, 4, 4, 6, 1, 1, 5, 0, 0}));
    const auto& elements = record->elements;
    auto* text = static_cast<DirectUITextInfo*>(elements[10].get());
    EXPECT_EQ(text->stateMask, 512);
    EXPECT_EQ(text->visible, 1);
    EXPECT_EQ(text->format, 4 | 0x20);
    auto* text2 = static_cast<DirectUITextInfo*>(elements[11].get());
    EXPECT_EQ(text2->left, 10000);
    EXPECT_EQ(text2->visible, 1); // only the exact word hides it
    // The four summands follow the attributes vertAlign, horizAlign, singleLine and ellipsis. The
    // default 4 and 0x20 are replaced and not added to.
    EXPECT_EQ(text2->format, 8 + 1 + 0x2010 + 0x8800);
    EXPECT_EQ(text2->text, "文字");
    EXPECT_EQ(text2->colour, RGB(1, 2, 3));
    EXPECT_EQ(text2->adjustHsb, 1);
    EXPECT_EQ(text2->stateMask, 24);
    auto* image = static_cast<DirectUIImageInfo*>(elements[7].get());
    EXPECT_EQ(image->drawStyle, "bitBlt");
    EXPECT_EQ(image->border[0], 2);
    EXPECT_EQ(image->partOffset[1], 2);
    auto* image2 = static_cast<DirectUIImageInfo*>(elements[8].get());
    EXPECT_EQ(image2->drawStyle, "draw9grid");
    EXPECT_EQ(image2->border[1], 6);
    // A border of two numbers leaves the rest at -1, as ParseIntQuad does, and not at the default
    // 2. The single number of partOffset gives 0 for the second, as ParseIntPair does.
    EXPECT_EQ(image2->border[2], -1);
    EXPECT_EQ(image2->partOffset[0], 3);
    EXPECT_EQ(image2->partOffset[1], 0);
    EXPECT_EQ(image2->vertical, 1);
    EXPECT_EQ(image2->sourceHeight, 4);
    auto* line = static_cast<DirectUILineInfo*>(elements[2].get());
    EXPECT_EQ(line->penStyle, 0);
    EXPECT_EQ(line->penWidth, 1);
    EXPECT_EQ(line->adjustHsb, 1);
    auto* line2 = static_cast<DirectUILineInfo*>(elements[3].get());
    EXPECT_EQ(line2->penStyle, 3);
    // An empty width counts like one that is not given.
    EXPECT_EQ(line2->penWidth, 1);
    EXPECT_EQ(line2->adjustHsb, 0);
    auto* rectangle = static_cast<DirectUIRectangleInfo*>(elements[0].get());
    EXPECT_EQ(rectangle->fillStyle, "fill");
    auto* rectangle2 = static_cast<DirectUIRectangleInfo*>(elements[1].get());
    EXPECT_EQ(rectangle2->fillStyle, "vert");
    // Here "#" refers to a named colour, and a name that is not defined gets the same colour as
    // GetColor answers for it. In the colour section "#c" was no reference.
    EXPECT_EQ(rectangle2->fillColour, GetSysColor(COLOR_BACKGROUND));
    EXPECT_EQ(rectangle2->round[1], 6);
    auto* animate = static_cast<DirectUIAnimateInfo*>(elements[5].get());
    // Values out of range are replaced: a count and a first frame of 0 become 1, and a delay of -5
    // becomes 200.
    EXPECT_EQ(animate->frameCount, 1);
    EXPECT_EQ(animate->firstFrame, 1);
    EXPECT_EQ(animate->frameDelay, 200);
    EXPECT_EQ(animate->cycle, 0);
    EXPECT_EQ(animate->enabled, 0);
    EXPECT_EQ(animate->pictureName, "busy");
    EXPECT_EQ(elements[6]->stateMask, 512); // draw items have no state
}

TEST_F(SkinDocumentTest, NestedElementsAndDepthLimit)
{
    read(control("<item class=\"listview\" id=\"lv\"><drawitem id=\"d\" state=\"down\">"
                 "<text id=\"t\"/><eventitem id=\"e\" cursor=\"hand\" state=\"over\">"
                 "<drawitem id=\"inner\"><line/></drawitem><text/><rectangle/></eventitem>"
                 "<drawitem id=\"direct\"/></drawitem></item>"));
    SkinListViewRecord* record = store->GetListViewSkin("lv");
    ASSERT_EQ(record->elements.size(), 1u);
    auto* draw = static_cast<DirectUIDrawItemInfo*>(record->elements[0].get());
    // The state "down" would give 4; a draw item ignores the attribute.
    EXPECT_EQ(draw->stateMask, 512);
    // The text is written before the event item but comes after it, so nested elements are grouped
    // by kind just as at the top.
    ASSERT_EQ(draw->elements.size(), 2u); // a draw item holds no draw item directly
    EXPECT_EQ(draw->elements[0]->kind, DUI_EVENTITEM);
    EXPECT_EQ(draw->elements[1]->kind, DUI_TEXT);
    auto* event = static_cast<DirectUIEventItemInfo*>(draw->elements[0].get());
    EXPECT_EQ(event->cursorName, "hand");
    EXPECT_EQ(event->stateMask, 2);
    ASSERT_EQ(event->elements.size(), 3u);
    EXPECT_EQ(event->elements[0]->kind, DUI_RECTANGLE);
    EXPECT_EQ(event->elements[1]->kind, DUI_TEXT);
    // Inside an event item a draw item is allowed again, so deep nesting has to alternate between
    // the two.
    EXPECT_EQ(event->elements[2]->kind, DUI_DRAWITEM);

    // Elements nested very deep stop at a limit instead of exhausting the stack.
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<drawitem><eventitem>";
    // 200 pairs make 400 levels.
    for (int i = 0; i < 200; ++i)
        deep += "</eventitem></drawitem>";
    read(control("<item class=\"static\" id=\"deep\">" + deep + "</item>"));
    int depth = 0;
    const SkinElementList* level = &store->GetStaticSkin("deep")->elements;
    while (!level->empty()) {
        ++depth;
        const DirectUIItemInfo* element = (*level)[0].get();
        // Each level holds a single element, and the two kinds alternate, so whatever is not a
        // draw item is an event item and the cast holds.
        level = element->kind == DUI_DRAWITEM
                    ? &static_cast<const DirectUIDrawItemInfo*>(element)->elements
                    : &static_cast<const DirectUIEventItemInfo*>(element)->elements;
    }
    // The bounds leave the exact limit open: more than 10 levels must be kept, and fewer than the
    // 400 written.
    EXPECT_GT(depth, 10);
    EXPECT_LT(depth, 400);
}

TEST_F(SkinDocumentTest, ReleaseEmptiesTheStore)
{
    TestFolder folder;
    writeFile(folder.file("skin.xml"), theme("<color><item id=\"c\" value=\"RGB(1,1,1)\"/></color>"));
    EXPECT_TRUE(store->ScanSkinFolder(folder.path().string()));
    // A folder that was already loaded is not loaded a second time, which the caller learns from
    // the false.
    EXPECT_FALSE(store->ScanSkinFolder(folder.path().string()));
    ReleaseSkinResourceManager();
    store = GetSkinResourceManager();
    EXPECT_EQ(store->Colours().Count(), 0u);
    EXPECT_TRUE(store->ScanSkinFolder(folder.path().string())); // the loaded list went too
    EXPECT_EQ(store->GetColor("c"), RGB(1, 1, 1));
}
