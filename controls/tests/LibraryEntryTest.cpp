// The library entry: loading the library makes the language library's dialog templates
// creatable from this library's code, without registering them for the whole process; without
// the language library the lookups fall back to the main module and fail cleanly.
#include <gtest/gtest.h>

#include "LiveObjects.h"

#include <filesystem>

#include "TestPaths.h"
#include "controls/WidgetryApp.h"
#include "lang/LexipackResources.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

namespace {

// The buffer starts zeroed, so a failed lookup gives an empty string; names longer than 63
// characters would be cut.
std::string ClassOf(HWND window)
{
    char name[64] = {};
    ::GetClassName(window, name, sizeof name);
    return name;
}

} // namespace

TEST(LibraryEntry, LoadingMakesTheLanguageLibrarysTemplatesCreatable)
{
    LiveObjectsCheck liveObjects;
    ASSERT_EQ(widgetry::ResourceModule(), lexipack::ownModule())
        << "the library's resources come from the language library once it has loaded";
    EXPECT_EQ(platform::findDialogTemplate(105u), nullptr)
        << "the template is not put into the process-wide table";

    platform::DialogTemplate filter;
    // Fills the local template, which the fields below and CreateIndirect then use; a failure ends
    // the case, as nothing after it would make sense.
    ASSERT_TRUE(widgetry::LoadDialogTemplate(105, filter));
    EXPECT_EQ(filter.caption, "过滤条件设置");
    EXPECT_EQ(filter.cx, 316);
    EXPECT_EQ(filter.cy, 180);
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(filter, nullptr));
    struct Control {
        int id;
        const char* className;
        const char* text;
    } controls[] = {{1, "Button", "确定"},  {2, "Button", "取消"},   {1001, "ComboBox", ""},
                    {1002, "ComboBox", ""}, {1003, "Edit", ""},      {1004, "Edit", ""},
                    {1005, "Button", "与"}, {1006, "Button", "或"}};
    // The null check has to abort the case, since the lines after it use the control. The id is
    // streamed so that a failure names the row of the table.
    for (const Control& c : controls) {
        CWnd* control = dialog.GetDlgItem(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(ClassOf(control->m_hWnd), c.className) << c.id;
        EXPECT_EQ(control->GetWindowText(), c.text) << c.id;
    }
    EXPECT_TRUE(dialog.GetDlgItem(1001)->GetStyle() & CBS_DROPDOWN);
    EXPECT_TRUE(dialog.GetDlgItem(1003)->GetStyle() & ES_AUTOHSCROLL);
    // The default id arrives in the low word, with a flag in the high word, so the mask is needed
    // to compare it with button 1.
    EXPECT_EQ(dialog.GetDefID() & 0xFFFF, DWORD(1));
    dialog.DestroyWindow();
    platform::pumpMessages();
}

TEST(LibraryEntry, KeyboardTemplateLaysTheKeysOutInFourRows)
{
    LiveObjectsCheck liveObjects;
    platform::DialogTemplate keys;
    ASSERT_TRUE(widgetry::LoadDialogTemplate(6013, keys));
    EXPECT_TRUE(keys.caption.empty());
    EXPECT_EQ(keys.cx, 272);
    EXPECT_EQ(keys.cy, 66);
    // WS_CAPTION already contains the WS_BORDER bit; the mask requires that neither a title bar
    // nor a thin border is set.
    EXPECT_EQ(keys.style & (WS_CAPTION | WS_BORDER), DWORD(0));
    // Returns a pointer into the template's own items, valid while that list is unchanged, or null
    // for an unknown id.
    auto find = [&](int id) -> const platform::DialogItemTemplate* {
        for (const auto& item : keys.items)
            if (item.id == id)
                return &item;
        return nullptr;
    };
    // Mostly the ends of the rows. Keys are 18 units apart and rows 16, so 6012 lies at 2 + 12 *
    // 18 = 218. The rows hold 13, 13, 11 and 10 keys; the last two start further right, at 38 and
    // 56, and all end at 218.
    struct Key {
        int id, x, y, cx, cy;
    } expected[] = {{6000, 2, 2, 17, 15},  {6012, 218, 2, 17, 15}, {6013, 2, 18, 17, 15},
                    {6026, 38, 34, 17, 15}, {6036, 218, 34, 17, 15}, {6037, 56, 50, 17, 15},
                    {6046, 218, 50, 17, 15}, {3002, 236, 2, 35, 31}, {2, 236, 34, 35, 31}};
    for (const Key& k : expected) {
        const auto* item = find(k.id);
        ASSERT_NE(item, nullptr) << k.id;
        EXPECT_EQ((std::vector<int>{item->x, item->y, item->cx, item->cy}),
                  (std::vector<int>{k.x, k.y, k.cx, k.cy}))
            << k.id;
    }
    int characterKeys = 0;
    // Each comparison adds 0 or 1, which counts the ids from 6000 to 6046, one key for each of the
    // 47 characters of a mode.
    for (const auto& item : keys.items)
        characterKeys += item.id >= 6000 && item.id <= 6046;
    EXPECT_EQ(characterKeys, 47);
    EXPECT_NE(find(6092), nullptr);
    EXPECT_NE(find(6093), nullptr);
}

TEST(LibraryEntry, WithoutTheLanguageLibraryLookupsFailAndLoadingStillFinishes)
{
    LiveObjectsCheck liveObjects;
    // Kept so that it can be adopted again below; the module is shared state that other cases in
    // the process depend on.
    const HINSTANCE language = widgetry::ResourceModule();
    EXPECT_NE(widgetry::AdoptResourceModule(nullptr), nullptr) << "the main module stands in";
    platform::DialogTemplate filter;
    EXPECT_FALSE(widgetry::LoadDialogTemplate(105, filter));
    widgetry::AdoptResourceModule(language);
    // The same lookup that has just failed works again, so the failure came from the module alone.
    EXPECT_TRUE(widgetry::LoadDialogTemplate(105, filter));

    // A missing skin folder does not make the entry fail.
    const std::filesystem::path skin = testpaths::installFolder("/skin/ZelSkins");
    const std::filesystem::path aside = testpaths::installFolder("/skin/ZelSkins-aside");
    std::error_code error;
    // The error_code form doesn't throw, and the check after it doesn't abort, so control reaches
    // the second rename that puts the folder back.
    std::filesystem::rename(skin, aside, error);
    EXPECT_EQ(CWidgetryApp::Get().InitInstance(), TRUE);
    std::filesystem::rename(aside, skin, error);
    EXPECT_EQ(widgetry::ResourceModule(), language);
}
