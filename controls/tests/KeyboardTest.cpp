// The on-screen keyboard lays its characters out from a start offset that wraps around, limits
// the keys by its filter, and posts the clicked keys' characters to its target window.
#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "HostWindow.h"
#include "LiveObjects.h"

#include "controls/KeyboardDlg.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

#include <set>

namespace {

// A keyboard whose layout starts where the case says (a real one draws it at random).
struct FixedKeyboard : CKeyboardDlg {
    explicit FixedKeyboard(int start) : start(start) {}
    int DrawStartOffset() override { return start; }
    int start;
};

// The destructor closes the edit control before its parent and does both while the members still
// exist. The keyboard under test is created with this window as its owner, but types into the edit
// control only after SetWnd.
struct KeyboardHost : CWnd {
    KeyboardHost()
    {
        // The static makes the registration run once per process. HostWindowClass hands back the
        // pointer it was given, here a literal, so the name stays valid for later hosts.
        static const char* name = HostWindowClass("WidgetryKeyboardHost");
        CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 40, 300, 300, 60, nullptr, nullptr);
        target.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 34}, this, 2001);
    }
    ~KeyboardHost() override
    {
        target.DestroyWindow();
        DestroyWindow();
    }
    CEdit target;
};

// The keyboard must have been created and must own the id, because the result of GetDlgItem is
// used unchecked.
std::string Caption(CDialog& keyboard, int id)
{
    return keyboard.GetDlgItem(id)->GetWindowText();
}

// The captions of the enabled character keys.
std::set<std::string> EnabledKeys(CDialog& keyboard)
{
    // Being a set, it merges equal captions, so its size is a count of distinct characters and
    // comparisons don't depend on the start offset.
    std::set<std::string> enabled;
    for (int id = CKeyboardDlg::kFirstKey; id < CKeyboardDlg::kFirstKey + CKeyboardDlg::kKeyCount;
         ++id)
        if (keyboard.GetDlgItem(id)->IsWindowEnabled())
            enabled.insert(Caption(keyboard, id));
    return enabled;
}

// Drives the key through real mouse input at the centre of its screen rectangle, so the keyboard
// has to be shown first. Messages are pumped before returning, so the effect of the click can be
// checked on the next line.
void Click(CDialog& keyboard, int id)
{
    RECT key;
    keyboard.GetDlgItem(id)->GetWindowRect(&key);
    platform::injectMouseClick(platform::MouseButton::Left, (key.left + key.right) / 2,
                               (key.top + key.bottom) / 2);
    platform::pumpMessages();
}

// The id of the key that shows the character.
int KeyOf(CDialog& keyboard, char character)
{
    // The search goes by the current captions, so an id found before Shift or Caps Lock changes
    // may show another character afterwards. Zero means that no key shows the character.
    for (int id = CKeyboardDlg::kFirstKey; id < CKeyboardDlg::kFirstKey + CKeyboardDlg::kKeyCount;
         ++id)
        if (Caption(keyboard, id) == std::string(1, character))
            return id;
    return 0;
}

::testing::AssertionResult LooksLike(CDialog& keyboard, const char* golden)
{
    platform::pumpMessages();
    // The picture belongs to this function. The comparison is stored first so that the bitmap can
    // be deleted before returning, which the object counts of the calling cases rely on.
    HBITMAP picture = platform::renderWindow(keyboard.m_hWnd, true);
    ::testing::AssertionResult result = quorvin_test::matchesGolden(picture, golden);
    ::DeleteObject(picture);
    return result;
}

// The skin engine loads its key pictures at the first skinned key and keeps them: a keyboard
// made once before a case's object count.
void WarmKeySkins()
{
    FixedKeyboard keyboard(0);
    if (keyboard.Create(nullptr))
        keyboard.DestroyWindow();
    // Runs what is still queued from the closed keyboard, so that none of it falls into the count
    // that the caller takes next.
    platform::pumpMessages();
}

} // namespace

