// "保存模板": the main-view and sub-view summaries, the main view's share, a new template of
// the user appended to the chart kind's templates, the refusals (empty, taken in another
// case, at the maximum, without the formula service) writing nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "datacenter/MessageRecords.h"
#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "SettingsWarmUp.h"
#include "WindowHostRecorder.h"
#include "config/IMxInterfaceMng.h"
#include "settings/TechUnionNewSaveAsDlg.h"
#include "SundryServices.h"

using namespace tools;

namespace {

// BOLL draws in the main view (style bit 0x08); MACD and KDJ below it.
bool threeFormulas(const std::string& name, int kind, formula::ExpPropery& found)
{
    // Only kind 1 and these three names are known. Any other request returns false and leaves
    // found untouched, so "GONE" in the saving test below plays a formula that cannot be looked
    // up.
    if (kind != 1 || (name != "BOLL" && name != "MACD" && name != "KDJ"))
        return false;
    found.name = name;
    found.description = name == "BOLL" ? "布林线" : "";
    found.kind = 1;
    found.style = name == "BOLL" ? 0x08 : 0;
    return true;
}

} // namespace

TEST(SaveTemplateSummary, MainAndSubViewsAndTheShare)
{
    // Each indicator string starts with the formula name up to the first comma, so "KDJ,1,extra"
    // still shows as KDJ. The two empty forms differ: without a main-view formula the text is the
    // bare "无", while an empty sub-view keeps its wording around it, "当前副视图（无）".
    const struct {
        std::vector<std::string> indicators;
        const char* main;
        const char* sub;
    } cases[] = {
        {{"BOLL,1", "MACD,1", "KDJ,1,extra"}, "当前主视图（BOLL）", "当前副视图（MACD、KDJ）"},
        {{"MACD,1"}, "无", "当前副视图（MACD）"},
        {{"BOLL,1"}, "当前主视图（BOLL）", "当前副视图（无）"},
        {{}, "无", "当前副视图（无）"},
    };
    for (const auto& c : cases) {
        const ViewSummary s = summariseViews(c.indicators, &threeFormulas);
        EXPECT_EQ(s.mainText, c.main);
        EXPECT_EQ(s.subText, c.sub);
    }
    // With a first argument of 0 the expected shares follow 2 / (n + 2): n = 1 gives 2/3, n = 2
    // gives 0.5, n = 3 gives 0.4. The quotient is taken in float, which is off from the double 2/3
    // by about 2e-8, so the exact comparison needs the float expression and the decimal ones need
    // a tolerance.
    EXPECT_DOUBLE_EQ(templateShare(0, 1), double(2.0f / 3.0f));
    EXPECT_NEAR(templateShare(0, 1), 0.6666667, 1e-7);
    EXPECT_DOUBLE_EQ(templateShare(0, 2), 0.5);
    EXPECT_NEAR(templateShare(0, 3), 0.4, 1e-7);
    // A share that is already set is handed back as it is; the 3 would otherwise have given 0.4.
    EXPECT_DOUBLE_EQ(templateShare(0.75, 3), 0.75);
}

namespace {

// Runs the dialog against the configuration's own template list. SetUp copies that list, the tests
// change it through the dialog or directly, and TearDown writes the copy back, so one test's
// templates do not reach the next.
struct SaveTemplateFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        tools_test::warmUpSettingsSheet();
        warmUpOnce<CTechUnionNewSaveAsDlg>();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        section = configuration()->GetKLineTab();
        ASSERT_NE(section, nullptr);
        // Must be read before a test writes anything: it is both the yardstick for the comparisons
        // and what TearDown restores.
        stored = read();
        // Both hooks are static members of the dialog class and outlive a test. They are set anew
        // here each time, which also undoes the "service missing" hook that the last test leaves
        // behind.
        CTechUnionNewSaveAsDlg::lookupFormula = &threeFormulas;
        CTechUnionNewSaveAsDlg::formulasAvailable = [] { return true; };
    }
    void TearDown() override
    {
        // The section takes pointers to records, so these point into stored, which must not grow
        // or shrink until the list has been saved.
        std::vector<TechTemplete*> pointers;
        for (TechTemplete& t : stored)
            pointers.push_back(&t);
        section->SaveTempleteList(0, 2, &pointers);
        section->Save();
        // The host was made after the base SetUp and goes before the base TearDown, in reverse
        // order.
        host.reset();
        OwnerFixture::TearDown();
    }
    // Gives copies, not the section's pointers, so a list read before a save can be compared with
    // one read after it.
    std::vector<TechTemplete> read()
    {
        std::vector<TechTemplete*> records;
        section->GetTempleteList(0, 2, &records);
        std::vector<TechTemplete> out;
        for (TechTemplete* r : records)
            out.push_back(*r);
        return out;
    }
    // Types the names one after another, pressing "保存" after each; then "取消" when asked.
    INT_PTR save(CTechUnionNewSaveAsDlg& dialog, std::vector<std::string> names, bool picture = false,
                 bool cancelAfter = false)
    {
        std::vector<std::function<void(HWND)>> steps;
        // Each step captures by value, because the loop variable is gone by the time the dialog
        // runs the step.
        for (size_t i = 0; i < names.size(); ++i)
            steps.push_back([=](HWND d) {
                // The picture is taken in the first step before a name is typed, so it shows the
                // dialog as it opens.
                if (picture && i == 0) {
                    HBITMAP shot = platform::renderWindow(d, true);
                    EXPECT_TRUE(quorvin_test::matchesGolden(shot, "save-template"));
                    DeleteObject(shot);
                }
                ::SetDlgItemText(d, kTemplateNameEditId, names[i].c_str());
                ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            });
        // A refused name leaves the dialog open. When the last name is refused, this step is what
        // lets DoModal return.
        if (cancelAfter)
            steps.push_back([](HWND d) { ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
        // The script has to be handed over before DoModal, which does not return until the dialog
        // closes.
        owner->play(steps);
        return dialog.DoModal();
    }
    std::unique_ptr<tools_test::RecordingHost> host;
    IMxKLineTab* section = nullptr;
    std::vector<TechTemplete> stored;
};

} // namespace

