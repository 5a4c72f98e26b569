// The script host on JavaScriptCore: named items become global objects whose members call the
// owner's dispatch objects; errors reach the owner as three lines; copies of the wrapper and
// of the dispatch helper share what they hold.
#include "controls/web/ScriptHost.h"

#include "common/Convert.h"

#include <JavaScriptCore/JavaScript.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace widgetry {
namespace {

// A local static, so the table exists at its first use, even when a library registers itself
// during static initialization. It holds bare pointers: a library has to outlive its entry here
// and the hosts that took it in Initialize.
std::map<std::string, const ScriptTypeLibrary*>& typeLibraries()
{
    static std::map<std::string, const ScriptTypeLibrary*> table;
    return table;
}

// Bits of an item's flags as tested in Initialize. Flags 0xA (0x2 + 0x8) publish the item under
// its name and its methods as global functions; flags 0 bind the item but show nothing to the
// script.
constexpr unsigned kItemVisible = 0x2, kItemGlobalMembers = 0x8;

// The caller owns the returned string and has to pass it to JSStringRelease. Both sides use 16-bit
// units, so nothing is converted and the length comes from the argument, not from a terminating
// zero.
JSStringRef jsName(const std::u16string& name)
{
    return JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(name.data()), name.size());
}

// Copies the characters and leaves the engine's string unreleased: callback names belong to the
// engine.
std::u16string nameOf(JSStringRef name)
{
    return std::u16string(reinterpret_cast<const char16_t*>(JSStringGetCharactersPtr(name)),
                          JSStringGetLength(name));
}

// Converts as String(value) would, so an object's own toString may run. If that throws, no string
// comes back and the result is empty.
std::string utf8Of(JSContextRef context, JSValueRef value)
{
    JSStringRef text = JSValueToStringCopy(context, value, nullptr);
    if (!text)
        return std::string();
    std::string out(JSStringGetMaximumUTF8CStringSize(text), '\0');
    // The returned count includes the terminating zero: "abc" gives 4, and the text is cut to 3.
    out.resize(JSStringGetUTF8CString(text, out.data(), out.size()) - 1);
    JSStringRelease(text);
    return out;
}

// Numbers, booleans and texts cross to the owner; null, undefined, objects and functions arrive as
// an empty variant.
WebVariant fromScript(JSContextRef context, JSValueRef value)
{
    switch (JSValueGetType(context, value)) {
    case kJSTypeBoolean:
        return WebVariant::OfBool(JSValueToBoolean(context, value));
    case kJSTypeNumber: {
        const double number = JSValueToNumber(context, value, nullptr);
        // Script numbers are doubles, so whole ones are turned back into integers: 3.0 becomes
        // Integer 3, 3.5 stays a Double. The bound lies just under 2^53, below which a double
        // holds every whole number exactly; NaN and the infinities fail isfinite and stay doubles.
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.0e15)
            return WebVariant::OfInteger(int64_t(number));
        return WebVariant::OfDouble(number);
    }
    case kJSTypeString: {
        std::string gbk;
        // The owner's side holds GBK text. When the conversion fails, the owner gets an error
        // variant instead of a partial text.
        if (!Convert::utf8_2_gbk(utf8Of(context, value), gbk))
            return WebVariant::OfError(kFail);
        return WebVariant::OfText(gbk);
    }
    default:
        return WebVariant();
    }
}

// The way back from fromScript. Kinds without a script counterpart here, the error variant among
// them, become undefined.
JSValueRef toScript(JSContextRef context, const WebVariant& value)
{
    switch (value.kind) {
    case WebVariant::Bool:
        return JSValueMakeBoolean(context, value.boolean);
    case WebVariant::Integer:
        // Beyond 2^53 the low digits are rounded: 9007199254740993 reaches the script as
        // 9007199254740992.
        return JSValueMakeNumber(context, double(value.integer));
    case WebVariant::Double:
        return JSValueMakeNumber(context, value.number);
    case WebVariant::Text: {
        std::string utf8;
        if (!Convert::gbk_2_utf8(value.text, utf8))
            return JSValueMakeUndefined(context);
        JSStringRef text = JSStringCreateWithUTF8CString(utf8.c_str());
        JSValueRef made = JSValueMakeString(context, text);
        JSStringRelease(text);
        return made;
    }
    default:
        return JSValueMakeUndefined(context);
    }
}

