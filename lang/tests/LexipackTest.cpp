// The language service: service name, documents, texts with their override file and
// Traditional forms, the packed safety document, menus as menu objects, page layouts and PNG
// decoding.
#include "CLexipack.h"
#include "lang/LexipackResources.h"

#include "common/Convert.h"
#include "common/Packlet.h"
#include "modhost/PluginEntry.h"
#include "platform/headless.h"
#include "platform/wingdi.h"
#include "platform/winuser.h"
#include "util/ChineseText.h"

#include <gtest/gtest.h>

#include "platform/winicon.h"
#include <png.h>
#include "common/XmlTree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The test program is a module of its own: its resources are read through its handle.
std::string g_longText;
// The outer pop-up has three children: item 7, a separator and an inner pop-up with item 8. The
// test of menu objects counts on this shape and order.
const char* const kMenu =
    "<menu><popup caption=\"P\"><item id=\"7\" caption=\"seven\"/><separator/>"
    "<popup caption=\"inner\"><item id=\"8\" caption=\"eight\"/></popup>"
    "</popup></menu>";
// Entries 5 (PNG) and 6 (BITMAP) both point into this string, so it must not change while
// g_entries is in use.
std::string g_pngAlpha;
std::vector<lexipack::Resource> g_entries;
lexipack::ResourceTable g_table{};

// Encodes a picture of fixed size, 2 x 1 pixels with 8 bits a channel. The caller passes one row
// in red, green, blue (and alpha) order, so 6 bytes for three channels and 8 for four.
std::string makePng(int channels, const std::vector<unsigned char>& rgba)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands over the file piece by piece; the callback appends each piece to the string
    // passed as its io pointer. No flush function is needed for memory.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, 2, 1, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(rgba);
    png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

// Exported with C linkage and default visibility, because the library finds it by name with dlsym
// on the handle of the program. It returns the address of g_table, which is filled in by
// SetUpTestSuite.
extern "C" __attribute__((visibility("default"))) const lexipack::ResourceTable*
QuorvinResourceTable()
{
    return &g_table;
}

