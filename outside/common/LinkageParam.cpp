#include "common/LinkageParam.h"

#include <cerrno>
#include <cstdlib>

void CLinkageParam::AddParam(const std::string& key, const std::string& value)
{
    for (auto& entry : m_params) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_params.emplace_back(key, value);
}

void CLinkageParam::AddParam(const std::string& key, int64_t value)
{
    AddParam(key, std::to_string(value));
}

void CLinkageParam::addParamCodeID(const common::CodeID& codeId)
{
    m_codeIds.push_back(codeId);
}

bool CLinkageParam::HasParam(const std::string& key) const
{
    for (const auto& entry : m_params) {
        if (entry.first == key)
            return true;
    }
    return false;
}

std::string CLinkageParam::GetParamText(const std::string& key,
                                        const std::string& defaultText) const
{
    for (const auto& entry : m_params) {
        if (entry.first == key)
            return entry.second;
    }
    return defaultText;
}

int64_t CLinkageParam::GetParamInt(const std::string& key, int64_t defaultValue) const
{
    for (const auto& entry : m_params) {
        if (entry.first != key)
            continue;
        const char* text = entry.second.c_str();
        char* end = nullptr;
        errno = 0;
        long long value = std::strtoll(text, &end, 10);
        while (end && (*end == ' ' || *end == '\t'))
            ++end;
        if (end == text || *end != '\0' || errno == ERANGE)
            return defaultValue;
        return value;
    }
    return defaultValue;
}

bool CLinkageParam::RemoveParam(const std::string& key)
{
    for (auto it = m_params.begin(); it != m_params.end(); ++it) {
        if (it->first == key) {
            m_params.erase(it);
            return true;
        }
    }
    return false;
}

bool CLinkageParam::GetCodeID(common::CodeID& codeId) const
{
    if (m_codeIds.empty()) {
        codeId = common::CodeID();
        return false;
    }
    codeId = m_codeIds.front();
    return true;
}

common::CodeID CLinkageParam::GetCodeID() const
{
    common::CodeID codeId;
    GetCodeID(codeId);
    return codeId;
}

CLinkageParam* CLinkageParam::Clone() const
{
    return new CLinkageParam(*this);
}
