/*
 * Turns the fixed-width template structs of the K-line section into editable records and back.
 * readStoredTemplates copies the structs out, load splits each indicator text and completes it
 * from a formula lookup, and build writes the records into fresh structs. The book keeps the
 * loaded array beside the records, so differsFromStored can tell whether a write is needed. Field
 * texts are counted in bytes and cut only between characters.
 */
#include "TemplateBook.h"

#include <cstdlib>
#include <cstring>

#include "SundryServices.h"
#include "modhost/IModulePluginMgr.h"

namespace tools {

// The service answers an unknown formula with an empty name, and that is what is tested. found is
// overwritten in this case too, so it counts only when the result is true.
bool formulaOfTheService(const std::string& name, int kind, formula::ExpPropery& found)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* formulas = manager ? static_cast<formula::IIndicalcMng*>(manager->GetServiceObject("Indicalc.IndicalcMng", nullptr))
                             : nullptr;
    if (!formulas)
        return false;
    found = formulas->GetFormula(name, kind);
    return !found.name.empty();
}

// Copies the structs by value, so the result does not depend on how long the section keeps its own
// records. Null entries are skipped, which can make the result shorter than the section's list.
std::vector<TechTemplete> readStoredTemplates(IMxKLineTab* section, int kind)
{
    std::vector<TechTemplete> stored;
    if (!section)
        return stored;
    section->Save();
    if (section->GetTempleteGroupCount(kind) > 0) {
        std::vector<TechTemplete*> records;
        section->GetTempleteList(0, kind, &records);
        for (const TechTemplete* record : records)
            if (record)
                stored.push_back(*record);
    }
    MXLOG_DEBUG(logger(), "线类型%d", kind);
    // The precisions bound the read, as a completely filled field may have no terminator.
    for (const TechTemplete& t : stored)
        MXLOG_DEBUG(logger(), "m_szName[%.32s] m_szDefaultIndex[%.128s]", t.name, t.Default_Index);
    return stored;
}

namespace {

// strnlen stops at the field's width, so a field without a terminator is read no further than its
// end.
std::string fieldText(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// The longest prefix of at most `limit` bytes that does not split a double-byte character.
size_t characterEdge(const std::string& text, size_t limit)
{
    size_t at = 0;
    while (at < text.size()) {
        // A byte from 0x81 up takes the next byte with it; as the very last byte it counts alone.
        // For "A" followed by one double-byte character, a limit of 2 gives 1, because the pair
        // would end at 3.
        const size_t step = static_cast<unsigned char>(text[at]) >= 0x81 && at + 1 < text.size() ? 2 : 1;
        if (at + step > limit)
            break;
        at += step;
    }
    return at;
}

// Writes no terminator: the field must be zeroed beforehand, and the last byte is never touched.
void copyField(char* field, size_t width, const std::string& text)
{
    std::memcpy(field, text.data(), characterEdge(text, width - 1));
}

} // namespace

// "MA,1:VOL,2,x:KDJ:" gives (MA,1), (VOL,2) and (KDJ,0). Only an empty piece at the very end is
// dropped: "A::B" keeps an empty name with kind 0 in the middle, and an empty text gives no
// pieces.
std::vector<std::pair<std::string, int>> readIndicatorList(const std::string& text)
{
    std::vector<std::pair<std::string, int>> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(':', start);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (!(last && piece.empty())) {
            const size_t comma = piece.find(',');
            if (comma == std::string::npos) {
                pieces.emplace_back(piece, 0);
            } else {
                // Without a second comma find answers npos, the count becomes very large and
                // substr stops at the end of the piece.
                const std::string kind = piece.substr(comma + 1, piece.find(',', comma + 1) - comma - 1);
                char* stop = nullptr;
                const long value = std::strtol(kind.c_str(), &stop, 10);
                // strtol reads leading digits, so "12ab" gives 12. Values beyond one million
                // either way become 0, which also keeps the narrowing to int in range.
                pieces.emplace_back(piece.substr(0, comma), value >= -1000000 && value <= 1000000 ? int(value) : 0);
            }
        }
        if (last)
            break;
        start = end + 1;
    }
    return pieces;
}

