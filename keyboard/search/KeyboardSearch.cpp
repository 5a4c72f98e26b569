/*
 * Matches typed keyboard text against four lists (commands, formulas, blocks, securities) and
 * leaves each list's hits in its own results, exact matches before partial ones. The Load methods
 * fill the candidates for commands, formulas and block groups, while sectors and securities are
 * asked for anew in each search. Run then calls the Search methods one after another, and these
 * share the matchers for code, name and initials. Initials and UTF-16 names are cached per name
 * for the whole process, and list entries keep bare pointers into the initials cache. Click counts
 * come in with the engine's constructor, influence the order of securities, and are saved by its
 * destructor.
 */
#include "KeyboardSearch.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "common/Convert.h"
#include "config/IPyjcCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISelfBlockManager.h"

namespace keyboard {

namespace {

// Guards both PyjcMap and WideMap. It is not recursive, so nothing called while it is held may ask
// for a cached name again.
std::mutex g_pyjcLock;
// Callers hold g_pyjcLock. The values sit behind unique_ptr so that references handed out stay
// valid when the map rehashes.
std::unordered_map<std::string, std::unique_ptr<PyjcInfo>>& PyjcMap()
{
    static std::unordered_map<std::string, std::unique_ptr<PyjcInfo>> map;
    return map;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for a negative char, which a GBK byte can
        // be. Bytes from 0x80 up are compared unchanged.
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x < 0x80) x = static_cast<unsigned char>(std::tolower(x));
        if (y < 0x80) y = static_cast<unsigned char>(std::tolower(y));
        if (x != y)
            return false;
    }
    return true;
}

// True only if s is strictly longer than t. Equality is the exact match, and callers test for it
// first. The length check also keeps the subtraction in the suffix comparison from wrapping below
// zero.
bool BeginsOrEnds(const std::string& s, const std::string& t)
{
    if (s.size() <= t.size())
        return false;
    return s.compare(0, t.size(), t) == 0 || s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The three-step cascade of commands and sectors: code, name, initials. -1 for no match,
// else 0 exact, 1 partial.
int Cascade(const std::string& code, const std::string& name, const PyjcInfo& pyjc,
            const std::string& t)
{
    if (code == t) return MatchExact;
    if (BeginsOrEnds(code, t)) return MatchPartial;
    if (name == t) return MatchExact;
    if (BeginsOrEnds(name, t)) return MatchPartial;
    return MatchPyjc(pyjc, t);
}

// The keyboard section's key of a security: market type market * 10 + kind, the code text.
KeyboardCodeKey SectionKey(const common::CodeID& code)
{
    KeyboardCodeKey key;
    // Market 3 with kind 2 gives 32. The engine's constructor splits it again with / 10 and % 10,
    // which works only while kind stays below ten, so both places must change together.
    key.SetCode(code.market * 10 + code.kind, code.code.c_str());
    return key;
}

// A click key holds only digits, from which the CodeID cannot be rebuilt, so the full code is kept
// here beside the counts, one map per SecuritySearch address. The outer std::map does not move its
// nodes, so the returned reference survives the adding of other owners. The lock covers finding
// the entry, not later use of the inner map.
std::map<int64_t, common::CodeID>& ClickCodes(SecuritySearch* owner)
{
    static std::mutex lock;
    static std::map<SecuritySearch*, std::map<int64_t, common::CodeID>> all;
    std::lock_guard<std::mutex> guard(lock);
    return all[owner];
}

} // namespace

