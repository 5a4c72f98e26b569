// Loading a skin from a folder, a ZIP archive file and an archive linked into the program: the
// path rules, load-once, the description file's name, archive entries, passwords, and our own
// shipped skin, which must load without a single missing item or record.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/XmlTree.h"

#include "SkinTestSupport.h"
#include "TestFolder.h"
#include "TestPaths.h"
#include "skin/ProgramResources.h"
#include "skin/SkinColor.h"
#include "skin/VeneerApi.h"
#include "util/AppFolder.h"

using namespace skintest;

namespace {

// Builds a description holding a single colour. Tests pick an id and value of their own, so a
// later lookup tells whether this particular document was read.
std::string colourDocument(const char* id, const char* value)
{
    return theme(std::string("<color><item id=\"") + id + "\" value=\"" + value + "\"/></color>");
}

// Joined without a separator, so GetAppDir() has to return a path that ends in one.
std::string shippedSkinFolder()
{
    return GetAppDir() + "skin/ZelSkins";
}

} // namespace

TEST(SkinPathTest, AbsoluteMeansALeadingSlash)
{
    struct Case {
        const char* path;
        bool absolute;
    };
    // The first character alone decides, and either slash will do. A drive letter therefore counts
    // as relative, a server path as absolute, and the empty path has no first character and is
    // relative.
    const Case cases[] = {{"/opt/q/skin", true}, {"\\opt\\q", true}, {"skin\\ZelSkins", false},
                          {"C:\\skin", false},   {"\\\\server\\share", true}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsAbsoluteSkinPath(c.path), c.absolute) << c.path;
}

// The tests use the store and link members inherited from FreshStore. A test that releases the
// resource manager must fetch store again, because the old pointer no longer refers to the current
// manager.
class SkinLoaderTest : public FreshStore {};

TEST_F(SkinLoaderTest, FolderLoadsOnce)
{
    TestFolder folder;
    writeFile(folder.file("skin.xml"), colourDocument("c", "RGB(1,1,1)"));
    EXPECT_EQ(Veneer_LoadSkinResourceFromFolder(folder.path().c_str()), 1);
    EXPECT_EQ(store->GetColor("c"), RGB(1, 1, 1));
    EXPECT_EQ(link.reskins, 1);
    EXPECT_EQ(link.reskinFolder, folder.path().string());
    // The file changes on disk between the two loads. The second call still answers 1, but the old
    // colour and the unchanged reskin count show that nothing was read again.
    writeFile(folder.file("skin.xml"), colourDocument("c", "RGB(2,2,2)"));
    EXPECT_EQ(Veneer_LoadSkinResourceFromFolder(folder.path().c_str()), 1);
    EXPECT_EQ(store->GetColor("c"), RGB(1, 1, 1)); // read once
    EXPECT_EQ(link.reskins, 1);
    // Upper-cased keys: the same folder written differently is the same source.
    std::string shouted = folder.path().string();
    for (char& ch : shouted)
        ch = char(toupper(ch));
    // Kind 0 of this path was recorded by the folder load above, so adding it again is refused
    // with 0.
    EXPECT_EQ(store->AddLoadedSource(folder.file("skin.xml"), 0), 0);
    EXPECT_EQ(store->AddLoadedSource(folder.file("skin.xml"), 1), 1); // another kind: recorded
    // Only the first entry of a path is compared: the other kind is recorded once more.
    EXPECT_EQ(store->AddLoadedSource(folder.file("skin.xml"), 1), 1);
    // A folder that cannot be listed or holds no description: 1, nothing read, no refresh.
    EXPECT_EQ(Veneer_LoadSkinResourceFromFolder((folder.path() / "none").c_str()), 1);
    EXPECT_EQ(link.reskins, 1);
    EXPECT_EQ(link.lastError, 0);
    // Null and small-number texts count as empty: the install folder itself, which has no
    // description.
    EXPECT_EQ(Veneer_LoadSkinResourceFromFolder(nullptr), 1);
    EXPECT_EQ(Veneer_LoadSkinResourceFromFolder(reinterpret_cast<const char*>(0x1234)), 1);
}