// Sets the callback's exception slot; the engine throws it once the callback returns, so callers
// still have to return right after. The script can catch it as an ordinary Error.
void throwError(JSContextRef context, JSValueRef* exception, const char* message)
{
    if (!exception)
        return;
    JSStringRef text = JSStringCreateWithUTF8CString(message);
    JSValueRef argument = JSValueMakeString(context, text);
    JSStringRelease(text);
    *exception = JSObjectMakeError(context, 1, &argument, nullptr);
}

// Ignores case, so Initialize's default "JScript" passes. The name must not be null; Initialize
// replaces a null before it gets here.
bool knownLanguage(const char* language)
{
    std::string name = language;
    // Taken as unsigned char because tolower is undefined for negative values, which bytes above
    // 0x7F would be where char is signed.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name == "jscript" || name == "javascript" || name == "ecmascript";
}

} // namespace

// The result points into the library's own map, so it is valid only while that entry stays; an
// unknown guid gives null.
const ScriptTypeInfo* ScriptTypeLibrary::GetTypeInfoOfGuid(const ScriptGuid& guid) const
{
    auto found = types.find(guid);
    return found == types.end() ? nullptr : &found->second;
}

// A second registration under a path replaces the first, and a null library removes it. Hosts that
// already looked the path up keep the pointer they found.
void RegisterScriptTypeLibrary(const std::string& path, const ScriptTypeLibrary* library)
{
    if (library)
        typeLibraries()[path] = library;
    else
        typeLibraries().erase(path);
}

// The running engine: its context and the classes of the named items and their members.
struct CScriptHost::Engine {
    // The private data of a method's function object: where CallMember sends the call. It carries
    // the dispatch object itself, so the call doesn't depend on what the script calls it through.
    struct Member {
        IScriptDispatch* dispatch;
        long dispid;
    };
    // The private data of a named item's object. The property callbacks are static and get just
    // the script object, so the way back to the engine is stored here; type is null when the
    // library doesn't describe the item.
    struct Item {
        Engine* engine;
        IScriptDispatch* dispatch;
        const ScriptTypeInfo* type;
        std::map<long, JSObjectRef> members; // kept alive while the engine runs
    };

    CScriptHost* host = nullptr;
    JSGlobalContextRef context = nullptr;
    JSClassRef itemClass = nullptr;
    JSClassRef memberClass = nullptr;
    // Script objects hold raw pointers to these entries and to those in members. The unique_ptr
    // keeps their addresses fixed while the vectors grow.
    std::vector<std::unique_ptr<Item>> items;
    std::vector<std::unique_ptr<Member>> members;

    explicit Engine(CScriptHost* owner) : host(owner)
    {
        JSClassDefinition item = kJSClassDefinitionEmpty;
        item.className = "NamedItem";
        item.getProperty = &Engine::GetItemProperty;
        item.setProperty = &Engine::SetItemProperty;
        itemClass = JSClassCreate(&item);
        JSClassDefinition member = kJSClassDefinitionEmpty;
        member.className = "NamedItemMember";
        member.callAsFunction = &Engine::CallMember;
        memberClass = JSClassCreate(&member);
        context = JSGlobalContextCreate(nullptr);
    }
    // Unprotecting needs a live context, so it comes before the release. Items and members are
    // destroyed after this body, so the private data is still there while the context goes down.
    ~Engine()
    {
        for (auto& item : items)
            for (auto& [dispid, object] : item->members)
                JSValueUnprotect(context, object);
        JSGlobalContextRelease(context);
        JSClassRelease(itemClass);
        JSClassRelease(memberClass);
    }

    // Makes a method's function object at its first use and returns the same one afterwards, so
    // item.f === item.f holds in the script. The cache belongs to one item: equal dispids of two
    // items get separate functions.
    JSObjectRef MemberOf(Item& item, long dispid)
    {
        auto found = item.members.find(dispid);
        if (found != item.members.end())
            return found->second;
        members.push_back(std::make_unique<Member>(Member{item.dispatch, dispid}));
        JSObjectRef object = JSObjectMake(context, memberClass, members.back().get());
        // The map lies outside what the collector scans; without this protection it could free a
        // function the cache still returns. The destructor undoes it.
        JSValueProtect(context, object);
        item.members[dispid] = object;
        return object;
    }