// Builds two parallel views of a GBK name. The initials hold one group of letters for each usable
// character, between semicolons; the mask holds one flag for every character, '1' if it has a
// group. "A B" gives ";A;B;", mask "101" and count 2. MatchPyjc uses the mask to turn a number of
// matched groups back into character positions, so every character must add exactly one flag.
PyjcInfo BuildPyjcInfo(const std::string& name, IMxPyjcMgr* pyjc)
{
    PyjcInfo info;
    info.initials.push_back(';');
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c & 0x80) {
            // A lone lead byte at the end counts as one unknown character.
            const std::string character = name.substr(i, 2);
            i += 2;
            std::string letters;
            if (pyjc && character.size() == 2 && pyjc->LookupInitials(character, letters)
                && !letters.empty()) {
                // A character with several readings can bring several letters; they stay in one
                // group, and any one of them will match.
                info.initials += letters;
                info.initials += ';';
                info.mask += '1';
                ++info.count;
            } else {
                // No service, a failed lookup or an empty answer: the character can't be typed by
                // initials, but its flag keeps later positions right.
                info.mask += '0';
            }
            continue;
        }
        ++i;
        if (c == ' ') {
            info.mask += '0';
            continue;
        }
        // Single-byte characters stand for themselves in upper case. MatchPyjc does not fold case,
        // so lower-case typed letters won't match these groups.
        info.initials += static_cast<char>(std::toupper(c));
        info.initials += ';';
        info.mask += '1';
        ++info.count;
    }
    return info;
}

// Builds the entry on the first request for a name and returns the same object afterwards. The
// first call decides: a later call with another pyjc still gets the stored entry. The Load and
// Search methods call this while holding their own list's lock, so the order is list lock first,
// then g_pyjcLock.
const PyjcInfo& GetPyjcInfo(const std::string& name, IMxPyjcMgr* pyjc)
{
    std::lock_guard<std::mutex> guard(g_pyjcLock);
    auto& slot = PyjcMap()[name];
    if (!slot)
        slot = std::make_unique<PyjcInfo>(BuildPyjcInfo(name, pyjc));
    return *slot;
}

namespace {
std::unordered_map<std::string, std::unique_ptr<std::u16string>>& WideMap()
{
    static std::unordered_map<std::string, std::unique_ptr<std::u16string>> map;
    return map;
}
} // namespace

// Same caching as GetPyjcInfo, under the same lock; it saves converting every security's name
// again on each search.
const std::u16string& GetWideName(const std::string& name)
{
    std::lock_guard<std::mutex> guard(g_pyjcLock);
    auto& slot = WideMap()[name];
    if (!slot)
        slot = std::make_unique<std::u16string>(Convert::gbk_2_utf16(name));
    return *slot;
}

// Frees every entry, so each pointer or reference obtained from GetPyjcInfo or GetWideName dangles
// afterwards. Call it only when no engine or result item that holds one is still in use.
void ResetPyjcCache()
{
    std::lock_guard<std::mutex> guard(g_pyjcLock);
    PyjcMap().clear();
    WideMap().clear();
}

// The span is a start and length in bytes of the code. For "600000" the text "600" gives {0, 3},
// while for "600519" the text "519" gives {3, 3}. The start is tried before the end, and the span
// is left untouched when nothing matches.
int MatchCode(const std::string& code, const std::string& t, MatchSpan* span)
{
    const int n = static_cast<int>(t.size());
    if (code == t) {
        if (span) *span = {0, n};
        return MatchExact;
    }
    if (code.size() <= t.size())
        return MatchNone;
    if (code.compare(0, t.size(), t) == 0) {
        if (span) *span = {0, n};
        return MatchPartial;
    }
    if (code.compare(code.size() - t.size(), t.size(), t) == 0) {
        if (span) *span = {static_cast<int>(code.size()) - n, n};
        return MatchPartial;
    }
    return MatchNone;
}

namespace {
// A full-width capital in the name agrees with the plain capital typed: U+FF21 matches 'A'. It
// does not work the other way round, and lower case is not folded.
bool NameCharAgrees(char16_t nameChar, char16_t typed)
{
    if (nameChar == typed)
        return true;
    return nameChar >= 0xFF21 && nameChar <= 0xFF3A && typed == nameChar - 0xFF21 + u'A';
}
} // namespace