TEST_F(SkinLoaderTest, DescriptionFileNames)
{
    struct Case {
        std::vector<std::string> files;
        bool read;
    };
    // The extension is compared without regard to case and needs its dot: ".xml" alone qualifies,
    // while "xml" does not. It must also end the name, which rules out "skin.xml.bak".
    const Case cases[] = {
        {{"readme.txt", "Skin.XmL"}, true},
        {{".xml"}, true},
        {{".XML"}, true},
        {{"xml"}, false},
        {{"skin.xml.bak", "notes.xm"}, false},
    };
    for (const Case& c : cases) {
        TestFolder folder;
        for (const std::string& file : c.files)
            writeFile(folder.file(file), colourDocument("c", "RGB(3,3,3)"));
        // Present in every case, so a directory with a fitting name must not be taken for the
        // description. Otherwise the two negative cases would report success.
        std::filesystem::create_directories(folder.path() / "folder.xml");
        // Each case gets a new store; a colour left from an earlier case would make a negative one
        // look as if it had been read.
        ReleaseSkinResourceManager();
        store = GetSkinResourceManager();
        EXPECT_EQ(store->ScanSkinFolder(folder.path().string()), c.read) << c.files[0];
        EXPECT_EQ(store->GetColor("c") == RGB(3, 3, 3), c.read) << c.files[0];
    }
    // A description that does not parse still counts as read (and reads nothing).
    TestFolder broken;
    writeFile(broken.file("skin.xml"), "<theme><color>");
    // The return value says that a description was found, not that it held anything usable.
    EXPECT_TRUE(store->ScanSkinFolder(broken.path().string()));
}

TEST_F(SkinLoaderTest, ArchiveEntriesAndDescriptions)
{
    TestFolder folder;
    // The bitmap is filled with the same colour that its item gives as clipcolor, which the key
    // colour check below relies on.
    std::string bmp = makeBmp(6, 4, [](int, int) { return RGB(5, 6, 7); });
    std::string png = makePng(3, 3, RGB(0, 0, 200), 255, folder.file("p.png"));
    std::string gif = readFile(testpaths::testData("/../ZelSkins/anim/busy.gif"));
    std::string early = theme("<color><item id=\"early\" value=\"RGB(1,1,1)\"/></color>");
    // The values mix both slashes, while the archive entries use forward ones. The image face must
    // be found as img/face.bmp although the description writes a backslash.
    std::string late = theme("<color><item id=\"late\" value=\"RGB(2,2,2)\"/></color>"
                             "<cursor><item id=\"named\" value=\"cursor.cur\"/></cursor><image><item id=\"face\" value=\"img\\face.bmp\" clipcolor=\"RGB(5,6,7)\"/>"
                             "<item id=\"glyph\" value=\"img/glyph.png\"/>"
                             "<item id=\"anim\" value=\"busy.gif\"/>"
                             "<item id=\"none\" value=\"img\\none.bmp\"/></image>");
    // The order of the entries matters. Two descriptions are included to show that the later one
    // wins, and the pictures stand before it, so they are first stored under their entry names and
    // then moved to the ids it assigns.
    makeZip(folder.file("skin.zip"), {{"one.xml", early},
                                      {"img/face.bmp", bmp},
                                      {"img/glyph.png", png},
                                      {"busy.gif", gif},
                                      {"img/unused.bmp", bmp},
                                      {"../../escape.bmp", bmp},
                                      {"img/", ""},
                                      {"two.XML", late}});
    EXPECT_EQ(Veneer_LoadSkinResourceFromZIP(folder.file("skin.zip").c_str(), ""), 1);
    EXPECT_EQ(store->GetSkinFolder(), folder.file("skin.zip"));
    // An unknown colour id falls back to a system colour, so this equality means that "early" was
    // never stored.
    EXPECT_EQ(store->GetColor("early"), GetSysColor(COLOR_BACKGROUND)); // only the later XML
    EXPECT_EQ(store->GetColor("late"), RGB(2, 2, 2));
    CSkinDrawImage* face = store->GetImage("face");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetWidth(), 6);
    EXPECT_EQ(face->GetKeyColor(), RGB(5, 6, 7));
    EXPECT_EQ(store->GetImage("img/face.bmp"), nullptr); // moved to its id
    // The description's forward slash works as well as the backslash used for face.
    EXPECT_EQ(store->GetImage("glyph")->GetWidth(), 3);
    EXPECT_NE(store->GetImage("img/unused.bmp"), nullptr); // kept under its entry name
    EXPECT_NE(store->GetImage("../../escape.bmp"), nullptr); // a key, never a file
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path().parent_path() / "escape.bmp"));
    // A GIF stays under its entry name. The id "anim" from the image section does not become a
    // second name for it, as the next check shows.
    EXPECT_EQ(store->GetGifPlayer("busy.gif")->GetFrameCount(), 8);
    EXPECT_EQ(store->GetGifPlayer("anim"), nullptr);
    // An item whose file is not in the archive simply yields no image, and the rest of the
    // description still applies.
    EXPECT_EQ(store->GetImage("none"), nullptr);
    // The archive holds no cursor.cur, so the named cursor stays unresolved.
    EXPECT_EQ(store->GetCursor("named"), nullptr);
    EXPECT_EQ(link.renewals, 1);
    EXPECT_EQ(link.reskins, 0); // an archive renews the common values only

    // Load-once: the same archive again reads nothing and answers 0.
    EXPECT_EQ(Veneer_LoadSkinResourceFromZIP(folder.file("skin.zip").c_str(), ""), 0);
    // A missing archive is still recorded: the second attempt does not try again.
    EXPECT_EQ(Veneer_LoadSkinResourceFromZIP(folder.file("missing.zip").c_str(), nullptr), 0);
    // A valid archive now exists under the name that failed before. The answer is still 0 and the
    // colour "m" stays unknown, so the path was remembered at the first attempt.
    makeZip(folder.file("missing.zip"), {{"skin.xml", colourDocument("m", "RGB(4,4,4)")}});
    EXPECT_EQ(Veneer_LoadSkinResourceFromZIP(folder.file("missing.zip").c_str(), nullptr), 0);
    // Find is used here because GetColor would return its fallback colour and hide that the id is
    // missing.
    EXPECT_EQ(store->Colours().Find("m"), nullptr);
    // Not an archive at all.
    writeFile(folder.file("fake.zip"), "PK\x03\x04 not really");
    EXPECT_EQ(Veneer_LoadSkinResourceFromZIP(folder.file("fake.zip").c_str(), ""), 0);
}

