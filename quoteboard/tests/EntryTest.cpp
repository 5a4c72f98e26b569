// The plug-in entry: the diagram-name table and its prefix matching, the exported entry family
// through the loaded library, and the small shared routines.
#include <dlfcn.h>

#include "DrawMiniQuoteReportEx.h"
#include "QuoteboardTestSupport.h"
#include "tools/ISundry.h"
#include "util/AppFolder.h"

namespace {

using qbtest::QuoteboardFixture;

class EntryTest : public QuoteboardFixture {};

TEST_F(EntryTest, EveryFullNameReachesItsOwnRowAndShorterTextsTheFirstRowThatBeginsWithThem)
{
    // Guards the full names against prefix matching: a name that begins with, or is the beginning
    // of, another row's name must still find its own row.
    for (int row = 0; row < quoteboard::kDiagramRowCount; ++row)
        EXPECT_EQ(quoteboard::ChooseDiagramRow(quoteboard::DiagramName(row)), row)
            << quoteboard::DiagramName(row);
    // Matching ignores case and takes the first row whose name begins with the text.
    // "DiagramQuote" stops at row 9 and adding "Ex" to the full name reaches row 10. A text that
    // goes beyond or departs from all names gives -1. The empty text begins every name, so it
    // gives row 0, while null gives -1.
    const struct {
        const char* name;
        int row;
    } cases[] = {
        {"DiagramQuote", 9},
        {"diagramquotereportmini", 9},
        {"DIAGRAMQUOTEREPORTMINIEX", 10},
        {"DiagramQuoteReportMini_", -1},
        {"DiagramSort", 14},
        {"DiagramSortU", 15},
        {"DiagramFenPrice", -1},
        {"DiagramLevelTicks", -1},
        {"DiagramInfo", 28},
        {"DiagramIn", 16}, // the index panel, as before the information list came last
        {"DiagramInfoMini", -1},
        {"Diagram", 0},
        {"", 0},
        {nullptr, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quoteboard::ChooseDiagramRow(c.name), c.row) << (c.name ? c.name : "(null)");
    EXPECT_STREQ(quoteboard::DiagramName(11), "DiagramQuoteReportSTARMarketEx");
    EXPECT_STREQ(quoteboard::DiagramName(26), "DiagramQuoteReportSelfBlock");
    EXPECT_STREQ(quoteboard::DiagramName(27), "DiagramFundMonitorMng");
}

TEST_F(EntryTest, TheLoadedLibraryMakesTheReportAndTheVariantAndNothingForOtherNames)
{
    const std::string path = GetSpecialFolder(FOLDER_BIN) + "Quoteboard.so";
    // RTLD_NOW resolves the library's functions at load time, so a missing one fails here with a
    // message from dlerror() and not at some later call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Make = void* (*)(const char*);
    using Service = void* (*)(const char*, void*);
    auto make = reinterpret_cast<Make>(dlsym(library, "GetDiagramInstance"));
    auto service = reinterpret_cast<Service>(dlsym(library, "GetServiceObject"));
    ASSERT_NE(make, nullptr);
    ASSERT_NE(service, nullptr);
    EXPECT_NE(dlsym(library, "InitEntity"), nullptr);
    EXPECT_NE(dlsym(library, "UninitEntity"), nullptr);
    EXPECT_EQ(dlsym(library, "OnMenuMessage"), nullptr);
    EXPECT_EQ(dlsym(library, "GetEntityInstance"), nullptr);
    // Full names, a shortened one and one in lower case all have to work through the export. Each
    // object is released before the next is made, and well before the library that holds its code
    // is closed.
    for (const char* name : {"DiagramQuote", "DiagramQuoteReportMiniEx", "DiagramSort", "diagramsortunit", "DiagramValue",
                             "DiagramFundAnalyse", "DiagramMainForceTracke", "DiagramAnnounceReport", "DiagramShortWizard",
                             "DiagramShortWizardMini", "DiagramMajorityShareholder", "DiagramInfo"}) {
        void* made = make(name);
        ASSERT_NE(made, nullptr) << name;
        static_cast<IDrawBase*>(static_cast<CDrawBase*>(made))->Release();
    }
    EXPECT_EQ(make("DiagramQuoteReportMini_"), nullptr);
    EXPECT_EQ(make(nullptr), nullptr);
    // One self-selected report for two diagram requests and the service; the name is exact.
    void* self = make("DiagramQuoteReportSelfBlock");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(make("DiagramQuoteReportSelfBlock"), self);
    // Service names are compared exactly: the lower-case "b" in the next call is enough to get
    // null, although diagram names ignore case.
    EXPECT_NE(service("IDrawQuoteReportSelfBlock", nullptr), nullptr);
    EXPECT_EQ(service("IDrawQuoteReportSelfblock", nullptr), nullptr);
    // Releasing the shared report must not end it; the next request has to return the same
    // pointer.
    static_cast<IDrawBase*>(static_cast<CDrawBase*>(self))->Release();
    EXPECT_EQ(make("DiagramQuoteReportSelfBlock"), self);
    using Uninit = int (*)();
    // Has to run before dlclose(), after which the function's address and any object made by the
    // library are no longer usable.
    reinterpret_cast<Uninit>(dlsym(library, "UninitEntity"))();
    dlclose(library);
}

// The case name counts rows from one: row ten is index 9 and row eleven is index 10 in
// ChooseDiagramRow().
TEST_F(EntryTest, TheFactoryMakesTheReportForRowTenAndTheVariantForRowEleven)
{
    auto* report = static_cast<CDrawBase*>(quoteboard::DiagramInstance("DiagramQuote"));
    ASSERT_NE(report, nullptr);
    EXPECT_NE(dynamic_cast<CDrawMiniQuoteReport*>(report), nullptr);
    // A successful cast to the report type alone would not rule out the variant, so the cast to
    // the variant must fail as well.
    EXPECT_EQ(dynamic_cast<CDrawMiniQuoteReportEx*>(report), nullptr);
    report->Release();
    auto* variant = static_cast<CDrawBase*>(quoteboard::DiagramInstance("diagramQuoteReportMiniEx"));
    ASSERT_NE(variant, nullptr);
    EXPECT_NE(dynamic_cast<CDrawMiniQuoteReportEx*>(variant), nullptr);
    variant->Release();
    // Checks that the releases really destroyed the objects; a leaked reference would leave the
    // count above zero.
    EXPECT_EQ(CDrawMiniQuoteReport::LiveInstanceCount(), 0);
}

TEST_F(EntryTest, VolumeFormatReadsItsThreeKeys)
{
    quoteboard::VolumeFormat format;
    // A null parameter set is allowed and gives the defaults: flags 8209, no decimals, not custom.
    format.LoadFromParam(nullptr);
    EXPECT_EQ(format.displayFlags, 8209);
    EXPECT_EQ(format.decimals, 0);
    EXPECT_FALSE(format.custom);
    CDrawBaseParam param;
    // The key holds 5, not 1, and still switches the custom format on.
    param.SetInt("CustomVolFormat", 5);
    param.SetInt("VolumeMask", 0x2000);
    param.SetInt("VolumeDecimal", 2);
    format.LoadFromParam(&param);
    EXPECT_TRUE(format.custom);
    EXPECT_EQ(format.displayFlags, 0x2000);
    EXPECT_EQ(format.decimals, 2);
    CDrawBaseParam none;
    // The object still holds the custom values from the previous load. Loading from a set without
    // the keys must put the defaults back.
    format.LoadFromParam(&none);
    EXPECT_FALSE(format.custom);
    EXPECT_EQ(format.displayFlags, 8209);
}

TEST_F(EntryTest, AMainWindowMessageBoxIsShownWithItsTextCaptionAndType)
{
    std::vector<platform::MessageBoxRequest> shown;
    // The responder answers in place of a real window and records each request; its IDYES must
    // come back as the function's own result.
    auto previous = platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
        shown.push_back(r);
        return IDYES;
    });
    EXPECT_EQ(quoteboard::ShowMainWndMessageBox("确认要删除?", "注意", MB_YESNO), IDYES);
    // Put back before the assertions, because the lambda refers to the local vector and a failed
    // ASSERT returns at once, which would leave the responder pointing at a dead object.
    platform::setMessageBoxResponder(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "确认要删除?");
    EXPECT_EQ(shown[0].caption, "注意");
    EXPECT_EQ(shown[0].type, UINT(MB_YESNO));
}

} // namespace
