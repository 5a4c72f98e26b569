// The language service: service name, documents, texts with their override file and
// Traditional forms, the packed safety document, menus and PNG decoding.
#include "CLexipack.h"
#include "lang/LexipackResources.h"

#include "common/Convert.h"
#include "common/Packlet.h"
#include "modhost/PluginEntry.h"
#include "platform/wingdi.h"
#include "util/ChineseText.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The test program is a module of its own: its resources are read through its handle.
std::string g_longText;
std::string g_pngAlpha;
std::vector<lexipack::Resource> g_entries;
lexipack::ResourceTable g_table{};

std::string makePng(int channels, const std::vector<unsigned char>& rgba)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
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

extern "C" __attribute__((visibility("default"))) const lexipack::ResourceTable*
QuorvinResourceTable()
{
    return &g_table;
}

namespace {

class LexipackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // 150 GBK characters (300 bytes) after two ASCII bytes: a cut at 259 falls mid-character.
        g_longText = "xy";
        for (int i = 0; i < 150; ++i)
            g_longText += "长";
        g_pngAlpha = makePng(4, {50, 100, 200, 0, 255, 1, 255, 128});
        static std::string strings = "9001\t" + g_longText + "\n";
        g_entries = {{"STRINGTABLE", 0, 2052, strings.data(), strings.size()},
                     {"XML", 77, 2052, "<root/>", 7},
                     {"PNG", 5, 2052, g_pngAlpha.data(), g_pngAlpha.size()},
                     {"BITMAP", 6, 2052, g_pngAlpha.data(), g_pngAlpha.size()}};
        g_table = {g_entries.data(), g_entries.size()};
    }
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("qv-lexipack-" + std::to_string(::getpid()));
        fs::create_directories(folder / "system" / "kwoconfig");
        overrides = (folder / "system" / "kwoconfig" / "LangString.xml").string();
    }
    void TearDown() override
    {
        util::overrideTraditionalChineseSystem(std::nullopt);
        lexipack().LoadOverrides("");
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static CLexipack& lexipack() { return CLexipack::instance(); }

    fs::path folder;
    std::string overrides;
};

TEST_F(LexipackTest, ServiceNameIsExact)
{
    void* service = GetServiceObject("CLexipack", nullptr);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service, static_cast<ILexipack*>(&CLexipack::instance()));
    EXPECT_EQ(GetServiceObject("clexipack", nullptr), nullptr);
    EXPECT_EQ(GetServiceObject("CLexipack ", nullptr), nullptr);
    EXPECT_EQ(GetServiceObject(nullptr, nullptr), nullptr);
    EXPECT_EQ(InitEntity(), 1);
    EXPECT_EQ(UninitEntity(), 1);
}

TEST_F(LexipackTest, DocumentsComeAsTheirBytesWithOneZeroAdded)
{
    int length = -1;
    char* system = lexipack().GetXml(3023, &length);
    ASSERT_NE(system, nullptr);
    ASSERT_GT(length, 100);
    EXPECT_EQ(system[length], '\0');
    const std::string text(system, length);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>", 0), 0u);
    EXPECT_NE(text.find("系统配置"), std::string::npos); // GBK bytes
    lexipack().FreeBuffer(system, true);

    length = -1;
    EXPECT_EQ(lexipack().GetXml(9999, &length), nullptr);
    EXPECT_EQ(length, -1);
    lexipack().FreeBuffer(nullptr, true);

    char* fromModule =
        lexipack().GetXmlFrom(reinterpret_cast<HINSTANCE>(dlopen(nullptr, RTLD_LAZY)), 77, &length);
    ASSERT_NE(fromModule, nullptr);
    EXPECT_STREQ(fromModule, "<root/>");
    lexipack().FreeBuffer(fromModule, true);
}