namespace {

// Shared ground for the tests: a small resource table that this program offers as a module, plus a
// private folder for the override file. The service is one object for the whole process, so each
// test must leave its language and overrides as it found them.
class LexipackTest : public ::testing::Test {
protected:
    // Runs once for each suite, so again for PageLayoutTest, which inherits it. It therefore
    // assigns the globals anew instead of adding to them.
    static void SetUpTestSuite()
    {
        // 150 GBK characters (300 bytes) after two ASCII bytes: a cut at 259 falls mid-character.
        g_longText = "xy";
        for (int i = 0; i < 150; ++i)
            g_longText += "长";
        // Two pixels as red, green, blue, alpha: (50, 100, 200) fully transparent and (255, 1,
        // 255) at alpha 128. The first shows colours going to zero, the second shows rounding.
        g_pngAlpha = makePng(4, {50, 100, 200, 0, 255, 1, 255, 128});
        // Static, because parsed string tables are cached by the address of their bytes. The
        // initialiser runs only the first time, so a second suite offers the same bytes at the
        // same address and the cached texts still fit.
        static std::string strings = "9001\t" + g_longText + "\n";
        // Menu 9 is cut off inside a tag: its 12 bytes are the whole literal, and it serves as the
        // menu that can't be parsed. The other lengths likewise leave out the literal's closing
        // zero.
        g_entries = {{"STRINGTABLE", 0, 2052, strings.data(), strings.size()},
                     {"XML", 77, 2052, "<root/>", 7},
                     {"PNG", 5, 2052, g_pngAlpha.data(), g_pngAlpha.size()},
                     {"BITMAP", 6, 2052, g_pngAlpha.data(), g_pngAlpha.size()},
                     {"MENU", 8, 2052, kMenu, std::strlen(kMenu)},
                     {"MENU", 9, 2052, "<menu><popup", 12}};
        // Set after g_entries has its final content, since the table holds a plain pointer to the
        // vector's data.
        g_table = {g_entries.data(), g_entries.size()};
    }
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder. The file itself is not written here; tests that need overrides create it.
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("qv-lexipack-" + std::to_string(::getpid()));
        fs::create_directories(folder / "system" / "kwoconfig");
        overrides = (folder / "system" / "kwoconfig" / "LangString.xml").string();
    }
    void TearDown() override
    {
        // Without this a test that switched to Traditional would change the texts and menus seen
        // by the next one.
        util::overrideTraditionalChineseSystem(std::nullopt);
        // An empty file name leaves the table without overrides, so texts replaced by one test
        // don't reach another.
        lexipack().LoadOverrides("");
        // The overload with an error code reports a failed removal there instead of throwing out
        // of TearDown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Shares its name with the namespace. Both work side by side in the tests, because a name
    // followed by :: is looked up among namespaces and types only.
    static CLexipack& lexipack() { return CLexipack::instance(); }

    fs::path folder;
    std::string overrides;
};

TEST_F(LexipackTest, ServiceNameIsExact)
{
    void* service = GetServiceObject("CLexipack", nullptr);
    ASSERT_NE(service, nullptr);
    // The service travels as void*, so the address must be that of the ILexipack part, which is
    // what callers cast it back to.
    EXPECT_EQ(service, static_cast<ILexipack*>(&CLexipack::instance()));
    // A different case and a trailing blank are both refused; the null name checks that the entry
    // tests the pointer before it compares.
    EXPECT_EQ(GetServiceObject("clexipack", nullptr), nullptr);
    EXPECT_EQ(GetServiceObject("CLexipack ", nullptr), nullptr);
    EXPECT_EQ(GetServiceObject(nullptr, nullptr), nullptr);
    EXPECT_EQ(InitEntity(), 1);
    EXPECT_EQ(UninitEntity(), 1);
}

// GetXml returns a buffer the caller owns and gives back through FreeBuffer with isArray true. The
// length counts the document alone; the zero behind it lets the buffer be used as a C string too.
TEST_F(LexipackTest, DocumentsComeAsTheirBytesWithOneZeroAdded)
{
    // Starts at -1 so that a length which was not written can be told from a length of zero.
    int length = -1;
    char* system = lexipack().GetXml(3023, &length);
    ASSERT_NE(system, nullptr);
    ASSERT_GT(length, 100);
    EXPECT_EQ(system[length], '\0');
    const std::string text(system, length);
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with this declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>", 0), 0u);
    EXPECT_NE(text.find("系统配置"), std::string::npos); // GBK bytes
    lexipack().FreeBuffer(system, true);

    length = -1;
    EXPECT_EQ(lexipack().GetXml(9999, &length), nullptr);
    // A missing document leaves the caller's length alone; callers must go by the null pointer,
    // not by the length.
    EXPECT_EQ(length, -1);
    // Freeing null must be harmless, so that callers can pass on the result of a failed lookup.
    lexipack().FreeBuffer(nullptr, true);

    // dlopen with a null name gives the handle of the program itself, so document 77 comes from
    // the table defined in this file and not from the library's own.
    char* fromModule =
        lexipack().GetXmlFrom(reinterpret_cast<HINSTANCE>(dlopen(nullptr, RTLD_LAZY)), 77, &length);
    ASSERT_NE(fromModule, nullptr);
    EXPECT_STREQ(fromModule, "<root/>");
    lexipack().FreeBuffer(fromModule, true);
}

TEST_F(LexipackTest, EveryDocumentIsGb2312XmlWithTheRootElementRoot)
{
    // The ids are listed one by one because they have gaps; a document added to the catalogue is
    // covered only once its id stands here.
    for (UINT id : {3017u, 3022u, 3023u, 3024u, 3025u, 3026u, 3027u, 3042u, 3061u, 3095u, 3150u,
                    3154u, 3159u, 3162u, 3163u, 3164u, 3166u, 3169u, 3171u, 3172u, 3173u, 3174u,
                    3175u, 3176u, 3177u, 3178u, 3179u, 3180u, 3181u, 3182u, 3183u, 3184u}) {
        int length = 0;
        char* bytes = lexipack().GetXml(id, &length);
        ASSERT_NE(bytes, nullptr) << id;
        // The copy is made with the given length before the buffer is freed. For the packed
        // document this matters, as its bytes contain zeros.
        std::string text(bytes, length);
        lexipack().FreeBuffer(bytes, true);
        // 3164 is stored packed, so it has no XML declaration to compare until it is unpacked.
        if (id == 3164) {
            std::string plain;
            ASSERT_EQ(CPacklet::decompressBuffer(text, plain), PACKLET_OK);
            text = plain;
        } else {
            EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>", 0), 0u) << id;
        }
        TiXmlDocument document;
        // The legacy encoding makes the parser take the GBK bytes as they are instead of reading
        // them as UTF-8.
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
        ASSERT_FALSE(document.Error()) << id << ": " << document.ErrorDesc();
        EXPECT_STREQ(document.RootElement()->Value(), "root") << id;
    }
    // The quote site points at the loopback quote peer; nine authorisation items.
    int length = 0;
    char* server = lexipack().GetXml(3027, &length);
    TiXmlDocument document;
    document.Parse(server, nullptr, TIXML_ENCODING_LEGACY);
    // Can be freed straight after parsing, because the document tree keeps its own copies of names
    // and values.
    lexipack().FreeBuffer(server, true);
    const TiXmlElement* site =
        document.RootElement()->FirstChildElement("Quote")->FirstChildElement("site");
    EXPECT_STREQ(site->Attribute("IP"), "127.0.0.1");
    EXPECT_STREQ(site->Attribute("port"), "28101");
    // The option table's second tab is the quote kind, with its authenticated-login flag.
    const TiXmlElement* quoteSwitch = document.RootElement()
                                          ->FirstChildElement("Switch")
                                          ->FirstChildElement()
                                          ->NextSiblingElement();
    ASSERT_NE(quoteSwitch, nullptr);
    EXPECT_STREQ(quoteSwitch->Value(), "Quote");
    EXPECT_STREQ(quoteSwitch->Attribute("LegalizeType"), "0");
    int items = 0;
    // Counts only the elements named "Item"; other children of the list would not change the
    // result.
    for (const TiXmlElement* item =
             document.RootElement()->FirstChildElement("LegalizeString")->FirstChildElement("Item");
         item; item = item->NextSiblingElement("Item"))
        ++items;
    EXPECT_EQ(items, 9);
}

// One key may start several commands, so the order and the number of entries matter as much as the
// single pairs.
TEST_F(LexipackTest, KeyboardShortcutsMapKeysToCommands)
{
    int length = 0;
    char* bytes = lexipack().GetXml(3042, &length);
    ASSERT_NE(bytes, nullptr);
    TiXmlDocument document;
    document.Parse(bytes, nullptr, TIXML_ENCODING_LEGACY);
    lexipack().FreeBuffer(bytes, true);
    // A multimap, since keys repeat. Entries with equal keys keep the order in which they were
    // inserted, which here is their order in the document.
    std::multimap<std::string, int> commands;
    for (const TiXmlElement* item =
             document.RootElement()->FirstChildElement("KeyboardCutShort")->FirstChildElement();
         item; item = item->NextSiblingElement())
        commands.emplace(item->Attribute("Key"), std::atoi(item->Attribute("CmdID")));
    // Counts entries, not different keys: key "1" alone contributes two.
    EXPECT_EQ(commands.size(), 132u);
    auto [first, last] = commands.equal_range("1");
    std::vector<int> forOne;
    for (auto it = first; it != last; ++it)
        forOne.push_back(it->second);
    // The order is part of the check: command 200 stands before 113 in the document.
    EXPECT_EQ(forOne, (std::vector<int>{200, 113}));
    EXPECT_EQ(commands.find("80")->second, 271);
    EXPECT_EQ(commands.find("8015")->second, 157);
    EXPECT_EQ(commands.find("8915")->second, 270);
}

// Three editions are compared at different depth: 3166 by its full list of menus, 3175 by its last
// one, and 3183 only by the presence of the trade menu.
TEST_F(LexipackTest, MainMenuDocumentsDifferByEdition)
{
    // Collects the captions of the top-level menus in document order. It doesn't test for a null
    // buffer or a missing element, so it is meant only for ids known to exist.
    auto menuCaptions = [](UINT id) {
        int length = 0;
        char* bytes = CLexipack::instance().GetXml(id, &length);
        TiXmlDocument document;
        document.Parse(bytes, nullptr, TIXML_ENCODING_LEGACY);
        CLexipack::instance().FreeBuffer(bytes, true);
        std::vector<std::string> captions;
        for (const TiXmlElement* menu =
                 document.RootElement()->FirstChildElement("MainMenu")->FirstChildElement("Menu");
             menu; menu = menu->NextSiblingElement("Menu"))
            captions.push_back(menu->Attribute("caption"));
        return captions;
    };
    EXPECT_EQ(menuCaptions(3166), (std::vector<std::string>{"系统(&F)", "报价(&Q)", "分析(&T)",
                                                            "资讯(&I)", "工具(&O)", "帮助(&H)"}));
    EXPECT_EQ(menuCaptions(3175).back(), "意见反馈(&S)");
    const std::vector<std::string> last = menuCaptions(3183);
    // Position is left open on purpose of the check: find returns end() only if no menu has this
    // caption.
    EXPECT_NE(std::find(last.begin(), last.end(), "交易(&B)"), last.end());
}

// Page layouts: the element a path of names separated by "/" reaches from the root.
const TiXmlElement* layoutElement(const TiXmlElement* root, const std::string& path)
{
    const TiXmlElement* at = root;
    size_t start = 0;
    // For "default/Public" the first round takes characters 0 to 6 and moves start to 8; the
    // second takes "Public" up to the end at 14 and moves start to 15, which ends the loop. A step
    // that finds no child makes the result null.
    while (at && start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        at = at->FirstChildElement(path.substr(start, end - start).c_str());
        start = end + 1;
    }
    return at;
}

std::vector<std::string> childNames(const TiXmlElement* parent)
{
    std::vector<std::string> names;
    // A null parent gives an empty list, so a missing group shows up as a failed comparison
    // instead of a crash.
    for (const TiXmlElement* e = parent ? parent->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement())
        names.push_back(e->Value());
    return names;
}

// Every diagram location of a subtree, in document order.
void collectLocations(const TiXmlElement* parent, std::vector<std::string>& out)
{
    // Visits an element before its children. A diagram without a location is recorded as an empty
    // text, which keeps its place in the list and fails the later checks of the form. Results are
    // appended, so callers clear the vector before using it again.
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), "Diagram") == 0)
            out.push_back(e->Attribute("location") ? e->Attribute("location") : "");
        collectLocations(e, out);
    }
}

const TiXmlElement* regionAt(const TiXmlElement* page, const std::vector<const char*>& sides)
{
    // Follows the "Node" children whose location equals each side in turn: {"R", "L", "T"} is the
    // top part of the left part of the right column. The first match counts. A missing step yields
    // null, which stays null through the remaining sides.
    const TiXmlElement* at = page->FirstChildElement("DiagramLayout");
    for (const char* side : sides) {
        const TiXmlElement* next = nullptr;
        for (const TiXmlElement* n = at ? at->FirstChildElement("Node") : nullptr; n && !next;
             n = n->NextSiblingElement("Node"))
            if (n->Attribute("location") && std::strcmp(n->Attribute("location"), side) == 0)
                next = n;
        at = next;
    }
    return at;
}

// Adds one parsed document to the fixture. The elements that load returns belong to it, so the
// next call of load makes all earlier element pointers invalid; each test finishes with one
// edition before it loads the next.
class PageLayoutTest : public LexipackTest {
protected:
    const TiXmlElement* load(UINT id)
    {
        char* text = lexipack().GetXmlText(id);
        if (!text)
            return nullptr;
        // The same document object is used for every edition, so the old tree and any old error
        // have to go before the next parse.
        document.Clear();
        document.Parse(text, nullptr, TIXML_ENCODING_LEGACY);
        lexipack().FreeBuffer(text, true);
        // The error stays in the document, where the tests read ErrorDesc() for their failure
        // message.
        return document.Error() ? nullptr : document.RootElement();
    }
    TiXmlDocument document;
};

