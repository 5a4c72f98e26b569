/*
 * Runs the combination window on two lists: the account's combinations on the left, the stocks of
 * one of them on the right. The selected line of the left list names a combination by its code,
 * and ShowRows copies that code to m_shownCode, which the stock actions, the export and the import
 * then work on. Each change goes to the combination manager first and the affected list is then
 * read again from it, so the window holds no rows of its own. Refresh and ShowRows empty their
 * list before filling it, which drops the selection in it. ShowRows also writes the status line,
 * so an action sets its own message after calling it.
 */
#include "CombineWindow.h"

#include "platform/dialogtemplate.h"
#include "trading/ILoadExcel.h"
#include "trading/ICombineTrade.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace brokerlink {
namespace {

// The first selected line, or -1 when nothing is selected or the control is not attached yet, so
// callers may ask before the dialog exists.
int selectedLine(const CListCtrl& list)
{
    return list.m_hWnd ? const_cast<CListCtrl&>(list).GetNextItem(-1, LVNI_SELECTED) : -1;
}

// Takes the text only if strtoll consumes it to the end and the number is above zero: "100" gives
// 100, while "", "12a", "0" and "-5" are refused. value is written even on refusal, so use it only
// after true.
bool wholeNumber(const std::string& text, int64_t& value)
{
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0' && value > 0;
}

} // namespace

void registerCombineWindowTemplate()
{
    // The initialiser of a function-local static runs once, so every window constructed may call
    // this and the template is still registered a single time.
    static const bool done = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate t = tradeWindowTemplate(CCombineWindow::IDD, "组合");
        const DWORD list = kWindowList, edit = kWindowEdit, button = kWindowButton;
        using W = CCombineWindow;
        t.items = {
            Item{-1, "Static", "组合名称", 6, 8, 36, 10, 0, 0},
            Item{W::kName, "Edit", "", 44, 6, 70, 13, edit, 0},
            Item{W::kNewByAmount, "Button", "新建数量组合", 6, 24, 56, 15, button, 0},
            Item{W::kNewByWeight, "Button", "新建权重组合", 66, 24, 56, 15, button, 0},
            Item{W::kRename, "Button", "改名", 126, 24, 30, 15, button, 0},
            Item{W::kDelete, "Button", "删除", 160, 24, 30, 15, button, 0},
            Item{W::kShowRows, "Button", "成分", 194, 24, 30, 15, button, 0},
            Item{W::kCombinations, WC_LISTVIEW, "", 6, 44, 218, 176, list, 0},
            Item{-1, "Static", "证券代码", 232, 8, 36, 10, 0, 0},
            Item{W::kCode, "Edit", "600000", 270, 6, 44, 13, edit, 0},
            Item{-1, "Static", "数量/权重", 320, 8, 38, 10, 0, 0},
            Item{W::kAmount, "Edit", "100", 360, 6, 40, 13, edit, 0},
            Item{W::kAddRow, "Button", "添加", 232, 24, 30, 15, button, 0},
            Item{W::kChangeRow, "Button", "修改", 266, 24, 30, 15, button, 0},
            Item{W::kDeleteRow, "Button", "移除", 300, 24, 30, 15, button, 0},
            Item{W::kTrade, "Button", "交易", 334, 24, 30, 15, button, 0},
            Item{W::kExport, "Button", "导出", 368, 24, 30, 15, button, 0},
            Item{W::kImport, "Button", "导入", 402, 24, 30, 15, button, 0},
            Item{W::kRows, WC_LISTVIEW, "", 232, 44, 232, 176, list, 0},
            Item{W::kStatus, "Static", "", 6, 226, 458, 10, 0, 0},
        };
        platform::registerDialogTemplate(t);
        return true;
    }();
    (void)done;
}

CCombineWindow::CCombineWindow(trading::ICombineTradeMng* manager, trading::IAccount* account)
    : CTradeWindow(IDD, kStatus, 0), m_manager(manager), m_account(account)
{
    // The template must be registered before the dialog with this IDD can be created, hence here
    // and not in OnInitDialog.
    registerCombineWindowTemplate();
}

CCombineWindow::~CCombineWindow()
{
    // The trade window was created under this window's parent, so it has to be destroyed here,
    // while its object still exists; m_trade frees that object only after this body.
    if (m_trade && m_trade->m_hWnd)
        m_trade->DestroyWindow();
}

