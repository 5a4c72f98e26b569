// The string table section: texts by number or name within named groups, from the library's
// own resource 10003 and the override file "system/kwoconfig/ZelStringTable.xml".
#pragma once

#include "config/IMxStringTable.h"

#include <list>
#include <map>
#include <string>
#include <unordered_map>

class TiXmlDocument;

class CMxStringTable : public IMxStringTable {
public:
    int GetTextByName(const char* name, char* buffer, unsigned bufferSize,
                      const char* group) override;
    int GetTextById(int id, char* buffer, unsigned bufferSize, const char* group) override;

    // Reads the built-in texts, then the override file; called once at library load.
    void Load();
    // Reads one document into the table (later documents replace texts by number or name).
    void ReadDocument(const TiXmlDocument& document);

    virtual ~CMxStringTable() = default;

private:
    struct TextItem {
        int number = 0;
        std::string name;
        std::string text;
    };
    struct Group {
        std::list<TextItem> items; // in the order first read; stable addresses
        std::unordered_map<unsigned, TextItem*> byNumber;
        std::map<std::string, TextItem*> byName;
    };

    const TextItem* find(const Group& group, int number, const char* name) const;
    int copyOut(const TextItem* item, char* buffer, unsigned bufferSize) const;
    int lookup(int number, const char* name, char* buffer, unsigned bufferSize,
               const char* group) const;

    std::map<std::string, Group> m_groups; // byte order of the names
};
