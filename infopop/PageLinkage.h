// What a page may open in the main window, shared by the browser dialogs and the page
// children: a security (the linkage 10003 and the panel "quote_diagram"), the watch list and
// the quote page, each as a linkage record through the main window.
#pragma once

#include <string>

#include "common/CodeID.h"
#include "common/LinkageParam.h"

class IMainWnd;
class ICodePropertyMng;

namespace infopop {

// Whether the code store knows the security.
bool knownSecurity(ICodePropertyMng* codes, const common::CodeID& id);
// The notice "当前类型股票不支持" over the main window.
void securityNotSupported(IMainWnd* main);
// The record of a security opening with the opening module and the policy text.
CLinkageParam securityRecord(const common::CodeID& id, const std::string& module, const std::string& policy);
// Sends the record and shows the panel "quote_diagram".
void sendSecurity(IMainWnd& main, CLinkageParam& record);
// The security of a page's code and market type.
common::CodeID pageSecurity(const std::string& code, int marketType);
// Opens the security: 0, or -1 with the notice when the code store does not know it.
int openSecurity(IMainWnd& main, ICodePropertyMng* codes, const common::CodeID& id, const std::string& module,
                 const std::string& policy);
// Posts the watch list "自选股" in a layout ("Self", "QuoteReport"), unsorted.
void postWatchList(IMainWnd& main, const char* layout);
// Posts the quote page "StockAndInfo".
void postQuotes(IMainWnd& main);

} // namespace infopop
