// The colour and font sections through the configuration service, on the shipped default
// documents of the language library with a user overlay of the test's own.
#include "InstallFolder.h"
#include "PrefstoreApp.h"
#include "TestPaths.h"
#include "common/Packlet.h"
#include "config/ICodeConvert.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IMxInterfaceMng.h"
#include "platform/wingdi.h"
#include "sections/CMxColor.h"

#include <cstring>

using testhome::readFile;
using testhome::writeFile;

namespace {

// Registration at namespace scope happens before main runs the tests. GoogleTest owns the object
// from then on, and the pointer is there only to make the call happen. The first function fills
// the install folder, the second ends the service.
const auto* kEnvironment = ::testing::AddGlobalTestEnvironment(new testhome::InstallFolder(testhome::Reset::BeforeEachTest, [] {
    // The shipped list of code tables, read when the library starts.
    std::filesystem::copy_file(std::filesystem::path(testpaths::installFolder()) /
                                   "system/kwoconfig/ZelSystem.xml",
                               testhome::home() / "system/kwoconfig/ZelSystem.xml");
    // The user changed the rising price and keeps a scheme of their own; the 20- and 25-byte
    // captions show how the name field is cut.
    writeFile("system/kwoconfig/ColorFont/ZelColorUser.xml",
              R"X(<?xml version="1.0" encoding="GB2312"?>
<root><ColorScheme name="经典风格"><ID10 name="上涨价格" PenStyle="PS_DASH" PenWidth="2" ColorValue="RGB(215, 10, 30)"/></ColorScheme>
<!-- a comment between schemes -->
<ColorScheme name="Mine"><ID3 name="ABCDEFGHIJKLMNOPQRST" PenStyle="PS_DASHDOT" PenWidth="1" ColorValue="RGB(1,2,3)"/>
<ID4 name="ABCDEFGHIJKLMNOPQRSTUVWXY" ColorValue="no colour"/></ColorScheme></root>)X");
    writeFile("system/kwoconfig/ColorFont/ZelFontUser.xml",
              R"X(<?xml version="1.0" encoding="GB2312"?>
<root><ClassicalFont><Group name=""><ID2040 name="键盘精灵第二列" FontName="Arial" FontHeight="15" FontWeight="font_bold" OutPre=""/></Group></ClassicalFont></root>)X");
},
    [] {
        // The service has to end before the second call lets it start again. Without this pair,
        // colours, fonts and overlays that one test left in memory would reach the next.
        prefstore::CPrefstoreApp::instance().ExitInstance();
        prefstore::CPrefstoreApp::instance().ForgetExitForReload();
    }));

// Asks for the service on each call instead of keeping the pointer, because the environment above
// can end the service and a kept pointer would then outlive it.
IMxInterfaceMng* config()
{
    return static_cast<IMxInterfaceMng*>(IModulePluginMgr::getInstance()->GetServiceObject(
        prefstore::kQuoteConfigServiceId, nullptr));
}

// Hands a missing manager on as null, so that a test stops at its own ASSERT and not in a call
// through a null pointer.
IMxColor* colours()
{
    IMxInterfaceMng* manager = config();
    return manager ? manager->GetColor() : nullptr;
}

IMxFont* fonts()
{
    IMxInterfaceMng* manager = config();
    return manager ? manager->GetFont() : nullptr;
}

// The user overlay as it is on disk (packed).
std::string savedOverlay(const char* file)
{
    // Works from the file on disk and not from the section, so a change shows up here only after
    // Save().
    std::string plain;
    CPacklet::decompressBuffer(readFile(std::string("system/kwoconfig/ColorFont/") + file), plain);
    return plain;
}

// The check is an EXPECT because an ASSERT cannot stand in a function that returns a value. A test
// therefore goes on after a failure here.
LOGFONT describe(HFONT font)
{
    LOGFONT description;
    EXPECT_NE(GetObject(font, sizeof description, &description), 0);
    return description;
}

TEST(CodeConvertServiceTest, ShippedListIsReadAtStart)
{
    // The two interfaces work on the same tables: the file loaded through the initer answers
    // through codes below. The start reads only the list, and the codes of a file come in with
    // LoadTableFile.
    ICodeConvertIniter* initer = config()->GetCodeConvertIniter();
    ICodeConvert* codes = config()->GetCodeConvert();
    ASSERT_NE(initer, nullptr);
    ASSERT_NE(codes, nullptr);
    ASSERT_NE(initer->GetFiles(0), nullptr);
    EXPECT_EQ(initer->GetFiles(0)->GetCount(), 2);
    EXPECT_EQ(initer->GetFiles(1)->GetCount(), 1);
    const std::string folder = testpaths::installFolder("/system/kwoconfig/CodeConvert/");
    int marketType = 0;
    ASSERT_TRUE(initer->LoadTableFile(2, folder.c_str(), &marketType));
    EXPECT_EQ(marketType, 0x2101);
    EXPECT_STREQ(codes->GetLongCode("300750", 0x2101), "300750.XSHE");
}

TEST(ColorSectionTest, DefaultsAndUserOverlayAnswer)
{
    IMxColor* section = colours();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(config()->GetColor(), section);
    EXPECT_EQ(section->GetCurrentScheme(), "经典风格");

    // An empty scheme name asks for the current scheme. The record is cached, so the pointer stays
    // the same from call to call and a caller can hold on to it.
    ColorProperty* background = section->GetColorProperty(3, "");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->id, 3);
    EXPECT_EQ(background->colour, RGB(18, 18, 18));
    EXPECT_EQ(background->penStyle, -1);
    EXPECT_STREQ(background->name, "背景");
    EXPECT_EQ(section->GetColorProperty(3, ""), background); // cached record

