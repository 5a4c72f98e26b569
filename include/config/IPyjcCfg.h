// IMxPyjcMgr: the pinyin initials of Chinese texts (securities are searched by them), from the
// table "system/kwosetting/pyjc.ini". Slot 21 of the configuration manager; texts are GBK, a
// Chinese character two bytes with the high bit set in both.
#pragma once

#include <string>
#include <vector>

class IMxPyjcMgr {
public:
    // slot 0: the fixed code of a text into code (codeSize bytes, cleared first): the first
    // initial of up to six characters from position 0, then, when a character of those has
    // several readings, the last initials at positions 6 and 7. At most codeSize - 1 letters
    // are written, so the code always ends with a zero.
    virtual void GetPyjcCode(const char* text, int length, char* code, int codeSize) = 0;
    // slot 1: the initials of the character at *text, one element per reading; *text and
    // *position move past the character. A one-byte digit gives itself. Free with slot 2.
    virtual std::vector<std::string>* GetCharInitials(const char** text, int* position) = 0;
    // slot 2
    virtual void FreeInitials(std::vector<std::string>* initials) = 0;
    // slot 3: the initials of one character; false (initials unchanged) when unknown.
    virtual bool LookupInitials(const std::string& character, std::string& initials) = 0;
    // slot 4: every character's initials (or the character itself), each followed by ";",
    // after a leading ";".
    virtual std::string GetTextInitials(const std::string& text) = 0;
    // slot 5: every combination of the readings' initials, appended to (spaces dropped; stops
    // at the first unknown Chinese character).
    virtual void GetInitialCombinations(std::string text, std::vector<std::string>* combinations) = 0;
    // slot 6: the initials of one character, or the character itself.
    virtual std::string GetCharInitialsOrSelf(const std::string& character) = 0;

protected:
    ~IMxPyjcMgr() = default;
};