// Compares whole UTF-16 units, first from the start of the name and then from its end. Blanks in
// the name are skipped but still count in the span, so "AB" against "A B" gives {0, 3}. That match
// is partial, because exact requires equal lengths, blanks included.
int MatchName(const std::u16string& name, const std::u16string& t, MatchSpan* span)
{
    const int N = static_cast<int>(name.size()), n = static_cast<int>(t.size());
    if (N < n || n == 0)
        return MatchNone;
    int used = 0, walked = 0;
    bool disagree = false;
    for (int i = 0; i < N && used < n; ++i) {
        ++walked;
        if (name[i] == u' ')
            continue;
        if (!NameCharAgrees(name[i], t[used])) {
            disagree = true;
            break;
        }
        ++used;
    }
    // Both conditions are needed: the loop can also end without a disagreement because the name
    // ran out, as with "ABC" typed against "A B".
    if (!disagree && used == n) {
        if (span) *span = {0, walked};
        return n == N ? MatchExact : MatchPartial;
    }
    // The second pass reads both strings backwards. For "AB CD" and "CD" it walks two characters
    // and the span becomes {3, 2}.
    used = 0;
    walked = 0;
    for (int i = N - 1; i >= 0 && used < n; --i) {
        ++walked;
        if (name[i] == u' ')
            continue;
        if (!NameCharAgrees(name[i], t[n - 1 - used]))
            return MatchNone;
        ++used;
    }
    if (used < n)
        return MatchNone;
    if (span) *span = {N - walked, walked};
    return MatchPartial;
}

// Each typed character must occur in the group at its place, first counted from the first group,
// then from the last. It is exact only when the text covers every group from the start. The span
// counts characters of the name, as in MatchName, so the two can fill the same field.
int MatchPyjc(const PyjcInfo& info, const std::string& t, MatchSpan* span)
{
    const int n = static_cast<int>(t.size());
    if (n == 0 || n > info.count)
        return MatchNone;
    // The groups between the ";" separators.
    std::vector<std::string_view> groups;
    std::string_view all(info.initials);
    // Starts at 1 to step over the leading semicolon; ";A;B;" yields the groups "A" and "B". The
    // views point into info.initials, which must not change meanwhile.
    for (size_t pos = 1; pos < all.size();) {
        const size_t end = all.find(';', pos);
        if (end == std::string_view::npos)
            break;
        groups.push_back(all.substr(pos, end - pos));
        pos = end + 1;
    }
    if (static_cast<int>(groups.size()) < n)
        return MatchNone;
    int k = 0;
    while (k < n && groups[k].find(t[k]) != std::string_view::npos)
        ++k;
    if (k == n) {
        if (span) {
            // Walks the mask until n flags are '1', taking in the characters without initials on
            // the way: mask "101" with two typed letters gives {0, 3}.
            int ones = 0, j = 0;
            for (; j < static_cast<int>(info.mask.size()) && ones < n; ++j)
                if (info.mask[j] == '1') ++ones;
            *span = {0, j};
        }
        return n == info.count ? MatchExact : MatchPartial;
    }
    // Aligns the last typed character with the last group. For "AB C" (mask "1101") the text "BC"
    // fails from the start but fits here; walking the mask back over three flags gives the span
    // {1, 3}.
    const int g = static_cast<int>(groups.size());
    for (k = 0; k < n; ++k)
        if (groups[g - 1 - k].find(t[n - 1 - k]) == std::string_view::npos)
            return MatchNone;
    if (span) {
        const int len = static_cast<int>(info.mask.size());
        int ones = 0, m = 0;
        for (; m < len && ones < n; ++m)
            if (info.mask[len - 1 - m] == '1') ++ones;
        *span = {len - m, m};
    }
    return MatchPartial;
}