TEST_F(SaveTemplateFixture, ANewTemplateIsAppendedAfterTheRefusalsAndAnnounced)
{
    ASSERT_FALSE(stored.empty());
    const std::string taken = stored[0].name;
    std::string otherCase = taken;
    for (char& c : otherCase)
        c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    CTechUnionNewSaveAsDlg dialog(ownerWnd());
    dialog.m_kind = 2;
    // "GONE" is unknown to threeFormulas. It is expected among the sub-view names and in the saved
    // string all the same.
    dialog.m_indicators = {"BOLL,1", "MACD,1", "KDJ,1", "GONE,1"};
    // Two answers for two refusals, the empty name and the taken one. The third name is accepted
    // without a box and closes the dialog, so no cancel step is asked for.
    quorvin_test::BoxResponder answers({IDOK, IDOK});
    EXPECT_EQ(save(dialog, {"", taken, "趋势组合"}, true), IDOK);
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_EQ(answers.boxes[0].text, "不允许空字符串");
    EXPECT_EQ(answers.boxes[1].text, "名称已存在，请重新输入！");
    EXPECT_EQ(dialog.m_summaries, (std::vector<std::string>{"当前主视图（BOLL）", "当前副视图（MACD、KDJ、GONE）"}));
    const std::vector<TechTemplete> now = read();
    ASSERT_EQ(now.size(), stored.size() + 1);
    EXPECT_STREQ(now.back().name, "趋势组合");
    EXPECT_STREQ(now.back().Default_Index, "BOLL,1:MACD,1:KDJ,1:GONE,1") << "the unknown formula is kept";
    EXPECT_EQ(now.back().myunion, 1);
    // The tolerance is just over half a step of 0.1: it accepts 0.249 to 0.351 and keeps out the
    // neighbours 0.2 and 0.4.
    EXPECT_NEAR(now.back().raito, 0.3, 0.051) << "stored with one decimal";
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_STREQ(now[i].Default_Index, stored[i].Default_Index);
    // One announcement for three presses of "保存": the two refusals send nothing.
    ASSERT_EQ(host->linkages.size(), 1u);
    EXPECT_EQ(host->linkages[0].message, 1005);
}

TEST_F(SaveTemplateFixture, AtTheMaximumOrWithoutTheFormulaServiceNothingIsWritten)
{
    // Fill up to the maximum.
    std::vector<TechTemplete> full = stored;
    // The size goes into each name to keep the names distinct; with four stored templates the
    // first filler would be "满4". A list already at the maximum gets no filler.
    while (int(full.size()) < section->GetTempleteOffset(2)) {
        TechTemplete t = stored[0];
        std::snprintf(t.name, sizeof t.name, "满%zu", full.size());
        t.myunion = 1;
        full.push_back(t);
    }
    // Gathered only once full has its final size, since push_back may move the records and leave
    // earlier pointers dangling.
    std::vector<TechTemplete*> pointers;
    for (TechTemplete& t : full)
        pointers.push_back(&t);
    section->SaveTempleteList(0, 2, &pointers);
    {
        CTechUnionNewSaveAsDlg dialog(ownerWnd());
        dialog.m_indicators = {"MACD,1"};
        quorvin_test::BoxResponder answers({IDOK});
        // The only name is refused, so the script ends with "取消" and the result is IDCANCEL.
        EXPECT_EQ(save(dialog, {"再一个"}, false, true), IDCANCEL);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].text, "最多保存10个模板");
    }
    EXPECT_EQ(read().size(), full.size());
    CTechUnionNewSaveAsDlg::formulasAvailable = [] { return false; };
    // The original, shorter list goes back first, so that the next refusal comes from the missing
    // service and not from the maximum.
    std::vector<TechTemplete*> original;
    for (TechTemplete& t : stored)
        original.push_back(&t);
    section->SaveTempleteList(0, 2, &original);
    {
        CTechUnionNewSaveAsDlg dialog(ownerWnd());
        dialog.m_indicators = {"MACD,1"};
        quorvin_test::BoxResponder answers({IDOK});
        // Starts at -1 so that a script which never ran is not mistaken for an empty list.
        int listed = -1;
        owner->play({[&](HWND d) {
            listed = int(::SendMessage(::GetDlgItem(d, kSubViewListId), LB_GETCOUNT, 0, 0));
            ::SetDlgItemText(d, kTemplateNameEditId, "无服务");
            ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }, [](HWND d) { ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // One indicator was given, yet without the service the sub-view list stays empty.
        EXPECT_EQ(listed, 0);
        EXPECT_EQ(answers.boxes.size(), 1u);
    }
    EXPECT_EQ(read().size(), stored.size());
    // Covers both halves: neither refusal announced anything.
    EXPECT_TRUE(host->linkages.empty());
}
