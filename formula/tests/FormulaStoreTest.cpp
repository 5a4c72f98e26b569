// The formula store over its layers: the system document and the user's file load into the
// catalogue and the set; added, changed, renamed and deleted formulas survive a restart.
#include <gtest/gtest.h>

#include <fstream>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "FormulaFixture.h"
#include "TestFolder.h"
#include "service/FormulaCore.h"
#include "store/FormulaPassword.h"
#include "store/FormulaStorage.h"
#include "store/IndexFormulaStore.h"
#include "util/ChineseText.h"

using namespace formula;

namespace {

// A small system document with the shapes the loader has to handle: a kind whose formulas sit in
// groups (1), a kind with empty groups (2), a kind whose formula sits directly under IndexType (4)
// and an empty kind (8). ACCER stands before ABD, so a list in name order proves that sorting took
// place. The titles, group numbers and counts expected below are taken from this text and change
// with it.
const char kSystem[] = R"(<?xml version="1.0" encoding="GB2312"?>
<root>
  <IndexType name="技术指标" type="1">
    <DrawMethod><Item name="副图" type="0x0004"/><Item name="主图" type="0x0002"/></DrawMethod>
    <FormulaType name="超买超卖型" type="1">
      <IndexItem name="ACCER" description="幅度涨速" password="" style="0x000c" display_coordinate="自动" special_y="">
        <ParamTip info="天数:Param#1天;"/><Usage info=""/><Content info="ACCER:SLOPE(CLOSE,N)/CLOSE;"/>
        <Param><Item name="N" min="2.00" max="100.00" default="21.00" value="21.00" step="1.00"/></Param>
      </IndexItem>
      <IndexItem name="ABD" description="" password="" style="0x000c" display_coordinate="自动" special_y="">
        <Content info="A:C;"/><Param/>
      </IndexItem>
    </FormulaType>
    <FormulaType name="能量型" type="3"/>
  </IndexType>
  <IndexType name="条件选股" type="2">
    <FormulaType name="指标条件选股" type="0"/>
    <FormulaType name="走势特征选股" type="3"/>
  </IndexType>
  <IndexType name="交易系统" type="4">
    <IndexItem name="MACD" description="MACD交易系统" password="" style="0x0008" display_coordinate="自动" special_y="">
      <Content info="DIFF:=EMA(CLOSE,SHORT) - EMA(CLOSE,LONG);&#13;&#10;DEA := EMA(DIFF,M);&#13;&#10;MACD := 2*(DIFF-DEA);&#13;&#10;ENTERLONG:CROSS(MACD,0);&#13;&#10;EXITLONG:CROSS(0,MACD);"/>
      <Param><Item name="LONG" min="10.00" max="200.00" default="26.00" value="26.00" step="5.00"/><Item name="SHORT" min="2.00" max="200.00" default="12.00" value="12.00" step="4.00"/><Item name="M" min="2.00" max="200.00" default="9.00" value="9.00" step="1.00"/></Param>
    </IndexItem>
  </IndexType>
  <IndexType name="五彩K线" type="8"/>
</root>)";