// Packs the leading digits of the code, the market and the kind into one number: "600000" with
// market 1 and kind 2 becomes 60000012. Reading stops at the first character that is not a digit.
// Storing, counting and searching all use this key, so a change here must hold for all three.
int64_t ClickKey(const common::CodeID& code)
{
    int64_t digits = 0;
    for (char c : code.code) {
        if (c < '0' || c > '9')
            break;
        if (digits > (INT64_MAX - 9) / 10 / 100) // an absurdly long code keeps its first digits
            break;
        digits = digits * 10 + (c - '0');
    }
    return digits * 100 + static_cast<int64_t>(code.market) * 10 + code.kind;
}

// One count goes ahead of another only if it is larger by more than the threshold: with threshold
// 5, 12 goes before 6 but not before 7. The subtraction is done in 64 bits because the difference
// of two ints may not fit in an int.
bool ClickOrderBefore(int a, int b, int threshold)
{
    return static_cast<int64_t>(a) - b > threshold;
}

void SecuritySearch::CountClick(KeyboardSecurityItem& item)
{
    const int64_t key = ClickKey(item.codeId);
    auto it = clickCounts.find(key);
    // The stored count is the start: counts accumulate across runs.
    const int stored = it == clickCounts.end() ? 0 : it->second;
    // The item may come from an older search and carry an outdated count, so the larger value
    // wins: 2 in the item and 5 stored become 6.
    item.clickCount = std::max(item.clickCount, stored) + 1;
    clickCounts[key] = item.clickCount;
    // Without this entry the destructor could not turn the key back into a code, and the count
    // would not be saved.
    ClickCodes(this)[key] = item.codeId;
}

KeyboardSearchEngine::KeyboardSearchEngine(KeyboardServices services) : m_services(services)
{
    if (IMxKeyboardCfg* cfg = m_services.keyboardCfg) {
        securities.clickThreshold = cfg->GetClickFrequencyThreshold();
        KeyboardClickMap stored;
        cfg->LoadClickFrequencies(stored);
        auto& codes = ClickCodes(&securities);
        for (const auto& [key, count] : stored) {
            // Undoes SectionKey: a market type of 32 is kind 2 and market 3.
            common::CodeID id(key.marketType % 10, key.marketType / 10, key.CodeText());
            const int64_t click = ClickKey(id);
            securities.clickCounts[click] = count;
            codes[click] = id;
        }
    }
}

// Writes the counts back under the section keys they were loaded with. A count whose code is not
// known is left out.
KeyboardSearchEngine::~KeyboardSearchEngine()
{
    auto& codes = ClickCodes(&securities);
    if (IMxKeyboardCfg* cfg = m_services.keyboardCfg) {
        KeyboardClickMap out;
        for (const auto& [key, count] : securities.clickCounts) {
            auto it = codes.find(key);
            if (it != codes.end())
                out[SectionKey(it->second)] = count;
        }
        cfg->SaveClickFrequencies(out);
    }
    // Must come after saving, which reads these codes. The table is keyed by address, so a later
    // engine at the same address would otherwise start with this one's codes.
    codes.clear();
}

// The texts come in threes: code, name, id. An incomplete group at the end is dropped, so seven
// texts make two commands. Commands are appended, so a second call would list them twice. The
// initials are left for the first search to fill in.
void KeyboardSearchEngine::LoadCommands()
{
    if (!m_services.keyboardCfg)
        return;
    KeyboardTextArray texts;
    if (m_services.keyboardCfg->GetShortcuts(texts) <= 0)
        return;
    std::lock_guard<std::mutex> guard(commands.lock);
    for (size_t i = 0; i + 2 < texts.size(); i += 3) {
        auto command = std::make_unique<KeyboardCommand>();
        command->code = texts[i];
        command->name = texts[i + 1];
        command->id = std::atoi(texts[i + 2].c_str());
        commands.candidates.push_back(std::move(command));
    }
}