// Shows the trade window of the selected combination, or of the one whose stocks are listed when
// no line is selected. At most one trade window is kept in m_trade; it is reused while it fits and
// replaced otherwise.
CCombineTradeWindow* CCombineWindow::OpenTradeWindow()
{
    trading::ICombineList* list = m_manager ? m_manager->GetCombineList() : nullptr;
    const std::string code = selectedCode().empty() ? m_shownCode : selectedCode();
    trading::ICombineItem* combination = list ? list->FindByCode(code.c_str()) : nullptr;
    if (!combination) {
        setStatus("请选择要交易的组合");
        return nullptr;
    }
    // Another combination, or a trade already sent whose window the user closed: a new trade.
    const bool closedAfterSending =
        m_trade && m_trade->TradeId() > 0 && m_trade->m_hWnd && !::IsWindowVisible(m_trade->m_hWnd);
    // A hidden window with trade id 0 has sent nothing, so it is shown again as it was. With id 7,
    // say, and hidden, it is dropped and a fresh one made; still visible, it stays, so the
    // progress of the sent trade is not lost.
    if (m_trade && (m_trade->CombineId() != combination->GetId() || closedAfterSending)) {
        if (m_trade->m_hWnd)
            m_trade->DestroyWindow();
        m_trade.reset();
    }
    if (!m_trade) {
        m_trade = std::make_unique<CCombineTradeWindow>(m_manager, combination->GetId(), accountTradeUnit(m_account));
        if (!m_trade->CreateWindowOf(GetParent())) {
            // A window that could not be created is not kept, so the next click starts again from
            // nothing.
            m_trade.reset();
            setStatus("无法打开组合交易窗口");
            return nullptr;
        }
    }
    m_trade->ShowWindow(SW_SHOW);
    return m_trade.get();
}

BOOL CCombineWindow::OnInitDialog()
{
    CMxBizDialog::OnInitDialog();
    // The list members must be attached to the dialog's controls before columns are inserted.
    // Until then their handles are null, which selectedLine and Refresh test for.
    m_combinations.Attach(::GetDlgItem(m_hWnd, kCombinations));
    m_rows.Attach(::GetDlgItem(m_hWnd, kRows));
    int column = 0;
    for (auto [name, width] :
         {std::pair<const char*, int>{"代码", 48}, {"名称", 80}, {"类型", 44}, {"备注", 60}})
        m_combinations.InsertColumn(column++, name, LVCFMT_LEFT, width);
    column = 0;
    for (auto [name, width] :
         {std::pair<const char*, int>{"代码", 56}, {"名称", 72}, {"数量/权重", 60}, {"占比", 56}})
        m_rows.InsertColumn(column++, name, LVCFMT_LEFT, width);
    // The columns are set up even without a manager, so the window opens with empty lists and a
    // request to log in.
    if (!m_manager) {
        setStatus("请先登录交易账号");
        return TRUE;
    }
    setStatus("共" + std::to_string(Refresh()) + "个组合");
    return TRUE;
}

void CCombineWindow::OnCancel()
{
    // Closing only hides the window: its lists, m_shownCode and the trade window stay for the next
    // time it is shown.
    ShowWindow(SW_HIDE);
}

// Fills the left list from the manager's list and returns the number of combinations, 0 without a
// manager or before the control exists. It leaves m_shownCode and the status line alone, so
// callers may set their message before calling it.
int CCombineWindow::Refresh()
{
    if (!m_manager || !m_combinations.m_hWnd)
        return 0;
    m_combinations.DeleteAllItems();
    trading::ICombineList* list = m_manager->GetCombineList();
    for (int index = 0; list && index < list->GetCount(); ++index) {
        trading::ICombineItem* combination = list->GetAt(index);
        // Column 0 must hold the code: selectedCode reads it back from there to find the
        // combination.
        m_combinations.InsertItem(index, combination->GetModelCode().c_str());
        m_combinations.SetItemText(index, 1, combination->GetModelName().c_str());
        m_combinations.SetItemText(index, 2, combination->GetPowerType() == 2 ? "权重" : "数量");
        m_combinations.SetItemText(index, 3, combination->GetRemark().c_str());
    }
    return list ? list->GetCount() : 0;
}