TEST_F(LexipackTest, EveryDocumentIsGb2312XmlWithTheRootElementRoot)
{
    for (UINT id :
         {3017u, 3022u, 3023u, 3024u, 3025u, 3026u, 3027u, 3042u, 3061u, 3095u, 3150u, 3159u, 3162u,
          3163u, 3164u, 3166u, 3169u, 3172u, 3173u, 3174u, 3175u, 3176u, 3179u, 3181u, 3183u}) {
        int length = 0;
        char* bytes = lexipack().GetXml(id, &length);
        ASSERT_NE(bytes, nullptr) << id;
        std::string text(bytes, length);
        lexipack().FreeBuffer(bytes, true);
        if (id == 3164) {
            std::string plain;
            ASSERT_EQ(CPacklet::decompressBuffer(text, plain), PACKLET_OK);
            text = plain;
        } else {
            EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>", 0), 0u) << id;
        }
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
        ASSERT_FALSE(document.Error()) << id << ": " << document.ErrorDesc();
        EXPECT_STREQ(document.RootElement()->Value(), "root") << id;
    }
    // The quote site points at the loopback quote peer; nine authorisation items.
    int length = 0;
    char* server = lexipack().GetXml(3027, &length);
    TiXmlDocument document;
    document.Parse(server, nullptr, TIXML_ENCODING_LEGACY);
    lexipack().FreeBuffer(server, true);
    const TiXmlElement* site =
        document.RootElement()->FirstChildElement("Quote")->FirstChildElement("site");
    EXPECT_STREQ(site->Attribute("IP"), "127.0.0.1");
    EXPECT_STREQ(site->Attribute("port"), "28101");
    // The option table's second tab is the quote kind, with its authenticated-login flag.
    const TiXmlElement* quoteSwitch =
        document.RootElement()->FirstChildElement("Switch")->FirstChildElement()->NextSiblingElement();
    ASSERT_NE(quoteSwitch, nullptr);
    EXPECT_STREQ(quoteSwitch->Value(), "Quote");
    EXPECT_STREQ(quoteSwitch->Attribute("LegalizeType"), "0");
    int items = 0;
    for (const TiXmlElement* item =
             document.RootElement()->FirstChildElement("LegalizeString")->FirstChildElement("Item");
         item; item = item->NextSiblingElement("Item"))
        ++items;
    EXPECT_EQ(items, 9);
}

TEST_F(LexipackTest, KeyboardShortcutsMapKeysToCommands)
{
    int length = 0;
    char* bytes = lexipack().GetXml(3042, &length);
    ASSERT_NE(bytes, nullptr);
    TiXmlDocument document;
    document.Parse(bytes, nullptr, TIXML_ENCODING_LEGACY);
    lexipack().FreeBuffer(bytes, true);
    std::multimap<std::string, int> commands;
    for (const TiXmlElement* item =
             document.RootElement()->FirstChildElement("KeyboardCutShort")->FirstChildElement();
         item; item = item->NextSiblingElement())
        commands.emplace(item->Attribute("Key"), std::atoi(item->Attribute("CmdID")));
    EXPECT_EQ(commands.size(), 132u);
    auto [first, last] = commands.equal_range("1");
    std::vector<int> forOne;
    for (auto it = first; it != last; ++it)
        forOne.push_back(it->second);
    EXPECT_EQ(forOne, (std::vector<int>{200, 113}));
    EXPECT_EQ(commands.find("80")->second, 271);
    EXPECT_EQ(commands.find("8015")->second, 157);
    EXPECT_EQ(commands.find("8915")->second, 270);
}

TEST_F(LexipackTest, MainMenuDocumentsDifferByEdition)
{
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
    EXPECT_NE(std::find(last.begin(), last.end(), "交易(&B)"), last.end());
}

