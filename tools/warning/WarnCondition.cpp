/*
 * Turns conditions and alert results into shown and stored text and back, and holds the conditions
 * and securities of one warning. In the stored forms a "*" closes each field, so the readers take
 * only pieces that end with one. A warning owns its conditions and tells them apart by address.
 * Its securities sit in a vector for their order and in a map from key to position for the
 * duplicate check, and the two must change together.
 */
#include "WarnCondition.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "SundryServices.h"
#include "util/AppFolder.h"

namespace tools {

std::string OperatorText(int op)
{
    if (op == kOperatorAtLeast)
        return stringText(10393, "quote", "大于等于");
    if (op == kOperatorAtMost)
        return stringText(10394, "quote", "小于等于");
    return {};
}

namespace {

// Rounds to three decimals, so a threshold of 10.1234 is stored as 10.123 and comes back as that.
std::string threeDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3lf", value);
    return text;
}

// A stored field never holds the separator: a "*" of a text becomes "-". (GBK trail bytes
// are 0x40 and above, so no character of a name carries a "*" byte.)
std::string withoutSeparator(std::string text)
{
    std::replace(text.begin(), text.end(), '*', '-');
    return text;
}

} // namespace

std::string ConditionText(const CWarnConditionItem& item)
{
    return item.name + OperatorText(item.op) + threeDecimals(item.threshold) + item.unit;
}

std::string StoreConditionText(const CWarnConditionItem& item)
{
    return std::to_string(item.kind) + "*" + std::to_string(item.op) + "*" + threeDecimals(item.threshold) + "*";
}

// "9*0*10.500*" gives "9", "0" and "10.500"; "9**0*5*" gives "9", "0" and "5", since the empty
// piece takes no field. A fourth filled piece finds no free slot and is dropped.
ConditionFields SplitConditionText(const std::string& text)
{
    ConditionFields fields;
    std::string* slots[] = {&fields.kind, &fields.op, &fields.threshold};
    size_t start = 0;
    for (size_t end = text.find('*'); end != std::string::npos; end = text.find('*', start)) {
        const std::string piece = text.substr(start, end - start);
        start = end + 1;
        for (std::string* slot : slots)
            if (slot->empty()) {
                *slot = piece; // an empty piece leaves the field free for the next one
                break;
            }
    }
    return fields;
}

common::CodeID SecurityKey(const common::CodeProperty& security) { return security.codeId; }

CWarnConditionData::CWarnConditionData() : soundFile(GetSpecialFolder(FOLDER_KWOSETTING) + "bell.wav") {}

bool CWarnConditionData::AddCondition(std::unique_ptr<CWarnConditionItem> item)
{
    if (!item)
        return false;
    // Compared by address, so two separate conditions with equal values are both kept.
    for (const auto& present : m_conditions)
        if (present.get() == item.get()) {
            item.release(); // the one present keeps owning it
            return false;
        }
    m_conditions.push_back(std::move(item));
    return true;
}

void CWarnConditionData::RemoveCondition(const CWarnConditionItem* item)
{
    m_conditions.erase(std::remove_if(m_conditions.begin(), m_conditions.end(),
                                      [item](const auto& present) { return present.get() == item; }),
                       m_conditions.end());
}

bool CWarnConditionData::AddSecurity(const common::CodeProperty& security)
{
    if (security.codeId.code.empty() || m_securityIndex.count(SecurityKey(security)))
        return false;
    // The size before the push is the position the new security will have.
    m_securityIndex[SecurityKey(security)] = m_securities.size();
    m_securities.push_back(security);
    return true;
}

void CWarnConditionData::RemoveSecurity(const common::CodeID& key)
{
    auto found = m_securityIndex.find(key);
    if (found == m_securityIndex.end())
        return;
    m_securities.erase(m_securities.begin() + static_cast<std::ptrdiff_t>(found->second));
    // Securities behind the erased one moved down a place, so the positions are rebuilt: with the
    // first of three gone, 1 and 2 become 0 and 1.
    m_securityIndex.clear();
    for (size_t at = 0; at < m_securities.size(); ++at)
        m_securityIndex[SecurityKey(m_securities[at])] = at;
}

void CWarnConditionData::KeepFirstSecurity()
{
    if (m_securities.size() <= 1)
        return;
    m_securities.resize(1);
    m_securityIndex.clear();
    m_securityIndex[SecurityKey(m_securities[0])] = 0;
}

common::CodeProperty CWarnConditionData::SecurityAt(size_t position) const
{
    return position < m_securities.size() ? m_securities[position] : common::CodeProperty();
}

const common::CodeProperty* CWarnConditionData::FirstSecurity() const
{
    return m_securities.empty() || m_securities[0].codeId.code.empty() ? nullptr : &m_securities[0];
}

void CWarnConditionData::Clear()
{
    m_conditions.clear();
    m_securities.clear();
    m_securityIndex.clear();
}

void CWarnConditionData::CopyFrom(const CWarnConditionData& other, bool withSecurities)
{
    // Clear below would empty the source too.
    if (&other == this)
        return;
    Clear();
    name = other.name;
    soundFile = other.soundFile;
    sound = other.sound;
    popup = other.popup;
    for (const auto& item : other.m_conditions)
        m_conditions.push_back(std::make_unique<CWarnConditionItem>(*item));
    if (withSecurities)
        for (const common::CodeProperty& security : other.m_securities)
            AddSecurity(security);
}

std::string StoreResultText(const CAlterResultItem& result)
{
    // Kind 1 and market 2 are written as 102; a market of 100 or more would run into the kind and
    // not be read back as it was.
    return withoutSeparator(result.security.code) + "*" +
           std::to_string(result.security.kind * 100 + result.security.market) + "*" +
           withoutSeparator(result.codeName) + "*" + withoutSeparator(result.warningName) + "*" +
           withoutSeparator(result.time) + "*" + withoutSeparator(result.price) + "*";
}

bool ParseResultText(const std::string& text, CAlterResultItem& result)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end = text.find('*'); end != std::string::npos; end = text.find('*', start)) {
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // With six pieces found, start equals the text's size only when the last character is "*". The
    // last four fields may be empty.
    if (fields.size() != 6 || start != text.size() || fields[0].empty() || fields[1].empty())
        return false;
    char* stop = nullptr;
    const long type = std::strtol(fields[1].c_str(), &stop, 10);
    // An empty type had to be refused above, because strtol would stop at its end at once and pass
    // it as 0. Below 10000 kind and market have two digits at most, so 102 gives kind 1 and market
    // 2. The result is written only after these checks.
    if (*stop != '\0' || type < 0 || type >= 10000)
        return false;
    result.security = common::CodeID(static_cast<int>(type / 100), static_cast<int>(type % 100), fields[0]);
    result.codeName = fields[2];
    result.warningName = fields[3];
    result.time = fields[4];
    result.price = fields[5];
    return true;
}

} // namespace tools
