// The formula manager lists and selects formulas and hands out calculators; the plug-in entry
// hands out the one manager.
#include <dlfcn.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "FormulaFixture.h"
#include "TestPaths.h"
#include "common/CodeProperty.h"
#include "datacenter/QuoteRecords.h"
#include "journaler/MxLogger.h"
#include "language/Operators.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/winuser.h"
#include "service/FormulaCalc.h"
#include "service/FormulaCore.h"

using namespace formula;
using namespace formula::test;

namespace {

FormulaDefinition definition(const char* name, int kind, int flags, const char* source,
                             std::vector<std::pair<std::string, double>> parameters = {})
{
    FormulaDefinition d;
    d.name = name;
    d.description = std::string(name) + " 说明";
    d.kind = kind;
    d.flags = flags;
    d.source = source;
    d.parameters = std::move(parameters);
    return d;
}

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CFormulaStorage* storage = core.GetStorage();
        ASSERT_TRUE(
            storage->AddFormula(definition("MA", 1, FORMULA_FLAG_SYSTEM | FORMULA_FLAG_MAIN_CHART,
                                           "MA1:MA(C,N1);MA2:MA(C,N2)", {{"N1", 5}, {"N2", 10}})));
        ASSERT_TRUE(storage->AddFormula(
            definition("MACD", 1, FORMULA_FLAG_SYSTEM | FORMULA_FLAG_OWN_PANE,
                       "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2",
                       {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}})));
        ASSERT_TRUE(
            storage->AddFormula(definition("MYMA", 1, FORMULA_FLAG_MAIN_CHART, "A:MA(C,3)")));
        ASSERT_TRUE(storage->AddFormula(
            definition("LOCK", 1, FORMULA_FLAG_PASSWORD | FORMULA_FLAG_OWN_PANE, "A:C")));
        ASSERT_TRUE(storage->AddFormula(definition("UP", 2, FORMULA_FLAG_SYSTEM, "C>O")));
        ASSERT_TRUE(storage->AddFormula(definition("TS", 4, 0, "ENTERLONG:C>O;EXITLONG:C<O")));
        ASSERT_TRUE(storage->AddFormula(definition("RED", 8, 0, "C>O")));
    }
    CFormulaCore core;
};

std::vector<std::string> names(const std::vector<ExpPropery>& records)
{
    std::vector<std::string> out;
    for (const ExpPropery& record : records)
        out.push_back(record.name);
    return out;
}

// Dialogs that answer as a test tells them.
class ScriptedDialogs : public IFormulaDialogs {
public:
    bool passwordAccepted = false;
    int editorOpened = 0;
    ExpPropery choice;
    bool SelectFormula(int, int, HWND, ExpPropery& chosen) override
    {
        chosen = choice;
        return !choice.name.empty();
    }
    void ShowUsage(CIndexFormula*, HWND) override {}
    void ModifyParameters(CIndexFormula*, HWND) override {}
    bool CheckPassword(CIndexFormula*, HWND) override { return passwordAccepted; }
    bool EditFormula(CIndexFormula*, HWND, int& change) override
    {
        ++editorOpened;
        change = 1;
        return true;
    }
    bool NewFormula(int, uint16_t, HWND, CIndexFormula*&) override { return false; }
    void OpenManager(HWND) override {}
};

} // namespace

TEST_F(ManagerTest, ListsFormulasByKindAndLayer)
{
    std::vector<ExpPropery> out(1);
    EXPECT_EQ(core.GetFormulaList(&out, 0x1), 1);
    out.clear();
    EXPECT_EQ(core.GetFormulaList(&out, 0x21), 2);
    EXPECT_EQ(names(out), (std::vector<std::string>{"MA", "MACD"}));
    out.clear();
    core.GetFormulaList(&out, 0x5F);
    EXPECT_EQ(names(out), (std::vector<std::string>{"MYMA", "LOCK", "TS", "RED"}));
    out.clear();
    core.GetFormulaList(&out, 0x6F);
    EXPECT_EQ(out.size(), 7u);
}