// Compared as a whole list, so these groups must appear in this order and without others between
// them.
const std::vector<std::string> kMarketGroups{"Public", "HK", "OAMV", "BlockDetail", "Securities"};

// Goes from the outside in: the groups of an edition, the pages of each group, then the build of
// every page. The lists are compared in order, so a page that is moved fails just like one that is
// missing.
TEST_F(PageLayoutTest, EveryEditionHasItsGroupsAndPages)
{
    const std::vector<std::string> publicPages{"QuoteBrowser",
                                               "FenShiChart",
                                               "TechAnalysis",
                                               "F10Info",
                                               "F10InfoFullScreen",
                                               "DealDetail",
                                               "PriceBook",
                                               "InfoXXDL",
                                               "AnalyseOption",
                                               "AnalyseReport",
                                               "BlockMonitor",
                                               "Composition",
                                               "DepthAnalysis",
                                               "DiagramiTPTechKLine",
                                               "DiagramJiangeHexagon",
                                               "DiagramJiangeSquare",
                                               "DiagramReactOfHistory",
                                               "DiagramSort",
                                               "MiniQuote",
                                               "QuoteReport",
                                               "Self",
                                               "SelfEx",
                                               "SelfFinance",
                                               "SelfSetting",
                                               "Block",
                                               "ShortWizard",
                                               "SkyMap",
                                               "StockAndInfo",
                                               "AHRelated",
                                               "Index",
                                               "HKStockConnect",
                                               "Home"};
    // Page lists of the holders other than default/Public, by their path below "default".
    // "Public/Index" is a holder nested in the list of public pages, which is why "Index" also
    // appears above as if it were a page.
    const std::map<std::string, std::vector<std::string>> securityPages{
        {"Public/Index",
         {"FenShiChart", "TechAnalysis", "DealDetail", "PriceBook", "F10Info", "F10InfoFullScreen",
          "InfoXXDL"}},
        {"OAMV", {"FenShiChart", "TechAnalysis"}},
        {"BlockDetail", {"FenShiChart", "TechAnalysis", "DealDetail"}},
        {"Securities",
         {"FenShiChart", "TechAnalysis", "F10Info", "F10InfoFullScreen", "DealDetail",
          "PriceBook"}}};
    for (UINT id : {3154u, 3171u, 3177u, 3178u, 3180u, 3182u, 3184u}) {
        const TiXmlElement* root = load(id);
        ASSERT_NE(root, nullptr) << id << ": " << document.ErrorDesc();
        // Only 3154 has the groups DDE, Level2 and HKLevel2; the other six editions consist of the
        // three common ones.
        const std::vector<std::string> groups =
            id == 3154 ? std::vector<std::string>{"Template", "DDE",     "Level2",
                                                  "HKLevel2", "default", "SingleDiagram"}
                       : std::vector<std::string>{"Template", "default", "SingleDiagram"};
        EXPECT_EQ(childNames(root), groups) << id;
        for (const std::string& group : groups) {
            // Template and SingleDiagram hold no markets, so only the remaining groups must have
            // the five market groups.
            if (group != "Template" && group != "SingleDiagram") {
                EXPECT_EQ(childNames(layoutElement(root, group)), kMarketGroups) << id << group;
            }
        }
        EXPECT_EQ(childNames(layoutElement(root, "default/Public")), publicPages) << id;
        for (const auto& [path, pages] : securityPages)
            EXPECT_EQ(childNames(layoutElement(root, "default/" + path)), pages) << id << path;
        EXPECT_EQ(childNames(layoutElement(root, "SingleDiagram")),
                  (std::vector<std::string>{"SingleImpliedVolatilityFenshi",
                                            "SingleImpliedVolatilityKLine"}))
            << id;

        // Full-screen F10 pages take the template; the template has the tab strip at "基本资料".
        const TiXmlElement* full = layoutElement(root, "default/Public/F10InfoFullScreen");
        ASSERT_NE(full, nullptr);
        // Such a page names its template instead of carrying a layout, so the diagrams are looked
        // up in the template.
        EXPECT_STREQ(full->Attribute("template"), "TemplateF10FullScreen");
        const TiXmlElement* body = layoutElement(root, "Template/TemplateF10FullScreen");
        ASSERT_NE(body, nullptr) << id;
        EXPECT_STREQ(body->FirstChildElement("Tab")->Attribute("active_index"), "2");
        std::vector<std::string> locations;
        collectLocations(body, locations);
        EXPECT_EQ(locations, std::vector<std::string>{"Quoteboard.DiagramInfo"});

        // Each page of the reachable group builds: a region tree (or a template), every
        // diagram with a module id and a name, every tab naming a page beside it.
        for (const std::string& market : kMarketGroups) {
            // Public/Index holds pages of its own, so it is walked as a second holder when the
            // market is Public.
            std::vector<const TiXmlElement*> holders{layoutElement(root, "default/" + market)};
            if (market == "Public")
                holders.push_back(layoutElement(root, "default/Public/Index"));
            for (const TiXmlElement* holder : holders)
                for (const TiXmlElement* page = holder->FirstChildElement(); page;
                     page = page->NextSiblingElement()) {
                    // Names edition, market and page in each message, since the same checks run
                    // for hundreds of elements.
                    const std::string where =
                        std::to_string(id) + " " + market + "/" + page->Value();
                    // "Index" is a holder and not a page, and a page with a template has its
                    // region tree elsewhere; neither has a DiagramLayout to check here.
                    if (std::strcmp(page->Value(), "Index") == 0 || page->Attribute("template"))
                        continue;
                    const TiXmlElement* layout = page->FirstChildElement("DiagramLayout");
                    ASSERT_NE(layout, nullptr) << where;
                    EXPECT_NE(layout->FirstChildElement("Node"), nullptr) << where;
                    std::vector<std::string> diagrams;
                    collectLocations(layout, diagrams);
                    EXPECT_FALSE(diagrams.empty()) << where;
                    for (const std::string& location : diagrams) {
                        // A location is a module id, a point and a name. In
                        // "Quoteboard.DiagramInfo" the point is at 10 of 22 characters; a point at
                        // the start or at the end would leave one half empty.
                        const size_t point = location.find('.');
                        EXPECT_TRUE(point != std::string::npos && point > 0 &&
                                    point + 1 < location.size())
                            << where << " " << location;
                    }
                    const TiXmlElement* tab = page->FirstChildElement("Tab");
                    for (const TiXmlElement* n = tab ? tab->FirstChildElement("Node") : nullptr; n;
                         n = n->NextSiblingElement("Node")) {
                        // A tab's "layout" is the name of a page in the same holder, so it is
                        // looked up there and not from the root. A page that is renamed must be
                        // renamed in the tabs beside it too.
                        EXPECT_NE(holder->FirstChildElement(n->Attribute("layout")), nullptr)
                            << where << " tab " << n->Attribute("layout");
                    }
                }
        }
    }
}

// An index's pages (a double click on an index of the status bar opens them) head the index
// list of their right column with the live title (value, change and change rate), as a stock's
// pages do, not with the bare code and name.
TEST_F(PageLayoutTest, IndexPagesHeadTheirRightColumnWithTheLiveTitle)
{
    for (UINT id : {3154u, 3171u, 3177u, 3178u, 3180u, 3182u, 3184u}) {
        const TiXmlElement* root = load(id);
        ASSERT_NE(root, nullptr) << id;
        int pages = 0;
        for (const TiXmlElement* page = layoutElement(root, "default/Public/Index")->FirstChildElement(); page;
             page = page->NextSiblingElement()) {
            std::vector<std::string> locations;
            collectLocations(page, locations);
            const auto index = std::find(locations.begin(), locations.end(), "Quoteboard.DiagramIndex");
            // Pages without the index list have nothing to head; the count below makes sure that
            // not all of them are passed over.
            if (index == locations.end())
                continue;
            ++pages;
            // Needed before index - 1 is read: a list standing first on its page would have no
            // element in front of it.
            ASSERT_NE(index, locations.begin()) << id << " " << page->Value();
            // The locations are in document order, so the element just before the index list is
            // the diagram placed directly ahead of it.
            EXPECT_EQ(*(index - 1), "Quoteboard.DiagramRStockTitleEx") << id << " " << page->Value();
        }
        EXPECT_GE(pages, 2) << id;
    }
}