    struct Case {
        WORD id;
        COLORREF colour;
        int penStyle;
        int penWidth;
    };
    // A COLORREF keeps red in its lowest byte: 215, 10 and 30 are D7, 0A and 1E, which makes
    // 0x001E0AD7. The pen columns of id 10 come from the overlay too, where PS_DASH reads as 1 and
    // the width is 2.
    const Case cases[] = {
        {10, 0x001E0AD7, 1, 2},          // the user overlay's value
        {11, RGB(255, 255, 255), -1, 0}, // blanks after the commas
        {12, RGB(0, 230, 49), -1, 0},    {104, RGB(255, 255, 255), 0, 1}, // PS_SOLID
        {113, RGB(37, 38, 38), 2, 1},                                     // PS_DOT
        {156, RGB(238, 230, 0), 0, 2},   {1203, RGB(230, 230, 230), 0, 1},
    };
    for (const Case& c : cases) {
        ColorProperty* record = section->GetColorProperty(c.id, "");
        ASSERT_NE(record, nullptr) << c.id;
        EXPECT_EQ(record->colour, c.colour) << c.id;
        EXPECT_EQ(record->penStyle, c.penStyle) << c.id;
        EXPECT_EQ(record->penWidth, c.penWidth) << c.id;
    }
    // The ids are not contiguous.
    EXPECT_EQ(section->GetColorProperty(45, ""), nullptr);
    EXPECT_EQ(section->GetColorProperty(1016, ""), nullptr);
    EXPECT_EQ(section->GetIndexLineColor(1), RGB(230, 230, 230));
    EXPECT_EQ(section->GetIndexLineColor(2), RGB(240, 248, 136));
    EXPECT_EQ(section->GetIndexLineColor(30), RGB(255, 255, 255));
    // HTML puts red first, so the bytes turn round: 0x001E0AD7 is written as d7, 0a, 1e.
    EXPECT_EQ(section->ColorToHtml(0x001E0AD7), "#d70a1e");
}

TEST(ColorSectionTest, SchemesOfDefaultsAndOverlay)
{
    IMxColor* section = colours();
    ASSERT_NE(section, nullptr);
    // The two names already in the list show that GetSchemeNames appends, and that its result
    // counts the whole list: two old names and two schemes make 4.
    std::vector<std::string> names = {"a", "b"};
    EXPECT_EQ(section->GetSchemeNames(names), 4);
    EXPECT_EQ(names[2], "经典风格");
    EXPECT_EQ(names[3], "Mine"); // the comment between the schemes is skipped
    EXPECT_EQ(section->GetDefaultSchemeCount(), 1);

    // Scheme names compare without regard to case.
    ColorProperty* mine = section->GetColorProperty(3, "MINE");
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->colour, RGB(1, 2, 3));
    EXPECT_EQ(mine->penStyle, 0);                                      // PS_DASHDOT
    // The name field holds 20 bytes. Twenty letters fill it and twenty-five are cut to the same
    // twenty, so there is no room for a terminator and a string comparison would read on past the
    // field.
    EXPECT_EQ(std::memcmp(mine->name, "ABCDEFGHIJKLMNOPQRST", 20), 0); // no terminator
    ColorProperty* cut = section->GetColorProperty(4, "mine");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::memcmp(cut->name, "ABCDEFGHIJKLMNOPQRST", 20), 0);
    // An unreadable ColorValue leaves the edition's default colour.
    EXPECT_TRUE(cut->colour == RGB(0, 0, 0) || cut->colour == RGB(255, 255, 255));
    // An unknown scheme name means the current scheme.
    EXPECT_EQ(section->GetColorProperty(3, "nothing"), section->GetColorProperty(3, ""));
}

