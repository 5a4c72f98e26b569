// Quoteboard's module-wide state: the configuration sections and services the entry fetches
// for the diagram constructors, the data-centre stores the tables read, the diagram-name
// table, and the small routines several tables share.
#pragma once

#include <memory>
#include <string>

#include "IQuoteWrapper.h"

class IMxColor;
class IMxFont;
class IMxQuoteSys;
class IMxReportColProp;
class IMxReportTab;
class IQuoteReportConfig;
class IMxUserDataCfg;
class ISundry;
class ILexipack;
class ICodePropertyMng;
class ISystemBlockManager;
class ISelfBlockManager;
class IUserLog;
class CMxLoggerWrapper;
struct IDrawBaseParam;
class IMxGraph;
class IToolBar;
class IMxDatcCacheCfg;
class IMxQuoteRightFormConfig;
class CDrawBase;

namespace common {
struct CodeID;
class ITradeCalendar;
}

namespace quoteboard {

// Filled by InitEntity; each may be null.
struct ModuleHandles {
    IMxColor* color = nullptr;
    IMxFont* font = nullptr;
    IMxQuoteSys* system = nullptr;
    IMxReportColProp* columns = nullptr;
    IMxUserDataCfg* codeMarks = nullptr;
    ISundry* tools = nullptr;
    ILexipack* language = nullptr;
    IMxReportTab* reportTabs = nullptr;
    IQuoteReportConfig* reportConfig = nullptr;
    IMxGraph* graph = nullptr;     // the quote report's highlight and double-click layout
    IToolBar* toolBar = nullptr;   // "ZelMenuBar.ToolBar" of the frame
    IMxDatcCacheCfg* dataCache = nullptr; // the deal list's column widths
    IMxQuoteRightFormConfig* rightForms = nullptr; // the quote forms' section
};
ModuleHandles& Handles();

// The data centre's stores as the tables reach them. Null members stand for the data centre's
// own instance(); a host that runs the tables against other stores (tests, tools) sets them.
struct DataStores {
    ICodePropertyMng* properties = nullptr;
    ISystemBlockManager* sectors = nullptr;
    ISelfBlockManager* watchLists = nullptr;
    IUserLog* userLog = nullptr;
    common::ITradeCalendar* calendar = nullptr;
    QuoteRouters routers; // handed to every new table's quote wrapper
};
DataStores& Stores();
ICodePropertyMng* Properties();
ISystemBlockManager* Sectors();
ISelfBlockManager* WatchLists();
IUserLog* UserLog();
bool IsBeforeAfterHours();
// The real-time router the ranking panels subscribe through: the set router, else the data
// centre's own.
std::shared_ptr<IRealTimeQuote> RealTime();
// A text of the configuration's string table.
std::string QuoteText(int id, const char* group, const char* fallback);

// The watch-alert settings page of a security (the browser plug-in's modal page); weakly
// bound: skipped when no module provides it. Answers whether a page was shown.
using WatchAlertPage = void (*)(const common::CodeID& code);
void SetWatchAlertPage(WatchAlertPage page);
bool ShowWatchAlertPage(const common::CodeID& code);

CMxLoggerWrapper& Logger();

// The entry's steps (the exported functions wrap them).
int InitModule();
int UninitModule();
void* DiagramInstance(const char* name);
void* ServiceObject(const char* name);
// GDI+ start count of the module: one start per InitEntity, ended by UninitEntity.
int GdiplusStarts();

// Diagram-name table.
// The last row, "DiagramInfo", is the information list the page layouts place under 资讯 and
// F10资讯: after every other row, so that no shorter text reaches another row than before.
constexpr int kDiagramRowCount = 29;
const char* DiagramName(int row);
// Row (0-based) of the first entry whose first strlen(name) characters equal the name, case
// ignored; -1 for none (and for null).
int ChooseDiagramRow(const char* name);
// The instrument panels live in a library of their own; the plug-in hands its maker here, and
// the rows it answers null for (and every row without a maker) make nothing.
using PanelMaker = CDrawBase* (*)(int row);
void SetPanelMaker(PanelMaker maker);

// The volume display format of a table.
struct VolumeFormat {
    int displayFlags = 8209;
    int decimals = 0;
    bool custom = false;
    void LoadFromParam(IDrawBaseParam* param);
};

// A message box owned by the main frame's window when there is one.
int ShowMainWndMessageBox(const std::string& text, const std::string& caption, unsigned type);

} // namespace quoteboard
