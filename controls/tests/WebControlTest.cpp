// The browser control against a scripted view whose page runs in a script engine of its own:
// page functions called by name with text arguments, the error texts, new windows loaded in
// place, the script-error box, message boxes, the external object by origin, blocked keys; and
// the tokenizer that lists a script's functions.
#include <gtest/gtest.h>

#include "HostWindow.h"
#include "LiveObjects.h"

#include "controls/web/ScriptTokens.h"
#include "controls/web/WebControl.h"
#include "platform/headless.h"
#include "platform/winctrl.h"

#include <JavaScriptCore/JavaScript.h>

#include <chrono>
#include <cmath>
#include <map>

using widgetry::WebVariant;

namespace {

// Literals compile to GBK; page texts are UTF-8, written u8"...".
std::string utf8(const char8_t* text)
{
    // A u8 literal is an array of char8_t, which does not convert to std::string by itself. The
    // cast passes its bytes on unchanged.
    return reinterpret_cast<const char*>(text);
}

std::string utf8Of(JSContextRef context, JSValueRef value)
{
    // The conversion can itself throw in the script, for instance from an object's toString, and
    // then yields null. The caller gets an empty text in that case.
    JSStringRef text = JSValueToStringCopy(context, value, nullptr);
    if (!text)
        return std::string();
    std::string out(JSStringGetMaximumUTF8CStringSize(text), '\0');
    // The engine returns the number of bytes written including the closing zero, hence the minus
    // one: "bad" writes 4 bytes and the string is cut to 3. The size allocated above is only an
    // upper bound.
    out.resize(JSStringGetUTF8CString(text, out.data(), out.size()) - 1);
    // A string obtained from a Copy or Create function belongs to the caller, so it is released
    // here.
    JSStringRelease(text);
    return out;
}

// A page view whose pages are scripts run in a context of their own; script results come back
// later from a timer, as a real engine's do.
struct ScriptedView : widgetry::IWebChildView {
    ~ScriptedView() override
    {
        if (context)
            JSGlobalContextRelease(context);
        // Destroying a parent window destroys its children too, so the handle may already be dead
        // when the view goes.
        if (::IsWindow(window))
            ::DestroyWindow(window);
    }
    bool Create(HWND parent, const RECT& rect, widgetry::IWebViewEvents* e,
                widgetry::IWebViewHost* h) override
    {
        // Both pointers are borrowed. The host is null when the control has host UI switched off,
        // so tests check it before use.
        events = e, host = h;
        window = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                                  nullptr, nullptr);
        return window != nullptr;
    }
    void Move(const RECT& rect) override
    {
        ::MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }
    HWND Window() const override { return window; }
    // Runs the whole load before returning: the control is asked first, then the page's script
    // runs in a new context, then the document is reported complete. A test can therefore look at
    // the page straight after navigating.
    void Navigate(const std::string& url, const std::string&, const std::string&) override
    {
        // Recorded before the control is asked, so a cancelled navigation is listed as well.
        navigations.push_back(url);
        bool cancel = false;
        events->OnBeforeNavigate(url, "", cancel);
        if (cancel)
            return;
        // Each page gets a fresh context, so functions of the page before cannot be called any
        // more. A cancelled navigation returns above and keeps the old page alive.
        if (context)
            JSGlobalContextRelease(context);
        context = JSGlobalContextCreate(nullptr);
        current = url;
        // An address without an entry gets an empty script through operator[], so it loads as a
        // page with no functions.
        JSStringRef source = JSStringCreateWithUTF8CString(pages[url].c_str());
        JSEvaluateScript(context, source, nullptr, nullptr, 0, nullptr);
        JSStringRelease(source);
        events->OnDocumentComplete(url);
    }
    bool HasDocument() const override { return context != nullptr; }
    // Only queues the script. The result arrives when the window's timer message is dispatched, so
    // a caller that waits for it has to keep pumping messages.
    void Evaluate(const std::string& script, Evaluated done) override
    {
        evaluated.push_back(script);
        pending.push_back({script, std::move(done)});
        ::SetTimer(window, 1, 10, nullptr); // answered from the queue, not from here
        // A window procedure gets no object pointer, so the static one finds its view here. There
        // is one slot, holding the view that evaluated last.
        active = this;
        ::SetWindowLongPtr(window, GWLP_WNDPROC, LONG_PTR(&ScriptedView::Procedure));
    }
    bool ScriptTexts(std::vector<std::string>& texts) override
    {
        if (!context)
            return false;
        // The page's whole source counts as one script text, so the list has one entry for a
        // loaded page.
        texts = {pages[current]};
        return true;
    }
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // While silent is set, the tick falls through to DefWindowProc with the timer and the
        // queue left as they are, so clearing the flag lets a later tick answer.
        if (message == WM_TIMER && active && !active->silent) {
            ::KillTimer(window, 1);
            active->Answer();
            return 0;
        }
        return ::DefWindowProc(window, message, wParam, lParam);
    }
    void Answer()
    {
        // The queue is emptied before any callback runs, because a callback may call Evaluate()
        // again and append to it during the loop. Such a new call waits for the next timer tick.
        auto calls = std::move(pending);
        pending.clear();
        for (auto& [script, done] : calls) {
            JSStringRef source = JSStringCreateWithUTF8CString(script.c_str());
            JSValueRef exception = nullptr;
            JSValueRef value = JSEvaluateScript(context, source, nullptr, nullptr, 0, &exception);
            JSStringRelease(source);
            // After an exception there is no value to look at, so the call is answered as failed
            // with the exception's text and the loop goes on to the next one.
            if (exception) {
                done(false, WebVariant(), utf8Of(context, exception));
                continue;
            }
            WebVariant result;
            switch (JSValueGetType(context, value)) {
            case kJSTypeBoolean:
                result = WebVariant::OfBool(JSValueToBoolean(context, value));
                break;
            case kJSTypeNumber: {
                const double number = JSValueToNumber(context, value, nullptr);
                // JavaScript has one number type, so whole values become integers and the rest
                // doubles: arguments.length of 0 gives OfInteger(0), while 3 / 2 gives
                // OfDouble(1.5).
                result = number == std::floor(number) ? WebVariant::OfInteger(int64_t(number))
                                                      : WebVariant::OfDouble(number);
                break;
            }
            case kJSTypeString:
                // The text is handed over as UTF-8. Turning it into GBK is left to the control,
                // which is what the test of name() checks.
                result = WebVariant::OfText(utf8Of(context, value));
                break;
            // Undefined, null and objects leave the result as a default WebVariant, and the call
            // still counts as successful.
            default:
                break;
            }
            done(true, result, std::string());
        }
    }

    static inline ScriptedView* active = nullptr;
    widgetry::IWebViewEvents* events = nullptr;
    widgetry::IWebViewHost* host = nullptr;
    HWND window = nullptr;
    JSGlobalContextRef context = nullptr;
    std::map<std::string, std::string> pages;
    std::string current;
    std::vector<std::string> navigations;
    std::vector<std::string> evaluated;
    std::vector<std::pair<std::string, Evaluated>> pending;
    bool silent = false; // never answers
};

