// Indicator templates: the list texts read and written, a formula the service does not know
// kept as stored, save-as up to the maximum; the "指标组合设置" page in edition 9, per chart
// kind, writing at once on its buttons.
#include <gtest/gtest.h>

#include "GoldenImage.h"

#include <cstring>

#include "datacenter/MessageRecords.h"
#include "OwnerFixture.h"
#include "SettingsWarmUp.h"
#include "WindowHostRecorder.h"
#include "config/IMxInterfaceMng.h"
#include "settings/SystemSetSheet.h"
#include "settings/TechUnionSetPage.h"
#include "SundryServices.h"

using namespace tools;

namespace {

TechTemplete templete(const char* name, const char* list, double raito, uint8_t mine)
{
    TechTemplete t;
    std::memset(&t, 0, sizeof t);
    std::strncpy(t.name, name, sizeof t.name - 1);
    std::strncpy(t.Default_Index, list, sizeof t.Default_Index - 1);
    t.raito = raito;
    t.myunion = mine;
    return t;
}

bool knowsMacdAndKdj(const std::string& name, int kind, formula::ExpPropery& found)
{
    if ((name != "MACD" && name != "KDJ") || kind != 1)
        return false;
    found.name = name;
    found.description = name == "MACD" ? "平滑异同" : "随机指标";
    found.kind = 1;
    found.style = 4;
    return true;
}

} // namespace

TEST(IndicatorListText, PiecesAreReadAsNameAndKind)
{
    using Pieces = std::vector<std::pair<std::string, int>>;
    const struct {
        const char* text;
        Pieces pieces;
    } cases[] = {
        {"资金监控,1:黄金买点,1", {{"资金监控", 1}, {"黄金买点", 1}}},
        {"MACD,1:", {{"MACD", 1}}},
        {"BOLL,2,more", {{"BOLL", 2}}},
        {"VOL", {{"VOL", 0}}},
        {"A,x", {{"A", 0}}},
        {"", {}},
        {":", {{"", 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readIndicatorList(c.text), c.pieces) << c.text;
    const std::vector<TemplateIndicator> two = {{"资金监控", "", 1, 0}, {"MACD", "", 1, 0}};
    EXPECT_EQ(indicatorListText(two, 127), "资金监控,1:MACD,1");
    // A cut never splits a double-byte character: "资金监控,1" is 10 bytes.
    EXPECT_EQ(indicatorListText({two[0]}, 9), "资金监控,");
    EXPECT_EQ(indicatorListText({two[0]}, 8), "资金监控");
    EXPECT_EQ(indicatorListText({two[0]}, 7), "资金监");
}

TEST(TemplateBook, AnUnknownFormulaKeepsItsStoredNameAndKindSoNothingIsWritten)
{
    TemplateBook book;
    const std::vector<TechTemplete> stored = {templete("缺省", "MACD,1:GONE,3:KDJ,1", 0.6666667, 0),
                                              templete("我的", "KDJ,1", 0.5, 1)};
    book.load(stored, &knowsMacdAndKdj);
    ASSERT_EQ(book.records().size(), 2u);
    const TemplateRecord& first = book.records()[0];
    ASSERT_EQ(first.indicators.size(), 3u);
    EXPECT_EQ(first.indicators[0].description, "平滑异同");
    EXPECT_EQ(first.indicators[1].name, "GONE");
    EXPECT_EQ(first.indicators[1].kind, 3);
    EXPECT_DOUBLE_EQ(first.raito, 0.6666667);
    const std::vector<TechTemplete> built = book.build();
    EXPECT_STREQ(built[0].Default_Index, "MACD,1:GONE,3:KDJ,1");
    EXPECT_FALSE(book.differsFromStored(built));

    ASSERT_NE(book.saveAs(1, "另一个", 3), nullptr);
    EXPECT_EQ(book.records()[2].myunion, 1);
    EXPECT_EQ(book.saveAs(0, "第四个", 3), nullptr) << "at the maximum";
    EXPECT_EQ(book.saveAs(7, "x", 10), nullptr);
    EXPECT_TRUE(book.differsFromStored(book.build()));
    book.remove(2);
    EXPECT_FALSE(book.differsFromStored(book.build()));
}

namespace {

struct TemplatePageFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        tools_test::warmUpSettingsSheet();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        host->edition = 9;
        section = configuration()->GetKLineTab();
        ASSERT_NE(section, nullptr);
        for (int kind : {1, 2})
            stored[kind - 1] = read(kind);
        CTechUnionSetPage::lookupFormula = &knowsMacdAndKdj;
    }
    void TearDown() override
    {
        for (int kind : {1, 2}) {
            std::vector<TechTemplete*> pointers;
            for (TechTemplete& t : stored[kind - 1])
                pointers.push_back(&t);
            section->SaveTempleteList(0, kind, &pointers);
        }
        section->Save();
        CTechUnionSetPage::askName = nullptr;
        host.reset();
        OwnerFixture::TearDown();
    }
    std::vector<TechTemplete> read(int kind)
    {
        std::vector<TechTemplete*> records;
        section->GetTempleteList(0, kind, &records);
        std::vector<TechTemplete> out;
        for (TechTemplete* r : records)
            out.push_back(*r);
        return out;
    }
    INT_PTR onPage(const std::function<void(CTechUnionSetPage&, HWND)>& step, bool ok)
    {
        owner->play({[&, ok](HWND sheet) {
            auto* shown = static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(sheet));
            step(*static_cast<CTechUnionSetPage*>(shown->Page(kTechUnionPageKey)), sheet);
            ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
        }});
        return runSystemSettings(kTechUnionPageKey, ownerWnd());
    }
    static void press(HWND page, int id) { ::SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static void kLine(HWND page)
    {
        ::CheckDlgButton(page, kTimeSharingChartId, BST_UNCHECKED);
        ::CheckDlgButton(page, kKLineChartId, BST_CHECKED);
        press(page, kKLineChartId);
    }
    std::unique_ptr<tools_test::RecordingHost> host;
    IMxKLineTab* section = nullptr;
    std::vector<TechTemplete> stored[2];
};

std::vector<std::string> comboTexts(HWND page)
{
    HWND combo = ::GetDlgItem(page, kTemplateComboId);
    std::vector<std::string> out;
    for (int i = 0; i < int(::SendMessage(combo, CB_GETCOUNT, 0, 0)); ++i) {
        char text[64] = {};
        ::SendMessage(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        out.push_back(text);
    }
    return out;
}

} // namespace

TEST_F(TemplatePageFixture, EachChartKindListsItsTemplatesAndSaveAsWritesAtOnceEvenAfterCancel)
{
    ASSERT_GE(stored[1].size(), 7u);
    std::vector<std::string> kLineNames;
    bool deleteOnBuiltIn = true;
    CTechUnionSetPage::askName = [](CWnd*, const std::vector<std::string>&, std::string& name) {
        name = "我的组合";
        return true;
    };
    ASSERT_EQ(onPage(
                  [&](CTechUnionSetPage& page, HWND sheet) {
                      EXPECT_EQ(page.ChartKind(), 1);
                      EXPECT_EQ(comboTexts(page.m_hWnd).size(), stored[0].size());
                      kLine(page.m_hWnd);
                      EXPECT_EQ(page.ChartKind(), 2);
                      kLineNames = comboTexts(page.m_hWnd);
                      HWND combo = ::GetDlgItem(page.m_hWnd, kTemplateComboId);
                      ::SendMessage(combo, CB_SETCURSEL, 1, 0);
                      ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kTemplateComboId, CBN_SELCHANGE), LPARAM(combo));
                      deleteOnBuiltIn = ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, kTemplateDeleteId)) != FALSE;
                      HBITMAP picture = platform::renderWindow(sheet, true);
                      EXPECT_TRUE(quorvin_test::matchesGolden(picture, "settings-sheet-templates"));
                      DeleteObject(picture);
                      press(page.m_hWnd, kTemplateSaveAsId);
                      EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, kTemplateDeleteId)));
                  },
                  false),
              IDCANCEL);
    ASSERT_EQ(kLineNames.size(), stored[1].size());
    EXPECT_EQ(kLineNames[0], "缺省");
    EXPECT_FALSE(deleteOnBuiltIn);
    const std::vector<TechTemplete> now = read(2);
    ASSERT_EQ(now.size(), stored[1].size() + 1);
    EXPECT_STREQ(now.back().name, "我的组合");
    EXPECT_EQ(now.back().myunion, 1);
    EXPECT_EQ(read(1).size(), stored[0].size()) << "the time-sharing templates stay";
}

