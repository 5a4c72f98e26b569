// The records of the warning system ("预警"): a condition on one quote value, a warning on
// one security with its conditions, an alert result, and their stored texts.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/CodeProperty.h"

namespace tools {

inline constexpr int kOperatorAtLeast = 0; // value >= threshold
inline constexpr int kOperatorAtMost = 1;  // value <= threshold

inline constexpr int kWarningRunning = 0;
inline constexpr int kWarningStopped = 1;

// One condition, and also the template of one kind in the kinds table.
class CWarnConditionItem {
public:
    std::string name;
    int kind = 0; // the quote report column id of the value
    int op = kOperatorAtLeast;
    double threshold = 0.0;
    int factor = 1;
    std::string unit;
};

// The operator's shown text ("大于等于", "小于等于"); empty for any other value.
std::string OperatorText(int op);
// "最新价大于等于10.500元": name, operator, threshold with 3 decimals and unit.
std::string ConditionText(const CWarnConditionItem& item);
// The stored form "9*0*10.500*".
std::string StoreConditionText(const CWarnConditionItem& item);
// The three fields of a stored condition: the pieces that end with "*" fill the first empty
// field in turn; text after the last "*" is ignored.
struct ConditionFields {
    std::string kind, op, threshold;
};
ConditionFields SplitConditionText(const std::string& text);

// The identity of a security inside the warning system: kind, market and code text.
common::CodeID SecurityKey(const common::CodeProperty& security);

// One warning on a security (several while the condition dialog edits it).
class CWarnConditionData {
public:
    CWarnConditionData();
    CWarnConditionData(const CWarnConditionData&) = delete;
    CWarnConditionData& operator=(const CWarnConditionData&) = delete;

    std::string name;
    std::string soundFile;
    int sound = 0;
    int popup = 1;
    int status = kWarningRunning;

    const std::vector<std::unique_ptr<CWarnConditionItem>>& Conditions() const { return m_conditions; }
    const std::vector<common::CodeProperty>& Securities() const { return m_securities; }

    // Takes the item; false (and the item freed) when that very item is present already.
    bool AddCondition(std::unique_ptr<CWarnConditionItem> item);
    // Frees the item.
    void RemoveCondition(const CWarnConditionItem* item);
    // False when the code text is empty or the security is present.
    bool AddSecurity(const common::CodeProperty& security);
    void RemoveSecurity(const common::CodeID& key);
    void KeepFirstSecurity();
    // The record at a position; an empty record when out of range.
    common::CodeProperty SecurityAt(size_t position) const;
    // The first security's code property when it has a code text, else null.
    const common::CodeProperty* FirstSecurity() const;
    void Clear();
    // Name, sound file, flags and copies of the conditions (status not copied); the securities
    // with a code text too when asked.
    void CopyFrom(const CWarnConditionData& other, bool withSecurities);

private:
    std::vector<std::unique_ptr<CWarnConditionItem>> m_conditions;
    std::vector<common::CodeProperty> m_securities;
    std::map<common::CodeID, size_t> m_securityIndex;
};

// One alert result; the four texts are shown as they stand.
class CAlterResultItem {
public:
    common::CodeID security;
    std::string codeName;
    std::string warningName;
    std::string time;
    std::string price;
};

// The stored form of a result: the code text, kind × 100 + market, then the four texts, each
// field followed by "*". The reader takes exactly this form back; false for anything else.
std::string StoreResultText(const CAlterResultItem& result);
bool ParseResultText(const std::string& text, CAlterResultItem& result);

} // namespace tools
