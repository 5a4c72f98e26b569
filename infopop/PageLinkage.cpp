#include "PageLinkage.h"

#include "datacenter/ICodePropertyMng.h"
#include "host/IMainWnd.h"
#include "platform/winctrl.h"
#include "util/CodeInfo.h"

namespace infopop {

bool knownSecurity(ICodePropertyMng* codes, const common::CodeID& id)
{
    common::PtrCodeProperty property;
    return codes && codes->getCodeProperty(id, property).success && property;
}

void securityNotSupported(IMainWnd* main)
{
    ::MessageBox(main ? main->GetHwnd() : nullptr, "当前类型股票不支持", "提示", MB_OK);
}

CLinkageParam securityRecord(const common::CodeID& id, const std::string& module, const std::string& policy)
{
    CLinkageParam record(0);
    record.SetMsgType(10003);
    record.SetRelease(0);
    record.AddParam("diagram_msg_id", "1005");
    record.addParamCodeID(id);
    record.AddParam("active_quote", "1");
    record.AddParam("source_module", module);
    record.AddParam("policy_content", policy);
    return record;
}

void sendSecurity(IMainWnd& main, CLinkageParam& record)
{
    main.SendLinkage(10003, &record, 0, 0);
    main.ShowPanel("quote_diagram", 1, "public_owner");
}

common::CodeID pageSecurity(const std::string& code, int marketType)
{
    CodeInfo info;
    info.SetCode(uint16_t(marketType), code);
    return CodeIDFromCodeInfo(info);
}

int openSecurity(IMainWnd& main, ICodePropertyMng* codes, const common::CodeID& id, const std::string& module,
                 const std::string& policy)
{
    if (!knownSecurity(codes, id)) {
        securityNotSupported(&main);
        return -1;
    }
    CLinkageParam record = securityRecord(id, module, policy);
    sendSecurity(main, record);
    return 0;
}

void postWatchList(IMainWnd& main, const char* layout)
{
    CLinkageParam record(0);
    record.SetMsgType(10003);
    record.SetRelease(1);
    record.AddParam("diagram_layout_name", layout);
    record.AddParam("diagram_msg_id", "1002");
    record.AddParam("block_name", "自选股");
    record.AddParam("default_sort_flag", "FALSE");
    main.SendLinkage(10003, &record, 0, 1);
}

void postQuotes(IMainWnd& main)
{
    CLinkageParam record(0);
    record.SetMsgType(10003);
    record.SetRelease(0);
    record.AddParam("diagram_layout_name", "StockAndInfo");
    main.SendLinkage(10003, &record, 0, 1);
}

} // namespace infopop