TEST(ColorSectionTest, TextFormsOfPenStyleAndColourValue)
{
    // PS_DASHDOT and a missing text both come out as 0, the value of PS_SOLID, so the number does
    // not tell which of the three stood in the file. Names match in either case, and plain numbers
    // pass through.
    const std::pair<const char*, int> styles[] = {
        {"PS_DASH", 1},    {"ps_dot", 2}, {"PS_SOLID", 0}, {"-1", -1},
        {"PS_DASHDOT", 0}, {"2", 2},      {nullptr, 0}};
    for (const auto& [text, style] : styles)
        EXPECT_EQ(CMxColor::ParsePenStyle(text), style) << (text ? text : "(missing)");

    COLORREF colour = 0;
    EXPECT_TRUE(CMxColor::ParseColorValue("RGB(215, 10, 30)", colour));
    EXPECT_EQ(colour, 0x001E0AD7u);
    // 256 is 0x100 and 511 is 0x1FF, so their low bytes are 0 and 255. Values out of range are cut
    // like this and not refused.
    EXPECT_TRUE(CMxColor::ParseColorValue("RGB(256,0,511)", colour)); // low 8 bits
    EXPECT_EQ(colour, RGB(0, 0, 255));
    // The last text has both brackets, but in reverse order: it is not enough for the parser to
    // find each of them somewhere.
    for (const char* bad : {"", "RGB", "RGB(1,2)", "RGB 1,2,3", "RGB(a,b,c)", ")1,2,3("})
        EXPECT_FALSE(CMxColor::ParseColorValue(bad, colour)) << bad;
}

TEST(ColorSectionTest, ChangesGoToTheUserOverlayOnly)
{
    IMxColor* section = colours();
    ASSERT_NE(section, nullptr);
    ColorProperty* falling = section->GetColorProperty(12, "");
    ASSERT_NE(falling, nullptr);
    // SetColor writes into the cached record itself, so the pointer taken above shows the new
    // colour without another lookup.
    EXPECT_EQ(section->SetColor(12, RGB(215, 10, 30)), 1);
    EXPECT_EQ(falling->colour, RGB(215, 10, 30));
    EXPECT_EQ(section->SetColor(45, RGB(1, 1, 1)), 0); // no such record
    EXPECT_EQ(section->IsModified(), 1);
    EXPECT_EQ(section->Save(), 1);
    EXPECT_EQ(section->IsModified(), 0);
    const std::string saved = savedOverlay("ZelColorUser.xml");
    // The overlay receives the whole entry. Name, pen style and width come along from the default
    // although only the colour changed, and the colour is written without the blanks that reading
    // accepts.
    EXPECT_NE(saved.find("<ID12 name=\"下跌价格\" PenStyle=\"-1\" PenWidth=\"0\" "
                         "ColorValue=\"RGB(215,10,30)\""),
              std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("ID3 name=\"背景\""), std::string::npos); // untouched colours stay out
    // Saving must not leave a file of defaults beside the overlay.
    EXPECT_FALSE(
        std::filesystem::exists(testhome::home() / "system/kwoconfig/ColorFont/ZelColor.xml"));
}

