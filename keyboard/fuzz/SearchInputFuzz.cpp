// Any bytes as the typed text (broken GBK, very long texts) through every source.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KeyboardSearch.h"
#include "common/CodeProperty.h"
#include "common/Convert.h"
#include "config/IPyjcCfg.h"
#include "datacenter/ICodePropertyMng.h"

namespace {

class Pyjc : public IMxPyjcMgr {
public:
    void GetPyjcCode(const char*, int, char* code, int size) override { if (size) code[0] = 0; }
    std::vector<std::string>* GetCharInitials(const char**, int*) override { return nullptr; }
    void FreeInitials(std::vector<std::string>* v) override { delete v; }
    bool LookupInitials(const std::string& c, std::string& out) override
    {
        out = std::string(1, static_cast<char>('A' + static_cast<unsigned char>(c[0]) % 26));
        if (static_cast<unsigned char>(c[1]) & 1) out += 'Z';
        return true;
    }
    std::string GetTextInitials(const std::string&) override { return {}; }
    void GetInitialCombinations(std::string, std::vector<std::string>*) override {}
    std::string GetCharInitialsOrSelf(const std::string& c) override { return c; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Pyjc pyjc;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The text is also a name: matching a text against itself and its halves.
    const keyboard::PyjcInfo info = keyboard::BuildPyjcInfo(text, &pyjc);
    keyboard::MatchSpan span;
    const std::string half = text.substr(0, size / 2);
    keyboard::MatchPyjc(info, half, &span);
    keyboard::MatchPyjc(info, text, &span);
    keyboard::MatchCode(text, half, &span);
    const std::u16string wide = Convert::gbk_2_utf16(text);
    keyboard::MatchName(wide, Convert::gbk_2_utf16(half), &span);
    keyboard::MatchName(u"浦发　ＢＡ Ｋ", wide, &span);

    {
        keyboard::KeyboardServices services;
        services.pyjc = &pyjc;
        keyboard::KeyboardSearchEngine engine(services);
        keyboard::FormulaChangeRecord add{text, half, 1, 0, 0, "", 0};
        engine.ApplyFormulaChange(&add);
        engine.Run(text, 15, 0);
        engine.Run(half, 15, 3);
    }
    // The initials are kept per distinct name, which a program has a bounded number of; every
    // input here is a new name.
    keyboard::ResetPyjcCache();
    return 0;
}