TEST_F(LexipackTest, CatalogueBitmapsHaveTheirSizes)
{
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
        ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, b.width) << b.id;
        EXPECT_EQ(info.bmHeight, b.height) << b.id;
        EXPECT_EQ(info.bmBitsPixel, b.bits) << b.id;
        DeleteObject(bitmap);
    }
    // Magenta (the transparent colour) in the corner of a strip: blue, green, red in memory.
    HANDLE strip = lexipack().GetImage(3032, lexipack::kImageBitmap, 0, 0, 0);
    BITMAP info{};
    GetObject(strip, sizeof info, &info);
    const auto* bits = static_cast<const unsigned char*>(info.bmBits);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 255);
    EXPECT_EQ(bits[1], 0);
    EXPECT_EQ(bits[2], 255);
    DeleteObject(strip);
    EXPECT_EQ(lexipack().GetImage(3033, lexipack::kImageBitmap, 0, 0, 0), nullptr);
}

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
        for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e;
             e = e->NextSiblingElement()) {
            if (std::strcmp(e->Value(), "ColorScheme") == 0)
                holder = e;
            if (std::strcmp(e->Value(), "ClassicalFont") == 0)
                holder = e->FirstChildElement("Group");
        }
        ASSERT_NE(holder, nullptr);
        for (const TiXmlElement* e = holder->FirstChildElement(); e; e = e->NextSiblingElement())
            ++count;
        EXPECT_EQ(count, d.count) << d.id;
        for (const char* name : d.absent)
            EXPECT_EQ(holder->FirstChildElement(name), nullptr);
    }
}

TEST_F(LexipackTest, SafetyDocumentIsServedPacked)
{
    int length = 0;
    char* packed = lexipack().GetXml(3164, &length);
    ASSERT_NE(packed, nullptr);
    const unsigned char head[] = {0xDD, 0, 0, 0, 0, 0, 0, 0, 0x78, 0xDA};
    ASSERT_GT(length, 10);
    EXPECT_EQ(std::memcmp(packed, head, sizeof head), 0);
    std::string plain;
    ASSERT_EQ(CPacklet::decompressBuffer(std::string(packed, length), plain), PACKLET_OK);
    EXPECT_EQ(plain.size(), 221u);
    EXPECT_NE(plain.find("<UIResZipPassword iszip=\"1\" password=\"907381\""), std::string::npos);
    EXPECT_NE(plain.find("密码设置"), std::string::npos);
    lexipack().FreeBuffer(packed, true);
}

TEST_F(LexipackTest, TextsFromTheTableAndTheOverrideFile)
{
    EXPECT_EQ(lexipack().GetText(4022), "连接行情服务器失败！");
    EXPECT_EQ(lexipack().GetText(4073), "与服务器通讯异常! \r\n请检查网络连接是否正常");
    EXPECT_EQ(lexipack().GetText(4863), "所属板块\tCtrl+R");
    for (UINT missing : {4013u, 4088u, 4890u})
        EXPECT_EQ(lexipack().GetText(missing), "");

    std::ofstream(overrides) << R"(<?xml version="1.0" encoding="GB2312"?>
<LangString><StringTable>
    <Item id="4022" str="A"/><Item id="4022" str="B"/>
    <Item str="zero"/>
    <Item id="4021" str=""/>
    <Other id="4059" str="ignored"/>
</StringTable></LangString>)";
    lexipack().LoadOverrides(overrides);
    EXPECT_EQ(lexipack().GetText(4022), "B");
    EXPECT_EQ(lexipack().GetText(0), "zero");
    EXPECT_EQ(lexipack().GetText(4021), ""); // an empty override hides the text
    EXPECT_EQ(lexipack().GetText(4059), "站点名称不能为空");
    EXPECT_EQ(lexipack().GetTextFrom(lexipack::ownModule(), 4022), "连接行情服务器失败！");

    std::ofstream(overrides) << "<LangString><StringTable><Item id=";
    lexipack().LoadOverrides(overrides);
    EXPECT_EQ(lexipack().OverrideCount(), 0u);
}

TEST_F(LexipackTest, LongTextsAreCutWithoutSplittingACharacter)
{
    auto self = reinterpret_cast<HINSTANCE>(dlopen(nullptr, RTLD_LAZY));
    const std::string text = lexipack().GetTextFrom(self, 9001);
    EXPECT_EQ(text.size(), 258u); // 2 + 2 * 128 bytes; the 129th character does not fit
    EXPECT_EQ(text, g_longText.substr(0, 258));
}