    // Exact, case-sensitive match. Null means either no type information or no such member;
    // callers that need to tell these apart look at item.type.
    static const ScriptTypeInfo::Member* Described(const Item& item, const std::u16string& name)
    {
        if (!item.type)
            return nullptr;
        for (const ScriptTypeInfo::Member& member : item.type->members)
            if (member.name == name)
                return &member;
        return nullptr;
    }

    static JSValueRef GetItemProperty(JSContextRef context, JSObjectRef object, JSStringRef name,
                                      JSValueRef* exception)
    {
        auto* item = static_cast<Item*>(JSObjectGetPrivate(object));
        if (!item)
            return nullptr;
        const std::u16string wanted = nameOf(name);
        long dispid = 0;
        bool property = false;
        // With type information the library alone decides: a name it lacks is not asked of the
        // dispatch object. Without it GetIDsOfNames decides, and since property stays false, a
        // known name is handed out as a function.
        if (const ScriptTypeInfo::Member* member = Described(*item, wanted)) {
            dispid = member->dispid;
            property = member->property;
        } else if (item->type || item->dispatch->GetIDsOfNames(wanted, dispid) < 0) {
            return nullptr; // not a member: undefined
        }
        // Reading a method doesn't call it; the script gets the function object, and CallMember
        // runs when that is called.
        if (!property)
            return item->engine->MemberOf(*item, dispid);
        WebVariant value;
        // Asked anew at each read, so the script sees the current value.
        if (item->dispatch->Invoke(dispid, kDispatchPropertyGet, {}, &value) < 0) {
            throwError(context, exception, "the object's property could not be read");
            return nullptr;
        }
        return toScript(context, value);
    }

    // Assignments reach the owner only for members the type library marks as properties. For other
    // names false lets the engine treat it as an ordinary assignment on the script object.
    static bool SetItemProperty(JSContextRef context, JSObjectRef object, JSStringRef name,
                                JSValueRef value, JSValueRef* exception)
    {
        auto* item = static_cast<Item*>(JSObjectGetPrivate(object));
        const ScriptTypeInfo::Member* member = item ? Described(*item, nameOf(name)) : nullptr;
        if (!member || !member->property)
            return false;
        if (item->dispatch->Invoke(member->dispid, kDispatchPropertyPut,
                                   {fromScript(context, value)}, nullptr) < 0)
            throwError(context, exception, "the object's property could not be written");
        // True even after a failed put: the assignment was handled here, and the exception carries
        // the failure.
        return true;
    }

    // The script's "this" is ignored, since the target was fixed in MemberOf. That is why the
    // global functions made in Initialize, or var f = item.f; f(), still reach the right object.
    // Arguments go in script order: f(1, "a") passes Integer 1, then Text "a".
    static JSValueRef CallMember(JSContextRef context, JSObjectRef function, JSObjectRef,
                                 size_t count, const JSValueRef arguments[], JSValueRef* exception)
    {
        auto* member = static_cast<Member*>(JSObjectGetPrivate(function));
        if (!member)
            return JSValueMakeUndefined(context);
        std::vector<WebVariant> args;
        args.reserve(count);
        for (size_t i = 0; i < count; ++i)
            args.push_back(fromScript(context, arguments[i]));
        WebVariant result;
        const long answer = member->dispatch->Invoke(member->dispid, kDispatchMethod, args, &result);
        if (answer < 0) {
            // The longest 64-bit number makes the message 49 characters, so it fits with its zero.
            char message[64];
            std::snprintf(message, sizeof message, "the object's method failed (%ld)", answer);
            throwError(context, exception, message);
            return nullptr;
        }
        return toScript(context, result);
    }
};

