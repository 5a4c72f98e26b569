// The code conversion tables (manager slots 29 and 30): short codes with their 16-bit market
// type to long code texts and back, and market types to market texts ("MIC" or "MIC.type").
// The objects belong to the configuration library and live until it unloads; none of these
// interfaces has a destructor or a release operation.
#pragma once

#include "platform/wintypes.h"

#pragma pack(push, 1)
// The legacy code record: a 16-bit market type followed directly by six code characters.
struct CodeConvertRecord {
    WORD marketType;
    char code[6];
};
#pragma pack(pop)

class ICodeConvert {
public:
    // slot 0: the long code of a short code (at most six characters), or null.
    virtual const char* GetLongCode(const char* code, WORD marketType) = 0;
    // slot 1: the first six characters of the short code (no terminator added) and the market
    // type of a long code; the second argument is not used.
    virtual bool GetShortCode(const char* longCode, int reserved, char* code, WORD* marketType) = 0;
    // slot 2: GetLongCode of a legacy record, copied into a 64-byte buffer.
    virtual bool GetLongCodeByRecord(const CodeConvertRecord* record, char* longCode,
                                     WORD* marketType) = 0;
    // slot 3: the market text into buffer (at most *size - 1 characters and a zero); false
    // when the buffer is too small, with *size set to 128.
    virtual bool GetMarketText(WORD marketType, char* buffer, int* size) = 0;

protected:
    ~ICodeConvert() = default;
};

class ICodeConvertFile {
public:
    virtual int GetId() = 0;                 // slot 0
    virtual const char* GetRemoteFile() = 0; // slot 1

protected:
    ~ICodeConvertFile() = default;
};

class ICodeConvertFiles {
public:
    virtual int GetCount() = 0;                     // slot 0
    virtual ICodeConvertFile* GetAt(int index) = 0; // slot 1: null outside 0..count-1

protected:
    ~ICodeConvertFiles() = default;
};

class ICodeConvertIniter {
public:
    // slot 0: the table files configured for a server type, or null.
    virtual ICodeConvertFiles* GetFiles(int serverType) = 0;
    // slot 1: loads the security table file of that id from the folder (the folder text is
    // followed directly by the file's local name) and tells its market type.
    virtual bool LoadTableFile(int fileId, const char* folder, int* marketType) = 0;
    // slot 2: loads the market table file; false when the file is missing or does not parse.
    virtual bool LoadMarkets(const char* path) = 0;

protected:
    ~ICodeConvertIniter() = default;
};
