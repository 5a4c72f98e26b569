// What each column of the quote report shows, in which colour, font and alignment.
#include <cmath>
#include <cstring>

#include "DrawMiniQuoteReport.h"
#include "QuoteboardModule.h"
#include "chartbase/MxCalculate.h"
#include "config/IUserDataCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISystemBlockManager.h"
#include "lang/ILexipack.h"
#include "util/ValueFormatter.h"

namespace {

// Compared with CodeProperty::boardType to work out starOrChiNext, which only columns 30 and 31
// use.
constexpr int kBoardStar = 216011;
constexpr int kBoardChiNext = 216003;

// Colour index against a reference: 8 above, 9 equal, 10 below. Both arguments must be on the same
// scale; callers pass raw prices, so 10500 against a close of 10000 gives 8 without any division.
WORD versus(double value, double reference) { return value > reference ? 8 : value == reference ? 9 : 10; }
WORD bySign(double value) { return value > 0 ? 8 : value == 0 ? 9 : 10; }

// For values that are not scaled like prices: the unit is fixed at 1, so the security's priceScale
// has no part in the text.
std::string plain(double value, int decimals, int flags)
{
    char text[kValueTextSize] = {};
    FormatValueText(value, 0, 1, short(decimals), text, short(flags));
    return text;
}

// The fallback is used both when no language pack is loaded and when the pack has no text for the
// id, so the caller's cell is not left empty by a missing entry.
std::string language(UINT id, const char* fallback)
{
    ILexipack* lexipack = quoteboard::Handles().language;
    if (lexipack != nullptr) {
        std::string text = lexipack->GetText(id);
        if (!text.empty())
            return text;
    }
    return fallback;
}

// Reads at most limit bytes, so a name that fills its whole field without a terminating zero does
// not run on into the memory behind it.
std::string cutName(const char* text, size_t limit)
{
    const size_t length = strnlen(text, limit);
    return std::string(text, length);
}

} // namespace