// Every diagram element of a subtree, in document order.
void collectDiagrams(const TiXmlElement* parent, std::vector<const TiXmlElement*>& out);

// The sector description ("所属板块" beside "板块成分") is one shared panel, made with the
// parameters of the first page that shows it; a later page only updates it. So every page of a
// document gives it the same parameters: a stock's K-line page or an index page built first left
// the time-sharing page's sector members list without columns or title, an empty area. An
// index belongs to no sector: its pages leave the panel out and their chart fills the column.
TEST_F(PageLayoutTest, TheSharedSectorDescriptionHasOneSetOfParametersAndNoPlaceOnIndexPages)
{
    // Keeps the parameters as an ordered list of pairs, so two panels count as equal only if
    // names, values and order all agree.
    auto parameters = [](const TiXmlElement* diagram) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const TiXmlElement* p = diagram->FirstChildElement("Param"); p; p = p->NextSiblingElement("Param"))
            out.emplace_back(p->Attribute("name"), p->Attribute("value"));
        return out;
    };
    for (UINT id : {3154u, 3171u, 3177u, 3178u, 3180u, 3182u, 3184u}) {
        const TiXmlElement* root = load(id);
        ASSERT_NE(root, nullptr) << id;
        std::vector<const TiXmlElement*> diagrams;
        collectDiagrams(root, diagrams);
        std::vector<std::pair<std::string, std::string>> first;
        int panels = 0;
        for (const TiXmlElement* diagram : diagrams) {
            const char* location = diagram->Attribute("location");
            if (!location || std::strcmp(location, "Quoteboard.DiagramBlockDescrip") != 0)
                continue;
            EXPECT_STREQ(diagram->Attribute("union"), "1") << id;
            const auto given = parameters(diagram);
            // The first panel found sets the measure for the whole document; every later one is
            // compared with it. The counter goes up here, so the message below numbers the panels
            // from 1.
            if (panels++ == 0)
                first = given;
            EXPECT_EQ(given, first) << id << " panel " << panels;
        }
        // With a single panel the comparison would only hold it against itself; at least two make
        // it mean something.
        EXPECT_GE(panels, 2) << id;
        const std::map<std::string, std::string> keys(first.begin(), first.end());
        // The key is counted before at() is called, so a missing parameter fails the comparison
        // with an empty text instead of throwing.
        EXPECT_EQ(keys.count("pageTypeBlock") ? keys.at("pageTypeBlock") : "", "1280") << id;
        EXPECT_EQ(keys.count("pageTypeCode") ? keys.at("pageTypeCode") : "", "1536") << id;
        // Both lists must be present and not empty: without a title or columns the panel would
        // come up blank.
        EXPECT_FALSE(keys.count("titleCode") == 0 || keys.at("titleCode").empty()) << id;
        EXPECT_FALSE(keys.count("colInfoCode") == 0 || keys.at("colInfoCode").empty()) << id;

        for (const char* name : {"FenShiChart", "TechAnalysis"}) {
            const TiXmlElement* page = layoutElement(root, std::string("default/Public/Index/") + name);
            ASSERT_NE(page, nullptr) << id << " " << name;
            std::vector<std::string> locations;
            collectLocations(page, locations);
            // Counts over the whole page, so the panel is found in whatever region it might be
            // placed.
            EXPECT_EQ(std::count(locations.begin(), locations.end(), "Quoteboard.DiagramBlockDescrip"), 0)
                << id << " " << name;
            // The left column is the chart alone.
            const TiXmlElement* left = regionAt(page, {"L"});
            ASSERT_NE(left, nullptr) << id << " " << name;
            // A region that is split has "Node" children; none here means that the chart has the
            // left side to itself.
            EXPECT_EQ(left->FirstChildElement("Node"), nullptr) << id << " " << name;
            const TiXmlElement* chart = left->FirstChildElement("Diagram");
            ASSERT_NE(chart, nullptr) << id << " " << name;
            EXPECT_STREQ(chart->Attribute("location"), "Candleview.Candleview") << id << " " << name;
        }
    }
}

// Every diagram element of a subtree, in document order.
void collectDiagrams(const TiXmlElement* parent, std::vector<const TiXmlElement*>& out)
{
    // Same walk as collectLocations, but it keeps the elements, so that a test can read the other
    // attributes and the parameters of a diagram.
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Value(), "Diagram") == 0)
            out.push_back(e);
        collectDiagrams(e, out);
    }
}

// A security's information list takes what it lists (news, announcements or reports) from the
// start of its caption; a list captioned otherwise never asks. On a page that keeps no security
// of its own (a page of lists) only the list that follows the stock chosen in the page's table
// ("DiagramInfo", the layer's 1020) ever gets one: the 公告 tab of the 行情 page was a plain
// list captioned "公告" and stayed "暂无信息".
TEST_F(PageLayoutTest, InformationListsKnowWhatAndForWhichSecurityTheyList)
{
    // Pages that show lists and keep no security of their own. Names that an edition lacks do no
    // harm, since the set is only asked about pages that were found.
    const std::set<std::string> listPages{"QuoteBrowser", "QuoteReport", "Self",       "Block",
                                          "StockAndInfo", "Composition", "AnalyseReport", "BlockMonitor",
                                          "AnalyseOption", "AHRelated",  "SkyMap",     "DiagramSort",
                                          "HKStockConnect", "Home",      "FundMoveMonitor"};
    for (UINT id : {3154u, 3171u, 3177u, 3178u, 3180u, 3182u, 3184u}) {
        const TiXmlElement* root = load(id);
        ASSERT_NE(root, nullptr) << id;
        std::vector<const TiXmlElement*> diagrams;
        collectDiagrams(root, diagrams);
        int lists = 0;
        for (const TiXmlElement* diagram : diagrams) {
            const char* location = diagram->Attribute("location");
            if (!location || std::strcmp(location, "Quoteboard.DiagramAnnounceReport") != 0)
                continue;
            ++lists;
            const std::string caption = diagram->Attribute("caption") ? diagram->Attribute("caption") : "";
            // Only the start of the caption is fixed, so a caption may go on after it. The three
            // forms stand for news, announcements and reports; the message turns the GBK caption
            // into UTF-8 to make it readable.
            EXPECT_TRUE(caption.rfind("个股新闻", 0) == 0 || caption.rfind("个股公告", 0) == 0 ||
                        caption.rfind("个股研报", 0) == 0)
                << id << " " << Convert::gbk_2_utf8(caption);
        }
        // Makes sure that the caption check ran at all: an edition without such lists would
        // otherwise pass unseen.
        EXPECT_GT(lists, 0) << id;
        for (const char* group : {"default/Public", "DDE/Public", "Level2/Public", "HKLevel2/Public"}) {
            // Null for the editions that have no DDE, Level2 or HKLevel2 group; the loop below
            // then has nothing to visit.
            const TiXmlElement* pages = layoutElement(root, group);
            for (const TiXmlElement* page = pages ? pages->FirstChildElement() : nullptr; page;
                 page = page->NextSiblingElement()) {
                if (listPages.count(page->Value()) == 0)
                    continue;
                std::vector<std::string> locations;
                collectLocations(page, locations);
                // The plain list must be missing from the whole page, hidden tabs included,
                // because the walk covers every region.
                EXPECT_EQ(std::count(locations.begin(), locations.end(), "Quoteboard.DiagramAnnounceReport"), 0)
                    << id << " " << group << "/" << page->Value();
            }
        }
    }
}

