/*
 * Lookup tables for the special indicators, each a function-local static filled on the first call
 * of its accessor and handed out by const reference, so callers share one copy. The display name
 * ties them together: SpecialIndicatorId turns it into an id, and the same spelling is the key for
 * pages, groups and extra lines. A name changed in one table must therefore change in the others.
 */
#include "SpecialIndicators.h"

namespace special {

// Ids 3, 14 and 15 have no entry here. IdToName gives 14 and 15 the names of 9 and 8, so going
// from id 14 to its name and back ends at 9.
const std::map<std::string, int>& NameToId()
{
    static const std::map<std::string, int> table = {
        {"资金监控", 9}, {"波段买卖升级版", 8}, {"黄金买点", 7},   {"多空分界", 4},
        {"波段寻底", 1}, {"活跃度", 17},        {"短线逃顶", 5},   {"AI估值", 11},
        {"主力控盘", 10}, {"DOzir", 2},         {"DAzezo", 16},    {"dde决策系统", 12},
        {"ZOvi", 6},     {"分时动力", 13},      {"波段买卖基础版", 18},
    };
    return table;
}

const std::map<int, std::string>& IdToName()
{
    static const std::map<int, std::string> table = {
        {0, "未定义"},   {1, "波段寻底"},       {2, "DOzir"},      {3, "百万导弹"},
        {4, "多空分界"}, {5, "短线逃顶"},       {6, "ZOvi"},       {7, "黄金买点"},
        {8, "波段买卖升级版"}, {9, "资金监控"}, {10, "主力控盘"},  {11, "AI估值"},
        {12, "dde决策系统"}, {13, "分时动力"},  {14, "资金监控"},  {15, "波段买卖升级版"},
        {16, "DAzezo"},  {17, "活跃度"},        {18, "波段买卖基础版"},
    };
    return table;
}

int SpecialIndicatorId(const std::string& name)
{
    auto found = NameToId().find(name);
    return found == NameToId().end() ? 0 : found->second;
}

std::string SpecialIndicatorName(int id)
{
    // Id 0 is in the table and yields its own text; 19 or -1 yields the empty string.
    auto found = IdToName().find(id);
    return found == IdToName().end() ? std::string() : found->second;
}

std::string StrategySignalName() { return SpecialIndicatorName(6); }

// Some values carry a query part, as in explainBdmm?upgrade=0, so they are not bare page names.
const std::map<std::string, std::string>& ExplanationPageKeys()
{
    static const std::map<std::string, std::string> table = {
        {"资金监控", "explainZjjk"},
        {"黄金买点", "explainHjmd"},
        {"波段买卖升级版", "explainBdmm"},
        {"多空分界", "explainDkfj"},
        {"波段寻底", "explainBdxd"},
        {"短线逃顶", "explainDxtd"},
        {"AI估值", "explainAiValue"},
        {"主力控盘", "explainZlkp"},
        {"DOzir", "explainBs"},
        {"DAzezo", "explainBs2?upgrade=1"},
        {"dde决策系统", "ddeIndex"},
        {"ZOvi", "explainGszb"},
        {"分时动力", "explainFsdl"},
        {"活跃度", "explainHydzb"},
        {"波段买卖基础版", "explainBdmm?upgrade=0"},
    };
    return table;
}

const std::set<std::string>& IndicatorGroup(int group)
{
    static const std::set<std::string> groups[6] = {
        {},
        {"DAzezo", "黄金买点", "短线逃顶", "波段买卖基础版", "波段买卖升级版", "波段寻底"},
        {"AI估值", "主力控盘", "dde决策系统", "分时动力"},
        {"AI估值", "dde决策系统"},
        {"分时动力"},
        {"活跃度"},
    };
    // Slot 0 answers for numbers outside 1 to 5, so group 6 gives an empty set and no read past
    // the array. Groups overlap: 3 and 4 both lie within 2.
    return group >= 1 && group <= 5 ? groups[group] : groups[0];
}

const std::map<std::string, std::vector<std::string>>& ExtraLines()
{
    static const std::map<std::string, std::vector<std::string>> table = {
        {"分时动力", {"阻力", "支撑", "中"}},
        {"活跃度", {"短", "长"}},
    };
    return table;
}

const std::map<std::string, std::map<int, std::vector<std::string>>>& ExtraLinesByStyle()
{
    static const std::map<std::string, std::map<int, std::vector<std::string>>> table = {
        {"分时动力", {{3, {"阻力", "支撑", "中"}}}},
    };
    return table;
}

const std::string& BaseEditionName()
{
    static const std::string name = "波段买卖基础版";
    return name;
}

const std::map<std::string, std::string>& HomePageCaptions()
{
    static const std::map<std::string, std::string> table = {
        {"Home", "首页"},
        {"StockAndInfo", "行情首页"},
        {"Self", "自选首页"},
        {"BlockMonitor", "板块首页"},
    };
    return table;
}

} // namespace special