namespace {

// The script's global scope as a dispatch object: its functions by name.
class GlobalDispatch : public IScriptDispatch {
public:
    // The weak reference lets Finalize end the engine while such objects are still held; their
    // calls then answer kUnexpected. The host reference is used only after the lock succeeds.
    explicit GlobalDispatch(CScriptHost& host, std::weak_ptr<CScriptHost::Engine> engine)
        : m_host(host), m_engine(std::move(engine))
    {
    }
    // Ids count from 1 in the order names are first asked for: "a" gets 1, "b" gets 2, "a" again
    // 1. The name is stored, not its value, so a function redefined later is called under its old
    // id.
    long GetIDsOfNames(const std::u16string& name, long& dispid) override
    {
        auto engine = m_engine.lock();
        if (!engine)
            return kUnexpected;
        JSStringRef key = jsName(name);
        // Looks at properties of the global object: function and var declarations are found,
        // top-level let and const are not.
        JSValueRef value = JSObjectGetProperty(engine->context, JSContextGetGlobalObject(engine->context), key, nullptr);
        JSStringRelease(key);
        if (!value || JSValueIsUndefined(engine->context, value))
            return kUnknownName;
        auto found = std::find(m_names.begin(), m_names.end(), name);
        if (found == m_names.end())
            found = m_names.insert(m_names.end(), name);
        dispid = long(found - m_names.begin()) + 1;
        return kOk;
    }
    long Invoke(long dispid, uint16_t flags, const std::vector<WebVariant>& args,
                WebVariant* result) override;

private:
    CScriptHost& m_host;
    std::weak_ptr<CScriptHost::Engine> m_engine;
    std::vector<std::u16string> m_names;
    friend class widgetry::CScriptHost;
};

} // namespace

CScriptHost::CScriptHost() = default;

// Item dispatch objects and the type library are not owned; only the pointers go. The engine goes
// first because its objects refer to the items' dispatch objects.
CScriptHost::~CScriptHost()
{
    m_typeLibrary = nullptr;
    Finalize();
    m_items.clear();
}

// A repeated name replaces the earlier item. Nothing is checked here: an empty name or null
// dispatch makes the next Initialize fail. A running engine doesn't see the change until it is
// initialized again.
int CScriptHost::AddScriptDispatch(const std::u16string& name, const ScriptGuid& guid,
                                   IScriptDispatch* dispatch, unsigned flags)
{
    m_items[name] = NamedItem{dispatch, guid, flags};
    return 0;
}

// Register before Initialize to hear OnInitialize; null turns the reports off.
long CScriptHost::RegNotifyObj(IScriptHostNotify* notify)
{
    m_notify = notify;
    return 0;
}

// Builds a fresh engine and binds the items. On a running host the old engine goes first, with the
// script's globals, and a failure after that leaves the host without one.
bool CScriptHost::Initialize(const char* typeLibraryPath, const char* language)
{
    if (m_initialized)
        Finalize();
    if (!language)
        language = "JScript";
    // The library found once is kept, so later calls ignore the path, and it may then be null.
    if (!m_typeLibrary) {
        if (!typeLibraryPath)
            return false;
        auto found = typeLibraries().find(typeLibraryPath);
        if (found == typeLibraries().end())
            return false;
        m_typeLibrary = found->second;
    }
    // Comes before the items are read, so the owner can still add them from this call. It is also
    // sent when the language or an item is refused afterwards.
    if (m_notify)
        m_notify->OnInitialize();
    if (!knownLanguage(language))
        return false;
    // No debugger registration: nothing outside may attach to the scripts.
    auto engine = std::make_shared<Engine>(this);
    JSObjectRef global = JSContextGetGlobalObject(engine->context);
    // One bad item fails the whole start; the local engine is dropped with whatever was bound so
    // far.
    for (const auto& [name, item] : m_items) {
        if (name.empty() || !item.dispatch)
            return false;
        const ScriptTypeInfo* type = m_typeLibrary->GetTypeInfoOfGuid(item.guid);
        engine->items.push_back(std::make_unique<Engine::Item>(Engine::Item{engine.get(), item.dispatch, type, {}}));
        Engine::Item& bound = *engine->items.back();
        // Read-only and undeletable, so a script can't put something else under the item's name.
        if (item.flags & kItemVisible) {
            JSStringRef key = jsName(name);
            JSObjectSetProperty(engine->context, global, key,
                                JSObjectMake(engine->context, engine->itemClass, &bound),
                                kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete, nullptr);
            JSStringRelease(key);
        }
        // Only methods become globals; a property copied there would be frozen at its present
        // value, so it is reached through the item. These globals stay writable, and a script may
        // define its own function of that name.
        if ((item.flags & kItemGlobalMembers) && type)
            for (const ScriptTypeInfo::Member& member : type->members)
                if (!member.property) {
                    JSStringRef key = jsName(member.name);
                    JSObjectSetProperty(engine->context, global, key,
                                        engine->MemberOf(bound, member.dispid),
                                        kJSPropertyAttributeNone, nullptr);
                    JSStringRelease(key);
                }
    }
    // Stored only once everything is bound, so the other methods never see a half-built engine.
    m_engine = std::move(engine);
    m_initialized = true;
    return true;
}

