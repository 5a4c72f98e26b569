// A host that runs script text (JavaScript, on JavaScriptCore) against objects of its owner.
// The owner registers named objects (each a dispatch object with the GUID of its type
// description), initialises the host with a type library (a set of type descriptions by GUID,
// registered under a name) and a language, runs script text or files, fetches the script's own
// dispatch to call script functions, and hears of script errors as three lines of text. No
// debugger can attach to the host.
#pragma once

#include "controls/web/WebVariant.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace widgetry {

// Dispatch codes, as the owner's objects expect them.
constexpr uint16_t kDispatchMethod = 1, kDispatchPropertyGet = 2, kDispatchPropertyPut = 4,
                   kDispatchPropertyPutRef = 8;
constexpr long kOk = 0, kFail = -2147467259 /* E_FAIL */, kUnexpected = -2147418113,
               kUnknownName = -2147352570 /* DISP_E_UNKNOWNNAME */,
               kMemberNotFound = -2147352573 /* DISP_E_MEMBERNOTFOUND */;

using ScriptGuid = std::array<uint8_t, 16>;

// An object scripts may call: names to ids, and calls by id with the arguments in call order.
// The owner's objects are held by pointer, never owned; the script's own dispatch belongs to
// the caller that fetched it.
class IScriptDispatch {
public:
    virtual ~IScriptDispatch() = default;
    virtual long GetIDsOfNames(const std::u16string& name, long& dispid) = 0;
    virtual long Invoke(long dispid, uint16_t flags, const std::vector<WebVariant>& args,
                        WebVariant* result) = 0;
};

// The members of a dispatch type: names, ids and whether each is a property.
struct ScriptTypeInfo {
    struct Member {
        std::u16string name;
        long dispid = 0;
        bool property = false;
    };
    std::u16string name;
    std::vector<Member> members;
};

// Type descriptions by GUID, in place of a type library file.
struct ScriptTypeLibrary {
    std::map<ScriptGuid, ScriptTypeInfo> types;
    const ScriptTypeInfo* GetTypeInfoOfGuid(const ScriptGuid& guid) const;
};
// Type libraries by the path the owner initialises the host with; null removes one.
void RegisterScriptTypeLibrary(const std::string& path, const ScriptTypeLibrary* library);

class IScriptHostNotify {
public:
    virtual void OnInitialize() = 0;
    // code 0; the text ("Source:..\nLine:..\nDescription:..") is valid during the call.
    virtual void OnScriptError(long code, const char* text) = 0;

protected:
    ~IScriptHostNotify() = default;
};

// Named-item lookups of GetItemInfo.
constexpr unsigned kItemObject = 1, kItemTypeInfo = 2;

class CScriptHost {
public:
    CScriptHost();
    virtual ~CScriptHost();
    CScriptHost(const CScriptHost&) = delete;
    CScriptHost& operator=(const CScriptHost&) = delete;

    int AddScriptDispatch(const std::u16string& name, const ScriptGuid& guid,
                          IScriptDispatch* dispatch, unsigned flags);
    long RegNotifyObj(IScriptHostNotify* notify);
    bool Initialize(const char* typeLibraryPath, const char* language);
    bool ExecuteScript(const char* text);
    bool ExecuteScriptFile(const char* path);
    // The script's global scope (null name) as a dispatch object; null when none.
    std::unique_ptr<IScriptDispatch> GetScriptDispatch(const char16_t* name);
    const ScriptTypeLibrary* GetTypeLib() const { return m_typeLibrary; }
    void Finalize();
    bool Initialized() const { return m_initialized; }
    // The named item's object and type description; kUnexpected for a name not registered
    // (names compare by exact code units).
    long GetItemInfo(const std::u16string& name, unsigned mask, IScriptDispatch** object,
                     const ScriptTypeInfo** type);

    struct Engine;
    // Hands a script exception of the engine to the notify object, once.
    void ReportError(void* exception);

private:
    struct NamedItem {
        IScriptDispatch* dispatch = nullptr;
        ScriptGuid guid{};
        unsigned flags = 0;
    };
    bool Run(const std::string& gbkText);

    bool m_initialized = false;
    const ScriptTypeLibrary* m_typeLibrary = nullptr;
    IScriptHostNotify* m_notify = nullptr;
    std::map<std::u16string, NamedItem> m_items;
    std::shared_ptr<Engine> m_engine;
};

// The owner's handle on a host; copies share the host, the last one destroys it.
class CScriptHostWrapper {
public:
    CScriptHostWrapper();
    virtual ~CScriptHostWrapper();
    CScriptHostWrapper(const CScriptHostWrapper&) = default;
    CScriptHostWrapper& operator=(const CScriptHostWrapper&) = default;

    int AddScriptDispatch(const std::u16string& name, const ScriptGuid& guid,
                          IScriptDispatch* dispatch, unsigned flags);
    long RegNotifyObj(IScriptHostNotify* notify);
    bool Initialize(const char* typeLibraryPath, const char* language = nullptr);
    bool ExecuteScript(const char* text);
    bool ExecuteScriptFile(const char* path);
    std::unique_ptr<IScriptDispatch> GetScriptDispatch(const char16_t* name = nullptr);
    const ScriptTypeLibrary* GetTypeLib() const;
    void Finalize();
    CScriptHost* Host() const { return m_host.get(); }

private:
    std::shared_ptr<CScriptHost> m_host;
};

// Calls methods and properties of a dispatch object with a prepared parameter list. Slot 0 is
// the last argument of a call, the highest slot the first. Copies share the parameters.
class DispatchHelper {
public:
    explicit DispatchHelper(IScriptDispatch* dispatch = nullptr);
    ~DispatchHelper();
    DispatchHelper(const DispatchHelper&) = default;
    DispatchHelper& operator=(const DispatchHelper&) = default;

    void SetDispatch(IScriptDispatch* dispatch) { m_dispatch = dispatch; }
    bool CreateParameters(int count);
    void DeleteParameters();
    bool AddParameter(int index, int value);
    bool AddParameter(int index, unsigned value);
    bool AddParameter(int index, const WebVariant* value);
    bool AddParameter(int index, const std::u16string& value);
    bool AddNullParameter(int index);
    bool GetDispid(const std::u16string& name, long* dispid);
    bool Invoke(long dispid);
    bool InvokeEx(long dispid, WebVariant* result);
    bool GetProperty(const std::u16string& name, WebVariant* result);
    bool SetProperty(const std::u16string& name, const WebVariant* value);

private:
    bool Put(int index, const WebVariant& value);
    std::vector<WebVariant> CallOrder() const;

    IScriptDispatch* m_dispatch = nullptr;
    std::shared_ptr<std::vector<WebVariant>> m_parameters;
};

} // namespace widgetry