// Pins down two time-sharing pages of edition 3154 in detail, then the full set of diagrams the
// document may use. Any deliberate change to these layouts has to be repeated here.
TEST_F(PageLayoutTest, TimeSharingPagesHoldTheirDiagramsInPlace)
{
    const TiXmlElement* root = load(3154);
    ASSERT_NE(root, nullptr);
    // default/Public: chart, block and news tabs on the left; quote column, fund analysis and
    // the short-term wizard on the right.
    const TiXmlElement* page = layoutElement(root, "default/Public/FenShiChart");
    ASSERT_NE(page, nullptr);
    std::vector<std::string> locations;
    collectLocations(page, locations);
    // Order and repeats both count: the three announcement lists in a row are the separate news,
    // announcement and report tabs.
    EXPECT_EQ(locations,
              (std::vector<std::string>{
                  "Candleview.Candleview", "Quoteboard.DiagramBlockDescrip",
                  "Quoteboard.DiagramAnnounceReport", "Quoteboard.DiagramAnnounceReport",
                  "Quoteboard.DiagramAnnounceReport", "Quoteboard.DiagramMajorityShareholder",
                  "Quoteboard.DiagramRStockTitleEx",
                  "Quoteboard.DiagramRStockForm", "Quoteboard.DiagramRTick",
                  "Quoteboard.DiagramRFinance", "Quoteboard.DiagramExitRight",
                  "Candleview.DiagramFenshi", "Quoteboard.DiagramFundAnalyse",
                  "Quoteboard.DiagramStockDepthData", "Quoteboard.DiagramMainForceTracke",
                  "Quoteboard.DiagramStockBlockInfo", "Quoteboard.DiagramShortWizardMini"}));
    const TiXmlElement* rootNode =
        page->FirstChildElement("DiagramLayout")->FirstChildElement("rootNode");
    // Attributes of the root of the region tree, which is an element named "rootNode"; regionAt
    // follows only elements named "Node" and so doesn't reach it.
    EXPECT_STREQ(rootNode->Attribute("click_hide"), "R");
    EXPECT_STREQ(rootNode->Attribute("click_hide_id"), "fenshir");
    EXPECT_STREQ(page->FirstChildElement("Tab")->Attribute("tab_bar_pos"), "L");
    EXPECT_EQ(childNames(page->FirstChildElement("Tab")).size(), 4u);
    EXPECT_STREQ(regionAt(page, {"L", "B"})->Attribute("tab_bar_style"), "compact");
    // Attributes are compared as text, so "560" must be written exactly so, without blanks or
    // leading zeros. The further paths go down inside this column one split at a time.
    EXPECT_STREQ(regionAt(page, {"R"})->Attribute("size"), "560");
    EXPECT_STREQ(regionAt(page, {"R", "L", "T"})->Attribute("size"), "522");
    EXPECT_STREQ(regionAt(page, {"R", "L", "T", "T"})->Attribute("size"), "98");
    EXPECT_STREQ(regionAt(page, {"R", "R", "T", "T"})->Attribute("size"), "400");
    // The first diagram of the lower left region is the sector description; its 13 children are
    // the parameters it is made with.
    const TiXmlElement* block = regionAt(page, {"L", "B"})->FirstChildElement("Diagram");
    EXPECT_EQ(childNames(block).size(), 13u);

    // DDE/Public: the Level-2 form beside the Level-1 column.
    page = layoutElement(root, "DDE/Public/FenShiChart");
    ASSERT_NE(page, nullptr);
    // collectLocations appends, so without this the locations of the page before would still stand
    // in front.
    locations.clear();
    collectLocations(page, locations);
    EXPECT_EQ(locations, (std::vector<std::string>{
                             "Candleview.Candleview", "Quoteboard.DiagramBuySellQue",
                             "Quoteboard.DiagramBlockDescrip", "Quoteboard.DiagramRStockTitleEx",
                             "Quoteboard.DiagramRStockForm", "Quoteboard.DiagramLevelTicks",
                             "Quoteboard.DiagramRFinance", "Quoteboard.DiagramExitRight",
                             "Quoteboard.DiagramValue", "Candleview.DiagramFenshi",
                             "Quoteboard.DiagramDragonTigerView", "Quoteboard.DiagramRLevelForm",
                             "Quoteboard.DiagramRTick"}));
    EXPECT_STREQ(regionAt(page, {"L"})->Attribute("click_hide"), "TB");
    EXPECT_STREQ(regionAt(page, {"L", "T"})->Attribute("size"), "500");
    EXPECT_STREQ(regionAt(page, {"L", "B"})->Attribute("tab_bar_style"), "adaptive");
    // The right column is 608 wide and fixed; its left half takes 304, which leaves the same width
    // for the other half.
    EXPECT_STREQ(regionAt(page, {"R"})->Attribute("size"), "608");
    EXPECT_STREQ(regionAt(page, {"R"})->Attribute("fix"), "1");
    EXPECT_STREQ(regionAt(page, {"R", "L"})->Attribute("size"), "304");
    EXPECT_STREQ(regionAt(page, {"R", "L", "T"})->Attribute("size"), "300");
    EXPECT_STREQ(regionAt(page, {"R", "R", "T"})->Attribute("size"), "475");

    // The document uses these 66 diagram locations and no others.
    locations.clear();
    // Starts at the root, so templates, single diagrams and every group are included, not only the
    // default pages.
    collectLocations(root, locations);
    // A set, because the question is which locations occur and not how often or where.
    std::set<std::string> expected;
    for (const char* name : {"AHReport",
                             "Agent",
                             "AnalyseReport",
                             "AnnounceReport",
                             "AnnounceReportSelf",
                             "BlockDescrip",
                             "BuySellQue",
                             "DeapInfo",
                             "DragonTigerView",
                             "ExitRight",
                             "FenPrice",
                             "FundAnalyse",
                             "HKStockConnectBalance",
                             "Index",
                             "Info",
                             "JiangeHexagon",
                             "JiangeSquare",
                             "LevelTicks",
                             "MainForceTracke",
                             "MajorityShareholder",
                             "OptionTReport",
                             "QuoteReportMini",
                             "QuoteReportMiniEx",
                             "QuoteReportSTARMarketEx",
                             "QuoteReportSelfBlock",
                             "RFinance",
                             "RLevelForm",
                             "RLevelFormHK",
                             "RQSZZForm",
                             "RQSZZTick",
                             "RStockForm",
                             "RStockFormHK",
                             "RStockTitleEx",
                             "RTick",
                             "ShortWizard",
                             "ShortWizardMini",
                             "SkyMap",
                             "Sort",
                             "SortUnit",
                             "StockBlockInfo",
                             "StockDepthData",
                             "StockOptionsReport",
                             "TradeStockForm",
                             "TrendDetail",
                             "UnderlyingTitle",
                             "Value",
                             "VolatilityCones",
                             "XXDL"})
        expected.insert(std::string("Quoteboard.Diagram") + name);
    for (const char* name :
         {"DiagramComposition", "DiagramCostDistribution", "DiagramFenshi", "DiagramHisMemory",
          "DiagramQSZZTechKLine", "DiagramSingleFenShi", "DiagramSingleKLine",
          "DiagramStockOptionsMgr", "Candleview", "DiagramiTPTechKLine", "MarketAnalysis",
          "MarketDistribution", "MarketTrend"})
        expected.insert(std::string("Candleview.") + name);
    expected.insert({"Infopop.QuoteBrowser", "Infopop.QuoteBrowserEx", "ZelMenuBar.LeftMenuBar",
                     "ZelMenuBar.LeftUserInfo", "ZelMenuBar.SelfBlockList"});
    // Checks the list above itself: 48 + 13 + 5 names make 66 only if none is written twice, since
    // a set would drop a repeat without a word.
    ASSERT_EQ(expected.size(), 66u);
    // Equality works both ways: a location the document gained and one it lost both fail.
    EXPECT_EQ(std::set<std::string>(locations.begin(), locations.end()), expected);
}