// Gives each new view a copy of the pages and remembers the newest one, so pages have to be added
// before the control creates its browser.
struct ScriptedViews : widgetry::IWebChildViewFactory {
    std::unique_ptr<widgetry::IWebChildView> CreateView() override
    {
        auto view = std::make_unique<ScriptedView>();
        view->pages = pages;
        // Ownership goes to the caller with the returned pointer. This one only observes and is
        // valid as long as the caller keeps the view.
        last = view.get();
        return view;
    }
    std::map<std::string, std::string> pages;
    ScriptedView* last = nullptr;
};

struct Config : CWebControl::IWebControlConfig {
    int IsMessageBoxAllowed() override { return messageBoxes; }
    int IsContextMenuAllowed() override { return 1; }
    int IsHostUIEnabled() override { return hostUI; }
    // The two sets are separate: F5 is blocked without Ctrl and N with it, so Ctrl+F5 and a plain
    // N still reach the page.
    std::set<UINT> GetBlockedKeys() override { return {VK_F5}; }
    std::set<UINT> GetBlockedCtrlKeys() override { return {'N'}; }
    int messageBoxes = 1, hostUI = 1;
};

const char* kPage = "https://pages.example:8443/quote.html";

// Sets up a parent window and a control whose views come from the scripted factory. The control is
// declared last and so destroyed first, while the configuration and factory it was given still
// exist.
struct WebFixture : ::testing::Test {
    void SetUp() override
    {
        // Each function serves one case: add shows the argument order, none the argument count,
        // half a fractional result, fail an exception and name a text outside ASCII.
        views.pages[kPage] = utf8(u8"function add(a, b) { return a + ' ' + b; }\n"
                                  u8"function none() { return arguments.length; }\n"
                                  u8"function half(x) { return x / 2; }\n"
                                  u8"function fail() { throw new Error('bad'); }\n"
                                  u8"function name() { return '浦发银行'; }\n");
        views.pages["https://pages.example:8443/news.html"] = "function news() { return 1; }";
        // The factory is a global setting, so it is in place before a test opens a browser, and
        // TearDown() takes it out before this fixture's member dies.
        widgetry::SetWebChildViewFactory(&views);
        static const char* name = HostWindowClass("WidgetryWebHost");
        parent.CreateEx(0, name, "host", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300, nullptr, nullptr);
        control.SetConfig(&config);
    }
    void TearDown() override
    {
        // The control goes before its parent window, so it closes its own window instead of losing
        // it to the parent's destruction.
        control.DestroyWindow();
        parent.DestroyWindow();
        widgetry::SetWebChildViewFactory(nullptr);
        platform::setMessageBoxResponder(nullptr);
    }
    // Creates the browser and loads the page. The returned view belongs to the control, so the
    // reference is good only until the control lets go of it.
    ScriptedView& Open(const char* url = kPage)
    {
        EXPECT_TRUE(control.CreateBrowser(WS_VISIBLE, RECT{0, 0, 400, 300}, &parent, 5));
        control.NavigateEx(url);
        return *views.last;
    }
    ScriptedViews views;
    Config config;
    CWnd parent;
    CWebControl control;
};

} // namespace

