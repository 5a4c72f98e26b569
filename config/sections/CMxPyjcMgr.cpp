/*
 * Turns GBK text into the initial letters of its characters, using a table read from a profile
 * file. CPyjcManager parses the profile into special characters and numbered code ranges and
 * answers lookups, remembering the answers per byte or byte pair. CMxPyjcMgr cuts text into
 * one-byte and two-byte characters and builds lists, fixed-size codes, separated texts or
 * combinations from the answers. A character may have several initials, which come back as one
 * string with a letter for each. Loading a new text drops the remembered answers.
 */
#include "sections/CMxPyjcMgr.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "common/Convert.h"
#include "common/FilePath.h"
#include "util/AppFolder.h"

namespace prefstore {
namespace {

constexpr size_t kMaxCombinations = 65536; // a longer text stops growing there

// The high bit separates the bytes of a two-byte character from ASCII.
bool isLead(unsigned char byte)
{
    return byte & 0x80;
}

// The casts matter: GBK bytes can be negative as plain char, and std::isspace is undefined for
// such values.
std::string trimmed(const std::string& text)
{
    size_t start = 0, end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(start, end - start);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A decimal number as the profile reader takes it (leading digits); false when there are
// none or it does not fit an int.
bool decimal(const std::string& text, long long& value)
{
    // Digits count up to the first other character: "12abc" gives 12 and "abc" gives false. On
    // false the caller's value is untouched, which LoadText relies on for its defaults.
    const std::string piece = trimmed(text);
    size_t at = 0;
    bool negative = false;
    if (at < piece.size() && (piece[at] == '-' || piece[at] == '+'))
        negative = piece[at++] == '-';
    if (at >= piece.size() || !std::isdigit(static_cast<unsigned char>(piece[at])))
        return false;
    long long number = 0;
    for (; at < piece.size() && std::isdigit(static_cast<unsigned char>(piece[at])); ++at) {
        number = number * 10 + (piece[at] - '0');
        // Checked after every digit, so the long long cannot overflow however long the text is.
        // The sign is applied later, so the smallest accepted value is -2147483647.
        if (number > INT_MAX)
            return false;
    }
    value = negative ? -number : number;
    return true;
}

// Sections of a profile text in file order: lower-cased name -> keys (the first of a name
// counts, as the system's profile reader takes it).
using Section = std::vector<std::pair<std::string, std::string>>;

// Skips blank lines, lines starting with a semicolon, lines without an equals sign and entries
// before the first section. Only the first equals sign splits a line, so a value may contain more
// of them.
std::map<std::string, Section> parseProfile(const std::string& text)
{
    std::map<std::string, Section> sections;
    Section* current = nullptr;
    std::map<std::string, bool> seen;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // The name starts at index 1, so its length is close - 1: "[head]" has its bracket at
            // 5 and gives four characters. Without a closing bracket the rest of the line is the
            // name.
            const std::string name = lower(trimmed(line.substr(1, close == std::string::npos
                                                                      ? std::string::npos
                                                                      : close - 1)));
            // A repeated section gets a null target, which makes the loop skip its entries. The
            // pointer to a new section stays valid because std::map does not move its elements.
            current = seen[name] ? nullptr : &sections[name];
            seen[name] = true;
            continue;
        }
        const size_t equals = line.find('=');
        if (!current || equals == std::string::npos)
            continue;
        current->emplace_back(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    return sections;
}

// Finds the first entry with that key, ignoring case. The pointer leads into the section and lives
// as long as the parsed profile.
const std::string* value(const Section& section, const std::string& key)
{
    const std::string wanted = lower(key);
    for (const auto& entry : section)
        if (lower(entry.first) == wanted)
            return &entry.second;
    return nullptr;
}

} // namespace

// A null path loads an empty text, which still resets the table and leaves just the full-width
// letters.
void CPyjcManager::Load(const char* path)
{
    std::string text;
    if (path)
        IFilePath::instance()->ReadFileText(path, text);
    LoadText(text);
}

void CPyjcManager::LoadText(const std::string& text)
{
    m_special.clear();
    m_ranges.clear();
    m_pairAnswers.clear();
    // An empty state list makes LookupPair allocate afresh, and the zeroed single states make
    // LookupSingle ask again. Without this, answers from the previous text would still be given.
    m_pairState.clear();
    std::fill(std::begin(m_singleState), std::end(m_singleState), 0);
    const std::map<std::string, Section> sections = parseProfile(text);

    auto multi = sections.find("multi");
    if (multi != sections.end())
        for (const auto& entry : multi->second) {
            long long unit = 0;
            // A key is the decimal value of one UTF-16 unit, so 1 to 65535 is accepted. It is
            // turned into GBK because Lookup searches with the GBK bytes it is given.
            if (!decimal(entry.first, unit) || unit <= 0 || unit > 0xFFFF)
                continue;
            std::string character;
            if (!Convert::utf16_2_gbk(std::u16string(1, static_cast<char16_t>(unit)), character) ||
                character.empty())
                continue;
            m_special.emplace(character, entry.second); // the first of a key counts
        }
    // The full-width letters give their ASCII capitals.
    for (int i = 0; i < 26; ++i) {
        const char upper[] = {static_cast<char>(0xA3), static_cast<char>(0xC1 + i), 0};
        const char small[] = {static_cast<char>(0xA3), static_cast<char>(0xE1 + i), 0};
        // Assignment instead of emplace: these letters replace an entry that the profile may have
        // for them. For i = 1, the bytes A3 C2 and A3 E2 both give "B".
        m_special[upper] = std::string(1, static_cast<char>('A' + i));
        m_special[small] = std::string(1, static_cast<char>('A' + i));
    }

    // A missing or unreadable START or FINAL stays 0.
    long long first = 0, final = 0;
    auto head = sections.find("head");
    if (head != sections.end()) {
        if (const std::string* start = value(head->second, "START"))
            decimal(*start, first);
        if (const std::string* end = value(head->second, "FINAL"))
            decimal(*end, final);
    }
    // The numbered sections from START to FINAL that are there, in increasing order (a huge
    // FINAL costs nothing).
    std::map<long long, const Section*> numbered;
    for (const auto& section : sections) {
        long long number = 0;
        // Comparing with the number written back rejects names such as "007" or "12abc", which
        // decimal() alone would accept. The numeric map then puts 2 before 10, where the sections
        // sorted as text have "10" first.
        if (decimal(section.first, number) && std::to_string(number) == section.first &&
            number >= first && number <= final)
            numbered.emplace(number, &section.second);
    }
    for (const auto& entry : numbered) {
        const std::string* range = value(*entry.second, "RANGE");
        const std::string* table = value(*entry.second, "TABLE");
        if (!range)
            continue;
        const size_t comma = range->find(',');
        long long low = 0, high = 0;
        if (comma == std::string::npos || !decimal(range->substr(0, comma), low) ||
            !decimal(range->substr(comma + 1), high))
            continue;
        // The upper bound is exclusive: a RANGE of 100,103 covers 100, 101 and 102. It may be
        // 0x10000 so that the last unit, 0xFFFF, can be covered.
        if (low < 0 || high <= low || high > 0x10000)
            continue; // an empty or impossible range answers nothing
        // A range without a TABLE is kept with no letters. Lookup then fails for its characters
        // and does not try later ranges.
        m_ranges.push_back({static_cast<int>(low), static_cast<int>(high), table ? *table : ""});
    }
}

// Tries the special characters first, so an entry with several readings wins over the single
// letter of a range. Full-width digits, ASCII letters and the ranges follow. On false the initials
// are left as they were.
bool CPyjcManager::Lookup(const char* character, std::string& initials) const
{
    if (!character)
        return false;
    auto special = m_special.find(character);
    if (special != m_special.end()) {
        initials = special->second;
        return true;
    }
    std::u16string wide;
    if (!Convert::gbk_2_utf16(character, wide) || wide.empty())
        return false;
    // The first UTF-16 unit decides which rule applies, even if the text converts to more.
    const char16_t unit = wide[0];
    if (unit >= u'\uFF10' && unit <= u'\uFF19') { // a full-width digit gives its digit
        initials = std::string(1, static_cast<char>('0' + (unit - u'\uFF10')));
        return true;
    }
    if ((unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z')) {
        // Capitalises the whole text passed in, not just its first letter: "ab" gives "AB".
        std::string upper = character;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        initials = upper;
        return true;
    }
    for (const PyjcTable& table : m_ranges)
        if (table.first <= unit && unit < table.end) {
            const size_t place = static_cast<size_t>(unit - table.first);
            // The position in the range is the position in the table: in a range starting at 100,
            // unit 102 takes the third letter. A table shorter than its range has no answer for
            // the rest.
            if (place >= table.letters.size())
                return false;
            initials = std::string(1, table.letters[place]);
            return true;
        }
    return false;
}

// Remembers the answer per byte pair: state 0 is not asked yet, 1 no answer, 2 answered. The lists
// are allocated at the first call after a load. The returned pointer is valid until the next
// LoadText.
const std::string* CPyjcManager::LookupPair(unsigned char lead, unsigned char trail) const
{
    if (m_pairState.empty()) {
        m_pairState.assign(65536, 0);
        m_pairAnswers.resize(65536);
    }
    // Gives each pair its own place from 0 to 65535; bytes B0 A1 give 176 * 256 + 161 = 45217.
    const size_t index = static_cast<size_t>(lead) * 256 + trail;
    if (m_pairState[index] == 0) {
        const char character[] = {static_cast<char>(lead), static_cast<char>(trail), 0};
        m_pairState[index] = Lookup(character, m_pairAnswers[index]) ? 2 : 1;
    }
    return m_pairState[index] == 2 ? &m_pairAnswers[index] : nullptr;
}

const std::string* CPyjcManager::LookupSingle(unsigned char byte) const
{
    if (m_singleState[byte] == 0) {
        const char character[] = {static_cast<char>(byte), 0};
        // The zero byte is ruled out before Lookup, where it would be an empty text. States are
        // those of LookupPair.
        m_singleState[byte] = byte && Lookup(character, m_singleAnswers[byte]) ? 2 : 1;
    }
    return m_singleState[byte] == 2 ? &m_singleAnswers[byte] : nullptr;
}

// ---- the section --------------------------------------------------------------------------

CMxPyjcMgr::CMxPyjcMgr() : CMxPyjcMgr(GetAppDir() + "system/kwosetting/pyjc.ini") {}

CMxPyjcMgr::CMxPyjcMgr(const std::string& path) : m_path(path)
{
    m_table.Load(m_path.c_str());
    m_loaded = 1;
}

// Takes two bytes when at least two remain and both have the high bit set; everything else is one
// byte, so a loop adding this length never passes the end.
int CMxPyjcMgr::characterLength(const char* text, int remaining)
{
    if (remaining >= 2 && isLead(static_cast<unsigned char>(text[0])) &&
        isLead(static_cast<unsigned char>(text[1])))
        return 2;
    return 1;
}

// The pointer leads either into the table's remembered answers or to scratch, so scratch must
// outlive its use and a later digit overwrites it. ASCII digits stand for themselves without a
// lookup; null means no answer.
const std::string* CMxPyjcMgr::initialsOf(const char* text, int length, std::string& scratch) const
{
    if (length == 2)
        return m_table.LookupPair(static_cast<unsigned char>(text[0]),
                                  static_cast<unsigned char>(text[1]));
    if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        scratch.assign(1, text[0]);
        return &scratch;
    }
    return m_table.LookupSingle(static_cast<unsigned char>(text[0]));
}

// Splits the answer into one string per letter, so initials "HX" become "H" and "X". The list is
// empty for a character without an answer.
std::vector<std::string> CMxPyjcMgr::initialsAt(const char* text, int length) const
{
    std::vector<std::string> letters;
    if (length == 1 && std::isdigit(static_cast<unsigned char>(text[0]))) {
        letters.emplace_back(1, text[0]);
        return letters;
    }
    std::string initials;
    if (m_table.Lookup(std::string(text, static_cast<size_t>(length)).c_str(), initials))
        for (char letter : initials)
            letters.emplace_back(1, letter);
    return letters;
}

// Steps through a text one character per call, moving the pointer and the optional position by one
// or two bytes. At the end neither moves, so a loop must test for the zero byte itself. The list
// is never null and is the caller's to release with FreeInitials.
std::vector<std::string>* CMxPyjcMgr::GetCharInitials(const char** text, int* position)
{
    auto* initials = new std::vector<std::string>();
    if (!text || !*text || !**text)
        return initials;
    // A string ends with its zero byte, so a lone lead byte at the end is one byte long.
    const int length = characterLength(*text, (*text)[1] ? 2 : 1);
    *initials = initialsAt(*text, length);
    *text += length;
    if (position)
        *position += length;
    return initials;
}

void CMxPyjcMgr::FreeInitials(std::vector<std::string>* initials)
{
    delete initials;
}

bool CMxPyjcMgr::LookupInitials(const std::string& character, std::string& initials)
{
    return m_table.Lookup(character.c_str(), initials);
}

// Fills places 0 to 5 with the first letters of the first six characters that have initials. If
// one of those six has several readings, places 6 and 7 take the last letters of the first two.
// For initials "Z", "HX" and "A" the code is "ZHA", three zero bytes, then "ZX".
void CMxPyjcMgr::GetPyjcCode(const char* text, int length, char* code, int codeSize)
{
    if (!code || codeSize <= 0)
        return;
    // Unused places must be zero: a short code ends at its first gap, and places 6 and 7 can be
    // filled beyond that gap.
    std::memset(code, 0, static_cast<size_t>(codeSize));
    if (!text || length <= 0)
        return;
    // Both extra letters need a buffer of at least 9 bytes; one of 5 bytes gets four letters.
    const int limit = std::min(codeSize - 1, 8); // the last byte stays the terminator
    // The initials of each character (at most the first 64 with initials matter: six primary
    // letters and two more).
    struct Letters {
        char first;
        char last;
        bool several;
    };
    Letters letters[16];
    int count = 0;
    std::string scratch;
    for (int at = 0; at < length && count < 16;) {
        const int size = characterLength(text + at, length - at);
        const std::string* initials = initialsOf(text + at, size, scratch);
        // A character without initials takes no slot, so it leaves no gap in the code.
        if (initials && !initials->empty())
            letters[count++] = {initials->front(), initials->back(), initials->size() >= 2};
        at += size;
    }
    int written = 0;
    bool severalReadings = false;
    for (int i = 0; i < count && written < 6; ++i) {
        if (written < limit)
            code[written] = letters[i].first;
        // Counts even when the letter no longer fits, so the test for several readings covers the
        // same characters whatever the buffer size.
        ++written;
        severalReadings = severalReadings || letters[i].several;
    }
    if (!severalReadings)
        return;
    for (int i = 0, place = 6; i < count && place < 8; ++i, ++place)
        if (place < limit)
            code[place] = letters[i].last;
}

// The fallback keeps unknown characters in the text instead of dropping them.
std::string CMxPyjcMgr::GetCharInitialsOrSelf(const std::string& character)
{
    std::string initials;
    if (LookupInitials(character, initials))
        return initials;
    return character;
}

// Puts a semicolon before the first character and after each one: "a1" gives ";a;1;" and an empty
// text gives ";". One-byte characters stay as they are, without being capitalised.
std::string CMxPyjcMgr::GetTextInitials(const std::string& text)
{
    std::string out = ";";
    for (size_t at = 0; at < text.size();) {
        const int size = characterLength(text.data() + at, static_cast<int>(text.size() - at));
        const std::string character = text.substr(at, static_cast<size_t>(size));
        out += (size == 2 ? GetCharInitialsOrSelf(character) : character) + ";";
        at += static_cast<size_t>(size);
    }
    return out;
}

// Extends the caller's list in place, so strings already in it become prefixes. A two-byte
// character without an answer ends the work, and the list keeps what the characters before it
// produced.
void CMxPyjcMgr::GetInitialCombinations(std::string text, std::vector<std::string>* combinations)
{
    if (!combinations)
        return;
    if (!m_loaded) {
        m_table.Load(m_path.c_str());
        m_loaded = 1;
    }
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    for (size_t at = 0; at < text.size();) {
        const int size = characterLength(text.data() + at, static_cast<int>(text.size() - at));
        const std::string character = text.substr(at, static_cast<size_t>(size));
        at += static_cast<size_t>(size);
        std::string initials;
        if (size == 2) {
            if (!LookupInitials(character, initials))
                return;
        } else {
            initials = character;
        }
        // One empty string is needed as a start; with an empty list the loops below would have
        // nothing to extend.
        if (combinations->empty())
            combinations->emplace_back();
        if (initials.size() > 1) {
            // Checked before growing: sixteen characters with two readings each reach exactly
            // 65536 from a single start, and a seventeenth ends the work with the list unchanged.
            if (combinations->size() * initials.size() > kMaxCombinations)
                return;
            std::vector<std::string> grown;
            grown.reserve(combinations->size() * initials.size());
            // The letter is the outer loop, which fixes the order: "A" and "B" followed by
            // initials "XY" give AX, BX, AY, BY.
            for (char letter : initials)
                for (const std::string& existing : *combinations)
                    grown.push_back(existing + letter);
            combinations->swap(grown);
        } else {
            for (std::string& existing : *combinations)
                existing += initials;
        }
    }
}

} // namespace prefstore