std::string CCombineWindow::selectedCode() const
{
    const int line = selectedLine(m_combinations);
    return line < 0 ? std::string() : const_cast<CListCtrl&>(m_combinations).GetItemText(line, 0);
}

bool CCombineWindow::AddCombination(const std::string& name, int powerType)
{
    if (!m_manager)
        return false;
    if (name.empty()) {
        setStatus("请输入组合名称");
        return false;
    }
    if (m_manager->IsCombineNameExist(name.c_str())) {
        setStatus("组合名称已存在");
        return false;
    }
    // An empty code is the sign of failure here; a new combination is known by the code that comes
    // back, not by its name.
    const std::string code = m_manager->AddCombine(name.c_str(), "", powerType);
    setStatus(code.empty() ? "新建组合失败" : "已新建组合" + code);
    Refresh();
    return !code.empty();
}

// Finds the combination by the selected code; with nothing selected, or an empty name, it asks for
// both and sends nothing.
bool CCombineWindow::RenameSelected(const std::string& name)
{
    trading::ICombineList* list = m_manager ? m_manager->GetCombineList() : nullptr;
    trading::ICombineItem* combination = list ? list->FindByCode(selectedCode().c_str()) : nullptr;
    if (!combination || name.empty()) {
        setStatus("请选择组合并输入新名称");
        return false;
    }
    // The present remark is passed back along with the new name, so that a rename leaves the
    // remark as it was.
    const bool done =
        m_manager->UpdateCombine(combination, name.c_str(), combination->GetRemark().c_str());
    setStatus(done ? "组合已改名" : "改名失败（名称已存在或柜台拒绝）");
    Refresh();
    return done;
}

bool CCombineWindow::DeleteSelected()
{
    const std::string code = selectedCode();
    if (!m_manager || code.empty()) {
        setStatus("请选择组合");
        return false;
    }
    const bool done = m_manager->DeleteCombine(code.c_str());
    setStatus(done ? "组合已删除" : "删除组合失败");
    // When the deleted combination is also the one listed on the right, its rows and code go too;
    // otherwise later stock actions would address a combination that is gone. Deleting another one
    // leaves the right list standing.
    if (done && code == m_shownCode) {
        m_shownCode.clear();
        m_rows.DeleteAllItems();
    }
    Refresh();
    return done;
}

int CCombineWindow::ShowRows()
{
    const std::string code = selectedCode();
    // A selected combination takes over as the shown one. With none selected the shown one is
    // listed again, which is what the stock actions rely on after Refresh has cleared the
    // selection.
    if (!code.empty())
        m_shownCode = code;
    if (!m_manager || m_shownCode.empty()) {
        setStatus("请选择组合");
        return -1;
    }
    m_rows.DeleteAllItems();
    trading::ICombineDetailList* rows = m_manager->GetDetailListByCode(m_shownCode.c_str());
    for (int index = 0; rows && index < rows->GetCount(); ++index) {
        trading::ICombineDetailItem* row = rows->GetAt(index);
        char share[32] = "";
        // The share stays blank for a row without a positive ratio. GetAbsRatio is a fraction, so
        // 0.2534 is shown as 25.34%.
        if (row->GetRatio() > 0)
            std::snprintf(share, sizeof share, "%.2f%%", row->GetAbsRatio() * 100);
        m_rows.InsertItem(index, row->GetStockCode().c_str());
        m_rows.SetItemText(index, 1, row->GetStockName().c_str());
        m_rows.SetItemText(index, 2, std::to_string(row->GetAmount()).c_str());
        m_rows.SetItemText(index, 3, share);
    }
    fitColumns(m_rows.m_hWnd);
    const int count = rows ? rows->GetCount() : 0;
    setStatus("组合" + m_shownCode + "共" + std::to_string(count) + "只成分股");
    return count;
}

// Turns the selected line into the id of the stock row, 0 for none. Line and index match because
// ShowRows inserts the rows in the manager's order; the upper bound guards against a list that has
// become shorter since it was shown.
int CCombineWindow::selectedId() const
{
    const int line = selectedLine(m_rows);
    trading::ICombineDetailList* rows = m_manager && !m_shownCode.empty()
                                            ? m_manager->GetDetailListByCode(m_shownCode.c_str())
                                            : nullptr;
    return rows && line >= 0 && line < rows->GetCount() ? rows->GetAt(line)->GetId() : 0;
}