// Reads in binary so that the bytes can be compared as stored. A file that cannot be opened gives
// an empty string and no error, so a caller that checks for the absence of some text must first
// check that anything was read.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a Service opens it. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// The formula service's parts the store works with, opened on a settings folder.
struct Service {
    // Constructing the store already loads the layers: the tests read the catalogue and the set
    // right afterwards, with no further call. The lambda holds its own copy of the system text, so
    // the caller's string may go away, and it answers other resource numbers with an empty string.
    explicit Service(const std::string& folder, const std::string& system = kSystem)
    {
        store = std::make_unique<CIndexFormulaStore>(
            storage, formulas, catalogue, folder,
            [system](int id) { return id == kSystemFormulaResource ? system : std::string(); });
    }
    // Null means that this kind has no formula of that name, which lets the tests assert absence.
    // The kind is part of the key, since one name may stand in two kinds at once.
    CIndexFormula* find(const char* name, int kind)
    {
        CIndexFormula* formula = nullptr;
        return formulas.FindFormula(name, kind, formula) ? formula : nullptr;
    }
    // Keeps the order in which the set indexes its formulas, so comparing the result checks the
    // sorting as well as the content.
    std::vector<std::string> names(int kind)
    {
        std::vector<std::string> list;
        for (int i = 0; i < formulas.GetCount(kind); ++i)
            list.push_back(formulas.GetAt(kind, i)->m_name);
        return list;
    }
    // What the change window does for an added formula.
    CIndexFormula* add(const char* name, int kind, uint16_t formulaType, const char* source)
    {
        auto* formula = new CIndexFormula();
        formula->m_name = name;
        formula->m_kind = kind;
        formula->m_formulaType = formulaType;
        formula->m_source = source;
        // The two flags add up to 5, the value the tests later expect as m_flags and as the
        // written style 0x5.
        formula->m_flags = FORMULA_FLAG_OWN_PANE | FORMULA_FLAG_PASSWORD;
        formula->m_description = "我的公式";
        // N is added even where the source does not use it, as in "C>O;". That gives each added
        // formula one value that an edit can change and the title can show.
        formula->AddParameter("N", 5, 1, 50);
        // Compiling comes first, then filing in the set, then writing. The pointer returned at the
        // end is the object handed to the set, not a copy.
        EXPECT_TRUE(storage.Compile(*formula));
        EXPECT_TRUE(formulas.AddFormula(formula));
        // A null helper directs the item to the store's own user layer; a test that wants another
        // target passes its own helper.
        store->AddItem(nullptr, *formula, false);
        return formula;
    }

    CFunctionTable functions;
    CIndexFormulaSet formulas;
    CFormulaStorage storage{&functions, &formulas};
    CFormulaCatalogue catalogue;
    // Declared last, so it is destroyed first, while the storage, set and catalogue it was built
    // with still exist. Moving it up would reverse that.
    std::unique_ptr<CIndexFormulaStore> store;
};

} // namespace

TEST(FormulaStore, LoadsCatalogueAndSystemFormulasInNameOrder)
{
    Service service("");
    ASSERT_EQ(service.catalogue.size(), 4u);
    // The index is the kind number, not a position: the second IndexType in the document has type
    // 2 and another name.
    const CIndexTypeData& indicators = service.catalogue[1];
    EXPECT_EQ(indicators.name, "技术指标");
    ASSERT_EQ(indicators.drawMethods.size(), 2u);
    EXPECT_EQ(indicators.drawMethods[0].number, 4);
    EXPECT_EQ(indicators.drawMethods[1].name, "主图");
    ASSERT_EQ(indicators.formulaTypes.size(), 2u);
    EXPECT_EQ(indicators.formulaTypes[1].number, 3);
    // The document lists ACCER first, so this order comes from sorting by name.
    EXPECT_EQ(service.names(1), (std::vector<std::string>{"ABD", "ACCER"}));

    CIndexFormula* accer = service.find("ACCER", 1);
    ASSERT_NE(accer, nullptr);
    // The style is hexadecimal text: "0x000c" becomes 12. The group number in the next check comes
    // from the enclosing FormulaType, as the item itself carries none.
    EXPECT_EQ(accer->m_flags, 0xC);
    EXPECT_EQ(accer->m_formulaType, 1);
    EXPECT_EQ(accer->m_paramTip, "天数:Param#1天;");
    EXPECT_EQ(accer->m_displayRange, "自动");
    const CFormulaParameter* n = accer->m_params.Find("N");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->minimum, 2);
    EXPECT_EQ(n->maximum, 100);
    EXPECT_EQ(n->defaultValue, 21);
    EXPECT_EQ(n->step, 1);
    // The test compiles nothing itself, so a table that is not null shows that loading did it.
    EXPECT_NE(accer->GetTable(), nullptr);

    CIndexFormula* macd = service.find("MACD", 4);
    ASSERT_NE(macd, nullptr);
    // MACD has no FormulaType around it, so it gets the special value and not 0, which is a real
    // group number in kind 2.
    EXPECT_EQ(macd->m_formulaType, kNoFormulaType);
    // Parameters keep document order, LONG, SHORT, M, which gives 26, 12, 9. Sorting them by name
    // would put M second.
    EXPECT_EQ(macd->GetParamTitle(), "MACD(26.00,12.00,9.00)");
    // The references &#13;&#10; in the attribute must arrive as a real CR LF. Literal line breaks
    // in an attribute would be turned into blanks by standard XML rules, so the writer has to keep
    // the escaped form.
    EXPECT_NE(macd->m_source.find("\r\nDEA"), std::string::npos);
}

