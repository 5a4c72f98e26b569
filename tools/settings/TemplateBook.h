// Indicator templates of one chart kind as the "指标组合设置" page edits them: records read
// from the K-line tab section's array, their indicator list texts ("name,kind:name,kind"),
// and the array written back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/IKLineTabCfg.h"
#include "formula/IIndicalcMng.h"

namespace tools {

struct TemplateIndicator {
    std::string name;
    std::string description;
    int kind = 0;
    int style = 0;
};

struct TemplateRecord {
    std::string name;
    double raito = 0;
    std::vector<TemplateIndicator> indicators;
    uint8_t myunion = 0;
};

// The pieces of an indicator list text: name and kind per ":"-separated piece; a last empty
// piece is dropped, text after a second "," is ignored, a kind that is not a number reads 0.
std::vector<std::pair<std::string, int>> readIndicatorList(const std::string& text);
// Joins "name,kind" pieces with ":", cut at a character edge to fit `limit` bytes.
std::string indicatorListText(const std::vector<TemplateIndicator>& indicators, size_t limit);

// The formula of a name and kind; false when the formula service does not know it.
using FormulaLookup = std::function<bool(const std::string& name, int kind, formula::ExpPropery& found)>;

// The formula service's formula of a name and kind; false without the service or the formula.
bool formulaOfTheService(const std::string& name, int kind, formula::ExpPropery& found);
// The stored templates of a chart kind (group 0) after the section saved its pending changes,
// each logged at debug level; empty without the section or a template group.
std::vector<TechTemplete> readStoredTemplates(IMxKLineTab* section, int kind);

class TemplateBook {
public:
    // Builds the records from the stored array. An indicator the formula service does not know
    // keeps the name and kind it was stored with, so it is written back as it was.
    void load(const std::vector<TechTemplete>& stored, const FormulaLookup& lookup);

    std::vector<TemplateRecord>& records() { return m_records; }
    std::vector<std::string> names() const;

    // The array the records give, and whether it differs from the stored one in count, a name
    // or an indicator list.
    std::vector<TechTemplete> build() const;
    bool differsFromStored(const std::vector<TechTemplete>& built) const;

    // Copies the record under a new name as a template of the user; null when `from` is out
    // of range or the records are at the maximum.
    TemplateRecord* saveAs(int from, const std::string& name, int maximum);
    void remove(int index);

private:
    std::vector<TechTemplete> m_stored;
    std::vector<TemplateRecord> m_records;
};

} // namespace tools