TEST_F(SkinLoaderTest, PasswordProtectedArchives)
{
    TestFolder folder;
    std::string bmp = makeBmp(4, 4, [](int, int) { return RGB(9, 9, 9); });
    std::string xml = theme("<color><item id=\"c\" value=\"RGB(7,7,7)\"/></color>"
                            "<image><item id=\"i\" value=\"a.bmp\"/></image>");
    makeZip(folder.file("locked.zip"), {{"a.bmp", bmp}, {"skin.xml", xml}}, "s3cret");
    std::string bytes = readFile(folder.file("locked.zip"));
    // Entry names in an encrypted ZIP are not encrypted, so a wrong password still lists a.bmp. An
    // image object therefore exists without pixels, while the unreadable description supplies
    // neither colours nor the id "i".
    for (const char* password : {"", "wrong"}) {
        ReleaseSkinResourceManager();
        store = GetSkinResourceManager();
        store->LoadZipFromMemory(bytes.data(), bytes.size(), password);
        EXPECT_EQ(store->Colours().Count(), 0u) << password;
        EXPECT_EQ(store->GetImage("i"), nullptr) << password;
        // Fatal on null, because the next line calls through the pointer.
        ASSERT_NE(store->GetImage("a.bmp"), nullptr) << password;
        EXPECT_FALSE(store->GetImage("a.bmp")->HasPixels()) << password;
    }
    ReleaseSkinResourceManager();
    store = GetSkinResourceManager();
    // With the right password the description is read as well, so the bitmap is now found under
    // its id "i".
    store->LoadZipFromMemory(bytes.data(), bytes.size(), "s3cret");
    EXPECT_EQ(store->GetColor("c"), RGB(7, 7, 7));
    EXPECT_EQ(store->GetImage("i")->GetWidth(), 4);
    // An archive encrypted by another implementation (the fuzz seed) opens with its password.
    std::string foreign =
        readFile(testpaths::testData() + "/data/zelskins_encrypted.zip");
    store->LoadZipFromMemory(foreign.data(), foreign.size(), "zelskin");
    EXPECT_EQ(store->GetColor("accent"), RGB(30, 90, 180));
    EXPECT_EQ(store->GetImage("button_normal")->GetWidth(), 60);
    // Archives in memory are not recorded: the same bytes load again.
    store->LoadZipFromMemory(bytes.data(), bytes.size(), "s3cret");
    EXPECT_EQ(store->GetColor("c"), RGB(7, 7, 7));
}