TEST_F(WebFixture, CallsPageFunctionsByNameWithTextArguments)
{
    Open();
    WebVariant result;
    ASSERT_TRUE(control.CallJScript("add", &result, 2, "a", "b")) << control.GetLastError();
    EXPECT_EQ(result, WebVariant::OfText("a b")) << "the first text is the first argument";
    ASSERT_TRUE(control.CallJScript("none", &result, 0));
    EXPECT_EQ(result, WebVariant::OfInteger(0)) << "called without arguments";
    // The argument is the text "3". The page's division turns it into a number, so 3 / 2 comes
    // back as 1.5.
    ASSERT_TRUE(control.CallJScript("half", std::vector<std::string>{"3"}, &result));
    EXPECT_EQ(result, WebVariant::OfDouble(1.5));
    ASSERT_TRUE(control.CallJScript("name", &result, 0));
    EXPECT_EQ(result, WebVariant::OfText("浦发银行")) << "page text arrives as GBK";
    // The count says 3 but two texts follow, and the call is refused.
    EXPECT_FALSE(control.CallJScript("add", &result, 3, "a", "b")) << "a count that is not the texts'";
    // Pasted unescaped between the quotes of add("..."), this text would give
    // add("");alert(1);("") and run as code. The backslash ending the second argument would
    // likewise escape its closing quote. Both have to come back unchanged.
    const std::string quote = "\");alert(1);(\"";
    ASSERT_TRUE(control.CallJScript("add", &result, 2, quote, "行情\\"));
    EXPECT_EQ(result, WebVariant::OfText("\");alert(1);(\" 行情\\")) << "texts stay texts";
}