TEST_F(ManagerTest, RecordsCarryTheRemappedStyle)
{
    EXPECT_EQ(core.GetFormula("MA", 1).style, EXP_STYLE_SYSTEM | EXP_STYLE_MAIN_CHART);
    EXPECT_EQ(core.GetFormula("UP", 2).style, EXP_STYLE_SYSTEM);
    EXPECT_EQ(core.GetFormula("LOCK", 1).style, EXP_STYLE_PASSWORD | EXP_STYLE_OWN_PANE);
    EXPECT_EQ(core.GetFormula("MA", 1).description, "MA 说明");
    EXPECT_EQ(core.GetFormula("MA", 2).name, "");
    EXPECT_EQ(core.GetFormula("", 1).name, "");
}

TEST_F(ManagerTest, TitlesAndNamesIn)
{
    EXPECT_EQ(core.GetFormulaTitle("MACD", 1), "MACD(12.00,26.00,9.00)");
    EXPECT_EQ(core.GetFormulaTitle("NOSUCH", 1), "NOSUCH");
    std::set<std::string> candidates = {"MA", "MYMA", "MACD", "UP", "LOCK"};
    EXPECT_EQ(core.GetFormulaNamesIn(candidates, 2, true),
              (std::vector<std::string>{"MA", "MYMA"}));
    EXPECT_EQ(core.GetFormulaNamesIn(candidates, 1, true), (std::vector<std::string>{"MA"}));
    EXPECT_EQ(core.GetFormulaNamesIn(candidates, 5, false),
              (std::vector<std::string>{"MACD", "LOCK"}));
    EXPECT_TRUE(core.GetFormulaNamesIn(candidates, 0, true).empty());
}

TEST_F(ManagerTest, FunctionTipsComeFromTheHelpGroupOfTheFamily)
{
    std::string text;
    EXPECT_TRUE(core.GetFunctionTip("MA", text));
    EXPECT_EQ(text, "简单移动平均\r\nMA(X,N)：求X的N日简单移动平均。");
    EXPECT_TRUE(core.GetFunctionTip("BACKSET", text)) << "the look-ahead bit of its row is no group";
    EXPECT_EQ(text.substr(0, 8), "向前赋值");
    EXPECT_FALSE(core.GetFunctionTip("+", text)) << "an operator is no built-in function";
    EXPECT_FALSE(core.GetFunctionTip("NOSUCH", text));
    core.ReleaseAtFrameClose();
    EXPECT_FALSE(core.GetFunctionTip("MA", text));
}

TEST_F(ManagerTest, AFormulaThatDoesNotCompileIsDropped)
{
    EXPECT_FALSE(core.GetStorage()->AddFormula(definition("BAD", 1, 0, "A:MA(C)")));
    EXPECT_EQ(core.GetFormula("BAD", 1).name, "");
    EXPECT_FALSE(core.GetStorage()->GetLastError().empty());
    EXPECT_FALSE(core.GetStorage()->AddFormula(definition("MA", 1, 0, "A:C")));
    // A reference back to itself through another formula never reaches the set.
    EXPECT_TRUE(core.GetStorage()->AddFormula(definition("REFA", 1, 0, "X:\"REFB.Y\"")));
    EXPECT_FALSE(core.GetStorage()->AddFormula(definition("REFB", 1, 0, "Y:\"REFA.X\"")));
}

TEST_F(ManagerTest, SelectsThroughTheSelectionDialog)
{
    EXPECT_EQ(core.SelectFormula(0x61, 0, nullptr).name, ""); // no dialog available
    ScriptedDialogs dialogs;
    core.SetDialogs(&dialogs);
    dialogs.choice = core.GetFormula("MACD", 1);
    ExpPropery chosen = core.SelectFormula(0x61, 0, nullptr);
    EXPECT_EQ(chosen.name, "MACD");
    EXPECT_EQ(chosen.style, EXP_STYLE_SYSTEM | EXP_STYLE_OWN_PANE);
}

TEST_F(ManagerTest, EditingAProtectedFormulaNeedsItsPassword)
{
    ScriptedDialogs dialogs;
    core.SetDialogs(&dialogs);
    int sent = 0;
    core.SetChangeWindow([&](int code, void* data) {
        ++sent;
        EXPECT_EQ(code, 2);
        EXPECT_EQ(static_cast<IndexChangeInfo*>(data)->oldName, "LOCK");
        return 1;
    });
    core.ShowFormulaDialog("LOCK", 1, 3, nullptr);
    EXPECT_EQ(dialogs.editorOpened, 0);
    EXPECT_EQ(sent, 0);
    dialogs.passwordAccepted = true;
    core.ShowFormulaDialog("LOCK", 1, 3, nullptr);
    EXPECT_EQ(dialogs.editorOpened, 1);
    EXPECT_EQ(sent, 1);
    core.ReleaseAtFrameClose();
    EXPECT_EQ(core.SendIndexNotify(2, nullptr), 0);
    EXPECT_EQ(core.GetFormula("MA", 1).name, "MA"); // the set still answers
}