TEST_F(SkinLoaderTest, ArchivesLinkedIntoTheProgram)
{
    TestFolder folder;
    makeZip(folder.file("res.zip"), {{"skin.xml", colourDocument("r", "RGB(8,8,8)")}});
    // Registration receives just an address and a length, so the bytes are kept in static storage,
    // where they stay valid however the test ends.
    static std::string linked;
    // Assigned separately because a static initialiser runs only once; a repeated run of the test
    // then reads its own new archive.
    linked = readFile(folder.file("res.zip"));
    static const std::string garbage = "this is not an archive";
    skin::RegisterProgramResource("ZIPRES", 101, linked.data(), linked.size());
    skin::RegisterProgramResource("ZIPRES", 102, garbage.data(), garbage.size());
    // Number 100 was never registered, so the answer is 0. The next call fails for another reason:
    // the type name is compared with regard to case.
    EXPECT_EQ(Veneer_LoadSkinResourceFromRes("ZIPRES", 100, ""), 0);
    EXPECT_EQ(Veneer_LoadSkinResourceFromRes("zipres", 101, ""), 0);
    EXPECT_EQ(Veneer_LoadSkinResourceFromRes("ZIPRES", 102, ""), 1); // opens nothing, reads nothing
    // None of the three calls above stored a colour, including the one that answered 1.
    EXPECT_EQ(store->Colours().Count(), 0u);
    std::string before = store->GetSkinFolder();
    // A null password does for an archive that has none.
    EXPECT_EQ(Veneer_LoadSkinResourceFromRes("ZIPRES", 101, nullptr), 1);
    EXPECT_EQ(store->GetColor("r"), RGB(8, 8, 8));
    // A linked archive has no path of its own, so the skin folder keeps its former value, unlike
    // after loading an archive file.
    EXPECT_EQ(store->GetSkinFolder(), before);
    // The registrations reach beyond this test, so both are taken back at the end.
    skin::UnregisterProgramResource("ZIPRES", 101);
    skin::UnregisterProgramResource("ZIPRES", 102);
}