bool CCombineWindow::AddRow(const std::string& code, const std::string& amount)
{
    // A stock goes into the combination chosen in the list, whose rows are shown for it first;
    // with none chosen, into the one shown.
    const std::string chosen = selectedCode();
    if (!chosen.empty() && chosen != m_shownCode)
        ShowRows();
    int64_t value = 0;
    // The amount is parsed last, so value is set by the time this test lets the code through; a
    // code must have exactly six characters.
    if (!m_manager || m_shownCode.empty() || code.size() != 6 || !wholeNumber(amount, value)) {
        setStatus("请选择组合，输入六位证券代码和正整数数量/权重");
        return false;
    }
    trading::ICombineDetailItem* row = m_manager->NewCombineDetailItem();
    row->SetStockCode(code.c_str());
    row->SetExchangeType(shanghaiCode(code) ? "1" : "2");
    row->SetAmount(value);
    const bool done = m_manager->AddCombineDetail(m_shownCode.c_str(), row);
    // The row made by the manager is deleted here whether or not the adding succeeded, so nothing
    // below may use it.
    delete row;
    ShowRows();
    setStatus(done ? "已添加" + code : "添加失败（已在组合中或柜台拒绝）");
    return done;
}

bool CCombineWindow::ChangeSelectedRow(const std::string& amount)
{
    int64_t value = 0;
    const int id = selectedId();
    // A nonzero id also proves that there is a manager and a shown combination, as selectedId
    // returns 0 without them; the call below needs no test of its own.
    if (id == 0 || !wholeNumber(amount, value)) {
        setStatus("请选择成分股并输入正整数");
        return false;
    }
    const bool done = m_manager->UpdateCombineDetail(m_shownCode.c_str(), id, value);
    ShowRows();
    setStatus(done ? "已修改" : "修改失败");
    return done;
}

bool CCombineWindow::DeleteSelectedRow()
{
    const int id = selectedId();
    trading::ICombineList* list = m_manager ? m_manager->GetCombineList() : nullptr;
    trading::ICombineItem* combination = list ? list->FindByCode(m_shownCode.c_str()) : nullptr;
    trading::ICombineDetailList* rows =
        m_manager && combination ? m_manager->GetDetailList(combination->GetId()) : nullptr;
    trading::ICombineDetailItem* row = nullptr;
    // The deletion takes the row object, not its id, so the id is looked up again in the list
    // fetched by combination id. With id 0 the loop does not run and row stays null.
    for (int index = 0; rows && index < rows->GetCount() && id; ++index)
        if (rows->GetAt(index)->GetId() == id)
            row = rows->GetAt(index);
    if (!row) {
        setStatus("请选择成分股");
        return false;
    }
    // The code is copied out before the deletion, as the row must not be read after it and the
    // message still names the stock.
    const std::string code = row->GetStockCode();
    const bool done = m_manager->DeleteCombineDetail(combination->GetId(), row);
    ShowRows();
    setStatus(done ? "已移除" + code : "移除失败");
    return done;
}

namespace {

// The columns of a combination's stocks in a workbook.
trading::CExcelColumns rowColumns()
{
    // Export and import share these columns, so a workbook saved here has the titles that the
    // import looks for.
    return trading::CExcelColumns({{"StockCode", "证券代码", {}},
                                   {"StockName", "证券名称", {}},
                                   {"amount", "数量/权重", {}},
                                   {"AbsRatio", "权重占比", {}}});
}

} // namespace

int CCombineWindow::ExportRows()
{
    trading::ICombineDetailList* rows =
        m_manager && !m_shownCode.empty() ? m_manager->GetDetailListByCode(m_shownCode.c_str()) : nullptr;
    trading::ILoadExcel* files = spreadsheets();
    if (!rows || !files) {
        setStatus(files ? "请先选择组合并查看成分" : "表格功能不可用");
        return -1;
    }
    trading::CExcelColumns columns = rowColumns();
    files->ExportCombineRows(&columns, rows, m_shownCode.c_str());
    const std::string path = files->GetLastPath();
    setStatus(exportedText("成分股" + std::to_string(rows->GetCount()) + "只", path));
    return rows->GetCount();
}

