// The numeric edit as a dialog uses it: typed keys refused or let through, the text normalised
// when the focus leaves, stepping, values shown with the decimals and the rounded bounds.
#include <gtest/gtest.h>

#include "HostWindow.h"
#include "LiveObjects.h"

#include "controls/MxNumEdit.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

namespace {

struct EditHost : CWnd {
    EditHost()
    {
        static const char* name = HostWindowClass("WidgetryEditHost");
        CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 40, 40, 300, 100, nullptr, nullptr);
        plain.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{150, 10, 250, 34}, this, 2002);
        HWND field = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10,
                                      100, 24, m_hWnd, HMENU(2001), nullptr, nullptr);
        edit.SubclassWindow(field);
    }
    ~EditHost() override
    {
        edit.DestroyWindow();
        DestroyWindow();
    }
    // Types the keys into the edit with the text and selection given first.
    std::string Type(const char* start, int selStart, int selEnd, const char* keys)
    {
        edit.SetWindowText(start);
        edit.SetFocus();
        edit.SetSel(selStart, selEnd);
        if (std::string(keys) == "\b")
            platform::injectKeyPress(VK_BACK);
        else
            platform::injectText(keys);
        platform::pumpMessages();
        return edit.GetWindowText();
    }
    std::string Leave(const char* text)
    {
        edit.SetFocus();
        edit.SetWindowText(text);
        plain.SetFocus();
        platform::pumpMessages();
        return edit.GetWindowText();
    }

    CMxNumEdit edit;
    CEdit plain;
};

} // namespace

TEST(NumEdit, TypedKeysAreRefusedOrLetThroughByTheLimits)
{
    LiveObjectsCheck liveObjects;
    EditHost host;
    struct Case {
        int minimum, maximum, decimals;
        const char* start;
        int selStart, selEnd;
        const char* keys;
        const char* result;
    } cases[] = {
        {0, 0, 0, "12", 2, 2, ".5", "125"},            // no point without decimals
        {0, 0, 2, "", 0, 0, "1.234", "1.23"},          // a third decimal is refused
        {0, 0, 2, "1.2", 1, 1, ".", "1.2"},            // one point only
        {0, 0, 2, "5.25", 2, 4, "9", "5.9"},           // the selection is replaced
        {0, 0, 3, "", 0, 0, "-7", "7"},                // no minus with minimum 0
        {-10, 0, 3, "", 0, 0, "-7", "-7"},             // minus first with a negative minimum
        {-10, 0, 3, "7", 1, 1, "-", "7"},              // ... but only into an empty text
        {-10, 0, 3, "7", 0, 1, "-", "-"},              // ... or a wholly selected one
        {-10, 0, 3, "-", 1, 1, ".", "-"},              // no point straight after the minus
        {0, 10000, 0, "1000", 4, 4, "1", "1000"},      // 10001 is above the maximum
        {0, 10000, 0, "", 0, 0, "10000", "10000"},     // the maximum itself is fine
        {0, 0, 0, "", 0, 0, "123456789012", "123456789012"}, // no maximum, any length
        {0, 0, 2, "7", 1, 1, "a\x03 +", "7"},          // letters, controls and signs swallowed
        {0, 0, 2, "78", 2, 2, "\b", "7"},              // backspace goes through
    };
    for (const Case& c : cases) {
        host.edit.SetMin(c.minimum);
        host.edit.SetMax(c.maximum);
        host.edit.SetDecimal(short(c.decimals));
        EXPECT_EQ(host.Type(c.start, c.selStart, c.selEnd, c.keys), c.result)
            << c.start << " + " << c.keys << " (min " << c.minimum << ", max " << c.maximum
            << ", decimals " << c.decimals << ")";
    }
}

TEST(NumEdit, KeyFlagIsSetByLetThroughKeysAndStepsOnly)
{
    LiveObjectsCheck liveObjects;
    EditHost host;
    host.edit.SetDecimal(0);
    host.Type("", 0, 0, "x.");
    EXPECT_EQ(host.edit.GetKeyFlag(), 0) << "refused keys leave the flag";
    host.Type("", 0, 0, "4");
    EXPECT_EQ(host.edit.GetKeyFlag(), 1);
    host.edit.SetKeyFlag(0);
    host.edit.SetValue(3);
    EXPECT_EQ(host.edit.GetKeyFlag(), 0) << "setting a value is not a key";
    host.edit.StepIt(1);
    EXPECT_EQ(host.edit.GetKeyFlag(), 1);
}