TEST_F(ManagerTest, ANameTheSetLacksIsLoggedOncePerName)
{
    static int run = 0;
    const std::string missing = "NOSUCH" + std::to_string(::getpid()) + "X" + std::to_string(++run);
    IFormulaCalc* first = core.CreateFormulaCalc(nullptr);
    IFormulaCalc* second = core.CreateFormulaCalc(nullptr);
    ASSERT_TRUE(first && second);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(first->AddFormula(missing, 1, {}), 0);
        EXPECT_EQ(second->AddFormula(missing, 1, {}), 0);
    }
    EXPECT_EQ(first->AddFormula(missing + "B", 1, {}), 0);
    journaler::flushAll();
    std::ifstream file(journaler::logFolder() + "/Indicalc.log", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string log = text.str();
    auto count = [&](const std::string& needle) {
        int n = 0;
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("formula " + missing + " (kind 1)"), 1);
    EXPECT_EQ(count("formula " + missing + "B (kind 1)"), 1);
    core.ReleaseFormulaCalc(first);
    core.ReleaseFormulaCalc(second);
}

TEST_F(ManagerTest, CalculatorsComputeTheStoredFormulas)
{
    IFormulaCalc* calc = core.CreateFormulaCalc(nullptr);
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->GetResult("MA", 1, nullptr), 0);
    EXPECT_EQ(calc->AddFormula("MA", 1, {2, 3}), 1);
    EXPECT_EQ(calc->AddFormula("NOSUCH", 1, {}), 0); // not in the formula set: nothing added
    EXPECT_TRUE(calc->HasFormula("MA"));
    EXPECT_FALSE(calc->HasFormula("NOSUCH"));
    EXPECT_EQ(calc->GetLineCount("MA", 1), 2);
    EXPECT_EQ(calc->GetTitle("MA", 1), "MA(2.00,3.00)");

    std::vector<FormulaLine*> lines = {new FormulaLine(), new FormulaLine(), new FormulaLine()};
    for (FormulaLine* line : lines)
        line->Resize(3);
    EXPECT_EQ(calc->GetResult("MA", 1, &lines), 0); // no bars yet
    static_cast<CFormulaCalc*>(calc)->SetQuoteData(16, 0, Bars::FromCloses({1, 2, 3, 4}).Series());
    ASSERT_EQ(calc->GetResult("MA", 1, &lines), 1);
    EXPECT_STREQ(lines[0]->name, "MA1");
    EXPECT_STREQ(lines[1]->name, "MA2");
    EXPECT_EQ(lines[0]->style, 0x200000u);
    EXPECT_EQ(lines[0]->values[0].value, kChartEmptyValue);
    EXPECT_DOUBLE_EQ(lines[0]->values[1].value, 1.5);
    EXPECT_DOUBLE_EQ(lines[0]->values[2].value, 2.5);
    EXPECT_EQ(lines[1]->values[1].value, kChartEmptyValue);
    EXPECT_DOUBLE_EQ(lines[1]->values[2].value, 2.0);
    EXPECT_EQ(lines[2]->name[0], '\0'); // only two outputs

    CCalcValueArray cells;
    EXPECT_EQ(calc->GetLineData("MA", "MA2", cells), 1);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_DOUBLE_EQ(cells[3].GetValue(), 3.0);
    EXPECT_EQ(calc->GetLineData("MA", "NOLINE", cells), 0);
    ASSERT_NE(calc->GetKeyedData(KEY_CLOSE), nullptr);
    EXPECT_EQ(calc->GetKeyedData(KEY_CLOSE)->size(), 4u);
    EXPECT_EQ(calc->GetPeriod(), 16);

    calc->RemoveFormula("MA", 1);
    EXPECT_FALSE(calc->HasFormula("MA"));
    for (FormulaLine* line : lines)
        delete line;
    core.ReleaseFormulaCalc(calc);
    core.ReleaseFormulaCalc(nullptr);
}

