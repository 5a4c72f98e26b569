// CLinkageParam: a linkage record that windows of different plug-ins send each other: a
// message type, key/value parameters (GBK texts) and security codes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/CodeID.h"

class CLinkageParam {
public:
    // The argument is the message type.
    explicit CLinkageParam(int32_t msgType = 0) : m_msgType(msgType) {}
    virtual ~CLinkageParam() = default;
    CLinkageParam(const CLinkageParam&) = default;
    CLinkageParam& operator=(const CLinkageParam&) = default;

    // Message type (the linkage message id).
    int32_t m_msgType = 0;
    // 1: the receiver releases the record after handling it (posted copies).
    int32_t m_release = 0;
    // Owner (source) name; an empty owner reaches every listener.
    std::string m_owner;
    std::string m_source;

    int32_t GetMsgType() const { return m_msgType; }
    void SetMsgType(int32_t type) { m_msgType = type; }
    int32_t GetRelease() const { return m_release; }
    void SetRelease(int32_t release) { m_release = release; }
    const std::string& GetOwner() const { return m_owner; }
    void SetOwner(const std::string& owner) { m_owner = owner; }
    // Which kind of sender made the record ("Button": a tool-bar button); unlike the owner it
    // does not narrow who receives it.
    const std::string& GetSourceName() const { return m_source; }
    void SetSourceName(const std::string& source) { m_source = source; }

    // Sets a parameter; a key given again keeps its place and takes the new value.
    void AddParam(const std::string& key, const std::string& value);
    void AddParam(const std::string& key, int64_t value);
    // Adds a security; the first one added is the record's security.
    void addParamCodeID(const common::CodeID& codeId);

    bool HasParam(const std::string& key) const;
    // The text of a parameter, or the default when the key is missing.
    std::string GetParamText(const std::string& key, const std::string& defaultText = "") const;
    // The parameter read as a decimal integer; the default when missing or not a number.
    int64_t GetParamInt(const std::string& key, int64_t defaultValue = 0) const;
    bool RemoveParam(const std::string& key);

    // Every parameter in the order it was first added.
    const std::vector<std::pair<std::string, std::string>>& GetParams() const { return m_params; }
    size_t GetParamCount() const { return m_params.size(); }

    // The record's security (the first added); false and an empty id when there is none.
    bool GetCodeID(common::CodeID& codeId) const;
    common::CodeID GetCodeID() const;
    const std::vector<common::CodeID>& GetCodeIDs() const { return m_codeIds; }

    // A heap copy of the whole record (for posting); the receiver deletes it (Release).
    virtual CLinkageParam* Clone() const;
    // Deletes a record made with new or Clone.
    void Release() { delete this; }

private:
    std::vector<std::pair<std::string, std::string>> m_params;
    std::vector<common::CodeID> m_codeIds;
};