// The title shows each parameter as "%.2f" does, whole or not, negative, huge or not a number.
TEST(FormulaStore, TheTitleGivesEachParameterToTwoDecimals)
{
    // The values sit where a shortcut for whole numbers could differ from printf: minus zero keeps
    // its sign, 1e20 does not fit a 64-bit integer, and 1e15 and 999999999999999 are neighbours
    // with a different number of digits. 0.5, 1.25 and -2.5 are exact in binary, so no rounding
    // rule is involved.
    const std::pair<double, const char*> cases[] = {
        {5, "5.00"},           {0, "0.00"},        {-0.0, "-0.00"}, {-3, "-3.00"},
        {0.5, "0.50"},         {1.25, "1.25"},     {-2.5, "-2.50"}, {1e15, "1000000000000000.00"},
        {1e20, "100000000000000000000.00"}, {999999999999999, "999999999999999.00"},
        {std::nan(""), "nan"}, {HUGE_VAL, "inf"},
    };
    for (const auto& [value, text] : cases) {
        CIndexFormula formula;
        formula.m_name = "T";
        formula.m_params.Add("N", new CFormulaParameter{"N", value});
        // A second parameter with a fixed value checks the comma and that the first value's text
        // does not disturb what follows.
        formula.m_params.Add("M", new CFormulaParameter{"M", 7});
        EXPECT_EQ(formula.GetParamTitle(), std::string("T(") + text + ",7.00)") << value;
    }
    // Without parameters the title is the bare name, with no empty brackets.
    CIndexFormula bare;
    bare.m_name = "VOL";
    EXPECT_EQ(bare.GetParamTitle(), "VOL");
}

TEST(FormulaStore, UserFileGivesSystemFormulasOnlyParametersAndKeepsTheFirstOfTwoItems)
{
    TestFolder folder;
    // One file with several cases: a system formula with a changed description and source, one
    // name twice in a group, an item without a name, a kind number that is not purely digits, and
    // a name that is already used in another kind.
    writeFile(folder.file("FormulaIndexUser.xml"), R"(<?xml version="1.0" encoding="GB2312"?>
<root><IndexType name="技术指标" type="1"><FormulaType name="超买超卖型" type="1">
  <IndexItem name="ACCER" description="changed"><Content info="ACCER:C;"/>
    <Param><Item name="N" min="2.00" max="100.00" default="21.00" value="30.00" step="1.00"/></Param></IndexItem>
  <IndexItem name="abc" description="first" style="0x4"><Content info="A:C;"/><Param/></IndexItem>
  <IndexItem name="abc" description="second" style="0x4"><Content info="B:O;"/>
    <Param><Item name="N" min="1.00" max="9.00" default="3.00" value="4.00" step="1.00"/></Param></IndexItem>
  <IndexItem description="no name"><Content info="A:C;"/></IndexItem>
</FormulaType></IndexType>
<IndexType name="交易系统" type="1x"/>
<IndexType name="条件选股" type="2"><FormulaType name="指标条件选股" type="0">
  <IndexItem name="ACCER" style="0x0"><Content info="C>O;"/><Param/></IndexItem>
</FormulaType></IndexType></root>)");
    Service service(folder.path().string() + "/");
    CIndexFormula* accer = service.find("ACCER", 1);
    ASSERT_NE(accer, nullptr);
    // The user file says "changed" and gives another source, yet both stay as in the system
    // document. Only the value of N is taken over: the title shows 30, not the default 21.
    EXPECT_EQ(accer->m_description, "幅度涨速");
    EXPECT_EQ(accer->m_source, "ACCER:SLOPE(CLOSE,N)/CLOSE;");
    EXPECT_EQ(accer->GetParamTitle(), "ACCER(30.00)");
    CIndexFormula* abc = service.find("abc", 1);
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(abc->m_description, "first");
    // Three names show that neither the second abc nor the nameless item was added. Letter case is
    // ignored in sorting: abc precedes ABD because c comes before d, while byte order would put
    // the capitals first.
    EXPECT_EQ(service.names(1), (std::vector<std::string>{"abc", "ABD", "ACCER"}));
    ASSERT_NE(service.find("ACCER", 2), nullptr) << "a name of another kind is another formula";
    // The attribute is absent in this item. An empty text also shows that nothing leaked in from
    // the formula of the same name in kind 1.
    EXPECT_EQ(service.find("ACCER", 2)->m_description, "");
}