// Items, notify object and type library stay, so Initialize can start again. If a GlobalDispatch
// call is running, its lock keeps the old engine until that call returns.
void CScriptHost::Finalize()
{
    if (!m_initialized)
        return;
    m_engine.reset();
    m_initialized = false;
}

void CScriptHost::ReportError(void* exceptionValue)
{
    if (!m_notify || !m_engine)
        return;
    JSContextRef context = m_engine->context;
    // Fails for a thrown null or undefined; the lookups below then give nothing and the value
    // itself is the description.
    JSObjectRef error = JSValueToObject(context, static_cast<JSValueRef>(exceptionValue), nullptr);
    auto property = [&](const char* name) -> JSValueRef {
        if (!error)
            return nullptr;
        JSStringRef key = JSStringCreateWithUTF8CString(name);
        JSValueRef value = JSObjectGetProperty(context, error, key, nullptr);
        JSStringRelease(key);
        return value && !JSValueIsUndefined(context, value) ? value : nullptr;
    };
    JSValueRef source = property("name"), line = property("line"), message = property("message");
    // A part that is missing or can't be converted is left empty, so the three labels are always
    // there.
    auto gbk = [&](JSValueRef value) {
        std::string out;
        return value && Convert::utf8_2_gbk(utf8Of(context, value), out) ? out : std::string();
    };
    const std::string description =
        message ? gbk(message) : gbk(static_cast<JSValueRef>(exceptionValue));
    const int lineNumber = line ? int(JSValueToNumber(context, line, nullptr)) : 0;
    std::string text = "Source:" + gbk(source) + "\nLine:" + std::to_string(lineNumber) +
                       "\nDescription:" + description;
    // The text lives only for this call; an owner that keeps it has to copy it.
    m_notify->OnScriptError(0, text.c_str());
}

// Takes GBK text. Texts run one after another in the same context, so functions from one are there
// for the next. False comes with a report for a script error, but without one when no engine runs
// or the conversion fails.
bool CScriptHost::Run(const std::string& gbkText)
{
    if (!m_initialized || !m_engine)
        return false;
    std::string utf8;
    if (!Convert::gbk_2_utf8(gbkText, utf8))
        return false;
    JSStringRef script = JSStringCreateWithUTF8CString(utf8.c_str());
    JSValueRef exception = nullptr;
    // Checked first, so a text that doesn't parse is reported and none of it runs.
    bool ok = JSCheckScriptSyntax(m_engine->context, script, nullptr, 1, &exception);
    if (ok) {
        JSEvaluateScript(m_engine->context, script, nullptr, nullptr, 1, &exception);
        ok = exception == nullptr;
    }
    JSStringRelease(script);
    if (exception)
        ReportError(const_cast<OpaqueJSValue*>(exception));
    return ok;
}

// An empty text counts as a script and succeeds on a running host, unlike an empty file in
// ExecuteScriptFile.
bool CScriptHost::ExecuteScript(const char* text)
{
    return text && Run(text);
}

bool CScriptHost::ExecuteScriptFile(const char* path)
{
    if (!path)
        return false;
    // Read as binary, so the GBK bytes reach Run unchanged.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.empty())
        return false;
    return Run(text);
}