void KeyboardSearchEngine::LoadFormulas()
{
    if (!m_services.formulas)
        return;
    std::vector<formula::ExpPropery> list;
    // The list is fetched before the lock is taken, so a slow formula manager does not hold up a
    // search.
    const int count = m_services.formulas->GetFormulaList(&list, 1 | 4 | formula::FORMULA_LIST_SYSTEM);
    std::lock_guard<std::mutex> guard(formulas.lock);
    for (const auto& entry : list) {
        auto f = std::make_unique<KeyboardFormula>();
        static_cast<formula::ExpPropery&>(*f) = entry;
        f->pyjc = &GetPyjcInfo(entry.name, m_services.pyjc);
        formulas.candidates.push_back(std::move(f));
    }
    // Marks where the loaded formulas end; ApplyFormulaChange looks for its target only from here
    // on. A negative count becomes 0, and the count is held to the number of candidates so that
    // the index stays within the list.
    formulas.loadedCount = static_cast<size_t>(std::max(0, count));
    formulas.loadedCount = std::min(formulas.loadedCount, formulas.candidates.size());
}

// When the group list can't be read, the names become empty and replace the former ones. Asking
// for the initials here only warms the cache for SearchBlocks.
void KeyboardSearchEngine::LoadGroups()
{
    std::vector<std::string> names;
    if (m_services.selfBlocks && !m_services.selfBlocks->getGroupList(names).success)
        names.clear();
    std::lock_guard<std::mutex> guard(blocks.lock);
    blocks.groupNames = std::move(names);
    for (const auto& name : blocks.groupNames)
        GetPyjcInfo(name, m_services.pyjc);
}

// Action 0 appends a formula, 1 removes one and 2 rewrites one. Removing and rewriting take the
// first formula past loadedCount whose name and kind both agree; formulas before that mark are
// left alone, and without a match nothing happens.
void KeyboardSearchEngine::ApplyFormulaChange(const FormulaChangeRecord* record)
{
    if (!record)
        return;
    std::lock_guard<std::mutex> guard(formulas.lock);
    auto& list = formulas.candidates;
    if (record->action == 0) {
        auto f = std::make_unique<KeyboardFormula>();
        f->name = record->newName;
        f->description = record->newDescription;
        f->kind = record->kind;
        f->style = record->style;
        f->reserved = record->reserved;
        f->pyjc = &GetPyjcInfo(f->name, m_services.pyjc);
        list.push_back(std::move(f));
        return;
    }
    for (size_t i = formulas.loadedCount; i < list.size(); ++i) {
        KeyboardFormula& f = *list[i];
        if (f.name != record->oldName || f.kind != record->kind)
            continue;
        if (record->action == 1) {
            // A row may still point at it only until the next refresh; results are rebuilt
            // under the same lock, so drop it from the results first.
            auto& results = formulas.results;
            results.erase(std::remove(results.begin(), results.end(), &f), results.end());
            // This destroys the formula, so f is dangling from here on; the return below ends the
            // loop before it or the shifted indices are used.
            list.erase(list.begin() + static_cast<long>(i));
        } else if (record->action == 2) {
            f.style = record->style;
            f.name = record->newName;
            f.description = record->newDescription;
            // The initials belong to the name, so the pointer has to follow the new one.
            f.pyjc = &GetPyjcInfo(f.name, m_services.pyjc);
        }
        return;
    }
}

// Each bit of sources selects one list, and a list not selected is emptied so that no hits of an
// earlier text remain. Empty text returns false and leaves all results as they were. A false
// return after that means stale reported true; lists already searched then hold the new hits and
// the others still hold the old ones.
bool KeyboardSearchEngine::Run(const std::string& text, unsigned sources, int filter,
                               const std::function<bool()>& stale)
{
    if (text.empty())
        return false;
    // An empty stale function means the search is never given up. It is asked only between the
    // lists, so a search once begun in a list runs to its end.
    auto gaveUp = [&] { return stale && stale(); };
    if (sources & SourceCommands) SearchCommands(text, filter);
    else { std::lock_guard<std::mutex> g(commands.lock); commands.results.clear(); }
    if (gaveUp()) return false;
    if (sources & SourceFormulas) SearchFormulas(text);
    else { std::lock_guard<std::mutex> g(formulas.lock); formulas.results.clear(); }
    if (gaveUp()) return false;
    if (sources & SourceBlocks) SearchBlocks(text);
    else { std::lock_guard<std::mutex> g(blocks.lock); blocks.results.clear(); }
    if (gaveUp()) return false;
    if (sources & SourceSecurities) SearchSecurities(text);
    else { std::lock_guard<std::mutex> g(securities.lock); securities.results.clear(); }
    return !gaveUp();
}