TEST(FormulaStore, AddedChangedRenamedAndDeletedFormulasSurviveARestart)
{
    for (bool traditional : {false, true}) {
        // The whole sequence runs once per system language, each time in a fresh folder, because
        // texts in memory may be in another encoding than the file.
        util::overrideTraditionalChineseSystem(traditional);
        TestFolder folder;
        // The closing slash is needed, as the file name is appended directly when the saved file
        // is read below.
        const std::string settings = folder.path().string() + "/";
        // Holds Chinese text in the code and in a comment. In the traditional run it goes in as
        // Big5 and must come back byte for byte, although the file has one encoding for both runs.
        std::string chinese = "涨:C>O;{中文注释}";
        if (traditional)
            GbkToBig5(chinese.c_str(), chinese);
        {
            // The inner block ends this service before the file is read, so the second service
            // knows only what reached the disk.
            Service service(settings);
            // Each formula serves one case: MINE is edited and renamed, TOGO and GONE are deleted,
            // MOVE changes its group and PICK carries the Chinese text.
            service.add("MINE", 1, 1, "A:MA(C,N);");
            service.add("TOGO", 4, kNoFormulaType, "ENTERLONG:C>O;");
            service.add("GONE", 8, kNoFormulaType, "C>O;");
            service.add("MOVE", 1, 1, "A:C;");
            service.add("PICK", 2, 3, chinese.c_str());
            CIndexFormula* mine = service.find("MINE", 1);
            // changed and renamed: the set re-keys, then the store rewrites the old item
            CIndexFormula edited;
            // The edit is made on a copy and applied by Update, so the object that the set holds
            // stays unchanged until then.
            edited.Assign(*mine);
            edited.m_name = "MINE2";
            edited.m_source = "A:MA(C,N)*2;";
            edited.SetParameterValues({8});
            // Must be taken before Update, which gives the formula its new name. Both the set and
            // the store still know it under the old one.
            const std::string oldName = mine->m_name;
            EXPECT_EQ(mine->Update(edited), 0x301);
            // The false keeps the object alive, because the same pointer is filed again in the
            // next statement, now under MINE2.
            service.formulas.RemoveFormula(oldName, 1, false);
            service.formulas.AddFormula(mine);
            // The old name locates the stored item and the formula supplies the new content. With
            // the new name there would be no item to find, and MINE would come back after a
            // restart.
            service.store->UpdateItem(nullptr, 1, oldName, *mine);
            // a new formula type moves the item
            CIndexFormula* move = service.find("MOVE", 1);
            // The set needs no new entry here, since its key is name and kind and neither changes.
            // Only the stored item has to go from group 1 to group 3.
            move->m_formulaType = 3;
            service.store->UpdateItem(nullptr, 1, "MOVE", *move);
            // deleted: the store first, then the set
            for (auto [name, kind] : {std::pair{"TOGO", 4}, {"GONE", 8}}) {
                // The store needs the formula itself to find its item. Once the set has dropped
                // it, find would return null and there would be nothing to pass.
                service.store->RemoveItem(nullptr, *service.find(name, kind));
                service.formulas.RemoveFormula(name, kind, true);
            }
            // the system formula's parameters change
            CIndexFormula* accer = service.find("ACCER", 1);
            // For a system formula only this value belongs in the user file; the source must still
            // come from the system document after the restart.
            accer->SetParameterValues({40});
            service.store->UpdateItem(nullptr, 1, "ACCER", *accer);
        }
        const std::string saved = readFile(settings + "FormulaIndexUser.xml");
        // Guards the last check of the loop: a missing file also reads as an empty string, in
        // which "<?xml" is never found.
        EXPECT_FALSE(saved.empty());
        Service service(settings);
        // Shows that the rename replaced the old item and did not add a second one beside it.
        EXPECT_EQ(service.find("MINE", 1), nullptr) << traditional;
        CIndexFormula* renamed = service.find("MINE2", 1);
        ASSERT_NE(renamed, nullptr) << traditional;
        EXPECT_EQ(renamed->m_source, "A:MA(C,N)*2;");
        EXPECT_EQ(renamed->GetParamTitle(), "MINE2(8.00)");
        EXPECT_EQ(renamed->m_flags, 0x5);
        EXPECT_EQ(renamed->m_description, "我的公式") << traditional;
        EXPECT_EQ(service.find("TOGO", 4), nullptr);
        EXPECT_EQ(service.find("GONE", 8), nullptr);
        ASSERT_NE(service.find("MOVE", 1), nullptr);
        // The number is read from the FormulaType that now holds the item, so it proves the move
        // in the file.
        EXPECT_EQ(service.find("MOVE", 1)->m_formulaType, 3);
        ASSERT_NE(service.find("PICK", 2), nullptr);
        EXPECT_EQ(service.find("PICK", 2)->m_source, chinese) << traditional;
        EXPECT_EQ(service.find("ACCER", 1)->GetParamTitle(), "ACCER(40.00)");
        EXPECT_EQ(service.find("ACCER", 1)->m_source, "ACCER:SLOPE(CLOSE,N)/CLOSE;");
        // the file is GBK and in the packed form
        EXPECT_EQ(saved.find("<?xml"), std::string::npos);
    }
    // The override is not tied to an object in this test, so it is cleared here for the tests that
    // run afterwards in the same process.
    util::overrideTraditionalChineseSystem(std::nullopt);
}