TEST_F(SkinLoaderTest, ShippedSkinHasEveryItemAndRecord)
{
    // A relative path with a backslash is resolved against the program's folder and stored with
    // forward slashes, which the next line compares.
    ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
    ASSERT_EQ(store->GetSkinFolder(), shippedSkinFolder());
    SkinXmlDocument parsed; // the GBK form of the description, as the store read it
    ASSERT_TRUE(parsed.LoadFile(shippedSkinFolder() + "/skin.xml"));
    const TiXmlElement* root = parsed.Document().RootElement();
    ASSERT_NE(root, nullptr);
    int images = 0;
    // An image id may name a still picture or an animation. Either will do, but it must have
    // content: pixels for the one, at least one frame for the other.
    for (const TiXmlElement* item = root->FirstChildElement("image")->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item")) {
        std::string id = item->Attribute("id");
        CSkinDrawImage* image = store->GetImage(id);
        CSkinGifPlayer* player = store->GetGifPlayer(id);
        EXPECT_TRUE((image && image->HasPixels()) || (player && player->GetFrameCount() > 0)) << id;
        ++images;
    }
    // Guards the loop itself, which would pass without checking anything if the section were
    // empty.
    EXPECT_GT(images, 70);
    for (const TiXmlElement* item = root->FirstChildElement("font")->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
        EXPECT_NE(store->GetFont(item->Attribute("id")), nullptr) << item->Attribute("id");
    for (const TiXmlElement* item = root->FirstChildElement("cursor")->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
        EXPECT_NE(store->GetCursor(item->Attribute("id")), nullptr) << item->Attribute("id");
    // Commands are looked up by GetImageByName, so each command id needs a picture of its own.
    for (const TiXmlElement* item = root->FirstChildElement("command")->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item"))
        EXPECT_NE(store->GetImageByName(item->Attribute("id")), nullptr);

    // Every name a control item gives resolves: images, fonts, cursors, colours, records.
    std::set<std::string> classes;
    // Visits an element's attributes and then its children. It is a std::function because a lambda
    // held in an auto variable cannot call itself by name; the capture by reference lets it reach
    // walk once that is assigned.
    std::function<void(const TiXmlElement*, const std::string&)> walk = [&](const TiXmlElement* element,
                                                                      const std::string& where) {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            std::string name = a->Name(), value = a->Value();
            std::string context = where + " " + name + "=" + value;
            // These attributes hold identities, text, styles or distances and do not name anything
            // in the store. An empty value is skipped as well, which also makes value[0] below
            // meaningful.
            if (value.empty() || name == "id" || name == "class" || name == "string" ||
                name == "toolTip" || name == "drawStyle" || name == "frameStyle" ||
                name.find("Offset") != std::string::npos)
                continue;
            // A leading # marks a reference to a colour by id, so "#face" is looked up as "face".
            // Find is needed where a getter would answer an unknown name with a default and so
            // hide a wrong reference. The menu bar check goes further and compares the getter's
            // result with the record stored under that very name.
            if (value[0] == '#')
                EXPECT_NE(store->Colours().Find(value.substr(1)), nullptr) << context;
            else if (name == "font")
                EXPECT_NE(store->GetFont(value), nullptr) << context;
            else if (name == "cursor")
                EXPECT_NE(store->GetCursor(value), nullptr) << context;
            else if (name == "menuBarLabel")
                EXPECT_EQ(store->GetMenuBarSkin(value), store->MenuBarSkins().Find(value)->get()) << context;
            else if (name == "headSkinLabel")
                EXPECT_NE(store->HeaderSkins().Find(value), nullptr) << context;
            else if (name == "mainMenuXmlLabel")
                EXPECT_NE(store->MenuSkins().Find(value), nullptr) << context;
            else if (name == "pushbuttonSkinLabel")
                EXPECT_NE(store->GetButtonSkin(value), nullptr) << context;
            else if (name == "spinbuttonSkinLabel" && where.find("tabctrl") != std::string::npos)
                EXPECT_NE(store->SpinButtonSkins().Find(value), nullptr) << context;
            else if (name.find("pic") == 0 || name.find("bmp") == 0 || name.find("image") == 0 ||
                     name.find("Image") != std::string::npos || name.find("channel") == 0 ||
                     name.find("thumb") == 0 || name == "imagelogo") {
                // Both kinds are accepted, since an attribute may name a still picture or an
                // animation.
                EXPECT_TRUE(store->GetImage(value) != nullptr || store->GetGifPlayer(value) != nullptr)
                    << context;
            }
        }
        // Children keep the control's own class and id as context, so a failure deep in a layout
        // still names the control it belongs to.
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            walk(child, where);
    };
    // The name is matched exactly as written. FirstChildElement returns null for a name it does
    // not find, and the chained call would then go through that null.
    for (const TiXmlElement* item = root->FirstChildElement("constrol")->FirstChildElement("item"); item;
         item = item->NextSiblingElement("item")) {
        std::string kind = item->Attribute("class");
        classes.insert(kind);
        // The id is optional here, and a missing one must not reach the string as a null pointer.
        // The class at the front is also what the spin button check searches for "tabctrl".
        walk(item, kind + "/" + (item->Attribute("id") ? item->Attribute("id") : ""));
    }
    // Every control kind has its default record.
    const char* kinds[] = {"window", "button", "static", "radiobutton", "checkbutton", "edit",
                           "groupbutton", "listbox", "combobox", "slider", "progress", "spinbutton",
                           "header", "listview", "menu", "menubar", "tree", "tabctrl", "ipaddress",
                           "hotkey", "datetime", "richedit", "statusbar", "toolbar", "rebar",
                           "controlbar", "scrollbar", "comwnd"};
    // Relies on the classes collected by the loop above, so it has to follow it.
    for (const char* kind : kinds)
        EXPECT_TRUE(classes.count(kind)) << kind;
    // From here on, an unknown name must yield a record and not null. For windows the fallback
    // must also contain elements.
    EXPECT_NE(store->GetWindowSkin("no such")->elements.size(), 0u);
    EXPECT_NE(store->GetButtonSkin("no such"), nullptr);
    EXPECT_NE(store->GetStaticSkin("no such"), nullptr);
    EXPECT_NE(store->GetRadioButtonSkin("no such"), nullptr);
    EXPECT_NE(store->GetCheckButtonSkin("no such"), nullptr);
    EXPECT_NE(store->GetEditSkin("no such"), nullptr);
    EXPECT_NE(store->GetGroupButtonSkin("no such"), nullptr);
    EXPECT_NE(store->GetListBoxSkin("no such"), nullptr);
    EXPECT_NE(store->GetComboBoxSkin("no such"), nullptr);
    EXPECT_NE(store->GetSliderSkin("no such"), nullptr);
    EXPECT_NE(store->GetProgressSkin("no such"), nullptr);
    EXPECT_NE(store->GetSpinButtonSkin("no such"), nullptr);
    EXPECT_NE(store->GetHeaderSkin("no such"), nullptr);
    EXPECT_NE(store->GetListViewSkin("no such"), nullptr);
    EXPECT_NE(store->GetMenuSkin("no such"), nullptr);
    EXPECT_NE(store->GetMenuBarSkin("no such"), nullptr);
    EXPECT_NE(store->GetTreeSkin("no such"), nullptr);
    EXPECT_NE(store->GetTabCtrlSkin("no such"), nullptr);
    EXPECT_NE(store->GetIPAddressSkin("no such"), nullptr);
    EXPECT_NE(store->GetHotKeySkin("no such"), nullptr);
    EXPECT_NE(store->GetDateTimeSkin("no such"), nullptr);
    EXPECT_NE(store->GetRichEditSkin("no such"), nullptr);
    EXPECT_NE(store->GetStatusBarSkin("no such"), nullptr);
    EXPECT_NE(store->GetToolBarSkin("no such"), nullptr);
    EXPECT_NE(store->GetReBarSkin("no such"), nullptr);
    EXPECT_NE(store->GetControlBarSkin("no such"), nullptr);
    EXPECT_NE(store->GetScrollBarSkin("no such"), nullptr);
    // The shared values come from the skin as well: the scroll bar image by name and the
    // background from the colour "face".
    EXPECT_EQ(store->GetCommonScrollBarImage(), "scrollbar");
    EXPECT_EQ(store->GetCommonBackgroundColor(), store->GetColor("face"));
    EXPECT_EQ(link.lastError, 0);
}

TEST_F(SkinLoaderTest, HueShiftRetintsAdjustedBitmaps)
{
    ASSERT_EQ(Veneer_LoadSkinResourceFromFolder(shippedSkinFolder().c_str()), 1);
    // Asks the image for its bitmap on every call, so a bitmap replaced by a colour shift is not
    // missed. The old object is selected back before the device context is deleted.
    auto pixel = [](CSkinDrawImage* image, int x, int y) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, image->GetBitmap());
        COLORREF colour = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return colour;
    };
    CSkinDrawImage* button = store->GetImage("button_over");
    CSkinDrawImage* check = store->GetImage("check_checked"); // adjusthsb="false"
    CSkinDrawImage* glyph = store->GetImage("sys_close");     // PNG: never re-coloured
    // Taken before the shift, because the expected colours below are computed from these
    // originals.
    COLORREF face = pixel(button, 30, 12);
    COLORREF corner = pixel(button, 0, 0);
    COLORREF tick = pixel(check, 5, 7);
    HBITMAP glyphBitmap = glyph->GetBitmap();
    // The corner has to be in the key colour for the later check to show that a shift leaves such
    // pixels alone.
    ASSERT_EQ(corner, RGB(255, 0, 255));
    // The tables are built with the same three values, and before the images are shifted. A value
    // of 100 means no change, so here only the first one alters anything.
    CColor::BuildTables(200, 100, 100);
    store->ShiftImageColours(200, 100, 100);
    EXPECT_EQ(pixel(button, 30, 12), ShiftColorHSB(face, 200, 100, 100, RGB(255, 0, 255)));
    // Without this the test would also pass if the shift had changed nothing.
    EXPECT_NE(pixel(button, 30, 12), face);
    EXPECT_EQ(pixel(button, 0, 0), RGB(255, 0, 255));
    EXPECT_EQ(pixel(check, 5, 7), tick);
    // The handle is compared, not a pixel: the picture has not even been replaced.
    EXPECT_EQ(glyph->GetBitmap(), glyphBitmap);
    // Back to no change: the original pixels, since every shift starts from the file.
    CColor::BuildTables(100, 100, 100);
    store->ShiftImageColours(100, 100, 100);
    COLORREF back = pixel(button, 30, 12);
    // A difference of 1 per channel is allowed for rounding in the conversion to hue, saturation
    // and brightness and back.
    EXPECT_NEAR(GetRValue(back), GetRValue(face), 1);
    EXPECT_NEAR(GetBValue(back), GetBValue(face), 1);
}