TEST_F(TemplatePageFixture, SaveAsStopsAtTheMaximumWithItsMessageAndDeleteAsksFirst)
{
    const int maximum = section->GetTempleteOffset(2);
    int names = 0;
    CTechUnionSetPage::askName = [&names](CWnd*, const std::vector<std::string>&, std::string& name) {
        name = "组合" + std::to_string(++names);
        return true;
    };
    quorvin_test::BoxResponder answers({IDOK, IDNO, IDYES});
    ASSERT_EQ(onPage(
                  [&](CTechUnionSetPage& page, HWND) {
                      kLine(page.m_hWnd);
                      HWND combo = ::GetDlgItem(page.m_hWnd, kTemplateComboId);
                      ::SendMessage(combo, CB_SETCURSEL, 1, 0);
                      for (int i = int(page.Book().records().size()); i <= maximum; ++i)
                          press(page.m_hWnd, kTemplateSaveAsId);
                      EXPECT_EQ(int(page.Book().records().size()), maximum);
                      press(page.m_hWnd, kTemplateDeleteId); // No
                      EXPECT_EQ(int(page.Book().records().size()), maximum);
                      press(page.m_hWnd, kTemplateDeleteId); // Yes
                      EXPECT_EQ(int(page.Book().records().size()), maximum - 1);
                  },
                  true),
              IDOK);
    ASSERT_EQ(answers.boxes.size(), 3u);
    EXPECT_EQ(answers.boxes[0].text, "最多保存10个模板");
    EXPECT_EQ(int(read(2).size()), maximum - 1);
    EXPECT_EQ(host->linkages.size(), 1u);
}
