// IMxHtmlQuotePageConfig: slot 37, the text of a numbered item of a named quote page, with a
// fallback text per page.
#pragma once

class IMxHtmlQuotePageConfig {
public:
    // slot 0: null for a null name, id 0 or an unknown page; else the item's text, or the
    // page's fallback text when no item has the id.
    virtual const char* GetPageText(unsigned short id, const char* pageName) = 0;

protected:
    ~IMxHtmlQuotePageConfig() = default;
};
