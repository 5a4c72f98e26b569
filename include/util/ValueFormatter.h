// Number-to-text formatting of quotes and statistics, with the Chinese 万/亿 units and the
// display flags. The text always starts with a sign column (a blank, "+" or "-"), the number
// follows from the second character on.
#pragma once

#include <cstdint>

enum ValueFormatFlags : uint16_t {
    FORMAT_UNIT_AUTO = 0x0001,     // 万亿/亿/万 by size; small positive values as whole numbers
    FORMAT_UNIT_YI = 0x0002,       // 亿 from 1e8 on (without 0x0001)
    FORMAT_UNIT_WAN = 0x0004,      // 万 from 1e4 on (without 0x0001 and 0x0002)
    FORMAT_SIGN_PLUS = 0x0100,     // "+" when the integer part is above the base
    FORMAT_SIGN_MINUS = 0x0200,    // "-" when the integer part is below the base
    FORMAT_PERCENT = 0x0400,       // a "%" is appended
    FORMAT_ZERO_BLANK = 0x1000,    // zero shows as a single blank
    FORMAT_ZERO_DASH = 0x2000,     // zero shows as " -"
    FORMAT_ZERO_DECIMALS = 0x4000, // zero shows as 0 with the decimals
};

// Room a caller gives the formatters: sign, number, one unit text and "%" always fit.
constexpr int kValueTextSize = 64;

struct ValueFormatter {
    int64_t exactValue = 0; // exact integer form of the value; 0 when none is given
    double value = 0;
    int32_t base = 0;     // reference of the sign column
    int64_t divisor = 1;  // the value is divided by it; 0 counts as 1
    int16_t decimals = 0; // < 0: zero-padded integer of -decimals digits; 0 integer
    uint16_t flags = 0;
    char* output = nullptr; // at least kValueTextSize bytes

    bool Format();
    void AppendPercent();
};

// The unit texts 万, 亿 and 万亿 from the string table (group "system", ids 10013 and 10014),
// loaded once on the first formatting call.
void LoadUnitTexts();

bool FormatDoubleText(double value, int decimals, char* output);
bool FormatIntText(unsigned value, int base, int64_t divisor, short decimals, char* output,
                   short flags, int64_t exact = 0);
bool FormatValueText(double value, int base, int64_t divisor, short decimals, char* output,
                     short flags, int64_t exact = 0);
bool FormatInt64Text(uint64_t value, int base, int64_t divisor, short decimals, char* output,
                     short flags, int64_t exact = 0);
bool FormatPriceText(int value, int base, int64_t divisor, short decimals, char* output, int flags);