TEST_F(LexipackTest, TraditionalInterfaceTakesTraditionalTexts)
{
    util::overrideTraditionalChineseSystem(true);
    EXPECT_EQ(lexipack().GetText(4022), Convert::simplified_2_traditional("连接行情服务器失败！"));
    EXPECT_NE(lexipack().GetText(4022), "连接行情服务器失败！");
    EXPECT_EQ(lexipack().GetText(4012), "自动选择"); // no Traditional text: stays Simplified
    lexipack::MenuTemplate menu;
    ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3038, menu));
    EXPECT_EQ(menu.popups[0].caption, Convert::simplified_2_traditional("周期菜单"));
    // The Traditional chart menu: two more formula items, no gap-hint or overlay pop-ups.
    lexipack::MenuTemplate chart;
    ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3040, chart));
    EXPECT_EQ(chart.popups[0].children.size(), 5u);
    EXPECT_EQ(chart.popups[0].children[3].id, 32789u);
    for (const auto& item : chart.popups[2].children)
        EXPECT_NE(item.caption, Convert::simplified_2_traditional("缺口提示"));
    lexipack::MenuTemplate compact;
    ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3041, compact));
    EXPECT_EQ(compact.popups[0].children[0].caption, "删除指标"); // Simplified only
}

TEST_F(LexipackTest, MenusById)
{
    lexipack::MenuTemplate menu;
    ASSERT_TRUE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3038, menu));
    ASSERT_EQ(menu.popups.size(), 1u);
    const lexipack::MenuItem& popup = menu.popups[0];
    EXPECT_EQ(popup.caption, "周期菜单");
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
    EXPECT_FALSE(lexipack::loadMenuTemplate(lexipack::ownModule(), 3039, compact));
    EXPECT_EQ(lexipack().GetMenu(3039), nullptr);
}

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
    EXPECT_EQ(std::vector<unsigned char>(image.pixels.begin(), image.pixels.end()),
              (std::vector<unsigned char>{0, 0, 0, 0, 128, 0, 128, 128}));

    const std::string rgb = makePng(3, {10, 20, 30, 40, 50, 60});
    ASSERT_TRUE(
        lexipack::decodePng(reinterpret_cast<const unsigned char*>(rgb.data()), rgb.size(), image));
    EXPECT_EQ(image.bitsPerPixel, 24);
    lexipack::premultiplyAlpha(image); // never for 24-bit images
    EXPECT_EQ(image.pixels[0], 30);
    EXPECT_EQ(image.pixels[2], 10);

    EXPECT_FALSE(
        lexipack::decodePng(reinterpret_cast<const unsigned char*>(rgb.data()), 20, image));
    // The catalogue holds no PNG: the own operation answers null for every id.
    EXPECT_EQ(lexipack().GetPngBitmap(5, TRUE), nullptr);

    // A bitmap of another module, through its handle.
    auto self = reinterpret_cast<HINSTANCE>(dlopen(nullptr, RTLD_LAZY));
    HANDLE bitmap = lexipack().GetImageFrom(self, 6, lexipack::kImageBitmap, 0, 0, 0);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(bitmap);
    EXPECT_EQ(lexipack().GetImageFrom(self, 6, lexipack::kImageIcon, 0, 0, 0), nullptr);

    // The PNG operation hands out a 32-bit bitmap whose colours are premultiplied when asked.
    for (BOOL premultiply : {TRUE, FALSE}) {
        HBITMAP png = lexipack().PngBitmapFrom(self, 5, premultiply);
        ASSERT_NE(png, nullptr);
        BITMAP dib{};
        ASSERT_NE(GetObject(png, sizeof dib, &dib), 0);
        ASSERT_EQ(dib.bmBitsPixel, 32);
        ASSERT_NE(dib.bmBits, nullptr);
        const auto* bits = static_cast<const unsigned char*>(dib.bmBits);
        const std::vector<unsigned char> pixels(bits, bits + 8);
        const std::vector<unsigned char> premultiplied{0, 0, 0, 0, 128, 0, 128, 128};
        const std::vector<unsigned char> straight{200, 100, 50, 0, 255, 1, 255, 128};
        EXPECT_EQ(pixels, premultiply ? premultiplied : straight);
        DeleteObject(png);
    }
}

} // namespace
