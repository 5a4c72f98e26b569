// CMxHtmlQuotePageConfig: slot 37. No document fills the page table: every lookup answers
// null unless a caller (a test, a later module) adds pages with AddPage.
#pragma once

#include "config/IHtmlQuotePageCfg.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace prefstore {

class CMxHtmlQuotePageConfig final : public IMxHtmlQuotePageConfig {
public:
    struct Item {
        uint16_t id = 0;
        std::string text;
    };
    struct Page {
        std::vector<Item> items;
        std::string fallback;
    };

    virtual ~CMxHtmlQuotePageConfig() = default;
    const char* GetPageText(unsigned short id, const char* pageName) override
    {
        if (!pageName || id == 0)
            return nullptr;
        const auto page = m_pages.find(pageName);
        if (page == m_pages.end())
            return nullptr;
        for (const Item& item : page->second.items)
            if (item.id == id)
                return item.text.c_str();
        return page->second.fallback.c_str();
    }
    void AddPage(const std::string& name, Page page) { m_pages[name] = std::move(page); }

    uint8_t m_initialised = 1;

private:
    std::map<std::string, Page> m_pages;
};

} // namespace prefstore
