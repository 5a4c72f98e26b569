// The URL section (manager slot 36): addresses of the HTTP services ("API") and web pages
// ("WEB") by key, from "system/kwoconfig/Url.xml", with {Key} placeholders filled in.
#pragma once

#include <string>
#include <vector>

class IUrlMng {
public:
    // slot 0: a copy of text with its placeholders replaced from the API map
    virtual std::string ExpandApiUrl(const std::string& text) = 0;
    // slot 1: the API address of key, or "" (valid until UseBackupBase)
    virtual const char* GetApiUrl(const std::string& key) = 0;
    // slot 2
    virtual std::string ExpandWebUrl(const std::string& text) = 0;
    // slot 3
    virtual const char* GetWebUrl(const std::string& key) = 0;
    // slot 4: replaces the "Base" address by "BaseBak" in every address of both maps
    virtual void UseBackupBase() = 0;
    // slot 5: every address of both maps (expanded), in key order, API first; the browser takes
    // their origins as the service origins of its pages
    virtual std::vector<std::string> GetAllUrls() = 0;

protected:
    ~IUrlMng() = default;
};
