#include "NameTables.h"

namespace tools {

const std::map<int, std::string>& PushMessageTypeNames()
{
    static const std::map<int, std::string> table = {
        {-4, "提醒"},     {-2, "自选股消息"}, {15, "盯盘消息"}, {16, "通知消息"},
        {29, "决策预警"}, {30, "波段伏击"},   {31, "价值精选"},
    };
    return table;
}

const std::map<int, std::string>& MessageMenuButtonNames()
{
    static const std::map<int, std::string> table = {{100077, "研报分析"}, {100088, "主力追踪"}};
    return table;
}

std::string messageColumnName(const std::string& columnName, int columnId)
{
    if (!columnName.empty())
        return columnName;
    const auto found = PushMessageTypeNames().find(columnId);
    return found != PushMessageTypeNames().end() ? found->second : "系统消息";
}

} // namespace tools
