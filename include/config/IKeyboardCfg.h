// IMxKeyboardCfg: slot 9, the keyboard wizard's settings (document 3042, Keyboard.xml with the
// overlay KeyboardUser.xml): the market-type groups it searches, the typed shortcuts, the
// click-count threshold and the click counts of securities. List operations append.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/ICfgBase.h"

// The second list form of the market-type groups (slot 3) and of the shortcuts (slot 4).
struct KeyboardTextArray : std::vector<std::string> {
    using std::vector<std::string>::vector;
};

// The legacy eight-byte security key of the click counts: market type, then the code field.
#pragma pack(push, 1)
struct KeyboardCodeKey {
    uint16_t marketType = 0;
    char code[6] = {};

    // Market classes 0x7100 and 0x7200 keep the code as a 32-bit number; the others at most
    // six characters of the text. The same (type, text) always gives the same key.
    void SetCode(int type, const char* text);
    // The code field as text: the number of the two numeric classes, else up to six characters.
    std::string CodeText() const;
    friend bool operator<(const KeyboardCodeKey& a, const KeyboardCodeKey& b)
    {
        if (a.marketType != b.marketType)
            return a.marketType < b.marketType;
        return std::memcmp(a.code, b.code, sizeof a.code) < 0;
    }
};
#pragma pack(pop)

using KeyboardClickMap = std::map<KeyboardCodeKey, int>;

class IMxKeyboardCfg : public INotify {
public:
    // slot 2: the "MarketType" texts of the group "//KeyboardOrderType/OrderType[@id]";
    // -1 when there is no such group, else the size of out.
    virtual int GetOrderMarketTypes(std::vector<std::string>& out, std::string groupId) = 0;
    // slot 3: the same into the array form.
    virtual int GetOrderMarketTypes(KeyboardTextArray& out, std::string groupId) = 0;
    // slot 4: three texts per shortcut (key, name, command id); -1 without "KeyboardCutShort".
    virtual int GetShortcuts(KeyboardTextArray& out) = 0;
    // slot 5: "threshold" of "//KeyboardStockClickFrequency"; 2147483647 when missing.
    virtual int GetClickFrequencyThreshold() = 0;
    // slot 6: the click counts of the first layer that has items; the map's size.
    virtual int LoadClickFrequencies(KeyboardClickMap& counts) = 0;
    // slot 7: replaces the items of the user overlay with the map.
    virtual bool SaveClickFrequencies(const KeyboardClickMap& counts) = 0;

protected:
    ~IMxKeyboardCfg() = default;
};
