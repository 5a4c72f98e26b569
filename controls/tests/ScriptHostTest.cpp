// The script host: the owner's named objects called from script by their described members,
// script errors reported once as three lines, the language and type-library rules, exact-case
// names, script files, script functions called through the script's dispatch, the dispatch
// helper's parameter slots, and copies that share one host.
#include <gtest/gtest.h>

#include "TestPaths.h"

#include "controls/web/ScriptHost.h"

#include <filesystem>
#include <fstream>

using namespace widgetry;

namespace {

const ScriptGuid kQuotesType{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr long kPrice = 1, kJoin = 2, kCount = 3;
constexpr unsigned kVisible = 0x2;

// The owner's object: a method that prices a code, one that joins two texts, a property.
struct Quotes : IScriptDispatch {
    long GetIDsOfNames(const std::u16string& name, long& dispid) override
    {
        if (name == u"Price") return dispid = kPrice, kOk;
        if (name == u"Join") return dispid = kJoin, kOk;
        if (name == u"Count") return dispid = kCount, kOk;
        return kUnknownName;
    }
    long Invoke(long dispid, uint16_t flags, const std::vector<WebVariant>& args,
                WebVariant* result) override
    {
        calls.push_back({dispid, flags, args});
        switch (dispid) {
        case kPrice:
            if (args.size() != 1 || args[0].kind != WebVariant::Text)
                return kFail;
            if (result)
                *result = WebVariant::OfDouble(args[0].text == "600000" ? 10.25 : 0.0);
            return kOk;
        case kJoin:
            if (result)
                *result = WebVariant::OfText(args.at(0).text + "," + args.at(1).text);
            return kOk;
        case kCount:
            if (flags & kDispatchPropertyPut)
                count = args.at(0).integer;
            else if (result)
                *result = WebVariant::OfInteger(count);
            return kOk;
        default:
            return kMemberNotFound;
        }
    }
    struct Call {
        long dispid;
        uint16_t flags;
        std::vector<WebVariant> args;
    };
    std::vector<Call> calls;
    int64_t count = 3;
};

struct Notes : IScriptHostNotify {
    void OnInitialize() override { ++initialised; }
    void OnScriptError(long code, const char* text) override
    {
        EXPECT_EQ(code, 0);
        errors.push_back(text);
    }
    int initialised = 0;
    std::vector<std::string> errors;
};

struct ScriptHostFixture : ::testing::Test {
    void SetUp() override
    {
        library.types[kQuotesType] = {u"IQuotes",
                                      {{u"Price", kPrice, false}, {u"Join", kJoin, false},
                                       {u"Count", kCount, true}}};
        RegisterScriptTypeLibrary("quotes.tlb", &library);
        host.RegNotifyObj(&notes);
        host.AddScriptDispatch(u"Quotes", kQuotesType, &quotes, kVisible);
        host.AddScriptDispatch(u"Plain", ScriptGuid{}, &plain, kVisible);
    }
    void TearDown() override { RegisterScriptTypeLibrary("quotes.tlb", nullptr); }
    ScriptTypeLibrary library;
    Quotes quotes, plain;
    Notes notes;
    CScriptHostWrapper host;
};

} // namespace

TEST_F(ScriptHostFixture, ScriptsCallTheNamedObjectsByTheirMembers)
{
    ASSERT_TRUE(host.Initialize("quotes.tlb", nullptr)) << "JScript by default";
    EXPECT_EQ(notes.initialised, 1);
    ASSERT_TRUE(host.ExecuteScript("var p = Quotes.Price('600000');\n"
                                   "Quotes.Count = Quotes.Count + 4;\n"
                                   "var j = Quotes.Join('浦发', String(p));\n"
                                   "var q = Plain.Price('000001');\n"
                                   "var unknown = typeof Quotes.Nothing;"));
    EXPECT_TRUE(notes.errors.empty()) << notes.errors.front();
    EXPECT_EQ(quotes.count, 7);
    ASSERT_GE(quotes.calls.size(), 4u);
    EXPECT_EQ(quotes.calls[0].flags, kDispatchMethod);
    EXPECT_EQ(quotes.calls[0].args, std::vector<WebVariant>{WebVariant::OfText("600000")});
    EXPECT_EQ(quotes.calls[1].flags, kDispatchPropertyGet);
    EXPECT_EQ(quotes.calls[2].flags, kDispatchPropertyPut);
    EXPECT_EQ(quotes.calls[2].args, std::vector<WebVariant>{WebVariant::OfInteger(7)});
    EXPECT_EQ(quotes.calls[3].args,
              (std::vector<WebVariant>{WebVariant::OfText("浦发"), WebVariant::OfText("10.25")}))
        << "texts arrive as GBK, in call order";
    ASSERT_EQ(plain.calls.size(), 1u) << "an object without a description: its names on demand";

    auto script = host.GetScriptDispatch();
    ASSERT_TRUE(script);
    long dispid = 0;
    ASSERT_EQ(script->GetIDsOfNames(u"j", dispid), kOk);
    WebVariant value;
    ASSERT_EQ(script->Invoke(dispid, kDispatchPropertyGet, {}, &value), kOk);
    EXPECT_EQ(value, WebVariant::OfText("浦发,10.25"));
}

TEST_F(ScriptHostFixture, ScriptErrorsReachTheOwnerOnceAsThreeLines)
{
    ASSERT_TRUE(host.Initialize("quotes.tlb", "JScript"));
    EXPECT_FALSE(host.ExecuteScript("var a = 1;\nnosuch();"));
    ASSERT_EQ(notes.errors.size(), 1u);
    EXPECT_EQ(notes.errors[0], "Source:ReferenceError\nLine:2\nDescription:Can't find variable: nosuch");
    EXPECT_FALSE(host.ExecuteScript("function ("));
    ASSERT_EQ(notes.errors.size(), 2u) << "a parse error too";
    EXPECT_EQ(notes.errors[1].rfind("Source:SyntaxError\nLine:1\nDescription:", 0), 0u) << notes.errors[1];
    EXPECT_FALSE(host.ExecuteScript("Quotes.Price(1, 2)"));
    ASSERT_EQ(notes.errors.size(), 3u) << "a failed call of the owner's method";
    EXPECT_NE(notes.errors[2].find("Description:the object's method failed"), std::string::npos);
}

TEST_F(ScriptHostFixture, LanguageAndTypeLibraryRules)
{
    CScriptHostWrapper bare;
    EXPECT_FALSE(bare.Initialize("missing.tlb", nullptr)) << "the first needs a type library";
    EXPECT_FALSE(bare.ExecuteScript("1")) << "not initialised";
    struct Case {
        const char* language;
        bool initialised;
    } cases[] = {{nullptr, true}, {"JScript", true}, {"javascript", true}, {"VBScript", false},
                 {"", false}};
    for (const Case& c : cases) {
        CScriptHostWrapper one;
        EXPECT_EQ(one.Initialize("quotes.tlb", c.language), c.initialised)
            << (c.language ? c.language : "(null)");
        EXPECT_EQ(one.Host()->Initialized(), c.initialised);
    }
    ASSERT_TRUE(host.Initialize("quotes.tlb", nullptr));
    ScriptTypeLibrary other;
    RegisterScriptTypeLibrary("other.tlb", &other);
    ASSERT_TRUE(host.Initialize("other.tlb", nullptr)) << "a second start keeps its library";
    EXPECT_EQ(host.GetTypeLib(), &library);
    EXPECT_EQ(notes.initialised, 2);
    RegisterScriptTypeLibrary("other.tlb", nullptr);
}

TEST_F(ScriptHostFixture, NamesCompareByExactCase)
{
    ASSERT_TRUE(host.Initialize("quotes.tlb", nullptr));
    IScriptDispatch* object = nullptr;
    const ScriptTypeInfo* type = nullptr;
    EXPECT_EQ(host.Host()->GetItemInfo(u"Quotes", kItemObject | kItemTypeInfo, &object, &type), kOk);
    EXPECT_EQ(object, &quotes);
    ASSERT_TRUE(type);
    EXPECT_EQ(type->name, u"IQuotes");
    EXPECT_EQ(host.Host()->GetItemInfo(u"quotes", kItemObject, &object, nullptr), kUnexpected);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(host.Host()->GetItemInfo(u"QUOTES", kItemTypeInfo, nullptr, &type), kUnexpected);
    EXPECT_FALSE(host.ExecuteScript("quotes.Price('600000')"));
    EXPECT_FALSE(host.ExecuteScript("Quotes.price('600000')"));
    EXPECT_TRUE(quotes.calls.empty());
}

TEST_F(ScriptHostFixture, ScriptFilesAndScriptFunctionsCalledByTheOwner)
{
    ASSERT_TRUE(host.Initialize("quotes.tlb", nullptr));
    const std::filesystem::path folder = testpaths::installFolder("/script-host-files");
    std::filesystem::create_directories(folder);
    const std::string empty = (folder / "empty.js").string(), script = (folder / "join.js").string();
    std::ofstream(empty).close();
    std::ofstream(script) << "function both(a, b) { return a + '|' + b; }";
    EXPECT_FALSE(host.ExecuteScriptFile(empty.c_str())) << "an empty file runs nothing";
    EXPECT_FALSE(host.ExecuteScriptFile((folder / "none.js").string().c_str()));
    ASSERT_TRUE(host.ExecuteScriptFile(script.c_str()));
    auto dispatch = host.GetScriptDispatch();
    ASSERT_TRUE(dispatch);
    DispatchHelper helper(dispatch.get());
    long both = 0;
    ASSERT_TRUE(helper.GetDispid(u"both", &both));
    ASSERT_TRUE(helper.CreateParameters(2));
    EXPECT_TRUE(helper.AddParameter(1, u"首"));
    EXPECT_TRUE(helper.AddParameter(0, 7));
    EXPECT_FALSE(helper.AddParameter(2, 1)) << "slot 2 of two";
    WebVariant result;
    ASSERT_TRUE(helper.InvokeEx(both, &result));
    EXPECT_EQ(result, WebVariant::OfText("首|7")) << "the highest slot is the first argument";
    long missing = 0;
    EXPECT_FALSE(helper.GetDispid(u"nothing", &missing));
    host.Finalize();
    EXPECT_EQ(dispatch->Invoke(both, kDispatchMethod, {}, &result), kUnexpected)
        << "a dispatch kept past the engine fails cleanly";
    std::filesystem::remove_all(folder);
}

TEST_F(ScriptHostFixture, DispatchHelperSlotsAndProperties)
{
    DispatchHelper helper(&quotes);
    EXPECT_TRUE(helper.CreateParameters(0));
    EXPECT_FALSE(helper.AddParameter(0, 1)) << "no slots";
    ASSERT_TRUE(helper.CreateParameters(3));
    EXPECT_TRUE(helper.AddParameter(2, u"a"));
    EXPECT_TRUE(helper.AddParameter(1, 5u));
    EXPECT_TRUE(helper.AddNullParameter(0));
    EXPECT_FALSE(helper.AddParameter(3, 1)) << "index 3 of three";
    EXPECT_FALSE(helper.AddParameter(-1, 1));
    EXPECT_FALSE(helper.AddParameter(0, static_cast<const WebVariant*>(nullptr)));
    DispatchHelper copy = helper; // shares the slots
    EXPECT_TRUE(copy.Invoke(kJoin));
    ASSERT_EQ(quotes.calls.size(), 1u);
    EXPECT_EQ(quotes.calls[0].args, (std::vector<WebVariant>{WebVariant::OfText("a"),
                                                             WebVariant::OfInteger(5), WebVariant()}));
    const WebVariant nine = WebVariant::OfInteger(9);
    ASSERT_TRUE(helper.SetProperty(u"Count", &nine));
    EXPECT_EQ(quotes.calls.back().flags, kDispatchPropertyPut);
    WebVariant count;
    ASSERT_TRUE(helper.GetProperty(u"Count", &count));
    EXPECT_EQ(count, nine);
    DispatchHelper none;
    EXPECT_FALSE(none.Invoke(kJoin));
}

TEST_F(ScriptHostFixture, CopiesShareOneHostAndTheLastFreesIt)
{
    {
        CScriptHostWrapper first;
        ASSERT_TRUE(first.Initialize("quotes.tlb", nullptr));
        CScriptHostWrapper second = first;
        CScriptHostWrapper third;
        third = second;
        EXPECT_EQ(second.Host(), first.Host());
        EXPECT_EQ(third.Host(), first.Host());
        ASSERT_TRUE(third.ExecuteScript("var shared = 1;"));
        auto dispatch = first.GetScriptDispatch();
        long id = 0;
        EXPECT_EQ(dispatch->GetIDsOfNames(u"shared", id), kOk) << "one engine behind all copies";
    } // three destructors free the one host once
}
