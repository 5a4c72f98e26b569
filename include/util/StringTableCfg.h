// Texts by number from the configuration store's string table, for every module.
#pragma once

#include <string>

class IMxStringTable;

class StringTableCfg {
public:
    // The text with that id in that group; defaultText when there is no section, no such text,
    // or the text is empty.
    std::string GetString(int id, const char* group, const char* defaultText = "");

    IMxStringTable* section() const { return m_section; }
    // Also forgets an earlier failed look-up, so the next GetStringTableCfg asks again.
    void setSection(IMxStringTable* section)
    {
        m_section = section;
        m_asked = false;
        m_askedModule = nullptr;
    }

private:
    friend StringTableCfg& GetStringTableCfg();

    IMxStringTable* m_section = nullptr;
    bool m_asked = false;               // the store was asked for once and did not answer
    const void* m_askedModule = nullptr; // the store's module record at that time (null: none)
};

// The process-wide holder: asks "Prefstore.QuoteConfig" for its string table (slot 28) while it
// is still empty. A failed look-up is logged once; the store is asked again only once its module
// has been loaded since (by whoever needs it), so the number formatter, which comes here on every
// call, neither floods the log nor keeps the units empty for the rest of the session.
StringTableCfg& GetStringTableCfg();
