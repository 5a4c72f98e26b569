#include "FormulaEditorRules.h"

#include <cstdlib>
#include <mutex>

#include "language/FormulaParser.h"
#include "store/FormulaPassword.h"
#include "util/StringTableCfg.h"

namespace formula {

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x < 128 && y < 128 && std::tolower(x) == std::tolower(y))
            continue;
        if (x != y)
            return false;
    }
    return true;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

std::string FormulaDialogText(int id, const char* fallback, const char* group)
{
    return GetStringTableCfg().GetString(id, group, fallback);
}

std::string FormulaEditorText(int id)
{
    switch (id) {
    case kTextNoName:
        return FormulaDialogText(id, "公式没有名称");
    case kTextBadNameStart:
        return FormulaDialogText(id, "公式名称开头不正确;应该以字母下划线或汉字开头");
    case kTextBadNameChar:
        return FormulaDialogText(id, "公式名称不正确,不能包含字母、数字、下划线和汉字以外的字符");
    case kTextNameTaken:
        return FormulaDialogText(id, "公式名称与已有的公式名称重名,请重新命名");
    case kTextBadParameters:
        return FormulaDialogText(id, "公式参数设定错误,请检查参数");
    default:
        return std::string();
    }
}

int CheckFormulaName(const std::string& name, const CIndexFormulaSet* formulas, int kind,
                     const CIndexFormula* editing)
{
    if (name.empty())
        return kTextNoName;
    if (!CFormulaParser::IsFormulaNameStartChar(static_cast<unsigned char>(name[0])))
        return kTextBadNameStart;
    for (size_t i = 1; i < name.size(); ++i)
        if (!CFormulaParser::IsFormulaNameChar(static_cast<unsigned char>(name[i])))
            return kTextBadNameChar;
    CIndexFormula* found = nullptr;
    if (formulas && formulas->FindFormula(name, kind, found) && found != editing)
        return kTextNameTaken;
    return 0;
}

double ReadCellNumber(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    return end == begin ? 0.0 : value;
}

bool ReadParameterRows(const std::vector<ParameterRow>& rows, CFormulaParameterList& out)
{
    out.Clear();
    for (const ParameterRow& row : rows) {
        if (row.name.empty())
            continue;
        auto* parameter = new CIndexParam;
        parameter->name = UpperAscii(row.name);
        parameter->minimum = ReadCellNumber(row.minimum);
        parameter->maximum = ReadCellNumber(row.maximum);
        parameter->defaultValue = ReadCellNumber(row.defaultValue);
        parameter->value = parameter->defaultValue;
        parameter->step = ReadCellNumber(row.step);
        const bool outOfOrder = parameter->minimum > parameter->maximum ||
                                parameter->minimum > parameter->defaultValue ||
                                parameter->maximum < parameter->defaultValue;
        if (outOfOrder || !out.Add(parameter->name, parameter)) {
            delete parameter;
            out.Clear();
            return false;
        }
    }
    return true;
}

std::string FormatPaneMessage(const std::string& statement, const std::string& description,
                              int start, int length)
{
    if (statement.empty() && description.empty())
        return FormulaDialogText(10461, "公式测试通过");
    const std::string format = FormulaDialogText(
        10462, "错误句 : %s\r\n详细信息 : %s\r\n错误起始位置 : %d ; 长度 : %d");
    // The table's text is formatted with exactly these four values; one that asks for other
    // conversions is not trusted with them.
    int conversions = 0;
    for (size_t i = 0; i + 1 < format.size(); ++i)
        if (format[i] == '%') {
            if (format[i + 1] == '%') {
                ++i;
                continue;
            }
            const char expected = conversions < 2 ? 's' : 'd';
            if (format[i + 1] != expected || ++conversions > 4)
                return statement + "\r\n" + description;
        }
    if (conversions != 4)
        return statement + "\r\n" + description;
    const int size = std::snprintf(nullptr, 0, format.c_str(), statement.c_str(),
                                   description.c_str(), start, length);
    std::string text(size_t(std::max(size, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), statement.c_str(), description.c_str(),
                  start, length);
    text.resize(size_t(std::max(size, 0)));
    return text;
}

int SaveEditedFormula(CIndexFormula& record, const EditedFormula& edited,
                      CFormulaParameterList& parameters, CVariableTable* compiled)
{
    std::lock_guard<std::recursive_mutex> lock(record.Lock());
    int changed = 0;
    record.m_kind = edited.kind;
    if (!SameIgnoringCase(record.m_name, edited.name))
        changed |= FORMULA_CHANGED_NAME;
    record.m_name = edited.name;
    if (!SameIgnoringCase(record.m_description, edited.description))
        changed |= FORMULA_CHANGED_DESCRIPTION;
    record.m_description = edited.description;
    if (record.m_formulaType != edited.formulaType)
        changed |= FORMULA_CHANGED_FORMULA_TYPE;
    record.m_formulaType = edited.formulaType;

    const int flagsBefore = record.m_flags;
    const bool wasProtected = record.HasPassword() && !record.m_password.empty();
    // An empty password: protection stays as stored when the record had it, else none.
    const bool keepStored = edited.protect && edited.password.empty() && wasProtected;
    const bool protect = edited.protect && (!edited.password.empty() || keepStored);
    if (protect) {
        record.SetFlags(FORMULA_FLAG_PASSWORD, 0);
        if (!keepStored && !FormulaPasswordMatches(record.m_password, edited.password)) {
            record.m_password = HashFormulaPassword(edited.password);
            changed |= FORMULA_CHANGED_PASSWORD;
        }
    } else {
        record.SetFlags(0, FORMULA_FLAG_PASSWORD);
        record.m_password.clear();
    }
    if (edited.drawMethod != 0)
        record.SetFlags(edited.drawMethod,
                        (FORMULA_FLAG_MAIN_CHART | FORMULA_FLAG_OWN_PANE) & ~edited.drawMethod);
    if (record.m_flags != flagsBefore)
        changed |= FORMULA_CHANGED_FLAGS;

    if (!SameIgnoringCase(record.m_paramTip, edited.paramTip))
        changed |= FORMULA_CHANGED_PARAM_TIP;
    record.m_paramTip = edited.paramTip;
    if (!SameIgnoringCase(record.m_usage, edited.usage))
        changed |= FORMULA_CHANGED_USAGE;
    record.m_usage = edited.usage;
    if (!SameIgnoringCase(record.m_source, edited.content))
        changed |= FORMULA_CHANGED_CONTENT;
    record.m_source = edited.content;
    if (!SameParameters(record.m_params, parameters))
        changed |= FORMULA_CHANGED_PARAMETERS;
    record.SetParams(parameters);
    if (compiled)
        record.SetTable(compiled);
    return changed;
}

} // namespace formula
