// Information-file names, market texts and small utilities.
#include "chartbase/AnalysisTextData.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/sys/FileSystem.h"
#include "util/AppFolder.h"
#include "util/IniFile.h"
#include "util/StringTableCfg.h"
#include "util/TextUtil.h"

namespace {

// from must not be empty: an empty text is found at any position, so the loop would not end. Both
// callers pass fixed placeholders.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // text is not replaced again.
        at += to.size();
    }
}

std::string Trimmed(std::string text)
{
    // A text of blanks has no first character to keep; without the early return, substr would be
    // called with npos and throw.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The pattern holds one "%s"; it is filled by hand so that a pattern from a settings file is
// never used as a printf format.
std::string FillPercentS(const std::string& pattern, const std::string& value)
{
    std::string out = pattern;
    // The first "%s" is filled and later ones stay as they are; a pattern without one comes back
    // unchanged.
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

std::string SettingsPath(const std::string& settingsFile)
{
    // An empty file name leaves the bare folder path, which ReadIniText turns down because a
    // folder is not a regular file.
    return GetAppDir() + "system/kwosetting/" + settingsFile;
}

std::string InformationFolder(const std::string& section, const std::string& key)
{
    // The closing slash lets a caller append a file name directly.
    return GetAppDir() + "bin/SourceData/" + section + "/" + key + "/";
}

// Steps 1 and 2 of both forms: the request key, or empty.
std::string RequestKey(const CodeInfo* code, const std::string& keyPattern,
                       const std::string& section, const std::string& key)
{
    // A key given by the caller wins over the pattern. With neither a key nor a code the result is
    // empty, and both callers take that as failure.
    if (!key.empty() || code == nullptr)
        return key;
    return FillPercentS(keyPattern,
                        CAnalysisTextData::GetNameByMarketMain(section, code->m_cCodeType));
}

} // namespace

// Maps a market type to a string-table id and returns the text of that id. The narrow ranges
// inside 0x1000 to 0x1FFF are tested before the whole block, so their order matters: 0x1305 gives
// 10121, while 0x1400 falls through to 10000. A type outside 0x1000 to 0x6FFF keeps 10020.
std::string CAnalysisTextData::GetNameByMarketMain(const std::string& section, int marketType)
{
    StringTableCfg& table = GetStringTableCfg();
    if (table.section() == nullptr)
        return std::string();
    // Some market types have an id of their own in this one section: 0x1103 gives 10046 here and
    // the general 10021 in other sections.
    const bool ownSource = section == table.GetString(10301, "quote", "巨潮资讯");
    int id = 10020;
    if (marketType >= 0x1100 && marketType <= 0x110F) {
        id = 10021;
        if (ownSource && marketType == 0x1103)
            id = 10046;
        if (ownSource && marketType == 0x110A)
            id = 10048;
        if (ownSource && marketType == 0x1104)
            id = 10049;
    } else if (marketType >= 0x1200 && marketType <= 0x120F) {
        id = 10022;
        if (ownSource && marketType == 0x1203)
            id = 10066;
        if (ownSource && marketType == 0x120A)
            id = 10068;
        if (ownSource && marketType == 0x1204)
            id = 10069;
    } else if (marketType >= 0x1300 && marketType <= 0x130F) {
        id = 10121;
    } else if (marketType >= 0x1000 && marketType <= 0x1FFF) {
        id = 10000;
    } else if (marketType >= 0x2000 && marketType <= 0x2FFF) {
        id = 10029;
    } else if (marketType >= 0x3000 && marketType <= 0x3FFF) {
        id = 10006;
    } else if (marketType >= 0x4000 && marketType <= 0x4FFF) {
        id = 10001;
    } else if (marketType >= 0x5000 && marketType <= 0x5FFF) {
        id = 10004;
    } else if (marketType >= 0x6000 && marketType <= 0x6FFF) {
        id = 10005;
    }
    return table.GetString(id, "quote", "");
}

std::string CAnalysisTextData::GetExchangeText(int marketType)
{
    if (marketType >= 0x1100 && marketType <= 0x110F)
        return "shase";
    if (marketType >= 0x1200 && marketType <= 0x120F)
        return "sznse";
    // The mask keeps the highest of the four hex digits, so 0x4103 counts as 0x4000. The two tests
    // above are narrower: 0x1300 matches none of the four and gives an empty text.
    if ((marketType & 0xF000) == 0x4000)
        return "future";
    if ((marketType & 0xF000) == 0x8000)
        return "exchange";
    return std::string();
}

// Fills the placeholders of a settings value: "$jys/$code.txt" for market type 0x1101 and code
// 600000 becomes "shase/600000.txt". Without a code the placeholders stay in the text; a market
// without an exchange text removes "$jys".
std::string CAnalysisTextData::ReplaceCfgString(std::string text, const CodeInfo* code)
{
    if (code == nullptr)
        return text;
    ReplaceAll(text, "$jys", GetExchangeText(code->m_cCodeType));
    ReplaceAll(text, "$code", Trimmed(GetCodeInfoCode(code)));
    return text;
}

std::string CAnalysisTextData::GetUnionString(std::string a, std::string b, std::string c,
                                              std::string d)
{
    // The parts are by-value copies, so they can be patched in place. A blank stands for an empty
    // part and no two semicolons touch: "a", "", "c", "" gives "a; ;c; ".
    for (std::string* part : {&a, &b, &c, &d})
        if (part->empty())
            *part = " ";
    return a + ";" + b + ";" + c + ";" + d;
}

// This form takes the file name from field 0 of the settings value and fills "%s" with the
// security's code. The outputs are optional and are written after the checks have passed, so a
// return of 0 leaves them untouched.
BOOL CAnalysisTextData::GetZXFileReqName(const CodeInfo* code, const std::string& keyPattern,
                                         std::string* fileName, std::string* folder,
                                         std::string section, std::string key,
                                         std::string settingsFile, std::string* third)
{
    if (section.empty())
        return 0;
    const std::string requestKey = RequestKey(code, keyPattern, section, key);
    if (requestKey.empty())
        return 0;
    std::string value;
    // The result is not tested: after a failed read value is empty, and the field count decides.
    ReadIniText(section, requestKey, &value, SettingsPath(settingsFile));
    std::vector<std::string> fields;
    if (SplitTextToArray(value, ";", fields) == 0)
        return 0;
    if (fileName != nullptr) {
        std::string name = ReplaceCfgString(fields[0], code);
        // "$code" is already replaced here; a remaining "%s" takes the same trimmed code.
        if (code != nullptr && name.find("%s") != std::string::npos)
            name = FillPercentS(name, Trimmed(GetCodeInfoCode(code)));
        *fileName = name;
    }
    // Two fields are enough for success, so *third can keep its old content although 1 is
    // returned.
    if (third != nullptr && fields.size() >= 3)
        *third = fields[2];
    if (folder != nullptr)
        *folder = InformationFolder(section, requestKey);
    return 1;
}

// This form takes the file name from field 1, so it asks for at least two fields, and fills "%s"
// with the file name of the index entry instead of the code.
BOOL CAnalysisTextData::GetZXFileReqName(const CodeInfo* code, const InfoIndex* index,
                                         const std::string& keyPattern, std::string* fileName,
                                         std::string* folder, std::string section, std::string key,
                                         std::string settingsFile, std::string* third)
{
    if (section.empty())
        return 0;
    const std::string requestKey = RequestKey(code, keyPattern, section, key);
    if (requestKey.empty())
        return 0;
    // The folder follows from section and key alone, so a caller that wants nothing else succeeds
    // without the settings file being read.
    if (fileName == nullptr && third == nullptr) {
        if (folder != nullptr)
            *folder = InformationFolder(section, requestKey);
        return 1;
    }
    std::string value;
    ReadIniText(section, requestKey, &value, SettingsPath(settingsFile));
    std::vector<std::string> fields;
    if (SplitTextToArray(value, ";", fields) < 2)
        return 0;
    // Without an index entry *fileName keeps its old content, while the third field and the folder
    // are still delivered.
    if (fileName != nullptr && index != nullptr) {
        std::string name = ReplaceCfgString(fields[1], code);
        if (name.find("%s") != std::string::npos) {
            // The length is bounded by the array, so a name that fills it without a closing zero
            // is not read past its end.
            std::string file(index->m_cFileName,
                             strnlen(index->m_cFileName, sizeof index->m_cFileName));
            // With a settings file named, the entry's folder part is dropped: "a\b.txt" becomes
            // "b.txt". Both kinds of slash count as separators.
            if (!settingsFile.empty()) {
                const size_t slash = file.find_last_of("\\/");
                if (slash != std::string::npos)
                    file = file.substr(slash + 1);
            }
            name = FillPercentS(name, file);
        }
        *fileName = name;
    }
    if (third != nullptr && fields.size() >= 3)
        *third = fields[2];
    if (folder != nullptr)
        *folder = InformationFolder(section, requestKey);
    return 1;
}

std::string GetCodeInfoCode(const CodeInfo* code)
{
    if (code == nullptr)
        return std::string();
    return CodeInfoCodeText(*code);
}

// Returns 1 for a non-empty value. *value stays untouched when the path is empty or not a regular
// file, and is emptied when the reader fails, so a caller should pass an initialised string.
BOOL ReadIniText(const std::string& section, const std::string& key, std::string* value,
                 const std::string& path)
{
    if (path.empty() || value == nullptr)
        return 0;
    // The overload with an error code reports a file-system failure as false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(platform::sys::toFsPath(path), error))
        return 0;
    std::string text;
    // The shared profile reader returns the whole value, so long values need no regrowing.
    if (!ReadIniString(section.c_str(), key.c_str(), text, path.c_str())) {
        *value = std::string();
        return 0;
    }
    *value = text;
    return text.empty() ? 0 : 1;
}

unsigned DivideRoundUp(unsigned a, unsigned b)
{
    if (b == 0)
        return 0;
    // Adding the remainder test to the quotient avoids the overflow that a + b - 1 could have: 7
    // by 3 gives 2 + 1 = 3.
    return a / b + (a % b != 0 ? 1 : 0);
}

// The caller must provide 64 bytes: the leading blank and 63 for the rest. The sign of decimals
// selects the form: negative for zero-padded whole numbers, positive for decimals, zero for whole
// numbers. Of the unit flags, 0x1 goes before 0x2 and 0x2 before 0x4.
void FormatTraditionalValueText(double value, int divisor, short decimals, char* buffer, UINT flags)
{
    if (buffer == nullptr)
        return;
    const int safeDivisor = divisor == 0 ? 1 : divisor;
    const double v = value / safeDivisor;
    constexpr size_t room = 63; // text after the leading blank
    buffer[0] = ' ';
    char* out = buffer + 1;
    // Large enough for whatever a short can produce: the longest pattern, "%.32767lf%s", has 11
    // characters.
    char format[16];
    auto write = [&](double number, const char* unit) {
        // Two steps: the first builds the pattern, such as "%.2lf%s" for two decimals, and the
        // second formats the number with it.
        std::snprintf(format, sizeof format, "%%.%dlf%%s", int(decimals));
        std::snprintf(out, room, format, number, unit);
    };
    auto writeWhole = [&](double number, const char* unit) {
        // The cast cuts the fraction: 19999 under flag 0x1 arrives as 1.9999 and prints 1萬.
        std::snprintf(out, room, "%ld%s", long(number), unit);
    };
    if (decimals < 0) {
        // -6 becomes the width: 123 prints as 000123. The flags play no part here.
        std::snprintf(format, sizeof format, "%%0%dld", int(-decimals));
        std::snprintf(out, room, format, long(v));
        return;
    }
    if (decimals > 0) {
        // With two decimals 1234567 prints as 123.46萬. A positive value below 10000 loses its
        // decimals and is rounded, 12.6 to 13.
        if (flags & 0x1) {
            if (v >= 1e11)
                write(v / 1e11, "千億");
            else if (v >= 1e8)
                write(v / 1e8, "億");
            else if (v >= 1e4)
                write(v / 1e4, "萬");
            else if (v > 0)
                std::snprintf(out, room, "%d", int(v + 0.5));
            else
                write(v, "");
        } else if (flags & 0x2) {
            // The small addition lifts values stored just under a rounding step: 1.005 with two
            // decimals prints 1.01 instead of 1.00.
            if (v >= 1e8)
                write(v / 1e8, "億");
            else
                write(v + 0.00001, "");
        } else if (flags & 0x4) {
            if (v >= 1e4)
                write(v / 1e4, "萬");
            else
                write(v, "");
        } else {
            write(v, "");
        }
        return;
    }
    if (flags & 0x1) {
        // This step exists for whole numbers alone: 3.5e12 prints 3萬億 here but 35.00千億 with two
        // decimals.
        if (v >= 1e12)
            writeWhole(v / 1e12, "萬億");
        else if (v >= 1e11)
            writeWhole(v / 1e11, "千億");
        else if (v >= 1e8)
            writeWhole(v / 1e8, "億");
        else if (v >= 1e4)
            writeWhole(v / 1e4, "萬");
        else
            std::snprintf(out, room, "%d", int(v));
    } else if (flags & 0x2) {
        if (v >= 1e8)
            writeWhole(v / 1e8, "億");
        else
            std::snprintf(out, room, "%d", int(v));
    } else if (flags & 0x4) {
        if (v >= 1e4)
            writeWhole(v / 1e4, "萬");
        else
            std::snprintf(out, room, "%d", int(v));
    } else if (v == 0) {
        // The text stands alone, without the leading blank column.
        std::snprintf(buffer, 64, "%s", (flags & 0x1000) ? " " : " -");
    } else if (flags & 0x10) {
        std::snprintf(out, room, "%lld", static_cast<long long>(v));
    } else {
        // The value loses its fraction before the division, not after it. With divisor 100, 210
        // gives 2.1, which rounds to 2, or to 3 under flag 0x80; 250 gives 3 either way, where
        // flag 0x10 above would cut it to 2.
        const double whole = double(static_cast<long long>(value)) / safeDivisor;
        const double rounded =
            (flags & 0x80) ? std::trunc(std::ceil(whole) + 0.5) : std::round(whole);
        std::snprintf(out, room, "%lld", static_cast<long long>(rounded));
    }
}
