// IMxParam: the parameters a hosted window receives from its layout, a bag of texts by key.
// Slot order is the contract between the main program and the modules.
#pragma once

#include <string>

class IMxParam {
public:
    // 0: the stored value when the key is present (even when empty), else the default.
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    // 1, 2: the number of a present, non-empty value (atoi / atof), else the default.
    virtual int GetInt(const std::string& key, int defaultValue) = 0;
    virtual double GetDouble(const std::string& key, double defaultValue) = 0;
    // 3: the window's XML text (key "MXPARAM_XMLDATA"), empty when none.
    virtual std::string GetXmlData() = 0;

protected:
    ~IMxParam() = default;
};