TEST_F(WebFixture, FailedCallsLeaveTheirErrorTextUntilTheNextFailure)
{
    WebVariant result;
    // Made before Open(), so there is no view yet and the failure concerns the page, not the
    // function name.
    EXPECT_FALSE(control.CallJScript("add", &result, 0));
    EXPECT_EQ(control.GetLastError(), "JSCall Error:\nCannot GetScript") << "no page yet";
    EXPECT_FALSE(control.GetJScript());
    Open();
    EXPECT_TRUE(control.GetJScript());
    EXPECT_FALSE(control.CallJScript("missing", &result, 1, "x"));
    EXPECT_EQ(control.GetLastError(), "JSCall Error:\nUnknown name.");
    EXPECT_TRUE(control.CallJScript("none", &result, 0));
    EXPECT_EQ(control.GetLastError(), "JSCall Error:\nUnknown name.") << "success keeps it";
    EXPECT_FALSE(control.CallJScript("fail", &result, 0));
    // The page throws Error('bad'), but the control reports a fixed text instead of the page's own
    // message.
    EXPECT_EQ(control.GetLastError(), "JSCall Error:\nException occurred.");
    std::vector<std::string> texts;
    ASSERT_TRUE(control.GetJScripts(texts));
    ASSERT_EQ(texts.size(), 1u);
    std::vector<std::string> names, parameters;
    std::string script = texts[0];
    // Each scan cuts the text up to and including the function it found off the front of script,
    // so the loop moves forward and ends when an empty name says that none is left.
    for (std::string name; !(name = widgetry::ScanJScript(script, parameters)).empty();)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"add", "none", "half", "fail", "name"}));
}

TEST_F(WebFixture, ACallThePageNeverAnswersEndsAfterItsLimit)
{
    ScriptedView& view = Open();
    view.silent = true;
    // A recognisable value set beforehand shows whether a call that timed out wrote to the result.
    WebVariant result = WebVariant::OfText("before");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(control.CallJScript("none", &result, 0));
    // Only a lower bound is checked, so a slow machine cannot fail the test. The steady clock is
    // unaffected by changes of the system time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4900));
    EXPECT_EQ(control.GetLastError(),
              "JSCall Error:\nThis operation returned because the timeout period expired.");
    EXPECT_EQ(result, WebVariant::OfText("before")) << "no answer, no result";
    view.silent = false;
}

TEST_F(WebFixture, NewWindowsOfWebAddressesLoadInPlaceAndOthersNowhere)
{
    ScriptedView& view = Open();
    bool cancel = false;
    // The test plays the engine here and raises the event itself. The scripted load is
    // synchronous, so the new page is already current when the call returns.
    view.events->OnNewWindow("https://pages.example:8443/news.html", cancel);
    EXPECT_TRUE(cancel) << "the engine opens no window";
    EXPECT_EQ(view.current, "https://pages.example:8443/news.html") << "loaded in this control";
    WebVariant result;
    EXPECT_TRUE(control.CallJScript("news", &result, 0));
    // The last address begins with the letters of http in upper case but has another scheme, so
    // comparing the first four letters would not be enough to tell it from a web address.
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "HTTPx://a"}) {
        cancel = false;
        view.events->OnNewWindow(address, cancel);
        EXPECT_TRUE(cancel) << address;
        // Navigate() records each address it is given, even a cancelled one, so an unchanged last
        // entry shows that the refused address never got that far.
        EXPECT_EQ(view.navigations.back(), "https://pages.example:8443/news.html") << address;
    }
}