// Loads every listed bitmap and compares its size and depth with the table. Passing 0 for width
// and height asks for the stored size, so a scaled result would show up here.
TEST_F(LexipackTest, CatalogueBitmapsHaveTheirSizes)
{
    // Id, width, height and bits per pixel. Only 3056 has an alpha channel and so 32 bits; the
    // others have 24.
    const struct {
        UINT id;
        LONG width, height;
        WORD bits;
    } bitmaps[] = {{3032, 80, 16, 24},  {3034, 38, 6, 24},    {3035, 256, 16, 24},
                   {3036, 48, 16, 24},  {3037, 48, 16, 24},   {3050, 478, 17, 24},
                   {3053, 644, 23, 24}, {3054, 32, 32, 24},   {3055, 16, 16, 24},
                   {3056, 32, 36, 32},  {3057, 32, 32, 24},   {3058, 64, 17, 24},
                   {3151, 480, 16, 24}, {3153, 172, 146, 24}, {3155, 240, 16, 24},
                   {3156, 176, 16, 24}, {3161, 1689, 17, 24}};
    for (const auto& b : bitmaps) {
        HANDLE bitmap = lexipack().GetImage(b.id, lexipack::kImageBitmap, 0, 0, 0);
        ASSERT_NE(bitmap, nullptr) << b.id;
        BITMAP info{};
        // GetObject returns the number of bytes written and 0 on failure; the fields of info mean
        // something only after this check.
        ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, b.width) << b.id;
        EXPECT_EQ(info.bmHeight, b.height) << b.id;
        EXPECT_EQ(info.bmBitsPixel, b.bits) << b.id;
        // The caller owns the bitmap that GetImage returns, so each round gives it back before the
        // next id.
        DeleteObject(bitmap);
    }
    // Magenta (the transparent colour) in the corner of a strip: blue, green, red in memory.
    HANDLE strip = lexipack().GetImage(3032, lexipack::kImageBitmap, 0, 0, 0);
    BITMAP info{};
    GetObject(strip, sizeof info, &info);
    // bmBits points at the pixels of the bitmap itself, so it may be read only until DeleteObject
    // below.
    const auto* bits = static_cast<const unsigned char*>(info.bmBits);
    ASSERT_NE(bits, nullptr);
    // Magenta is 255, 0, 255. Since blue and red are equal this checks the colour but not the
    // channel order; the PNG test does that with unequal values.
    EXPECT_EQ(bits[0], 255);
    EXPECT_EQ(bits[1], 0);
    EXPECT_EQ(bits[2], 255);
    DeleteObject(strip);
    // An id inside the range that has no bitmap gives null, not a neighbour or a default picture.
    EXPECT_EQ(lexipack().GetImage(3033, lexipack::kImageBitmap, 0, 0, 0), nullptr);
}

TEST_F(LexipackTest, DrawingCursorsHaveTheirHotSpotAtTheCentre)
{
    // The five cursors have consecutive ids; 3044 and 3050 on either side are tested below as ids
    // that give no cursor.
    for (UINT id = 3045; id <= 3049; ++id) {
        auto cursor = HCURSOR(lexipack().GetImage(id, lexipack::kImageCursor, 0, 0, 0));
        ASSERT_NE(cursor, nullptr) << id;
        ICONINFO info;
        // Fills info with copies of the cursor's bitmaps, which then belong to the caller and are
        // deleted below.
        ASSERT_TRUE(GetIconInfo(cursor, &info)) << id;
        // fIcon tells icons from cursors, and the hot spot is meaningful for a cursor.
        EXPECT_FALSE(info.fIcon) << id;
        EXPECT_EQ(info.xHotspot, 16u) << id;
        EXPECT_EQ(info.yHotspot, 16u) << id;
        // A monochrome cursor has no colour bitmap, so each handle is tested before it is deleted.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
        DestroyIcon(cursor);
    }
    EXPECT_EQ(lexipack().GetImage(3044, lexipack::kImageCursor, 0, 0, 0), nullptr);
    EXPECT_EQ(lexipack().GetImage(3050, lexipack::kImageCursor, 0, 0, 0), nullptr) << "a bitmap is no cursor";
}

// Checks the two documents of defaults by the number of entries in one group and by a few ids that
// must not be there. The counts have to follow whenever an entry is added or removed.
TEST_F(LexipackTest, ColourAndFontDefaults)
{
    const struct {
        UINT id;
        const char* holder;
        int count;
        const char* absent[2];
    } documents[] = {{3017, "//ColorScheme[@name=\"经典风格\"]", 161, {"ID45", "ID1016"}},
                     {3022, "//ClassicalFont/Group", 66, {"ID2043", "ID24"}}};
    for (const auto& d : documents) {
        int length = 0;
        char* bytes = lexipack().GetXml(d.id, &length);
        ASSERT_NE(bytes, nullptr) << d.id;
        TiXmlDocument document;
        document.Parse(bytes, nullptr, TIXML_ENCODING_LEGACY);
        lexipack().FreeBuffer(bytes, true);
        ASSERT_FALSE(document.Error()) << d.id << " " << document.ErrorDesc();
        int count = 0;
        const TiXmlElement* holder = nullptr;
        // The holder sits at a different depth in each document: the colour scheme is itself a
        // child of the root, while the fonts are in the "Group" below "ClassicalFont".
        for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement()) {
            if (std::strcmp(e->Value(), "ColorScheme") == 0)
                holder = e;
            if (std::strcmp(e->Value(), "ClassicalFont") == 0)
                holder = e->FirstChildElement("Group");
        }
        // Stops here when the document has neither element, because the loops below read through
        // the pointer.
        ASSERT_NE(holder, nullptr);
        for (const TiXmlElement* e = holder->FirstChildElement(); e; e = e->NextSiblingElement())
            ++count;
        EXPECT_EQ(count, d.count) << d.id;
        // Entries are elements named after their id, so looking for a child with that name is
        // enough to show that an id is absent.
        for (const char* name : d.absent)
            EXPECT_EQ(holder->FirstChildElement(name), nullptr);
    }
}

// The service hands out this document in its stored form, a length followed by a zlib stream.
// Unpacking is left to the caller, so the test looks at the raw bytes first and at the content
// after that.
TEST_F(LexipackTest, SafetyDocumentIsServedPacked)
{
    int length = 0;
    char* packed = lexipack().GetXml(3164, &length);
    ASSERT_NE(packed, nullptr);
    // The length as 8 little-endian bytes, 0xDD = 221, then 0x78 0xDA, the start of a zlib stream
    // at best compression.
    const unsigned char head[] = {0xDD, 0, 0, 0, 0, 0, 0, 0, 0x78, 0xDA};
    ASSERT_GT(length, 10);
    EXPECT_EQ(std::memcmp(packed, head, sizeof head), 0);
    std::string plain;
    // Built with the length, because the header contains zeros and a C string would end after its
    // first byte.
    ASSERT_EQ(CPacklet::decompressBuffer(std::string(packed, length), plain), PACKLET_OK);
    // The same 221 that the header announces, now counted on the unpacked text.
    EXPECT_EQ(plain.size(), 221u);
    EXPECT_NE(plain.find("<UIResZipPassword iszip=\"1\" password=\"907381\""), std::string::npos);
    EXPECT_NE(plain.find("密码设置"), std::string::npos);
    lexipack().FreeBuffer(packed, true);
}

