// Decoding of the quote server's reference tables.
#include "quoteserver/ReferenceTables.h"

#include <cstring>

#include "common/Convert.h"
#include "quoteserver/WireBytes.h"

namespace feedstore {

namespace {

float floatAt(const char* bytes)
{
    float value = 0;
    std::memcpy(&value, bytes, 4); // sent as the server's little-endian float
    return value;
}

std::string textAt(const char* bytes, size_t width)
{
    return std::string(bytes, strnlen(bytes, width));
}

// One section: a count, then count records of recordSize bytes.
template <typename Read>
bool readSection(const char* body, int length, int& offset, int recordSize, Read read)
{
    if (length - offset < 4)
        return false;
    const uint32_t count = wire::readU32(body + offset);
    offset += 4;
    for (uint32_t k = 0; k < count; ++k) {
        if (length - offset < recordSize)
            return false;
        read(body + offset);
        offset += recordSize;
    }
    return true;
}

} // namespace

bool readCodePropertyTable(const char* body, int length, CodePropertyLists& out)
{
    int offset = 0;
    return readSection(body, length, offset, kIndexPropertySize,
                       [&](const char* record) {
                           out.indexes.push_back({textAt(record, 16), 0, floatAt(record + 80)});
                       }) &&
           readSection(body, length, offset, kStockPropertySize,
                       [&](const char* record) {
                           out.stocks.push_back({textAt(record, 9),
                                                 static_cast<int32_t>(wire::readU32(record + 1262)),
                                                 floatAt(record + 25)});
                       }) &&
           readSection(body, length, offset, kFundPropertySize,
                       [&](const char* record) {
                           out.funds.push_back({textAt(record, 9), 0, floatAt(record + 73)});
                       }) &&
           readSection(body, length, offset, kBondPropertySize,
                       [&](const char* record) {
                           out.bonds.push_back({textAt(record + 20, 40), 0, floatAt(record + 660)});
                       }) &&
           readSection(body, length, offset, kBlockPropertySize, [&](const char* record) {
               out.blocks.push_back({textAt(record, 40), 0, floatAt(record + 440)});
           });
}

bool readHolidays(const char* body, int length, std::set<uint32_t>& out)
{
    if (length < 2)
        return false;
    const int count = wire::readU16(body);
    for (int k = 0; k < count; ++k) {
        if (length - 2 - k * 4 < 4)
            return false;
        out.insert(wire::readU32(body + 2 + k * 4));
    }
    return true;
}

int readCodeMapEntries(const char* body, int length)
{
    if (length < 2)
        return 0;
    const int count = wire::readU16(body);
    int read = 0;
    for (; read < count && length - 2 - read * 76 >= 76; ++read) {
        const char* entry = body + 2 + read * 76;
        // Nothing keeps the code map; its names are converted as the table is walked.
        (void)Convert::utf8_2_gbk(textAt(entry + 6, 32));
        (void)Convert::utf8_2_gbk(textAt(entry + 44, 32));
    }
    return read;
}

} // namespace feedstore
