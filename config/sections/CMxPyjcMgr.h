// CMxPyjcMgr: slot 21, the pinyin initials (IMxPyjcMgr) over the table of pyjc.ini.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/IPyjcCfg.h"

namespace prefstore {

// One range of consecutive UTF-16 code units and one initial per unit.
struct PyjcTable {
    int first = 0;
    int end = 0; // the code unit after the last
    std::string letters;
};

class CPyjcManager {
public:
    virtual ~CPyjcManager() = default;
    // Reads the table file (GBK INI); what is unsound in it is skipped. A missing file leaves
    // only the full-width letters.
    void Load(const char* path);
    // Loads from the file's bytes (the reader of Load, also for the fuzz target).
    void LoadText(const std::string& text);
    bool Lookup(const char* character, std::string& initials) const;
    // The initials of the two-byte character lead, trail; null when it has none. Answers are
    // kept once found (the section runs on one thread at a time).
    const std::string* LookupPair(unsigned char lead, unsigned char trail) const;
    // The same for a one-byte character.
    const std::string* LookupSingle(unsigned char byte) const;

    size_t specialCount() const { return m_special.size(); }
    size_t rangeCount() const { return m_ranges.size(); }

private:
    std::map<std::string, std::string> m_special; // GBK character -> initials
    std::vector<PyjcTable> m_ranges;              // file order
    mutable std::vector<std::string> m_pairAnswers; // by lead * 256 + trail
    mutable std::vector<unsigned char> m_pairState; // 0 not asked, 1 none, 2 answered
    mutable std::string m_singleAnswers[256];
    mutable unsigned char m_singleState[256] = {};
};

class CMxPyjcMgr final : public IMxPyjcMgr {
public:
    CMxPyjcMgr(); // loads <install>/system/kwosetting/pyjc.ini
    explicit CMxPyjcMgr(const std::string& path);
    virtual ~CMxPyjcMgr() = default;

    void GetPyjcCode(const char* text, int length, char* code, int codeSize) override;
    std::vector<std::string>* GetCharInitials(const char** text, int* position) override;
    void FreeInitials(std::vector<std::string>* initials) override;
    bool LookupInitials(const std::string& character, std::string& initials) override;
    std::string GetTextInitials(const std::string& text) override;
    void GetInitialCombinations(std::string text, std::vector<std::string>* combinations) override;
    std::string GetCharInitialsOrSelf(const std::string& character) override;

    const CPyjcManager& table() const { return m_table; }

private:
    // Length in bytes of the character at text (of at most remaining bytes): 2 for a GBK
    // character whose both bytes are there, else 1.
    static int characterLength(const char* text, int remaining);
    std::vector<std::string> initialsAt(const char* text, int length) const;
    // The initials of the character at text (length 1 or 2), without copies; null: none.
    const std::string* initialsOf(const char* text, int length, std::string& scratch) const;

    int m_loaded = 0;
    std::string m_path;
    CPyjcManager m_table;
};

} // namespace prefstore