TEST(ColorSectionTest, AddSelectResetAndDeleteSchemes)
{
    IMxColor* section = colours();
    ASSERT_NE(section, nullptr);
    section->AddScheme("Night", "nobody");  // the base must exist
    section->AddScheme("mine", "经典风格"); // the name is taken
    std::vector<std::string> names;
    EXPECT_EQ(section->GetSchemeNames(names), 2);

    // The base only has to exist. Colour 3 of "Mine" is RGB(1,2,3), but the new scheme shows
    // RGB(18,18,18), the value of the shipped scheme.
    section->AddScheme("Night", "Mine"); // starts with the first default scheme's colours
    names.clear();
    EXPECT_EQ(section->GetSchemeNames(names), 3);
    ColorProperty* night = section->GetColorProperty(3, "Night");
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->colour, RGB(18, 18, 18));

    // The scheme is found in any case, and the name given back is the stored spelling, not the one
    // passed in. An unknown name leaves the choice as it was.
    section->SetCurrentScheme("NIGHT");
    EXPECT_EQ(section->GetCurrentScheme(), "Night");
    section->SetCurrentScheme("nothing");
    EXPECT_EQ(section->GetCurrentScheme(), "Night");
    EXPECT_EQ(section->SetColor(3, RGB(0, 0, 64)), 1);
    EXPECT_EQ(night->colour, RGB(0, 0, 64));
    EXPECT_EQ(section->GetColorProperty(3, "经典风格")->colour, RGB(18, 18, 18));

    // Reset drops the overlay's scheme element and refills the listed cached records.
    EXPECT_FALSE(section->ResetScheme("Night", {}));
    // The empty name is refused here, although in GetColorProperty it stands for the current
    // scheme.
    EXPECT_FALSE(section->ResetScheme("", {3}));
    // Names its scheme, so it changes this one while "Night" is current. SetColor above has no
    // such argument and goes to the current scheme.
    section->SetSchemeColor("经典风格", 3, RGB(9, 9, 9));
    ColorProperty* classic = section->GetColorProperty(3, "经典风格");
    EXPECT_EQ(classic->colour, RGB(9, 9, 9));
    EXPECT_TRUE(section->ResetScheme("经典风格", {3}));
    EXPECT_EQ(classic->colour, RGB(18, 18, 18));         // the pointer held sees the default
    EXPECT_FALSE(section->ResetScheme("经典风格", {3})); // no overlay element any more

    // Deleting the current scheme leaves no current scheme.
    section->DeleteScheme("Night");
    names.clear();
    EXPECT_EQ(section->GetSchemeNames(names), 2);
    EXPECT_EQ(section->GetCurrentScheme(), "");
    // The empty name asks for the current scheme, and as there is none now, even an id the
    // defaults have gives no record.
    EXPECT_EQ(section->GetColorProperty(3, ""), nullptr);
    section->Save();
    EXPECT_EQ(savedOverlay("ZelColorUser.xml").find("ColorScheme name=\"Night\""),
              std::string::npos);
    // A case-different name removes the scheme from the list but not its overlay element.
    section->DeleteScheme("MINE");
    section->Save();
    EXPECT_NE(savedOverlay("ZelColorUser.xml").find("\"Mine\""), std::string::npos);

    // Reload reads the documents again; the overlay's current scheme is back.
    section->SetCurrentScheme("经典风格");
    section->Save();
    // Reload replaces what is in memory with what the documents say, so the choice of scheme has
    // to be saved before it.
    section->Reload();
    EXPECT_EQ(section->GetCurrentScheme(), "经典风格");
    names.clear();
    EXPECT_EQ(section->GetSchemeNames(names), 2); // "Mine" again, from the overlay
    EXPECT_EQ(section->GetColorProperty(12, "")->colour, RGB(0, 230, 49)); // reset earlier
}

TEST(FontSectionTest, DefaultsAndUserOverlayAnswer)
{
    IMxFont* section = fonts();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetFontProperty(2043, 0), nullptr);

    FontProperty* code = section->GetFontProperty(2004, 0);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->id, 2004);
    EXPECT_EQ(code->name, "报价证券代码");
    LOGFONT description = describe(code->font);
    EXPECT_STREQ(description.lfFaceName, "微软雅黑");
    // The documents give heights as positive numbers, while LOGFONT takes a negative one to mean
    // the height of the characters. The overlay's FontHeight 15 for id 2040 thus shows up as -15
    // below.
    EXPECT_EQ(description.lfHeight, -13);
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    EXPECT_EQ(description.lfPitchAndFamily, FF_SWISS);

    description = describe(section->GetRightDynamicFont(false)); // 2024, the extended form
    EXPECT_EQ(description.lfCharSet, 134);
    EXPECT_EQ(description.lfOutPrecision, 1);
    EXPECT_EQ(description.lfPitchAndFamily, 0);

    // The overlay's 2040: lower-case bold, an empty OutPre still takes the extended form.
    description = describe(section->GetKeyboardColumn2Font(false));
    EXPECT_EQ(description.lfHeight, -15);
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    // The empty OutPre and the character set the entry does not name both become 0.
    EXPECT_EQ(description.lfOutPrecision, 0);
    EXPECT_EQ(description.lfCharSet, 0);

    description = describe(section->GetDetailTimeFont(false)); // 2030 System 16 bold
    EXPECT_EQ(description.lfHeight, -16);
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    EXPECT_EQ(section->GetTabLabelFont(false), section->GetTabLabelFont2(false));
}