TEST(FormulaStore, WritesItemsUnderTheirKindAndGroupWithStyles)
{
    TestFolder folder;
    const std::string settings = folder.path().string() + "/";
    Service service(settings);
    // Both formulas use group number 3, which has a different name in each kind. A lookup by group
    // number alone would put one of them under the wrong heading.
    service.add("MINE", 1, 3, "A:C;");
    service.add("PICK", 2, 3, "C>O;");
    CXmlHelper* user = service.store->Helper().GetDocument(LAYER_USER);
    ASSERT_NE(user, nullptr);
    TiXmlNode* pick = user->FindNode("//IndexType[@type=\"2\"]/FormulaType[@type=\"3\"]/IndexItem");
    ASSERT_NE(pick, nullptr);
    // The names of the group and kind elements come from the catalogue, as the formula itself
    // holds only their numbers.
    EXPECT_STREQ(pick->Parent()->ToElement()->Attribute("name"), "走势特征选股");
    EXPECT_STREQ(pick->Parent()->Parent()->ToElement()->Attribute("name"), "条件选股");
    EXPECT_STREQ(pick->ToElement()->Attribute("style"), "0x5");

    // A system formula: its name and parameters, all of it with write-all (without bit 8).
    CCfgHelperBase exported;
    exported.Init(0, "", folder.file("export.xml"), 0);
    // With false a system formula is written as name and parameters only, which is enough because
    // loading takes nothing else for it from the user layer. With true the content and style are
    // written too.
    service.store->AddItem(&exported, *service.find("ACCER", 1), false);
    service.store->AddItem(&exported, *service.find("MACD", 4), true);
    TiXmlNode* accer = exported.FindNode("//IndexItem[@name='ACCER']", LAYER_USER);
    ASSERT_NE(accer, nullptr);
    EXPECT_EQ(accer->ToElement()->Attribute("style"), nullptr);
    EXPECT_EQ(accer->FirstChildElement("Content"), nullptr);
    ASSERT_NE(accer->FirstChildElement("Param"), nullptr);
    TiXmlNode* macd = exported.FindNode("//IndexType[@type=\"4\"]/IndexItem", LAYER_USER);
    ASSERT_NE(macd, nullptr);
    // The document gives MACD the style 0x0008; dropping bit 8 leaves 0.
    EXPECT_STREQ(macd->ToElement()->Attribute("style"), "0x0");
    EXPECT_NE(macd->FirstChildElement("Content"), nullptr);
    // Numbers are written with two decimals, so the step of 5 returns to the form it had in the
    // document.
    EXPECT_STREQ(macd->FirstChildElement("Param")->FirstChildElement("Item")->Attribute("step"),
                 "5.00");

    // A formula type the catalogue lacks, a kind it lacks: nothing written.
    CIndexFormula stray;
    stray.m_name = "STRAY";
    // No kind in the document has a group 9, so the result does not depend on the kind the formula
    // starts with.
    stray.m_formulaType = 9;
    service.store->AddItem(nullptr, stray, false);
    stray.m_kind = 16;
    service.store->AddItem(nullptr, stray, false);
    // One lookup covers both calls, since they use the same name.
    EXPECT_EQ(user->FindNode("//IndexItem[@name='STRAY']"), nullptr);
}