// Three stages: the texts as built in, the texts with an override file, and the state after a file
// that can't be parsed. Overrides belong to the service's own texts, so GetTextFrom with an
// explicit module doesn't see them.
TEST_F(LexipackTest, TextsFromTheTableAndTheOverrideFile)
{
    EXPECT_EQ(lexipack().GetText(4022), "连接行情服务器失败！");
    EXPECT_EQ(lexipack().GetText(4073), "与服务器通讯异常! \r\n请检查网络连接是否正常");
    EXPECT_EQ(lexipack().GetText(4863), "所属板块\tCtrl+R");
    // An id without a text gives an empty string; callers can't tell it from a text that is empty.
    for (UINT missing : {4013u, 4088u, 4890u})
        EXPECT_EQ(lexipack().GetText(missing), "");

    // The stream is a temporary, so the file is complete and closed at the end of this statement,
    // before LoadOverrides reads it. The items cover a repeated id, a missing id, an empty text
    // and an element with another name.
    std::ofstream(overrides) << R"(<?xml version="1.0" encoding="GB2312"?>
<LangString><StringTable>
    <Item id="4022" str="A"/><Item id="4022" str="B"/>
    <Item str="zero"/>
    <Item id="4021" str=""/>
    <Other id="4059" str="ignored"/>
</StringTable></LangString>)";
    lexipack().LoadOverrides(overrides);
    // Of two items with the same id the later one counts.
    EXPECT_EQ(lexipack().GetText(4022), "B");
    // An item without an id is filed under 0.
    EXPECT_EQ(lexipack().GetText(0), "zero");
    EXPECT_EQ(lexipack().GetText(4021), ""); // an empty override hides the text
    // Only "Item" elements are read, so "Other" changes nothing and the built-in text shows.
    EXPECT_EQ(lexipack().GetText(4059), "站点名称不能为空");
    EXPECT_EQ(lexipack().GetTextFrom(lexipack::ownModule(), 4022), "连接行情服务器失败！");

    // Opening the file again empties it first, so only this broken fragment is left.
    std::ofstream(overrides) << "<LangString><StringTable><Item id=";
    lexipack().LoadOverrides(overrides);
    // A file that fails to parse leaves no overrides at all, not even the ones read before it.
    EXPECT_EQ(lexipack().OverrideCount(), 0u);
}

// Texts other modules draw by id: the quote tables' arrows, the charts' tip captions and the
// period names of the charts' bottom bars and tool bars.
TEST_F(LexipackTest, ArrowsAndChartCaptionsHaveTheirTexts)
{
    const std::pair<UINT, const char*> texts[] = {
        {4854, "↑"}, {4855, "↓"}, {4632, "开"}, {4633, "高"}, {4634, "低"}, {4635, "收"},
        {4636, "额"}, {4547, "价"}, {4548, "量"}, {4549, "幅"}, {4888, "幅"}, {4889, "换"},
        {4433, "日线"}, {4434, "周线"}, {4435, "月线"}, {4477, "分笔"}, {4478, "分钟"},
        {4715, "季线"}, {4716, "年线"}, {4207, "分时图"}, {4445, "代码"}, {4452, "名称"}};
    // The id in the message tells which of the texts differs, as the loop goes on after a failure.
    for (const auto& [id, text] : texts)
        EXPECT_EQ(lexipack().GetText(id), std::string(text)) << id;

    // Traditional: mapped characters, the arrows as they are, the Simplified-only ids unchanged.
    util::overrideTraditionalChineseSystem(true);
    // The arrows have no Traditional form, so the mapping must pass them through unchanged.
    EXPECT_EQ(lexipack().GetText(4854), "↑");
    EXPECT_EQ(lexipack().GetText(4632), Convert::simplified_2_traditional("开"));
    // Shows that the mapping really changes this character; otherwise the comparison above would
    // also pass with the text left as it was.
    EXPECT_NE(lexipack().GetText(4632), "开");
    // The same system setting, but this id is marked as Simplified only in the table, so its text
    // isn't mapped.
    EXPECT_EQ(lexipack().GetText(4889), "换");
}

TEST_F(LexipackTest, LongTextsAreCutWithoutSplittingACharacter)
{
    // Text 9001 is in this program's table, so it is read through the program's handle.
    auto self = reinterpret_cast<HINSTANCE>(dlopen(nullptr, RTLD_LAZY));
    const std::string text = lexipack().GetTextFrom(self, 9001);
    EXPECT_EQ(text.size(), 258u); // 2 + 2 * 128 bytes; the 129th character does not fit
    // The start of the text must be intact too, and the size alone wouldn't show that.
    EXPECT_EQ(text, g_longText.substr(0, 258));
}

// Covers three ways to a Traditional interface: a text or caption mapped character by character, a
// menu with a variant of its own, and the texts and the menu that stay Simplified. TearDown resets
// the override.
TEST_F(LexipackTest, TraditionalInterfaceTakesTraditionalTexts)
{
    util::overrideTraditionalChineseSystem(true);
    EXPECT_EQ(lexipack().GetText(4022), Convert::simplified_2_traditional("连接行情服务器失败！"));
    // Guards against a mapping that returns its input, with which the line above would pass for
    // nothing.
    EXPECT_NE(lexipack().GetText(4022), "连接行情服务器失败！");
    EXPECT_EQ(lexipack().GetText(4012), "自动选择"); // no Traditional text: stays Simplified
    lexipack::MenuTemplate menu;
    // loadMenuTemplate asks for the interface language on each call, so the override has to be set
    // before it.
    ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3038, menu));
    EXPECT_EQ(menu.popups[0].caption, Convert::simplified_2_traditional("周期菜单"));
    // The Traditional chart menu: two more formula items, no gap-hint or overlay pop-ups.
    lexipack::MenuTemplate chart;
    ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3040, chart));
    // The Simplified variant has 3 entries here, as MenusById checks. So a separate resource was
    // picked by its language; mapping characters can't change the number of items.
    EXPECT_EQ(chart.popups[0].children.size(), 5u);
    EXPECT_EQ(chart.popups[0].children[3].id, 32789u);
    for (const auto& item : chart.popups[2].children)
        EXPECT_NE(item.caption, Convert::simplified_2_traditional("缺口提示"));
    lexipack::MenuTemplate compact;
    ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3041, compact));
    EXPECT_EQ(compact.popups[0].children[0].caption, "删除指标"); // Simplified only
}

// Runs with the system language left alone and reads templates only, without making menu objects.
// It expects the Simplified captions and menu variants.
TEST_F(LexipackTest, MenusById)
{
    lexipack::MenuTemplate menu;
    ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3038, menu));
    ASSERT_EQ(menu.popups.size(), 1u);
    const lexipack::MenuItem& popup = menu.popups[0];
    EXPECT_EQ(popup.caption, "周期菜单");
    // Separators are children like any other and count towards the 16; the one at index 1 is
    // checked below.
    ASSERT_EQ(popup.children.size(), 16u);
    EXPECT_EQ(popup.children[0].id, 32772u);
    EXPECT_EQ(popup.children[0].caption, "分时走势  F5");
    EXPECT_TRUE(popup.children[1].separator);
    EXPECT_EQ(popup.children[15].id, 32868u);

    lexipack::MenuTemplate chart;
    ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3040, chart));
    EXPECT_EQ(chart.popups.size(), 4u);
    EXPECT_EQ(chart.popups[0].children.size(), 3u);
    lexipack::MenuTemplate compact;
    ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3041, compact));
    EXPECT_EQ(compact.popups.size(), 3u); // without the overlay pop-up
    // No menu has this id. The template filled before is passed again, as its content is no longer
    // needed.
    EXPECT_FALSE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3039, compact));
}

// The menu object holds the template's pop-ups, items and separators in order.
void expectMenuMatches(HMENU menu, const std::vector<lexipack::MenuItem>& items, bool top,
                       const std::string& where)
{
    // Positions are used below, so the counts must agree first. A failed ASSERT leaves only this
    // call; the caller carries on with its next entry.
    ASSERT_EQ(GetMenuItemCount(menu), int(items.size())) << where;
    for (size_t i = 0; i < items.size(); ++i) {
        const lexipack::MenuItem& item = items[i];
        const UINT position = UINT(i);
        const std::string at = where + "/" + std::to_string(i);
        const UINT state = GetMenuState(menu, position, MF_BYPOSITION);
        if (item.separator) {
            // The state of a separator is exactly this flag, with nothing else set; it has neither
            // caption nor id to compare.
            EXPECT_EQ(state, MF_SEPARATOR) << at;
            continue;
        }
        // Holds 259 bytes and the closing zero.
        char caption[260] = {};
        GetMenuString(menu, position, caption, sizeof caption, MF_BYPOSITION);
        EXPECT_EQ(caption, item.caption) << at;
        HMENU popup = GetSubMenu(menu, int(i));
        // Entries at the top are pop-ups even if they have no children, so top forces this branch
        // where an empty list of children would suggest a plain item.
        if (top || !item.children.empty()) {
            ASSERT_NE(popup, nullptr) << at;
            // Masked, because for a pop-up GetMenuState also returns the number of its items in
            // the high byte.
            EXPECT_EQ(state & MF_POPUP, MF_POPUP) << at;
            expectMenuMatches(popup, item.children, false, at);
        } else {
            EXPECT_EQ(popup, nullptr) << at;
            EXPECT_EQ(GetMenuItemID(menu, int(i)), item.id) << at;
            // MF_STRING is 0, so this says that no flag is set: the item is enabled, unchecked and
            // not a pop-up.
            EXPECT_EQ(state, MF_STRING) << at;
        }
    }
}

