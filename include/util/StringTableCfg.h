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
    void setSection(IMxStringTable* section) { m_section = section; }

private:
    IMxStringTable* m_section = nullptr;
};

// The process-wide holder: asks "Prefstore.QuoteConfig" for its string table (slot 28) while it
// is still empty, so a call before the store is loaded simply asks again next time.
StringTableCfg& GetStringTableCfg();