// The cut respects characters but not pieces: "MA,1:VOL,2" with a limit of 6 becomes "MA,1:V".
std::string indicatorListText(const std::vector<TemplateIndicator>& indicators, size_t limit)
{
    std::string text;
    for (const TemplateIndicator& indicator : indicators) {
        if (!text.empty())
            text += ':';
        text += indicator.name + "," + std::to_string(indicator.kind);
    }
    return text.substr(0, characterEdge(text, limit));
}

void TemplateBook::load(const std::vector<TechTemplete>& stored, const FormulaLookup& lookup)
{
    // Kept unchanged as the reference for differsFromStored.
    m_stored = stored;
    m_records.clear();
    for (const TechTemplete& t : stored) {
        TemplateRecord record;
        record.name = fieldText(t.name, sizeof t.name);
        record.raito = t.raito;
        record.myunion = t.myunion;
        for (const auto& [name, kind] : readIndicatorList(fieldText(t.Default_Index, sizeof t.Default_Index))) {
            TemplateIndicator indicator{name, "", kind, 0};
            formula::ExpPropery found;
            // A known indicator takes the formula's own name and kind, so the built text can
            // differ from the stored one without any edit: "MA,0" whose formula has kind 1 is
            // written back as "MA,1".
            if (lookup && lookup(name, kind, found)) {
                indicator.name = found.name;
                indicator.description = found.description;
                indicator.kind = found.kind;
                indicator.style = found.style;
            }
            record.indicators.push_back(indicator);
        }
        m_records.push_back(std::move(record));
    }
}

std::vector<std::string> TemplateBook::names() const
{
    std::vector<std::string> out;
    for (const TemplateRecord& record : m_records)
        out.push_back(record.name);
    return out;
}

std::vector<TechTemplete> TemplateBook::build() const
{
    std::vector<TechTemplete> built;
    for (const TemplateRecord& record : m_records) {
        TechTemplete t;
        // Zeroing supplies the terminators copyField leaves out and clears every byte the record
        // does not set.
        std::memset(&t, 0, sizeof t);
        copyField(t.name, sizeof t.name, record.name);
        copyField(t.Default_Index, sizeof t.Default_Index, indicatorListText(record.indicators, sizeof t.Default_Index - 1));
        t.raito = record.raito;
        t.myunion = record.myunion;
        built.push_back(t);
    }
    return built;
}

// Share and myunion are not compared, so a change in those alone does not count as a difference.
// strncmp stops at the terminator and ignores leftover bytes behind it.
bool TemplateBook::differsFromStored(const std::vector<TechTemplete>& built) const
{
    if (built.size() != m_stored.size())
        return true;
    for (size_t i = 0; i < built.size(); ++i)
        if (std::strncmp(built[i].name, m_stored[i].name, sizeof built[i].name) != 0 ||
            std::strncmp(built[i].Default_Index, m_stored[i].Default_Index, sizeof built[i].Default_Index) != 0)
            return true;
    return false;
}

// With a maximum of 10 and 10 records the answer is null and nothing changes. The returned pointer
// refers into the vector, so it holds only until records are next added or removed.
TemplateRecord* TemplateBook::saveAs(int from, const std::string& name, int maximum)
{
    if (from < 0 || from >= int(m_records.size()) || int(m_records.size()) >= maximum)
        return nullptr;
    TemplateRecord copy = m_records[size_t(from)];
    copy.name = name;
    copy.myunion = 1;
    m_records.push_back(std::move(copy));
    return &m_records.back();
}

// An index out of range is ignored. Later records move down by one, so a list shown beside the
// book must drop the same position.
void TemplateBook::remove(int index)
{
    if (index >= 0 && index < int(m_records.size()))
        m_records.erase(m_records.begin() + index);
}

} // namespace tools