// Null asks for the global scope; a name gets nothing. Each returned object numbers its names
// itself, so a dispid from one must not be used with another.
std::unique_ptr<IScriptDispatch> CScriptHost::GetScriptDispatch(const char16_t* name)
{
    if (!m_engine || name)
        return nullptr;
    return std::make_unique<GlobalDispatch>(*this, m_engine);
}

// The mask chooses what is looked up; an output not asked for is just cleared. An unknown name
// fails only when something is asked of it, while a known item without a description succeeds with
// a null type.
long CScriptHost::GetItemInfo(const std::u16string& name, unsigned mask, IScriptDispatch** object,
                              const ScriptTypeInfo** type)
{
    if (type) {
        *type = nullptr;
        if (mask & kItemTypeInfo) {
            auto found = m_items.find(name);
            if (found == m_items.end())
                return kUnexpected;
            *type = m_typeLibrary ? m_typeLibrary->GetTypeInfoOfGuid(found->second.guid) : nullptr;
        }
    }
    if (object) {
        *object = nullptr;
        if (mask & kItemObject) {
            auto found = m_items.find(name);
            if (found == m_items.end())
                return kUnexpected;
            *object = found->second.dispatch;
        }
    }
    return kOk;
}

namespace {

long GlobalDispatch::Invoke(long dispid, uint16_t flags, const std::vector<WebVariant>& args,
                            WebVariant* result)
{
    // Held to the end of the call, so a script that leads the owner to Finalize can't destroy the
    // context it runs in.
    auto engine = m_engine.lock();
    if (!engine)
        return kUnexpected;
    // Ids are positions in m_names plus one; id 1 is the first name.
    if (dispid < 1 || size_t(dispid) > m_names.size())
        return kMemberNotFound;
    JSContextRef context = engine->context;
    JSStringRef key = jsName(m_names[size_t(dispid) - 1]);
    JSValueRef value = JSObjectGetProperty(context, JSContextGetGlobalObject(context), key, nullptr);
    JSStringRelease(key);
    // A get counts as a read only without the method flag; with both set the value is called.
    if (flags & kDispatchPropertyGet && !(flags & kDispatchMethod)) {
        if (result)
            *result = fromScript(context, value);
        return kOk;
    }
    JSObjectRef function = value ? JSValueToObject(context, value, nullptr) : nullptr;
    if (!function || !JSObjectIsFunction(context, function))
        return kMemberNotFound;
    JSValueRef stackArgs[8];
    std::vector<JSValueRef> heapArgs;
    JSValueRef* arguments = stackArgs;
    if (args.size() > 8) {
        heapArgs.resize(args.size());
        arguments = heapArgs.data();
    }
    for (size_t i = 0; i < args.size(); ++i)
        arguments[i] = toScript(context, args[i]);
    JSValueRef exception = nullptr;
    // With a null object the function's "this" is the global object.
    JSValueRef answer = JSObjectCallAsFunction(context, function, nullptr, args.size(), arguments, &exception);
    // The owner hears of the error through OnScriptError and the caller through the code; result
    // is left as it was.
    if (exception) {
        m_host.ReportError(const_cast<OpaqueJSValue*>(exception));
        return -2147352567; // DISP_E_EXCEPTION
    }
    if (result)
        *result = fromScript(context, answer);
    return kOk;
}

} // namespace

// Copies share this one host, so Finalize or a new item through one copy affects the others too.
CScriptHostWrapper::CScriptHostWrapper() : m_host(std::make_shared<CScriptHost>()) {}
CScriptHostWrapper::~CScriptHostWrapper() = default;

int CScriptHostWrapper::AddScriptDispatch(const std::u16string& name, const ScriptGuid& guid,
                                          IScriptDispatch* dispatch, unsigned flags)
{
    return m_host->AddScriptDispatch(name, guid, dispatch, flags);
}
long CScriptHostWrapper::RegNotifyObj(IScriptHostNotify* notify) { return m_host->RegNotifyObj(notify); }
bool CScriptHostWrapper::Initialize(const char* path, const char* language)
{
    return m_host->Initialize(path, language);
}
bool CScriptHostWrapper::ExecuteScript(const char* text) { return m_host->ExecuteScript(text); }
bool CScriptHostWrapper::ExecuteScriptFile(const char* path) { return m_host->ExecuteScriptFile(path); }
std::unique_ptr<IScriptDispatch> CScriptHostWrapper::GetScriptDispatch(const char16_t* name)
{
    return m_host->GetScriptDispatch(name);
}
const ScriptTypeLibrary* CScriptHostWrapper::GetTypeLib() const { return m_host->GetTypeLib(); }
void CScriptHostWrapper::Finalize() { m_host->Finalize(); }

