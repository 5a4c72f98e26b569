// The string table section (manager slot 28): short user-interface texts by number or name
// within a named group ("system", "quote", "trade").
#pragma once

class IMxStringTable {
public:
    // Both answer -1 when no item is found, else the text's length plus one. The text with its
    // terminating zero is copied only when buffer is not null and bufferSize is at least that
    // answer; the caller may call again with a buffer of the answered size. A null group
    // searches every group in name order and takes the first hit.
    // slot 0
    virtual int GetTextByName(const char* name, char* buffer, unsigned bufferSize,
                              const char* group) = 0;
    // slot 1
    virtual int GetTextById(int id, char* buffer, unsigned bufferSize, const char* group) = 0;

protected:
    ~IMxStringTable() = default;
};
