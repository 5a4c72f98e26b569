#include "engine/TradeTexts.h"

#include "util/StringTableCfg.h"

#include <map>

namespace trading {
namespace {

const char* fallback(const std::map<int, const char*>& table, int number)
{
    auto found = table.find(number);
    return found == table.end() ? "" : found->second;
}

const std::map<int, const char*>& tradeDefaults()
{
    static const std::map<int, const char*> texts = {
        {10015, "委托成功，委托编号：%s"},
        {10016, "直接还款成功，流水号：%s"},
        {10017, "成本价设置成功！"},
        {10018, "登录失败！"},
        {10019, "此账号已经登录！"},
        {10020, "无可用的资产组合！"},
        {10021, "登录成功！"},
        {10025, "基金认购成功"},
        {10026, "基金申购成功"},
        {10027, "基金赎回成功"},
        {10028, "委托受理成功，合同号：%s"},
        {10043, "批量委托的应答证券代码%s与委托行不符"},
        {12001, "指令下达成功，指令编号：%s！"},
        {12002, "指令审核成功，指令编号：%s！"},
        {12003, "指令撤销成功，指令编号：%s！"},
        {12004, "方案委托成功，方案号：%s"},
        {12005, "方案撤单成功，方案号：%s"},
        {12006, "方案暂停成功，方案号：%s"},
        {12007, "方案恢复成功，方案号：%s"},
        {12009, "投资建议[%s]已下达,请等待审核！"},
        {12038, "篮子中没有需要委托的股票！"},
        {12039, "篮子委托完成：共%d笔，成功%d笔%s"},
        {12040, "，失败%d笔"},
        {12120, "%s撤单已发送"},
        {13001, "指令[%s]状态：%s"},
        {13002, "指令[%s]产品审核状态：%s"},
        {12121, "%s撤单失败"},
    };
    return texts;
}

const std::map<int, const char*>& quoteDefaults()
{
    static const std::map<int, const char*> texts = {
        {10367, "服务器连接失败！"},   {10499, "正在登录中..."},
        {10500, "获取连接通道失败！"}, {10501, "未知错误"},
        {10502, "获取连接对象失败！"}, {10443, "%s 手工重连失败！"},
        {10511, "Level2获取服务器信息错误"}, {10512, "Level2发送登录包超时"},
        {10513, "Level2打登录包失败"},       {10442, "[level2登录失败]错误号:%d，错误信息:%s"},
        {10440, "%sLevel2服务已过期！"},     {10441, "%sLevel2服务%d天后到期！"},
        {10021, "上证"},                     {10022, "深证"},
    };
    return texts;
}

} // namespace

std::string tradeTextOf(int number)
{
    return GetStringTableCfg().GetString(number, "trade", fallback(tradeDefaults(), number));
}

std::string quoteTextOf(int number)
{
    return GetStringTableCfg().GetString(number, "quote", fallback(quoteDefaults(), number));
}

std::string systemTextOf(int number)
{
    return GetStringTableCfg().GetString(number, "system", number == 10064   ? "提示"
                                                        : number == 10123 ? "设置成功！"
                                                                          : "");
}

} // namespace trading
