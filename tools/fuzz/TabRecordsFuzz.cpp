// Template and index records as the K-line tab section hands them from a user's document:
// fields filled to their width without terminators, any bytes. The pages' readers must take
// them and build the records they write back within the fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "settings/IndicatorChoice.h"
#include "settings/TemplateBook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool templates = (data[0] & 1) != 0;
    ++data;
    --size;
    if (templates) {
        std::vector<TechTemplete> stored(size / sizeof(TechTemplete) + 1);
        std::memset(stored.data(), 0, stored.size() * sizeof(TechTemplete));
        std::memcpy(stored.data(), data, size);
        tools::TemplateBook book;
        book.load(stored, [](const std::string& name, int kind, formula::ExpPropery& found) {
            if (name.size() % 2)
                return false;
            found.name = name;
            found.kind = uint8_t(kind);
            return true;
        });
        for (const TechTemplete& t : book.build())
            if (t.name[31] != 0 || t.Default_Index[127] != 0)
                std::abort();
        (void)book.differsFromStored(book.build());
    } else {
        std::vector<TechIndex> stored(size / sizeof(TechIndex) + 1);
        std::memset(stored.data(), 0, stored.size() * sizeof(TechIndex));
        std::memcpy(stored.data(), data, size);
        tools::IndicatorChoice choice;
        choice.setFormulas({formula::ExpPropery{"MACD", "", 1, 0, 0}, formula::ExpPropery{"KDJ", "", 1, 0, 0}});
        choice.setStored(stored);
        for (const TechIndex& t : choice.buildList())
            if (t.name[31] != 0 || t.index_name[31] != 0)
                std::abort();
        (void)choice.differsFromStored(choice.buildList());
    }
    return 0;
}