// Reads a workbook into a temporary list, drops the unusable rows, sends the rest to the manager
// in one call and reports how many rows the combination gained. The temporary list is released on
// both ways out once it has been made.
int CCombineWindow::ImportRows()
{
    trading::ILoadExcel* files = spreadsheets();
    if (!m_manager || m_shownCode.empty() || !files) {
        setStatus(files ? "请先选择组合并查看成分" : "表格功能不可用");
        return -1;
    }
    trading::ICombineDetailList* read = m_manager->NewCombineDetailList();
    trading::CExcelColumns columns = rowColumns();
    files->ImportCombineRows(&columns, read);
    if (files->GetLastPath().empty()) {
        read->Release();
        setStatus("未导入");
        return 0; // the dialog cancelled
    }
    const trading::ExcelReadReport& report = files->GetLastRead();
    std::vector<int> leftOut;
    int taken = 0;
    // index walks the rows kept and record the rows read. Of three records with the second lacking
    // a code, record 1 is deleted at index 1 and index stays there, so record 2 is then found at
    // index 1. rowOfRecord is looked up by record, since the positions in the list shift.
    for (int index = 0, record = 0; index < read->GetCount(); ++record) {
        trading::ICombineDetailItem* row = read->GetAt(index);
        const std::string code = row->GetStockCode();
        if (code.size() != 6 || row->GetAmount() <= 0) {
            // No stock, or none of it: not sent to the counter, and named (a blank row is nothing).
            if (!(code.empty() && row->GetAmount() == 0) && record < static_cast<int>(report.rowOfRecord.size()))
                leftOut.push_back(report.rowOfRecord[static_cast<size_t>(record)]);
            read->DeleteAt(index);
            continue;
        }
        row->SetExchangeType(shanghaiCode(code) ? "1" : "2");
        ++taken;
        ++index;
    }
    // This call comes before the sending for two reasons: it gives the row count to compare with,
    // and it makes a selected combination the shown one, so the rows go into the combination the
    // user sees chosen.
    const int before = ShowRows();
    const bool done = taken > 0 && m_manager->SetCombineDetails(m_shownCode.c_str(), read, 3);
    read->Release();
    // Counted as growth of the list: 10 rows before and 13 after give 3, however many were sent.
    const int added = ShowRows() - before;
    std::string notes = leftOut.empty() ? std::string() : ";" + trading::ExcelRowsText(leftOut) + "没有六位代码或数量,未导入";
    for (const std::string& note : report.leftOut)
        notes += ";" + note;
    // A failed reading is reported alone; a sheet without data rows comes next; in the remaining
    // cases the notes on rows left out follow the result, even when no row was taken.
    if (!report.failure.empty())
        setStatus(report.failure + ",没有读到成分股");
    else if (taken == 0 && report.dataRows == 0)
        setStatus("没有读到成分股:表格中没有数据行");
    else
        setStatus((taken == 0 ? std::string("没有读到成分股")
                   : done     ? "已导入成分股" + std::to_string(added) + "只"
                              : std::string("导入失败（柜台拒绝）")) +
                  notes);
    return done ? added : 0;
}

// Each button reads its fields at the moment of the click and passes them as text, so the actions
// can be run without the controls' input. Commands not listed go to the base window.
BOOL CCombineWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kNewByAmount:
        AddCombination(itemText(kName), 1);
        return TRUE;
    case kNewByWeight:
        AddCombination(itemText(kName), 2);
        return TRUE;
    case kRename:
        RenameSelected(itemText(kName));
        return TRUE;
    case kDelete:
        DeleteSelected();
        return TRUE;
    case kShowRows:
        ShowRows();
        return TRUE;
    case kAddRow:
        AddRow(itemText(kCode), itemText(kAmount));
        return TRUE;
    case kChangeRow:
        ChangeSelectedRow(itemText(kAmount));
        return TRUE;
    case kDeleteRow:
        DeleteSelectedRow();
        return TRUE;
    case kTrade:
        OpenTradeWindow();
        return TRUE;
    case kExport:
        ExportRows();
        return TRUE;
    case kImport:
        ImportRows();
        return TRUE;
    default:
        return CTradeWindow::OnCommand(wParam, lParam);
    }
}

} // namespace brokerlink