TEST(FormulaStore, NamesWithQuotesAddressOnlyTheirOwnItem)
{
    TestFolder folder;
    Service service(folder.path().string() + "/");
    // Pasted between double quotes into a path, this name would close the condition after A and
    // add a second path that selects B. Removing it would then also hit the item of the formula B
    // added next.
    service.add("A\"]|//IndexItem[@name=\"B", 1, 1, "A:C;");
    service.add("B", 1, 1, "A:O;");
    // The apostrophe covers the other quote character, so neither kind of quote can be used
    // blindly around a name.
    service.add("it's", 1, 1, "A:H;");
    service.store->RemoveItem(nullptr, *service.find("A\"]|//IndexItem[@name=\"B", 1));
    service.store->RemoveItem(nullptr, *service.find("it's", 1));
    CXmlHelper* user = service.store->Helper().GetDocument(LAYER_USER);
    // Of three items one is left in group 1. The count alone does not tell which, so the next
    // check names B.
    EXPECT_EQ(user->CountChildrenAt("//FormulaType", "type", "1", "IndexItem"), 1);
    EXPECT_NE(user->FindNode("//IndexItem[@name='B']"), nullptr);
}

TEST(FormulaStore, ABrokenUserFileIsKeptAsideAndTheSystemFormulasAnswer)
{
    TestFolder folder;
    // Cut off in the middle of a tag, so the parser has to fail and cannot take it for a valid but
    // empty document.
    const std::string broken = "<root><IndexType type=\"1\"><FormulaType type=\"1\"><IndexItem name=\"X\"";
    writeFile(folder.file("FormulaIndexUser.xml"), broken);
    {
        // Here both layers are unreadable. The service must still come up, with an empty catalogue
        // and set.
        Service service(folder.path().string() + "/", "<root><IndexType");
        EXPECT_TRUE(service.catalogue.empty()) << "a system document that does not parse gives nothing";
        EXPECT_EQ(service.formulas.GetCount(1), 0);
    }
    // The copy's name is only matched by its beginning, whatever follows it, and its bytes are
    // compared with the original, so a renamed but altered file does not count.
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path().filename().string().find("FormulaIndexUser.xml.broken") == 0)
            keptAside = readFile(entry.path().string()) == broken;
    EXPECT_TRUE(keptAside);
    // The second start uses the good system text in the same folder and shows that the broken user
    // file does not block later loads.
    Service service(folder.path().string() + "/");
    EXPECT_EQ(service.names(1), (std::vector<std::string>{"ABD", "ACCER"}));
}