DispatchHelper::DispatchHelper(IScriptDispatch* dispatch) : m_dispatch(dispatch) {}
DispatchHelper::~DispatchHelper() = default;

// Makes a new vector instead of resizing: copies made earlier keep their old slots, later copies
// share the new ones. Slots not filled go out as empty variants; a count of 0 or less means a call
// without arguments.
bool DispatchHelper::CreateParameters(int count)
{
    DeleteParameters();
    if (count <= 0)
        return true;
    m_parameters = std::make_shared<std::vector<WebVariant>>(size_t(count));
    return true;
}

void DispatchHelper::DeleteParameters()
{
    m_parameters.reset();
}

// Needs CreateParameters first; without slots, or outside 0 to count - 1, nothing is stored.
bool DispatchHelper::Put(int index, const WebVariant& value)
{
    if (!m_parameters || index < 0 || size_t(index) >= m_parameters->size())
        return false;
    (*m_parameters)[size_t(index)] = value;
    return true;
}

bool DispatchHelper::AddParameter(int index, int value) { return Put(index, WebVariant::OfInteger(value)); }
bool DispatchHelper::AddParameter(int index, unsigned value) { return Put(index, WebVariant::OfInteger(value)); }
// A null pointer is refused and leaves the slot alone; AddNullParameter puts an empty value.
bool DispatchHelper::AddParameter(int index, const WebVariant* value) { return value && Put(index, *value); }
bool DispatchHelper::AddParameter(int index, const std::u16string& value)
{
    std::string gbk;
    return Convert::utf16_2_gbk(value, gbk) && Put(index, WebVariant::OfText(gbk));
}
bool DispatchHelper::AddNullParameter(int index) { return Put(index, WebVariant()); }

// Slots are filled backwards: with 3, 2, 1 in slots 0, 1, 2 the call is f(1, 2, 3), the order the
// dispatch objects here expect.
std::vector<WebVariant> DispatchHelper::CallOrder() const
{
    // Slot 0 is the last argument.
    if (!m_parameters)
        return {};
    return std::vector<WebVariant>(m_parameters->rbegin(), m_parameters->rend());
}

bool DispatchHelper::GetDispid(const std::u16string& name, long* dispid)
{
    return m_dispatch && dispid && m_dispatch->GetIDsOfNames(name, *dispid) >= 0;
}

// The slots stay filled afterwards, so the call can be repeated without setting them again.
bool DispatchHelper::Invoke(long dispid)
{
    return m_dispatch && m_dispatch->Invoke(dispid, kDispatchMethod, CallOrder(), nullptr) >= 0;
}

// The answer goes through a local, so a failed call leaves the caller's result unchanged.
bool DispatchHelper::InvokeEx(long dispid, WebVariant* result)
{
    WebVariant answer;
    if (!m_dispatch || m_dispatch->Invoke(dispid, kDispatchMethod, CallOrder(), &answer) < 0)
        return false;
    if (result)
        *result = answer;
    return true;
}

// GetDispid also checks for a null dispatch object, so the call after it can rely on one. The
// parameter slots are not sent.
bool DispatchHelper::GetProperty(const std::u16string& name, WebVariant* result)
{
    long dispid = 0;
    return GetDispid(name, &dispid) &&
           m_dispatch->Invoke(dispid, kDispatchPropertyGet, {}, result) >= 0;
}

bool DispatchHelper::SetProperty(const std::u16string& name, const WebVariant* value)
{
    long dispid = 0;
    // Our values are never objects: a plain put.
    return value && GetDispid(name, &dispid) &&
           m_dispatch->Invoke(dispid, kDispatchPropertyPut, {*value}, nullptr) >= 0;
}

} // namespace widgetry