TEST_F(ManagerTest, ChangedFormulaReachesTheCalculatorAndItsListener)
{
    struct Listener : IIndexNotify {
        std::string last;
        void OnIndexNotify(const std::string& name, int, const std::string& newName, int) override
        {
            last = name + ">" + newName;
        }
    } listener;
    IFormulaCalc* calc = core.CreateFormulaCalc(&listener);
    calc->AddFormula("MYMA", 1, {});
    ASSERT_TRUE(core.GetStorage()->AddFormula(definition("MYMA2", 1, 0, "A:MA(C,2)")));
    static_cast<CFormulaCalc*>(calc)->OnIndexNotify("MYMA", 1, "MYMA2", INDEX_NOTIFY_RENAMED);
    EXPECT_EQ(listener.last, "MYMA>MYMA2");
    EXPECT_TRUE(calc->HasFormula("MYMA2"));
    EXPECT_FALSE(calc->HasFormula("MYMA"));
    core.ReleaseFormulaCalc(calc);
}

TEST(IndicalcEntryTest, TheServiceEntryHandsOutOneManager)
{
    std::string path = testpaths::installFolder("/bin/Indicalc.so");
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using ServiceEntry = void* (*)(const char*, void*);
    auto getService = reinterpret_cast<ServiceEntry>(dlsym(module, "GetServiceObject"));
    auto frameNotify = reinterpret_cast<int (*)(int)>(dlsym(module, "OnFrameNotify"));
    auto uninit = reinterpret_cast<int (*)()>(dlsym(module, "UninitEntity"));
    ASSERT_NE(getService, nullptr);
    ASSERT_NE(frameNotify, nullptr);
    EXPECT_EQ(dlsym(module, "_ZN7formula12CFormulaCoreC1Ev"), nullptr); // only the entry family
    void* first = getService("IndicalcMng", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getService("IndicalcMng", nullptr), first);
    EXPECT_EQ(getService("indicalcmng", nullptr), nullptr);
    auto* manager = static_cast<IIndicalcMng*>(first);
    std::vector<ExpPropery> records;
    // The plug-in's service starts with the system formulas of its built-in document only.
    EXPECT_EQ(manager->GetFormulaList(&records, 0x4F), 0);
    EXPECT_GE(manager->GetFormulaList(&records, 0x21), 9);
    IFormulaCalc* calc = manager->CreateFormulaCalc(nullptr);
    EXPECT_NE(calc, nullptr);
    manager->ReleaseFormulaCalc(calc);
    EXPECT_EQ(frameNotify(1), 1);
    uninit();
    dlclose(module);
}

namespace {

// Day bars are their own K-line time.
unsigned long long sameDay(unsigned long long dateTime, int)
{
    return dateTime / 1000000000ULL;
}

} // namespace

TEST_F(ManagerTest, AReferenceReadsAnotherFormulasLine)
{
    SetKlineTimeConverter(sameDay);
    ASSERT_TRUE(core.GetStorage()->AddFormula(
        definition("USEMA", 1, 0, "X:\"MA.MA1\"(2,3)*10;Y:\"MA.NOLINE\"")));
    IFormulaCalc* calc = core.CreateFormulaCalc(nullptr);
    auto* calculator = static_cast<CFormulaCalc*>(calc);
    calculator->SetQuoteData(16, 0, Bars::FromCloses({1, 2, 3, 4}).Series());
    calc->AddFormula("USEMA", 1, {});
    ASSERT_EQ(calc->Recalc("USEMA", 1), 1);
    CCalcValueArray cells;
    ASSERT_EQ(calc->GetLineData("USEMA", "X", cells), 1);
    std::vector<double> values;
    for (const CCalcValue& cell : cells)
        values.push_back(cell.GetValue());
    ExpectSeries(values, {X, 15, 25, 35}, "MA1 with N1 = 2, times 10");
    core.ReleaseFormulaCalc(calc);
    SetKlineTimeConverter(nullptr);
}