// The shipped system document: every formula compiles, and every indicator the chart
// templates and the tab bar name is there.
TEST(FormulaStore, ShippedSetCompilesAndHoldsTheTemplateIndicators)
{
    CFormulaCore core;
    // The return value counts the formulas filed in the set. It is compared below with the number
    // of items in the document, so a formula left out shows as a difference.
    const int filed = core.LoadSystemFormulas();
    int items = 0;
    {
        CCfgHelperBase helper;
        helper.Init(kSystemFormulaResource, "", "", 1);
        CFormulaCatalogue catalogue;
        std::vector<CIndexFormula*> records;
        // Reads the same document again without the core, to get an independent count of its
        // items. The records are plain pointers that belong to the caller, hence the loop that
        // deletes them.
        items = CIndexFormulaStore::LoadLayer(helper, LAYER_BUILTIN, catalogue, records, nullptr, true);
        for (CIndexFormula* record : records)
            delete record;
        EXPECT_EQ(catalogue.size(), 4u);
    }
    EXPECT_EQ(items, 246);
    EXPECT_EQ(filed, items) << "every shipped formula compiles";
    // By kind, and in kind 1 by group, as the catalogue lists them.
    const std::vector<std::pair<int, int>> kinds = {{1, 121}, {2, 76}, {4, 15}, {8, 34}};
    for (const auto& [kind, count] : kinds)
        EXPECT_EQ(core.GetFormulaSet()->GetCount(kind), count) << "kind " << kind;
    std::map<int, int> byGroup;
    std::string groupFifteenPassword;
    for (int i = 0; i < core.GetFormulaSet()->GetCount(1); ++i) {
        const CIndexFormula* formula = core.GetFormulaSet()->GetAt(1, i);
        ++byGroup[formula->m_formulaType];
        if (formula->m_formulaType == 15) {
            // The first formula of the group finds the variable empty and sets it; later ones are
            // compared with their predecessor, so one differing password fails.
            EXPECT_TRUE(groupFifteenPassword.empty() || formula->m_password == groupFifteenPassword);
            groupFifteenPassword = formula->m_password;
        } else {
            EXPECT_EQ(formula->m_password, "") << formula->m_name;
        }
    }
    EXPECT_EQ(byGroup, (std::map<int, int>{{0, 1}, {1, 25}, {2, 19}, {3, 8}, {4, 9}, {5, 12}, {6, 2}, {7, 6},
                                           {8, 2}, {10, 5}, {11, 6}, {12, 4}, {13, 1}, {14, 5}, {15, 16}}));
    // The shared password of group 15 ships only as a salted hash (docs/formula.md): an empty
    // or a guessed one does not open it.
    EXPECT_TRUE(IsHashedFormulaPassword(groupFifteenPassword));
    EXPECT_FALSE(FormulaPasswordMatches(groupFifteenPassword, ""));
    // The stored hash offered as the password must fail as well. A plain comparison of the two
    // texts would accept it.
    EXPECT_FALSE(FormulaPasswordMatches(groupFifteenPassword, groupFifteenPassword));
    // GetFormula gives an object even when nothing is found, so the check is on its name, which is
    // empty in that case.
    for (const char* name :
         {"资金监控", "黄金买点", "短线逃顶", "波段买卖基础版", "波段买卖升级版", "多空分界",
          "波段寻底", "DOzir", "成交量(VOL)", "MA", "MACD", "KDJ", "BOLL", "RSI", "DMI", "ARBR",
          "BIAS", "CCI", "CR", "KD", "OBV", "DMA", "TRIX", "VR", "ASI", "WR", "SAR", "ROC",
          "MTM", "PSY", "VOL"})
        EXPECT_NE(core.GetFormula(name, 1).name, "") << name;
}

TEST(FormulaStore, APlainUserFileIsReadAndRewrittenPacked)
{
    TestFolder folder;
    const std::string plain = R"(<?xml version="1.0" encoding="GB2312"?>
<root><IndexType name="技术指标" type="1"><FormulaType name="超买超卖型" type="1">
<IndexItem name="PLAIN" description="明文" style="0x4"><Content info="A:C;"/><Param/></IndexItem>
</FormulaType></IndexType></root>)";
    writeFile(folder.file("FormulaIndexUser.xml"), plain);
    {
        // Nothing in this block changes a formula, so the rewriting checked below comes from
        // running the service alone.
        Service service(folder.path().string() + "/");
        ASSERT_NE(service.find("PLAIN", 1), nullptr);
        EXPECT_EQ(service.find("PLAIN", 1)->m_description, "明文");
    }
    const std::string stored = readFile(folder.file("FormulaIndexUser.xml"));
    // An empty file would pass this check and the next one. Only finding PLAIN in a third reading
    // of the file proves that the content survived the packing.
    EXPECT_NE(stored, plain);
    EXPECT_EQ(stored.find("<root"), std::string::npos) << "packed";
    Service again(folder.path().string() + "/");
    EXPECT_NE(again.find("PLAIN", 1), nullptr);
}

