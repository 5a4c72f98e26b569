// The code conversion tables: the list of table files per quote server type (from the system
// documents at library start), the security tables loaded on request, and the market table.
#pragma once

#include "config/ICodeConvert.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;

struct CodeConvertEntry {
    int marketType = 0;
    char code[32] = {};
    char longCode[64] = {};
};

struct CodeConvertMarket;

struct CodeConvertGroup {
    char name[64] = {};
    char codeType[64] = {};
    int groupType = 0;
    CodeConvertMarket* market = nullptr;
};

struct CodeConvertMarket {
    int marketKey = 0;
    char mic[16] = {};
    std::map<int, std::unique_ptr<CodeConvertGroup>> groups;
};

class CCodeConvertFile : public ICodeConvertFile {
public:
    CCodeConvertFile(int id, int marketType, int serverType, std::string remoteFile,
                     std::string localFile);
    virtual ~CCodeConvertFile() = default;

    int GetId() override { return m_id; }
    const char* GetRemoteFile() override { return m_remoteFile.c_str(); }

    int MarketType() const { return m_marketType; }
    // Reads folder + local file name; false when it does not load or parse.
    bool LoadSecurities(const char* folder);
    void AddSecurity(TiXmlElement* element);
    const CodeConvertEntry* FindCode(const std::string& code) const;
    const CodeConvertEntry* FindLongCode(const std::string& longCode) const;
    size_t EntryCount() const { return m_entries.size(); }

private:
    int m_id;
    int m_marketType;
    int m_serverType;
    std::string m_remoteFile;
    std::string m_localFile;
    std::map<std::string, CodeConvertEntry*> m_byCode;
    std::map<std::string, CodeConvertEntry*> m_byLongCode;
    std::list<std::unique_ptr<CodeConvertEntry>> m_entries; // owns what the indexes point to
};

class CCodeConvertFiles : public ICodeConvertFiles {
public:
    explicit CCodeConvertFiles(int serverType) : m_serverType(serverType) {}
    virtual ~CCodeConvertFiles() = default;

    int GetCount() override { return int(m_files.size()); }
    ICodeConvertFile* GetAt(int index) override;

    void AddFile(const char* id, const char* remoteFile, const char* localFile,
                 const char* marketType);
    const std::vector<std::unique_ptr<CCodeConvertFile>>& Files() const { return m_files; }

private:
    int m_serverType;
    std::vector<std::unique_ptr<CCodeConvertFile>> m_files;
};

class CCodeConvertImp : public ICodeConvert, public ICodeConvertIniter {
public:
    CCodeConvertImp() = default;
    virtual ~CCodeConvertImp() = default;

    // ICodeConvert
    const char* GetLongCode(const char* code, WORD marketType) override;
    bool GetShortCode(const char* longCode, int reserved, char* code, WORD* marketType) override;
    bool GetLongCodeByRecord(const CodeConvertRecord* record, char* longCode,
                             WORD* marketType) override;
    bool GetMarketText(WORD marketType, char* buffer, int* size) override;
    // ICodeConvertIniter
    ICodeConvertFiles* GetFiles(int serverType) override;
    bool LoadTableFile(int fileId, const char* folder, int* marketType) override;
    bool LoadMarkets(const char* path) override;

    // The "items" children of the "code_convert_config" element.
    void LoadItems(TiXmlNode* configuration);
    // A number text of the market table: "0x.." hexadecimal, "o.." octal, else decimal.
    static int ParseNumberText(const char* text);

private:
    struct UnsignedLess {
        bool operator()(int a, int b) const { return unsigned(a) < unsigned(b); }
    };
    std::map<int, std::unique_ptr<CCodeConvertFiles>, UnsignedLess> m_files;
    std::unique_ptr<std::map<int, std::unique_ptr<CodeConvertMarket>>> m_markets;
};