TEST(Keyboard, CharactersOfEachModeAndTheirWrapFromTheStart)
{
    // Each string has 47 characters: 26 letters, 11 signs and 10 digits. The shifted strings keep
    // the positions, so '2' and '@' both stand at index 38.
    EXPECT_EQ(widgetry::KeyboardCharacters(false, false),
              "abcdefghijklmnopqrstuvwxyz`-=\\[];',./1234567890");
    EXPECT_EQ(widgetry::KeyboardCharacters(true, false),
              "abcdefghijklmnopqrstuvwxyz~_+|{}:\"<>?!@#$%^&*()");
    EXPECT_EQ(widgetry::KeyboardCharacters(true, true),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZ~_+|{}:\"<>?!@#$%^&*()");
    const std::string plain = widgetry::KeyboardCharacters(false, false);
    // The expected index is (start + m) modulo 47. Start 10 with key 46 gives 56 - 47 = 9, 'j';
    // start 46 with key 46 gives 92 - 47 = 45, '9'.
    struct Case {
        int start, m;
        char character;
    } cases[] = {
        {0, 0, 'a'}, {0, 46, '0'}, {10, 0, 'k'}, {10, 46, 'j'}, {46, 0, '0'}, {46, 1, 'a'},
        {46, 46, '9'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widgetry::KeyboardKeyCharacter(plain, c.start, c.m), c.character)
            << "start " << c.start << " key " << c.m;
    std::set<int> starts;
    for (int i = 0; i < 64; ++i) {
        const int start = widgetry::KeyboardStartOffset();
        ASSERT_GE(start, 0);
        ASSERT_LT(start, 47);
        starts.insert(start);
    }
    EXPECT_GT(starts.size(), 1u) << "the start is drawn anew each time";
}

TEST(Keyboard, FiltersAndModesLabelAndEnableTheKeys)
{
    // Must come before the check object, or the key pictures that stay loaded would count as left
    // over at the end.
    WarmKeySkins();
    LiveObjectsCheck liveObjects;
    KeyboardHost host;
    FixedKeyboard keyboard(10);
    // Set before Create, the filter already applies to the first labels. The later changes in this
    // case are each followed by OnShow before the keys are looked at.
    keyboard.SetCharFilter(1);
    ASSERT_TRUE(keyboard.Create(&host));
    keyboard.ShowWindow(SW_SHOW);
    EXPECT_EQ(Caption(keyboard, 6000), "k");
    EXPECT_EQ(Caption(keyboard, 6046), "j") << "the key before the start wraps around";
    EXPECT_EQ(EnabledKeys(keyboard),
              (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_TRUE(LooksLike(keyboard, "keyboard-filter-digits"));

    Click(keyboard, CKeyboardDlg::kShift);
    EXPECT_TRUE(EnabledKeys(keyboard).empty()) << "shifted digits are symbols";
    keyboard.SetCharFilter(0);
    keyboard.OnShow();
    EXPECT_TRUE(LooksLike(keyboard, "keyboard-shifted"));
    // Shift is still on here, so capital letters and shifted signs show together and '2' has given
    // way to '@'.
    Click(keyboard, CKeyboardDlg::kCapsLock);
    EXPECT_NE(KeyOf(keyboard, 'Q'), 0);
    EXPECT_NE(KeyOf(keyboard, '@'), 0);
    EXPECT_EQ(KeyOf(keyboard, '2'), 0);
    // The second click on each key turns its mode off again; with Shift left on, the digits would
    // be missing from the count below.
    Click(keyboard, CKeyboardDlg::kShift);
    Click(keyboard, CKeyboardDlg::kCapsLock);
    keyboard.SetCharFilter(2);
    keyboard.OnShow();
    // 26 letters and 10 digits make 36; the 11 signs are disabled.
    EXPECT_EQ(EnabledKeys(keyboard).size(), 36u) << "letters and digits";
    keyboard.SetCharFilter(0);
    keyboard.OnShow();
    EXPECT_TRUE(LooksLike(keyboard, "keyboard-plain"));
    keyboard.DestroyWindow();
}

TEST(Keyboard, ClickedKeysTypeIntoTheTargetAndNothingWithoutOne)
{
    WarmKeySkins();
    LiveObjectsCheck liveObjects;
    KeyboardHost host;
    FixedKeyboard keyboard(3);
    ASSERT_TRUE(keyboard.Create(&host));
    keyboard.ShowWindow(SW_SHOW);
    // With start 3, 'a' sits on key 44, since 3 + 44 = 47 wraps to index 0.
    Click(keyboard, KeyOf(keyboard, 'a'));
    EXPECT_EQ(host.target.GetWindowText(), "") << "no target, nothing posted";

    keyboard.SetWnd(&host.target);
    for (char c : std::string("q7"))
        Click(keyboard, KeyOf(keyboard, c));
    Click(keyboard, CKeyboardDlg::kShift);
    // The lookup must follow the Shift click, because '#' is on no key until the captions have
    // changed.
    Click(keyboard, KeyOf(keyboard, '#'));
    EXPECT_EQ(host.target.GetWindowText(), "q7#") << "Shift stays on after a key";
    // Finding '$' also needs Shift to be still on. The text becomes "q7#$", and the two backspaces
    // take off both signs.
    Click(keyboard, KeyOf(keyboard, '$'));
    Click(keyboard, CKeyboardDlg::kBackspace);
    Click(keyboard, CKeyboardDlg::kBackspace);
    EXPECT_EQ(host.target.GetWindowText(), "q7");

    // The keyboard still points to the CEdit object, which lives on in the host without a window.
    // The next click must therefore cope with a target that has gone.
    host.target.DestroyWindow();
    Click(keyboard, KeyOf(keyboard, '!'));
    EXPECT_FALSE(::IsWindow(host.target.m_hWnd));
    keyboard.DestroyWindow();
}