TEST_F(ManagerTest, BarsOfTheDataCentreBecomeKeyedSeries)
{
    IFormulaCalc* calc = core.CreateFormulaCalc(nullptr);
    common::CodeProperty code(common::CodeID(0, 0, "600000"));
    code.priceScale = 1000;
    code.lotSize = 100;
    std::vector<common::KlineBar> bars(2);
    bars[0].time = 20240105ULL * 1000000000ULL + 93500000ULL;
    bars[0].open = 10000, bars[0].high = 10500, bars[0].low = 9900, bars[0].close = 10200;
    bars[0].volume = 150, bars[0].amount = 1530;
    bars[1].time = 20240105ULL * 1000000000ULL + 94000000ULL;
    bars[1].open = 10200, bars[1].high = 10400, bars[1].low = 10100, bars[1].close = 10300;
    bars[1].volume = 200, bars[1].amount = 2060;
    calc->SetCode(code, 48, bars, 0);
    auto values = [&](uint16_t key) {
        std::vector<double> out;
        for (const CCalcValue& cell : *calc->GetKeyedData(key))
            out.push_back(cell.GetValue());
        return out;
    };
    ExpectSeries(values(KEY_DATE), {20240105, 20240105}, "dates");
    ExpectSeries(values(KEY_TIME), {93500, 94000}, "times of day");
    ExpectSeries(values(KEY_CLOSE), {10.2, 10.3}, "closes over the price scale");
    ExpectSeries(values(KEY_VOLUME), {2, 2}, "volumes in lots, rounded up");
    ExpectSeries(values(KEY_DDX), {X, X}, "no big-order values");
    calc->SetCode(code, 16, bars, 0);
    ExpectSeries(values(KEY_TIME), {0, 0}, "day bars have no time of day");
    calc->AddFormula("MA", 1, {2, 2});
    CCalcValueArray cells;
    calc->Recalc("MA", 1);
    ASSERT_EQ(calc->GetLineData("MA", "MA1", cells), 1);
    EXPECT_NEAR(cells[1].GetValue(), 10.25, 1e-9);
    core.ReleaseFormulaCalc(calc);
}

TEST(IndicalcEntryTest, ThePluginManagerFindsTheService)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    ASSERT_NE(manager, nullptr);
    void* service = manager->GetServiceObject(kIndicalcMngServiceId, nullptr);
    ASSERT_NE(service, nullptr) << "Indicalc.so in " << testpaths::installFolder() << "/bin";
    EXPECT_EQ(manager->GetServiceObject(kIndicalcMngServiceId, nullptr), service);
    EXPECT_EQ(manager->GetServiceObject("Indicalc.NoSuchObject", nullptr), nullptr);
    // The command opens the modal formula manager; a quit message ends its loop (and is
    // posted again for the caller's loop, which takes it here).
    for (const char* command : {"VavevevOveager", kFormulaManagerMenuCommand}) {
        PostQuitMessage(0);
        EXPECT_EQ(manager->OnMenuMessage("Indicalc", command, ""), 1) << command;
        MSG quit;
        EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << command;
    }
    manager->OnFrameNotify(1);
}

// The system document built into the plug-in: the chart's defaults (MA over the candles, VOL,
// MACD) are there with their parameters and styles.
TEST(SystemFormulaDocument, FilesTheChartDefaults)
{
    CFormulaCore core;
    ASSERT_EQ(core.GetFormulaSet()->GetCount(1), 0);
    const int filed = core.LoadSystemFormulas();
    EXPECT_GE(filed, 9);
    struct Case {
        const char* name;
        int style;
        const char* title;
    } cases[] = {
        {"MA", EXP_STYLE_SYSTEM | EXP_STYLE_MAIN_CHART, "MA(5.00,10.00,20.00,60.00)"},
        {"VOL", EXP_STYLE_SYSTEM | EXP_STYLE_OWN_PANE, "VOL(5.00,10.00)"},
        // the single chart's default sub pane (the multi-period view's eight charts)
        {"成交量(VOL)", EXP_STYLE_SYSTEM | EXP_STYLE_OWN_PANE, "成交量(VOL)(5.00,10.00)"},
        {"MACD", EXP_STYLE_SYSTEM | EXP_STYLE_OWN_PANE, "MACD(12.00,26.00,9.00)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core.GetFormula(c.name, 1).style, c.style) << c.name;
        EXPECT_EQ(core.GetFormulaTitle(c.name, 1), c.title) << c.name;
    }
}