// Writes one cell and takes no lock itself: SetRowData holds m_columnMutex around it and looks the
// property up once for the whole row. The property is null when the code is empty or unknown, so
// each use of it here needs a null check or a default.
void CDrawMiniQuoteReport::FormatCell(int columnId, int row, int cellIndex,
                                      const QuoteTableEntry& entry, int watchState,
                                      bool withoutFinance, const common::CodeProperty* property)
{
    const common::TableQuote& q = entry.quote;
    const int decimals = property != nullptr ? property->priceDecimals : 2;
    // Raw prices count in steps of 1/unit: with the default 1000, a raw 12340 is 12.34. A missing
    // property or a scale below 1 falls back to 1000, which also keeps the divisions by unit in
    // the limit price columns away from zero.
    const int64_t unit = property != nullptr && property->priceScale >= 1 ? int64_t(property->priceScale) : 1000;
    const int lot = property != nullptr && property->lotSize > 0 ? property->lotSize : 100;
    const bool starOrChiNext = property != nullptr && property->codeId.kind == common::KIND_STOCK &&
                               (property->boardType == kBoardStar ||
                                property->boardType == kBoardChiNext);
    // The last mask holds the bits of 0x10007 that the alignment does not use: alignment 4 gives
    // 0x10003, alignment 0 gives all of 0x10007. A new alignment value must stay within 0x10007
    // for the two masks to complement each other.
    auto write = [&](const std::string& text, WORD colour, WORD font, DWORD alignment) {
        SetCellText(cellIndex, 0, text.c_str(), colour, font, alignment, 0x10007 & ~alignment, 0);
    };
    auto price = [&](double value) {
        char text[kValueTextSize] = {};
        FormatValueText(value, 0, unit, short(decimals), text, 0x2000);
        return std::string(text);
    };
    // Takes an unsigned value, so a negative count would wrap to a huge one; a signed source has
    // to be clamped first, as column 31 does.
    auto volume = [&](uint64_t value) {
        char text[kValueTextSize] = {};
        FormatInt64Text(value, 0, lot, 2, text, 0x2011);
        return std::string(text);
    };
    // "-" when the previous close and the value both round to 0.
    auto dashWhenEmpty = [&](double value, int flags) {
        // A value rounds to 0 here below 0.005 in size. With a previous close of 0, 0.004 gives
        // "-" but 0.01 is shown as a number; with a real close even an exact 0 is shown, since an
        // unchanged price is then a true result.
        if (std::round(q.previousClose) == 0 && std::round(value * 100) == 0)
            return std::string("-");
        return plain(value, 2, flags);
    };
    const double close = q.previousClose;

    switch (columnId) {
    case 1:
        // The row counts through the whole list, not within a page: page index 1 with 50 rows a
        // page starts at 1 * 50 + 1 = 51.
        write(std::to_string(row), 2, 2, 2);
        break;
    case 2:
        // A latest price of 0 is tested first, because it would otherwise count as below the close
        // and draw a down arrow. That case and an unchanged price write a space, which replaces an
        // arrow left from an earlier push.
        if (q.latest != 0 && q.latest > close)
            write(language(4854, "↑"), 8, 1, 4);
        else if (q.latest != 0 && q.latest < close)
            write(language(4855, "↓"), 10, 1, 4);
        else
            write(" ", 9, 1, 4);
        break;
    case 3:
        write(property != nullptr ? property->codeId.code : q.code.code, 5, 8, 1);
        break;
    case 4:
        write(property != nullptr ? property->shortName : std::string("-"), IsSelfBlockReport() ? 7 : 6, 9,
              0x10001);
        break;
    case 5: write(price(close), 9, 2, 4); break;
    case 6: write(price(q.open), versus(q.open, close), 2, 4); break;
    case 7: write(price(q.high), versus(q.high, close), 2, 4); break;
    case 8: write(price(q.low), versus(q.low, close), 2, 4); break;
    case 9: write(price(q.latest), versus(q.latest, close), 2, 4); break;
    case 10: write(volume(q.volume), 14, 2, 4); break;
    case 11: write(plain(q.amount, 2, 0x2001), 11, 2, 4); break;
    case 12: write(volume(q.totalBidVolume), 12, 2, 4); break;
    case 13: write(volume(q.totalAskVolume), 13, 2, 4); break;
    case 14: write(price(q.bidPrices[0]), versus(q.bidPrices[0], close), 2, 4); break;
    case 15: write(price(q.offerPrices[0]), versus(q.offerPrices[0], close), 2, 4); break;
    case 17: write(volume(q.currentVolume), 14, 2, 4); break;
    case 18: write(volume(q.innerVolume), 10, 2, 4); break;
    case 19: write(volume(q.outerVolume), 8, 2, 4); break;
    case 20: write(dashWhenEmpty(q.fiveMinuteChange, 0x0400), bySign(q.fiveMinuteChange), 2, 4); break;
    case 22: write(price(q.averagePrice), versus(q.averagePrice, close), 2, 4); break;
    case 23: write(price(q.change), bySign(q.change), 2, 4); break;
    case 24: write(dashWhenEmpty(q.amplitude, 0x4400), 9, 2, 4); break;
    case 25: write(dashWhenEmpty(q.changeRatio, 0x4400), bySign(q.changeRatio), 2, 4); break;
    case 26: write(plain(q.orderRatio, 2, 0x2000), bySign(q.orderRatio), 2, 4); break;
    case 27: write(plain(q.orderDifference, 2, 0x2000), bySign(q.orderDifference), 2, 4); break;
    case 28: write(plain(q.volumeRatio, 2, 0x2000), 15, 2, 4); break;
    case 30: {
        // For these two boards the pushed after-hours figure is replaced by 0 until
        // IsBeforeAfterHours turns false. Without a property starOrChiNext is false, so the pushed
        // figure is shown.
        const bool zero = starOrChiNext && quoteboard::IsBeforeAfterHours();
        write(zero ? plain(0, 2, 0x2000) : plain(double(entry.afterHoursSecond), 2, 0x4001), 11, 2, 4);
        break;
    }
    case 31: {
        const bool zero = starOrChiNext && quoteboard::IsBeforeAfterHours();
        char text[kValueTextSize] = {};
        // The clamp to 0 comes before the unsigned cast: -1 would otherwise become
        // 18446744073709551615.
        if (zero)
            FormatInt64Text(0, 0, 1, 2, text, 0x2000);
        else
            FormatInt64Text(uint64_t(std::max<int64_t>(0, entry.afterHoursFirst)), 0, lot, 2, text,
                            0x4011);
        write(text, 14, 2, 4);
        break;
    }
    case 32: {
        // The dash stays unless every step succeeds: the security has a property, its sector is
        // found with a non-empty code, and that sector has a property with a short name.
        std::string name = " -";
        if (property != nullptr) {
            common::CodeID sector;
            if (quoteboard::Sectors()->getStockBusinessBlockInfo(q.code, sector).success &&
                !sector.code.empty()) {
                common::PtrCodeProperty sectorProperty;
                if (quoteboard::Properties()->getCodeProperty(sector, sectorProperty).success &&
                    sectorProperty && !sectorProperty->shortName.empty())
                    name = sectorProperty->shortName;
            }
        }
        write(name, 6, 9, 0x10000);
        break;
    }
    case 33: {
        const bool mark = property != nullptr && property->codeId.kind == common::KIND_STOCK &&
                          property->cdrType >= 1 && property->cdrType <= 3;
        // The empty text is written too, so that a row taken over by another security loses the
        // previous one's mark.
        write(mark ? "R" : "", 3, 2, 0);
        break;
    }
    case 10021: write(volume(0), 11, 2, 0); break;
    case 10022: {
        // The test is made on the real price, after dividing by unit, while the raw value goes on
        // to price(). With unit 1000, raw values from 999999990000 up are shown as 0.
        const double value = q.limitUpPrice / double(unit) >= 999999990.0 ? 0 : q.limitUpPrice;
        write(price(value), 8, 2, 0);
        break;
    }
    case 10023: {
        // The counterpart at the low end: with unit 1000, a raw 10 is 0.01 and is shown as 0,
        // while 11 is kept.
        const double value = q.limitDownPrice / double(unit) <= 0.01 ? 0 : q.limitDownPrice;
        write(price(value), 10, 2, 0);
        break;
    }
    case 10033: write(plain(q.turnoverRatio, 2, 0x2400), 15, 2, 4); break;
    case 10034: write(plain(q.peRatio, 2, 0x2000), bySign(q.peRatio), 2, 4); break;
    case 10035: write(plain(q.pbRatio, 2, 0x2000), 15, 2, 4); break;
    case 10037: write(plain(q.circulatingMarketValue, 2, 0x2001), 8, 2, 4); break;
    case 10038: write(plain(q.totalMarketValue, 2, 0x2001), 8, 2, 4); break;
    case 10039: {
        std::string text;
        // Only stocks with a code get a caption. State 1 offers editing and 0 adding; any other
        // value leaves the cell blank, such as the 2 that handleTableQuote passes for emptied rows
        // or when the states could not be read.
        if (q.code.kind == common::KIND_STOCK && !q.code.code.empty())
            text = watchState == 1 ? "编辑盯盘" : watchState == 0 ? "+添加盯盘" : "";
        write(text, 14, 9, 2);
        break;
    }
    case 20001: write(plain(q.risingCount, 0, 0x2000), 8, 2, 4); break;
    case 20002: write(plain(q.fallingCount, 0, 0x2000), 10, 2, 4); break;
    case 20005: write(plain(q.upperLimitCount, 0, 0x2000), 8, 2, 4); break;
    case 20006: write(plain(q.lowerLimitCount, 0, 0x2000), 10, 2, 4); break;
    case 20017: {
        const std::string name = cutName(q.leadingRiserName, 32);
        write(name.empty() ? "--" : name, 6, 9, 2);
        break;
    }
    case 20018: write(plain(q.leadingRiserChangeRatio, 2, 0x4400), bySign(q.leadingRiserChangeRatio), 2, 4); break;
    case 20019: {
        const std::string name = cutName(q.leadingFallerName, 32);
        write(name.empty() ? "--" : name, 6, 9, 2);
        break;
    }
    case 20020: write(plain(q.leadingFallerChangeRatio, 2, 0x4400), bySign(q.leadingFallerChangeRatio), 2, 4); break;
    case 20023: write(q.leadingRiser.code.empty() ? "--" : q.leadingRiser.code, 6, 8, 2); break;
    case 20024: write(q.leadingFaller.code.empty() ? "--" : q.leadingFaller.code, 6, 8, 2); break;
    case 21001: write(plain(0, 3, 0x2000), 8, 2, 4); break;
    case 21002: {
        char text[kValueTextSize] = {};
        FormatValueText(q.previousNetAssetValue + q.latest, 0, 1, short(decimals), text, 0x2000);
        write(text, 9, 2, 4);
        break;
    }
    case 23001: write(plain(q.previousNetAssetValue, 2, 0x2000), 14, 2, 4); break;
    default:
        // Each run of five ids maps to array indexes 0 to 4: 10001 is bidPrices[0], the price
        // column 14 also shows, and 10005 is bidPrices[4]. The range checks are what keep the
        // indexes inside five levels.
        if (columnId >= 10001 && columnId <= 10005) {
            const double v = q.bidPrices[columnId - 10001];
            write(price(v), versus(v, close), 2, 4);
        } else if (columnId >= 10006 && columnId <= 10010) {
            write(volume(q.bidVolumes[columnId - 10006]), 12, 2, 4);
        } else if (columnId >= 10011 && columnId <= 10015) {
            const double v = q.offerPrices[columnId - 10011];
            write(price(v), versus(v, close), 2, 4);
        } else if (columnId >= 10016 && columnId <= 10020) {
            write(volume(q.offerVolumes[columnId - 10016]), 13, 2, 4);
        } else if (columnId >= 40000 && columnId <= 59999) {
            // The dash remains when the caller asked for no finance data, when the lookup fails,
            // or when GetTextByID leaves the buffer empty. The shared pointer keeps the finance
            // record alive while its text is made.
            std::string text = " -";
            common::PtrFinanceData finance;
            if (!withoutFinance &&
                quoteboard::Properties()->getStockFinanceData(q.code, finance).success && finance) {
                char value[256] = {};
                CMxCalculate::GetTextByID(columnId, finance.get(), value);
                if (value[0] != 0)
                    text = value;
            }
            write(text, 15, 0, 0);
        }
        return; // any other id: the cell is left unchanged
    }

    // Reached only by the cases that break; the default branch returns before it. The name cell
    // also carries the user's mark for the code.
    if (columnId == 4) {
        IMxUserDataCfg* marks = quoteboard::Handles().codeMarks;
        const MxCodeMark* mark = marks != nullptr ? marks->FindMark(CodeIdToString(q.code)) : nullptr;
        if (mark != nullptr) {
            SetCellType(cellIndex, 0x100, 0);
            SetItemExtent(cellIndex, 0, mark->type);
        } else {
            // The flag and the extent are cleared explicitly, because the cell stays in place
            // while sorting and paging put other securities in its row.
            SetCellType(cellIndex, 0, 0x100);
            SetItemExtent(cellIndex, 0, 0);
        }
        if (IsSelfBlockReport())
            SetCellType(cellIndex, 64, 0);
        else
            SetCellType(cellIndex, 0, 64);
    }
}

bool CDrawMiniQuoteReport::SetRowData(int row, const QuoteTableEntry& record, int watchState,
                                      bool withoutFinance)
{
    // CreateRowCell runs under the same mutex in handleTableQuote, so the row count and column map
    // used for the cell indexes cannot change through it halfway through a row.
    std::lock_guard<std::recursive_mutex> guard(m_columnMutex);
    common::PtrCodeProperty property;
    // An empty record is how handleTableQuote blanks the rows after a short page. The lookup is
    // skipped for it, and a failed lookup is not an error: property stays null and FormatCell uses
    // its defaults.
    if (!record.quote.code.code.empty())
        quoteboard::Properties()->getCodeProperty(record.quote.code, property);
    // Cells lie column after column, each GetRowCount() long: with 51 rows, row 3 of the column at
    // position 2 is cell 51 * 2 + 3 = 105. A changed row count therefore moves the index of every
    // cell beyond the first column.
    for (const auto& [id, position] : m_columnMap)
        FormatCell(id, row, GetRowCount() * position + row, record, watchState, withoutFinance,
                   property.get());
    return true;
}