// The results point at objects owned by candidates; these sit behind unique_ptr, so a growing list
// does not move them.
void KeyboardSearchEngine::SearchCommands(const std::string& t, int filter)
{
    std::lock_guard<std::mutex> guard(commands.lock);
    commands.results.clear();
    std::vector<KeyboardCommand*> exact, partial;
    for (auto& owned : commands.candidates) {
        KeyboardCommand* c = owned.get();
        if (filter == 0 || filter == 3) {
            if (EqualsNoCase(c->name, m_services.textOverlayIndex) || c->id == 166 || c->id == 167)
                continue;
            // Under filters 0 and 3, commands with these ids stay only if their name is one of the
            // two flash texts. Filter 2 drops just 166 and 167, so id 205 under another name is
            // hidden with filter 0 but can be found with filter 2.
            if (((c->id >= 200 && c->id <= 208) || c->id == 109)
                && !EqualsNoCase(c->name, m_services.textFlashBuy)
                && !EqualsNoCase(c->name, m_services.textFlashSell))
                continue;
        } else if (filter == 2 && (c->id == 166 || c->id == 167)) {
            continue;
        }
        if (!c->pyjc)
            c->pyjc = &GetPyjcInfo(c->name, m_services.pyjc);
        const int m = Cascade(c->code, c->name, *c->pyjc, t);
        if (m == MatchExact) exact.push_back(c);
        else if (m == MatchPartial) partial.push_back(c);
    }
    commands.results = std::move(exact);
    commands.results.insert(commands.results.end(), partial.begin(), partial.end());
}

// Formulas have no code step, only name and then initials. The initials pointer is used unchecked,
// so whatever adds a formula must set it, as LoadFormulas and ApplyFormulaChange do.
void KeyboardSearchEngine::SearchFormulas(const std::string& t)
{
    std::lock_guard<std::mutex> guard(formulas.lock);
    formulas.results.clear();
    std::vector<KeyboardFormula*> exact, partial;
    for (auto& owned : formulas.candidates) {
        KeyboardFormula* f = owned.get();
        int m = MatchNone;
        if (f->name == t) m = MatchExact;
        else if (BeginsOrEnds(f->name, t)) m = MatchPartial;
        else m = MatchPyjc(*f->pyjc, t);
        if (m == MatchExact) exact.push_back(f);
        else if (m == MatchPartial) partial.push_back(f);
    }
    formulas.results = std::move(exact);
    formulas.results.insert(formulas.results.end(), partial.begin(), partial.end());
}

// Makes new items on each search, from the sectors plus one custom item that bears the first
// group's name. If the sectors can't be read, only the custom item is considered.
void KeyboardSearchEngine::SearchBlocks(const std::string& t)
{
    std::vector<common::PtrCodeProperty> sectors;
    if (m_services.codes && !m_services.codes->getSysBlockCodeProperty(sectors).success)
        sectors.clear();
    std::lock_guard<std::mutex> guard(blocks.lock);
    blocks.results.clear();
    std::vector<BlockItemPtr> exact, partial;
    // The item's code, name and initials must be set before this is called, as Cascade reads all
    // three.
    auto consider = [&](BlockItemPtr item) {
        const int m = Cascade(item->code, item->name, *item->pyjc, t);
        if (m == MatchExact) exact.push_back(std::move(item));
        else if (m == MatchPartial) partial.push_back(std::move(item));
    };
    for (const auto& property : sectors) {
        if (!property)
            continue;
        auto item = std::make_shared<KeyboardBlockItem>();
        item->code = property->codeId.code;
        item->name = property->shortName;
        // The sector's label, shown cut to eight bytes: the category the base data files it
        // under ("行业板块", "概念板块", ...), else its full name.
        item->label = !property->groupName.empty() ? property->groupName : property->fullName;
        item->pyjc = &GetPyjcInfo(item->name, m_services.pyjc);
        consider(std::move(item));
    }
    // Without groups the name stays empty, and as the code is empty too, no typed text can match
    // it.
    auto custom = std::make_shared<KeyboardBlockItem>();
    if (!blocks.groupNames.empty())
        custom->name = blocks.groupNames.front();
    custom->label = m_services.textCustom;
    custom->pyjc = &GetPyjcInfo(custom->name, m_services.pyjc);
    consider(std::move(custom));
    blocks.results = std::move(exact);
    blocks.results.insert(blocks.results.end(), partial.begin(), partial.end());
}