TEST(FormulaStore, APlainPasswordIsReadOnceAndKeptAsASaltedHash)
{
    TestFolder folder;
    writeFile(folder.file("FormulaIndexUser.xml"), R"(<root><IndexType name="技术指标" type="1">
<FormulaType name="超买超卖型" type="1"><IndexItem name="SECRET" password="abc" style="0x5">
<Content info="A:C;"/><Param/></IndexItem></FormulaType></IndexType></root>)");
    std::string stored;
    {
        Service service(folder.path().string() + "/");
        CIndexFormula* secret = service.find("SECRET", 1);
        ASSERT_NE(secret, nullptr);
        // Copied out of the block to be compared with what a second service reads.
        stored = secret->m_password;
        EXPECT_TRUE(IsHashedFormulaPassword(stored));
        EXPECT_TRUE(FormulaPasswordMatches(stored, "abc"));
        EXPECT_FALSE(FormulaPasswordMatches(stored, "abd"));
        EXPECT_FALSE(FormulaPasswordMatches(stored, ""));
        // Hashing the same password twice gives two different texts. Hashes therefore cannot be
        // compared with each other; a check has to go through FormulaPasswordMatches, which takes
        // the stored text and the typed one.
        EXPECT_NE(HashFormulaPassword("abc"), stored) << "a salt of its own each time";
    }
    Service service(folder.path().string() + "/");
    ASSERT_NE(service.find("SECRET", 1), nullptr);
    // If the file still held "abc", this load would hash it again with a new salt and the texts
    // would differ. Equality shows that the first load wrote the hash back.
    EXPECT_EQ(service.find("SECRET", 1)->m_password, stored) << "the file holds the hash";
    EXPECT_TRUE(FormulaPasswordMatches("abc", "abc")) << "a plain text still compares as it stands";
}

// Each shipped technical indicator computes over ordinary day bars: every line it draws holds
// values, not only empty cells. Lines made of market-wide, financial, level-2 or chip data
// (the test bars carry none) are named.
TEST(FormulaStore, ShippedIndicatorsDrawValuesOverDayBars)
{
    using formula::test::Bars;
    using formula::test::Evaluator;
    Bars bars;
    for (int i = 0; i < 300; ++i) {
        // A wave around a slowly rising level. One wave takes about 57 bars, so 300 bars hold some
        // five rises and falls, enough for signals in both directions.
        const double close = 10 + 2 * std::sin(i / 9.0) + i * 0.01;
        // The open moves at most 0.1 to either side of the close, while high and low keep a
        // distance of at least 0.3. So each bar is consistent, and both rising and falling bars
        // occur.
        bars.open.push_back(close - 0.1 * std::cos(i / 3.0));
        bars.close.push_back(close);
        bars.high.push_back(close + 0.3 + 0.1 * (i % 3));
        bars.low.push_back(close - 0.3 - 0.1 * (i % 4));
        bars.volume.push_back(1000 + 300 * std::sin(i / 5.0) + 13 * (i % 7));
        // Chosen so that amount / volume / 100 gives back the close.
        bars.amount.push_back(bars.volume.back() * close * 100);
    }
    CFormulaCore core;
    core.LoadSystemFormulas();
    // These are formula names, not line names: a blank line of a listed formula is excused
    // whichever line it is. A listed formula must still compile.
    const std::set<std::string> outsideData = {"CSI", "TAPI", "DBQR", "QR", "XDT", "RAD", "DPTB",
                                               "HSCOL", "HSL", "CYQKL", "ASR", "DDX", "DDY", "DDZ",
                                               "dde决策系统"};
    std::vector<std::string> blank;
    for (int i = 0; i < core.GetFormulaSet()->GetCount(1); ++i) {
        const CIndexFormula* formula = core.GetFormulaSet()->GetAt(1, i);
        // Takes the default values, so the result does not depend on current parameter settings.
        std::vector<std::pair<std::string, double>> parameters;
        for (int p = 0; p < formula->m_params.GetCount(); ++p)
            parameters.emplace_back(formula->m_params.GetAt(p)->name, formula->m_params.GetAt(p)->defaultValue);
        Evaluator evaluator(formula->m_source, bars, 16, parameters);
        ASSERT_TRUE(evaluator.Compiled()) << formula->m_name;
        for (int o = 0; o < evaluator.Item().GetOutputCount(); ++o) {
            const CFormulaOutputEntry* line = evaluator.Item().GetOutput(o);
            // One usable cell is enough. A line without a series counts as blank, and so does one
            // whose cells are marked invalid, NaN or infinite.
            bool drawn = false;
            if (line->GetSeries())
                for (const CCalcValue& cell : line->GetSeries()->Values())
                    drawn = drawn || (!IsInvalid(cell.GetValue()) && std::isfinite(cell.GetValue()));
            if (!drawn && !outsideData.count(formula->m_name))
                blank.push_back(formula->m_name + "." + line->m_name);
        }
    }
    // Comparing with an empty list makes a failure print the blank lines by name, all in one run.
    EXPECT_EQ(blank, std::vector<std::string>{});
}
