// The URL section: service ("API") and page ("WEB") addresses by key from "Url.xml".
#pragma once

#include "config/IUrlMng.h"

#include <map>
#include <shared_mutex>
#include <string>

class CUrlMng : public IUrlMng {
public:
    CUrlMng();
    virtual ~CUrlMng() = default;

    std::string ExpandApiUrl(const std::string& text) override;
    const char* GetApiUrl(const std::string& key) override;
    std::string ExpandWebUrl(const std::string& text) override;
    const char* GetWebUrl(const std::string& key) override;
    void UseBackupBase() override;
    std::vector<std::string> GetAllUrls() override;

    using UrlMap = std::map<std::string, std::string>;
    // {Key} placeholders replaced from the map, left to right; the first unknown key stops the
    // expansion. An address that refers to itself stops after a bounded number of steps.
    static std::string Expand(const std::string& text, const UrlMap& map);

private:
    void loadGroup(const class XmlHelper& xml, const char* path, UrlMap& map);
    static void useBackup(UrlMap& map);

    std::shared_mutex m_mutex; // lookups against UseBackupBase of a reload on another thread
    UrlMap m_api;
    UrlMap m_web;
};
