// CHolderParam: the holder's own window parameters (the same behaviour as the layout's
// parameters): texts by key, numbers of present non-empty values, the XML text.
#pragma once

#include <map>
#include <string>

#include "host/IMxParam.h"

namespace holder {

class CHolderParam : public IMxParam {
public:
    std::string GetString(const std::string& key, const std::string& defaultValue) override
    {
        auto found = m_values.find(key);
        return found == m_values.end() ? defaultValue : found->second;
    }
    int GetInt(const std::string& key, int defaultValue) override
    {
        auto found = m_values.find(key);
        return found == m_values.end() || found->second.empty() ? defaultValue : std::atoi(found->second.c_str());
    }
    double GetDouble(const std::string& key, double defaultValue) override
    {
        auto found = m_values.find(key);
        return found == m_values.end() || found->second.empty() ? defaultValue : std::atof(found->second.c_str());
    }
    std::string GetXmlData() override { return GetString("MXPARAM_XMLDATA", ""); }
    void Set(const std::string& key, const std::string& value) { m_values[key] = value; }

private:
    std::map<std::string, std::string> m_values;
};

} // namespace holder