TEST(NumEdit, LeavingTheFieldNormalisesTheText)
{
    LiveObjectsCheck liveObjects;
    EditHost host;
    struct Case {
        int minimum, format;
        const char* typed;
        const char* left;
    } cases[] = {
        {0, 1, "000", "0.000"}, {0, 0, "000", "0"},   {0, 1, "-5", "0.000"},
        {0, 0, "-5", "0"},      {0, 0, "007", "7"},   {0, 0, "00.5", "0.5"},
        {0, 0, "12.", "12"},    {0, 0, ".", "0"},     {0, 1, "1.23456", "1.235"},
        {-10, 0, "-5", "-5"},   {3, 0, "2.5", "3"},   {0, 1, "", ""},
    };
    for (const Case& c : cases) {
        host.edit.SetMin(c.minimum);
        host.edit.SetFormat(c.format);
        EXPECT_EQ(host.Leave(c.typed), c.left)
            << c.typed << " (min " << c.minimum << ", format " << c.format << ")";
    }
    host.edit.SetMax(10);
    host.edit.SetFormat(0);
    EXPECT_EQ(host.Leave("99"), "99") << "the maximum is not applied on leaving";
}

TEST(NumEdit, FocusSelectsAllAndSetValueKeepsOnlyAWholeSelection)
{
    LiveObjectsCheck liveObjects;
    EditHost host;
    host.edit.SetDecimal(2);
    host.edit.SetWindowText("12.50");
    host.plain.SetFocus();
    host.edit.SetFocus();
    platform::pumpMessages();
    int start = -1, end = -1;
    host.edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 5) << "getting the focus selects the whole text";

    host.edit.SetValue(7.126);
    host.edit.GetSel(start, end);
    EXPECT_EQ(host.edit.GetWindowText(), "7.13");
    EXPECT_EQ(end - start, 4) << "a whole selection stays whole";

    host.edit.SetSel(1, 2);
    host.edit.SetValue(123.4);
    host.edit.GetSel(start, end);
    EXPECT_EQ(host.edit.GetWindowText(), "123.40");
    EXPECT_NE(end - start, 6) << "a partial selection is not widened";
}

TEST(NumEdit, StepItMovesByTheLastDecimalWithinTheLimits)
{
    LiveObjectsCheck liveObjects;
    EditHost host;
    struct Case {
        int decimals, step, minimum, maximum;
        const char* start;
        int count;
        const char* result;
    } cases[] = {
        {2, 1, 0, 0, "0.10", -1, "0.09"},  {2, 1, 0, 0, "0.00", -1, "0.00"},
        {0, 5, 0, 0, "3", 2, "13"},        {1, 1, 0, 10, "9.9", 5, "10.0"},
        {3, 10, -1, 0, "-0.995", -1, "-1.000"}, {0, 1, 0, 0, "", 1, "1"},
    };
    for (const Case& c : cases) {
        host.edit.SetDecimal(short(c.decimals));
        host.edit.SetStep(short(c.step));
        host.edit.SetMin(c.minimum);
        host.edit.SetMax(c.maximum);
        host.edit.SetWindowText(c.start);
        host.edit.StepIt(short(c.count));
        EXPECT_EQ(host.edit.GetWindowText(), c.result) << c.start << " stepped " << c.count;
    }
}

TEST(NumEdit, BoundsHoldTheValueRoundedToTheDecimalsOfTheirSetting)
{
    LiveObjectsCheck liveObjects;
    EditHost host;
    host.edit.SetDecimal(2);
    host.edit.SetUpValue(10.004);
    host.edit.SetDownValue(0.996);
    host.edit.SetDecimal(4); // later decimals do not change the stored bounds
    struct Case {
        const char* text;
        int up, down;
    } cases[] = {{"10.00", 0, 0}, {"10.0001", 1, 0}, {"1.00", 0, 0}, {"0.9999", 0, 1}};
    for (const Case& c : cases) {
        host.edit.SetWindowText(c.text);
        EXPECT_EQ(host.edit.IsUp(), c.up) << c.text;
        EXPECT_EQ(host.edit.IsDown(), c.down) << c.text;
    }
    host.edit.SetWindowText("12.9");
    EXPECT_EQ(host.edit.GetInt(), 12) << "decimals are cut, not rounded";
    EXPECT_DOUBLE_EQ(host.edit.GetDouble(), 12.9);
}
