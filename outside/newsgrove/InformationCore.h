// Stand-in of the information-core service "Newsgrove.InformationCore": numbered requests of
// named, typed fields, sent to the information centre and awaited. Each request is one POST of
// JSON to the first information server of the communication section:
//   {"function":50610,"fields":[{"name":"vc_customer_no","type":"S","width":255,"scale":4,
//    "value":"..."}, {"name":"blob_personal","type":"R",...,"base64":"..."}]}
// The answer is JSON {"code":0,...} (0 is success) whose further members the answer object's
// parsers read: "name" and "base64" (a delivered file), "groups" [{"id":1,"name":"..."}],
// "codes" [{"kind":1,"market":1,"code":"600000"}]. Texts travel as UTF-8 and are GBK in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/CodeID.h"

namespace newsgrove {

// One answer of the information centre, handed to the callback before SendAndWait returns.
class IInformationAnswer {
public:
    virtual ~IInformationAnswer() = default;
    // The answer bytes (new[]-allocated; the caller frees them with delete[]).
    virtual char* GetBody(int& length) = 0;
    virtual int ParseStatus(const char* body, int length) = 0;
    // Saves the delivered file into the folder under its name plus ".tmp"; path is the saved file.
    virtual int SaveFile(const char* body, int length, const std::string& folder, std::string& path) = 0;
    virtual int ParseIdNameList(const char* body, int length, std::map<int, std::string>& groups) = 0;
    virtual int ParseCodeList(const char* body, int length, std::vector<common::CodeID>& codes) = 0;
};

class IInformationCallBack {
public:
    virtual ~IInformationCallBack() = default;
    virtual void OnAnswer(IInformationAnswer* answer, int functionNo) = 0;
    virtual void OnState(int) {}
    virtual void OnClosed(int) {}
    virtual void OnMessage(int, const std::string&) {}
};

class IInformationCore {
public:
    virtual ~IInformationCore() = default;
    virtual void SetFunctionNo(int functionNo) = 0;
    virtual void NewRequest() = 0;
    virtual void BeginFields() = 0;
    virtual void EndRequest() = 0;
    virtual void AddField(const std::string& name, char type, int width, int scale) = 0;
    virtual void AddRaw(const char* bytes, int length) = 0;
    virtual void AddInt(int value) = 0;
    virtual void AddString(const std::string& text) = 0;
    virtual int SendAndWait(int timeoutMs, IInformationCallBack* callback) = 0;
    virtual bool IsTradeLoggedIn() = 0;
    virtual int IsCenterConnected() = 0;
};

// The answer parsers (outside input; each reads the whole body as JSON or refuses it).
bool ParseAnswerStatus(const std::string& body);
// The file's name (a plain name, no folder parts) and bytes; false when absent or unsafe.
bool ParseAnswerFile(const std::string& body, std::string& name, std::string& bytes);
bool ParseAnswerGroups(const std::string& body, std::map<int, std::string>& groups);
bool ParseAnswerCodes(const std::string& body, std::vector<common::CodeID>& codes);
std::string Base64Encode(const std::string& bytes);
bool Base64Decode(const std::string& text, std::string& bytes);

class CInformationCore : public IInformationCore {
public:
    // The exchange: POSTs a request body, true with the reply on success.
    using Post = std::function<bool(const std::string& body, int timeoutMs, std::string& reply)>;

    CInformationCore(Post post, std::function<bool()> tradeLoggedIn);
    void SetFunctionNo(int functionNo) override { m_function = functionNo; }
    void NewRequest() override;
    void BeginFields() override {}
    void EndRequest() override {}
    void AddField(const std::string& name, char type, int width, int scale) override;
    void AddRaw(const char* bytes, int length) override;
    void AddInt(int value) override;
    void AddString(const std::string& text) override;
    int SendAndWait(int timeoutMs, IInformationCallBack* callback) override;
    bool IsTradeLoggedIn() override { return m_tradeLoggedIn && m_tradeLoggedIn(); }
    // A server is set and has answered (a first call asks it with the empty request 0).
    int IsCenterConnected() override;
    // The request last built (the JSON text), for the tests.
    std::string RequestText() const;

private:
    struct Field {
        std::string name;
        char type = 'S';
        int width = 0, scale = 0;
        bool hasValue = false;
        bool raw = false;
        std::string value; // GBK text, or raw bytes
    };
    Field* nextValue();

    Post m_post;
    std::function<bool()> m_tradeLoggedIn;
    int m_function = 0;
    std::vector<Field> m_fields;
    bool m_answered = false;
};

} // namespace newsgrove