TEST_F(WebFixture, ScriptErrorsShowTheirBoxOnlyWithTheExpectedTypes)
{
    ScriptedView& view = Open();
    std::vector<std::string> boxes;
    // The responder answers in place of a real box, which would wait for a user. It captures boxes
    // by reference, so TearDown() removes it after the test.
    platform::setMessageBoxResponder([&](const platform::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        // The low four bits of the type hold the button set, so icon and other flags do not affect
        // the comparison.
        EXPECT_EQ(request.type & 0xF, UINT(MB_OK));
        return IDOK;
    });
    ASSERT_TRUE(view.host);
    // The message goes in as UTF-8 and is expected in the box as GBK, while the numbers appear in
    // plain decimal.
    view.host->ShowScriptError(WebVariant::OfInteger(12), WebVariant::OfInteger(5),
                               WebVariant::OfInteger(-2146827286),
                               WebVariant::OfText(utf8(u8"语法错误")), WebVariant::OfText(kPage));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string("JS脚本错误 行[12] \r\nChar[5] \r\n错误[语法错误] \r\n代码[-2146827286] \r\nURL[") +
                            kPage + "]");
    // Only the type of the code differs in kind from the call above: it is a text here, and the
    // count of boxes has to stay at 1.
    view.host->ShowScriptError(WebVariant::OfInteger(12), WebVariant::OfInteger(5),
                               WebVariant::OfText("E"), WebVariant::OfText("x"),
                               WebVariant::OfText(kPage));
    EXPECT_EQ(boxes.size(), 1u) << "a code that is no integer shows no box";
}