TEST_F(LexipackTest, MenusAreMenuObjectsBuiltFromTheirTemplates)
{
    // The number of live menus is taken before the first one is made, so that a leak in any of the
    // rounds shows in the comparison after the last one.
    const int before = platform::liveObjectCounts().menus;
    for (bool traditional : {false, true}) {
        // Set before both the template and the menu object are loaded, since each asks for the
        // language by itself; otherwise two variants would be compared.
        util::overrideTraditionalChineseSystem(traditional);
        for (UINT id : {3038u, 3040u, 3041u, 3160u}) {
            lexipack::MenuTemplate expected;
            ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), id, expected));
            HMENU menu = lexipack().GetMenu(id);
            ASSERT_TRUE(IsMenu(menu)) << id;
            expectMenuMatches(menu, expected.popups, true, std::to_string(id));
            // Destroying the menu also destroys its pop-ups, so the handles got from GetSubMenu
            // must not be destroyed or used afterwards.
            EXPECT_TRUE(DestroyMenu(menu));
        }
    }
    // The captions below are the Simplified ones, and the loop ended with Traditional.
    util::overrideTraditionalChineseSystem(false);
    // The period menu as the chart uses it: the first pop-up, command ids and captions.
    HMENU periods = lexipack().GetMenu(3038);
    HMENU popup = GetSubMenu(periods, 0);
    EXPECT_EQ(GetMenuItemCount(popup), 16);
    EXPECT_EQ(GetMenuItemID(popup, 0), 32772u);
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), MF_SEPARATOR);
    char caption[64] = {};
    // MF_BYCOMMAND looks through the pop-ups as well, so the command is found from the outer menu
    // although it sits one level down.
    GetMenuString(periods, 32868, caption, sizeof caption, MF_BYCOMMAND);
    EXPECT_STREQ(caption, "多日线(&U)");
    DestroyMenu(periods);
    EXPECT_EQ(platform::liveObjectCounts().menus, before); // pop-ups went with their menus

    // 3039 lies between ids that exist and 9999 is far from them; both give null and not an empty
    // menu.
    EXPECT_EQ(lexipack().GetMenu(3039), nullptr);
    EXPECT_EQ(lexipack().GetMenu(9999), nullptr);

    // Another module's menu, through its handle.
    auto self = reinterpret_cast<HINSTANCE>(dlopen(nullptr, RTLD_LAZY));
    HMENU own = lexipack().GetMenuFrom(self, 8);
    ASSERT_TRUE(IsMenu(own));
    HMENU outer = GetSubMenu(own, 0);
    // Item, separator and inner pop-up of kMenu.
    ASSERT_EQ(GetMenuItemCount(outer), 3);
    EXPECT_EQ(GetMenuItemID(outer, 0), 7u);
    EXPECT_EQ(GetMenuState(outer, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(outer, 2), 0), 8u);
    DestroyMenu(own);
    EXPECT_EQ(lexipack().GetMenuFrom(self, 9), nullptr); // a menu that does not parse
    // The library has this menu but the program's table doesn't: a lookup through a handle stays
    // in that module and doesn't fall back to the library.
    EXPECT_EQ(lexipack().GetMenuFrom(self, 3038), nullptr);
}

// Follows one small picture through the decoder, the premultiplication and the bitmap handed to
// callers. The expected bytes show both the channel order and the rounding.
TEST_F(LexipackTest, PngDecodesAndPremultipliesByTruncation)
{
    lexipack::DecodedImage image;
    ASSERT_TRUE(lexipack::decodePng(reinterpret_cast<const unsigned char*>(g_pngAlpha.data()),
                                    g_pngAlpha.size(), image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.bitsPerPixel, 32);
    // Blue, green, red, alpha in memory order.
    EXPECT_EQ(std::vector<unsigned char>(image.pixels.begin(), image.pixels.end()),
              (std::vector<unsigned char>{200, 100, 50, 0, 255, 1, 255, 128}));
    lexipack::premultiplyAlpha(image);
    // Colours become value * alpha / 255, cut to a whole number: 255 * 128 / 255 = 128 and 1 * 128
    // / 255 = 0. Alpha 0 clears the first pixel, and alpha itself is kept.
    EXPECT_EQ(std::vector<unsigned char>(image.pixels.begin(), image.pixels.end()),
              (std::vector<unsigned char>{0, 0, 0, 0, 128, 0, 128, 128}));

    // Two pixels without alpha. The first, red 10, green 20, blue 30, is stored as 30, 20, 10,
    // which the checks on bytes 0 and 2 rely on.
    const std::string rgb = makePng(3, {10, 20, 30, 40, 50, 60});
    ASSERT_TRUE(
        lexipack::decodePng(reinterpret_cast<const unsigned char*>(rgb.data()), rgb.size(), image));
    EXPECT_EQ(image.bitsPerPixel, 24);
    lexipack::premultiplyAlpha(image); // never for 24-bit images
    EXPECT_EQ(image.pixels[0], 30);
    EXPECT_EQ(image.pixels[2], 10);

    // 20 bytes hold the signature and the head of the first chunk but not its 13 bytes of data,
    // which would end at 29. The read function reports the shortage, and the decoder returns
    // false.
    EXPECT_FALSE(
        lexipack::decodePng(reinterpret_cast<const unsigned char*>(rgb.data()), 20, image));
    // The catalogue holds no PNG: the own operation answers null for every id.
    EXPECT_EQ(lexipack().GetPngBitmap(5, TRUE), nullptr);

    // A bitmap of another module, through its handle.
    auto self = reinterpret_cast<HINSTANCE>(dlopen(nullptr, RTLD_LAZY));
    // Entry 6 holds the PNG bytes under the type BITMAP, so this goes through the bitmap lookup
    // and still has to arrive as a 2 x 1 picture with 32 bits.
    HANDLE bitmap = lexipack().GetImageFrom(self, 6, lexipack::kImageBitmap, 0, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(bitmap);
    // The kind asked for decides which resources are searched: the id exists as a bitmap, and
    // asking for an icon gives null.
    EXPECT_EQ(lexipack().GetImageFrom(self, 6, lexipack::kImageIcon, 0, 0, 0), nullptr);

    // The PNG operation hands out a 32-bit bitmap whose colours are premultiplied when asked.
    for (BOOL premultiply : {TRUE, FALSE}) {
        // Each round makes a bitmap of its own from the resource, so the premultiplied colours of
        // the first must not show in the second.
        HBITMAP png = lexipack().PngBitmapFrom(self, 5, premultiply);
        ASSERT_NE(png, nullptr);
        BITMAP dib{};
        ASSERT_NE(GetObject(png, sizeof dib, &dib), 0);
        ASSERT_EQ(dib.bmBitsPixel, 32);
        ASSERT_NE(dib.bmBits, nullptr);
        const auto* bits = static_cast<const unsigned char*>(dib.bmBits);
        // 2 pixels of 4 bytes. A row of 32-bit pixels needs no padding, so these 8 bytes are the
        // whole picture. They are copied before the bitmap is deleted.
        const std::vector<unsigned char> pixels(bits, bits + 8);
        const std::vector<unsigned char> premultiplied{0, 0, 0, 0, 128, 0, 128, 128};
        const std::vector<unsigned char> straight{200, 100, 50, 0, 255, 1, 255, 128};
        EXPECT_EQ(pixels, premultiply ? premultiplied : straight);
        DeleteObject(png);
    }
}

} // namespace