TEST(FontSectionTest, ScaleLevelsEnlargeTheQuoteFonts)
{
    IMxFont* section = fonts();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetScaleLevel(), 0);
    EXPECT_EQ(section->GetQuoteNameFont(true), section->GetQuoteNameFont(false));

    // Level 1 multiplies by 1.5 and level 2 by 2, so the height 14 becomes 21 and then 28. Level 7
    // has no factor of its own and falls back to 1.0, which gives 14 again. The argument true asks
    // for the scaled font, false for the plain one.
    section->SetScaleLevel(1);
    EXPECT_DOUBLE_EQ(section->GetScaleFactor(), 1.5);
    EXPECT_EQ(describe(section->GetQuoteNameFont(false)).lfHeight, -14);
    EXPECT_EQ(describe(section->GetQuoteNameFont(true)).lfHeight, -21);

    section->SetScaleLevel(2);
    EXPECT_EQ(describe(section->GetQuoteNameFont(true)).lfHeight, -28);             // made again
    // This font is left out of the scaling: at level 2 both arguments still give the same handle.
    EXPECT_EQ(section->GetScrollNewsFont(true), section->GetScrollNewsFont(false)); // 2034

    section->SetScaleLevel(7);
    EXPECT_DOUBLE_EQ(section->GetScaleFactor(), 1.0);
    EXPECT_EQ(describe(section->GetQuoteNameFont(true)).lfHeight, -14);

    // Save writes the level into the scale file, which the start created.
    section->SetScaleLevel(2);
    EXPECT_EQ(section->Save(), 1);
    EXPECT_NE(readFile("system/kwosetting/FontSetting.ini").find("font=2"), std::string::npos);
    section->SetScaleLevel(0);
    section->Save();
}

// The scale file's first save cut off before its rename: its temporary is taken when it reads,
// else kept aside; none stays.
TEST(FontSectionTest, AFirstSaveOfTheScaleCutOffBeforeItsRenameIsTakenOrKept)
{
    const std::filesystem::path folder = testhome::home() / "system/kwosetting";
    std::filesystem::create_directories(folder);
    ASSERT_FALSE(std::filesystem::exists(folder / "FontSetting.ini"));
    // Must be on disk before fonts() is called, because the service looks at the scale file when
    // it starts. The name is the scale file's own with .tmp, a process id and a number added.
    writeFile("system/kwosetting/FontSetting.ini.tmp" + std::to_string(::getpid()) + "_9", "[Setting]\nfont=2\n");
    IMxFont* section = fonts();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetScaleLevel(), 2) << "the user's level was lost";
    std::vector<std::string> names;
    // Listing the folder shows that the temporary became the scale file and that nothing else was
    // left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"FontSetting.ini"});
    section->SetScaleLevel(0);
    section->Save();
}

TEST(FontSectionTest, ClearCacheKeepsFontsAndScrollNewsFontIsSaved)
{
    IMxFont* section = fonts();
    ASSERT_NE(section, nullptr);
    // ClearCache forgets its handles without destroying them. The next lookup makes a new font,
    // while code that still holds the old handle can go on drawing with it.
    HFONT before = section->GetQuoteCodeFont(false);
    section->ClearCache();
    HFONT after = section->GetQuoteCodeFont(false);
    EXPECT_NE(before, after);
    EXPECT_EQ(describe(before).lfHeight, describe(after).lfHeight); // the old one still works

    EXPECT_EQ(section->SetScrollNewsFont(nullptr), 0);
    LOGFONT wanted;
    wanted.lfHeight = -18;
    wanted.lfWeight = FW_BOLD;
    wanted.lfCharSet = 134;
    std::strcpy(wanted.lfFaceName, "宋体");
    HFONT given = CreateFontIndirect(&wanted);
    EXPECT_EQ(section->SetScrollNewsFont(given), 1);
    EXPECT_EQ(describe(section->GetScrollNewsFont(false)).lfHeight, -18);
    section->Save();
    const std::string saved = savedOverlay("ZelFontUser.xml");
    // The height is saved without its sign, -18 as 18, and the weight as a name. LOGFONT has no
    // caption, so the name attribute comes from the font's entry in the defaults. The file spells
    // the last attribute ChartSet, and a change to the writer has to keep that.
    EXPECT_NE(saved.find("<ID2034 name=\"跑马灯数据文本\" FontName=\"宋体\" FontHeight=\"18\" "
                         "FontWeight=\"FONT_BOLD\" FontItalic=\"0\" OutPre=\"0\" Pitch=\"0\" "
                         "ChartSet=\"134\""),
              std::string::npos)
        << saved;
    DeleteObject(given);
}

} // namespace