TEST_F(WebFixture, TheExternalObjectGoesOnlyToAllowedOriginsAndTheSiteOnlyWithHostUI)
{
    ScriptedView& view = Open();
    ASSERT_TRUE(view.host);
    // Two conditions are tried one after the other: first the flag is missing, then it is set but
    // the origin list is empty. Each alone is enough to refuse.
    EXPECT_FALSE(view.host->GetExternal("https://pages.example:8443")) << "flag not set";
    control.ModifyFlag(CWebControl::kExternalObject, 0);
    EXPECT_FALSE(view.host->GetExternal("https://pages.example:8443")) << "no origin allowed";
    control.SetExternalOrigins({"https://pages.example:8443"});
    // The whole origin has to match, ignoring case. A missing port, another scheme, a longer host
    // part after the port and an empty origin are all refused, so a prefix comparison would fail
    // the fifth case.
    struct Case {
        const char* origin;
        bool given;
    } cases[] = {{"https://pages.example:8443", true},  {"HTTPS://Pages.Example:8443", true},
                 {"https://pages.example", false},       {"http://pages.example:8443", false},
                 {"https://pages.example:8443.evil", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(view.host->GetExternal(c.origin), c.given) << c.origin;
    EXPECT_EQ(view.host->CallExternal("anything", {}).kind, WebVariant::Error)
        << "the control declares no members of its own";

    // Message boxes: shown by the engine unless the configuration forbids them.
    int answer = 0;
    // False leaves the box to the engine, and true means that the control has dealt with the
    // request and the engine shows none.
    EXPECT_FALSE(view.host->ShowMessage("hi", "", MB_OK, answer));
    // Changed after the browser was created, yet it counts for the next request, so the control
    // asks the configuration each time.
    config.messageBoxes = 0;
    EXPECT_TRUE(view.host->ShowMessage("hi", "", MB_OK, answer));

    // The site is handed over when the view is created, so switching host UI off needs a second
    // control. From its creation on, views.last means the new control's view.
    CWebControl plain;
    config.hostUI = 0;
    plain.SetConfig(&config);
    ASSERT_TRUE(plain.CreateBrowser(WS_VISIBLE, RECT{0, 0, 100, 100}, &parent, 6));
    EXPECT_EQ(views.last->host, nullptr) << "without host UI the view gets no site";
    plain.DestroyWindow();
}

TEST_F(WebFixture, BlockedKeysNeverReachThePage)
{
    ScriptedView& view = Open();
    struct Case {
        UINT key;
        bool control, blocked;
    } cases[] = {{VK_F5, false, true}, {VK_F5, true, false}, {'N', true, true},
                 {'N', false, false},  {VK_F6, false, false}};
    // The return value means blocked, so true keeps the key from the page.
    for (const Case& c : cases)
        EXPECT_EQ(view.events->OnKeyBeforePage(c.key, c.control), c.blocked)
            << c.key << " ctrl " << c.control;
    // The same rule is checked on the message path: a key message for the view's window is
    // consumed when PreTranslateMessage() returns true, and F6 passes on.
    MSG message{view.window, WM_KEYDOWN, VK_F5, 0, 0, {}};
    EXPECT_TRUE(control.PreTranslateMessage(&message));
    message.wParam = VK_F6;
    EXPECT_FALSE(control.PreTranslateMessage(&message));
}

TEST(ScriptTokens, NextTokenByAnyOfOrByTheWholeDelimiter)
{
    // The source is cut in place and rest is what remains. With anyOf each delimiter character
    // counts alone; otherwise the whole text must be found, yet only one character of it is
    // removed: "xxabyy" cut at "ab" leaves "byy". Without a match, or with an empty delimiter, the
    // whole source is the token. Trimming affects the token, not the rest.
    struct Case {
        const char* source;
        const char* delimiters;
        bool trim, anyOf;
        const char* token;
        const char* rest;
    } cases[] = {
        {"xxabyy", "ab", false, false, "xx", "byy"}, // the delimiter's tail stays in front
        {"xxabyy", "ab", false, true, "xx", "byy"},
        {"xxbayy", "ab", false, true, "xx", "ayy"},
        {"no delimiter", ";", false, true, "no delimiter", ""},
        {"  f  (a)", "(", true, false, "f", "a)"},
        {"", ";", false, true, "", ""},
        {";", ";", false, true, "", ""},
        {"abc", "", false, false, "abc", ""},
    };
    for (const Case& c : cases) {
        std::string source = c.source;
        EXPECT_EQ(widgetry::GetNextToken(source, c.delimiters, c.trim, c.anyOf), c.token) << c.source;
        EXPECT_EQ(source, c.rest) << c.source;
    }
}

TEST(ScriptTokens, ListsDeclaredFunctionsAndSkipsComments)
{
    // Parameters keep their blanks, as in " b", and the list ends at an empty one, so h(a,,b)
    // yields only "a" and nothing remains. A missing closing bracket still yields the parameters
    // read so far. Where the word function only occurs inside another name, after a dot or in an
    // unclosed comment, the script stays as it was.
    struct Case {
        const char* script;
        const char* name;
        std::vector<std::string> parameters;
        const char* rest;
    } cases[] = {
        {"/* function x(a) */ function f(a, b) {}", "f", {"a", " b"}, " {}"},
        {"function g() { return 1; }", "g", {}, " { return 1; }"},
        {"var function_ = 1; x.function(1)", "", {}, "var function_ = 1; x.function(1)"},
        {"function h(a,,b)", "h", {"a"}, ""},
        {"/* never closed function k(a)", "", {}, "/* never closed function k(a)"},
        {"\tfunction\nm(p)\r\n", "m", {"p"}, "\r\n"},
        {"function", "", {}, ""},
        {"function n(a", "n", {"a"}, ""},
        {"", "", {}, ""},
    };
    for (const Case& c : cases) {
        std::string script = c.script;
        // The old entry has to be gone after each scan, including those that find no function.
        std::vector<std::string> parameters{"left over"};
        EXPECT_EQ(widgetry::ScanJScript(script, parameters), c.name) << c.script;
        EXPECT_EQ(parameters, c.parameters) << c.script;
        EXPECT_EQ(script, c.rest) << c.script;
    }
    std::string script = "function a(x) {} function b(y, z) {}";
    std::vector<std::string> parameters;
    EXPECT_EQ(widgetry::ScanJScript(script, parameters), "a");
    // The second scan starts from what the first left, " {} function b(y, z) {}", and its
    // parameters replace those of a. After it only " {}" remains, so the third scan returns an
    // empty name.
    EXPECT_EQ(widgetry::ScanJScript(script, parameters), "b");
    EXPECT_EQ(parameters, (std::vector<std::string>{"y", " z"}));
    EXPECT_EQ(widgetry::ScanJScript(script, parameters), "");
}