void KeyboardSearchEngine::SearchSecurities(const std::string& t)
{
    std::vector<common::PtrCodeProperty> all;
    if (ICodePropertyMng* codes = m_services.codes) {
        using Getter = common::Result (ICodePropertyMng::*)(std::vector<common::PtrCodeProperty>&);
        // The lists are joined in this order: stocks, indexes, funds, bonds. One that fails is
        // left out and the others are still searched.
        for (Getter get : {&ICodePropertyMng::getStockCodeProperty,
                           &ICodePropertyMng::getIndexCodeProperty,
                           &ICodePropertyMng::getFundCodeProperty,
                           &ICodePropertyMng::getBondCodeProperty}) {
            std::vector<common::PtrCodeProperty> list;
            if ((codes->*get)(list).success)
                all.insert(all.end(), list.begin(), list.end());
        }
    }
    const std::u16string wideText = Convert::gbk_2_utf16(t);
    std::lock_guard<std::mutex> guard(securities.lock);
    securities.results.clear();
    std::vector<SecurityItemPtr> exact, partial;
    for (const auto& property : all) {
        if (!property)
            continue;
        // Classified first; a record is made only for a match.
        MatchSpan codeSpan, nameSpan;
        const std::string& code = property->codeId.code;
        const std::string& name = property->shortName;
        // Code, name and initials are tried in turn, each only if the one before found nothing.
        // Thus a match by code leaves the name span at its default, and a match by name or
        // initials leaves the code span so.
        int m = MatchCode(code, t, &codeSpan);
        const PyjcInfo* pyjc = nullptr;
        if (m == MatchNone) {
            m = MatchName(GetWideName(name), wideText, &nameSpan);
            if (m == MatchNone) {
                pyjc = &GetPyjcInfo(name, m_services.pyjc);
                m = MatchPyjc(*pyjc, t, &nameSpan);
            }
        }
        if (m == MatchNone)
            continue;
        auto item = std::make_shared<KeyboardSecurityItem>();
        item->codeId = property->codeId;
        item->code = code;
        item->name = name;
        item->wideName = GetWideName(name);
        // The initials are looked up here only if the match was found without them.
        item->pyjc = pyjc ? pyjc : &GetPyjcInfo(name, m_services.pyjc);
        item->codeMatch = codeSpan;
        item->nameMatch = nameSpan;
        auto stored = securities.clickCounts.find(ClickKey(item->codeId));
        item->clickCount = stored == securities.clickCounts.end() ? 0 : stored->second;
        (m == MatchExact ? exact : partial).push_back(std::move(item));
    }
    const int threshold = securities.clickThreshold;
    auto before = [threshold](const SecurityItemPtr& a, const SecurityItemPtr& b) {
        return ClickOrderBefore(a->clickCount, b->clickCount, threshold);
    };
    std::stable_sort(exact.begin(), exact.end(), before);
    std::stable_sort(partial.begin(), partial.end(), before);
    securities.results = std::move(exact);
    securities.results.insert(securities.results.end(), partial.begin(), partial.end());
}

} // namespace keyboard
