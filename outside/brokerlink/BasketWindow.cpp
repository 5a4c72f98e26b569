#include "BasketWindow.h"


#include "platform/dialogtemplate.h"
#include "trading/IAccount.h"
#include "trading/IBasketTrade.h"
#include "trading/IDataItem.h"
#include "trading/IOrderdeskObj.h"
#include "trading/ITradeDataCore.h"
#include "trading/IInfoCenter.h"
#include "trading/ILoadExcel.h"
#include "trading/OrderdeskIds.h"
#include "modhost/IModulePluginMgr.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

namespace brokerlink {
namespace {

constexpr int kListenerParameter = 12;
constexpr int kLastPriceType = 5;
constexpr int kTicks = 6;

std::string numberText(long long value)
{
    return std::to_string(value);
}

std::string priceText(double value)
{
    return shownPrice(value); // a fund's price to its thousandth
}

// The market of the code's exchange.
int marketOf(const std::string& code)
{
    return shanghaiCode(code) ? 0x1101 : 0x1201;
}

trading::IInfoCenter* infoCenter()
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    auto* service = manager ? static_cast<trading::IOrderdeskObj*>(
                                  manager->GetServiceObject(trading::kOrderdeskServiceId, nullptr))
                            : nullptr;
    return service ? service->GetInfoCenter() : nullptr;
}

// The columns of a basket's stocks in a workbook.
trading::CExcelColumns stockColumns()
{
    return trading::CExcelColumns({{"StockCode", "证券代码", {}},
                                   {"StockName", "证券名称", {}},
                                   {"EntrustBS", "买卖方向", {}},
                                   {"amount", "每份数量", {}},
                                   {"Ratio", "权重", {}},
                                   {"AbsRatio", "权重占比", {}}});
}

} // namespace

void registerBasketWindowTemplate()
{
    static const bool done = [] {
        using Item = platform::DialogItemTemplate;
        platform::DialogTemplate t = tradeWindowTemplate(CBasketWindow::IDD, "篮子交易");
        const DWORD list = kWindowList, edit = kWindowEdit, button = kWindowButton;
        t.items = {
            Item{-1, "Static", "篮子名称", 6, 8, 36, 10, 0, 0},
            Item{CBasketWindow::kName, "Edit", "", 44, 6, 70, 13, edit, 0},
            Item{CBasketWindow::kNew, "Button", "新建篮子", 118, 5, 44, 15, button, 0},
            Item{-1, "Static", "证券代码", 172, 8, 36, 10, 0, 0},
            Item{CBasketWindow::kCode, "Edit", "600000", 210, 6, 44, 13, edit, 0},
            Item{-1, "Static", "每份数量", 258, 8, 36, 10, 0, 0},
            Item{CBasketWindow::kAmount, "Edit", "100", 296, 6, 36, 13, edit, 0},
            Item{-1, "Static", "权重", 336, 8, 20, 10, 0, 0},
            Item{CBasketWindow::kRatio, "Edit", "1", 358, 6, 24, 13, edit, 0},
            Item{CBasketWindow::kAddStock, "Button", "加入股票", 388, 5, 44, 15, button, 0},
            Item{-1, "Static", "篮子", 6, 26, 40, 10, 0, 0},
            Item{CBasketWindow::kBaskets, WC_LISTVIEW, "", 6, 38, 130, 180, list, 0},
            Item{-1, "Static", "份数", 144, 26, 20, 10, 0, 0},
            Item{CBasketWindow::kPieces, "Edit", "1", 166, 24, 30, 13, edit, 0},
            Item{CBasketWindow::kPreview, "Button", "预览", 202, 23, 36, 15, button, 0},
            Item{CBasketWindow::kEntrust, "Button", "篮子委托", 242, 23, 44, 15, button, 0},
            Item{CBasketWindow::kWithdraw, "Button", "篮子撤单", 290, 23, 44, 15, button, 0},
            Item{CBasketWindow::kExport, "Button", "导出", 346, 23, 30, 15, button, 0},
            Item{CBasketWindow::kImport, "Button", "导入", 380, 23, 30, 15, button, 0},
            Item{CBasketWindow::kRows, WC_LISTVIEW, "", 144, 42, 320, 176, list, 0},
            Item{CBasketWindow::kStatus, "Static", "", 6, 226, 458, 10, 0, 0},
        };
        platform::registerDialogTemplate(t);
        return true;
    }();
    (void)done;
}

// Owned by the trade panel (or the caller), which deletes it after destroying its window.
CBasketWindow::CBasketWindow(trading::IAccount* account) : CTradeWindow(IDD, kStatus, 0), m_account(account)
{
    registerBasketWindowTemplate();
    m_manager = m_account ? m_account->GetBasketTradeMng() : nullptr;
}

CBasketWindow::~CBasketWindow()
{
    // The window may be gone already: its registrations go by the handle it listened with.
    if (m_manager && m_tradeId != 0 && m_listening)
        m_manager->RemoveRunListener(m_listening, 0, m_tradeId);
    if (m_manager && m_listening)
        m_manager->RemoveListener(m_listening, 12);
}

BOOL CBasketWindow::OnInitDialog()
{
    CMxBizDialog::OnInitDialog();
    m_baskets.Attach(::GetDlgItem(m_hWnd, kBaskets));
    m_rows.Attach(::GetDlgItem(m_hWnd, kRows));
    m_baskets.InsertColumn(0, "编号", LVCFMT_LEFT, 40);
    m_baskets.InsertColumn(1, "名称", LVCFMT_LEFT, 150);
    const std::pair<const char*, int> rowColumns[] = {{"代码", 60}, {"名称", 64},  {"方向", 40}, {"委托价", 60},
                                                      {"数量", 60}, {"成交", 60},  {"挂单", 56}, {"涨跌", 60}};
    int column = 0;
    for (auto [name, width] : rowColumns)
        m_rows.InsertColumn(column++, name, LVCFMT_LEFT, width);
    if (!m_manager) {
        setStatus("请先登录交易账号");
        return TRUE;
    }
    m_listening = m_hWnd;
    m_manager->AddListener(m_hWnd, 12);
    ShowBaskets();
    setStatus(m_manager->GetBasketList() ? "选择篮子后预览，再委托" : "篮子数据库不可用");
    return TRUE;
}

void CBasketWindow::OnCancel()
{
    ShowWindow(SW_HIDE);
}

std::string CBasketWindow::stockAccount() const
{
    return accountTradeUnit(m_account);
}

void CBasketWindow::ShowBaskets()
{
    trading::IBasketList* baskets = m_manager ? m_manager->GetBasketList() : nullptr;
    if (!baskets || !m_baskets.m_hWnd)
        return;
    const int selected = SelectedBasket();
    m_baskets.DeleteAllItems();
    for (int index = 0; index < baskets->GetCount(); ++index) {
        trading::IBasketItem* basket = baskets->GetAt(index);
        m_baskets.InsertItem(index, numberText(basket->GetBasketID()).c_str());
        m_baskets.SetItemText(index, 1, basket->GetBasketName().c_str());
        if (basket->GetBasketID() == selected)
            m_baskets.SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
    }
    fitColumns(m_baskets.m_hWnd);
}

int CBasketWindow::SelectedBasket() const
{
    if (!m_baskets.m_hWnd)
        return 0;
    const int line = m_baskets.GetNextItem(-1, LVNI_SELECTED);
    return line < 0 ? 0 : std::atoi(m_baskets.GetItemText(line, 0).c_str());
}

void CBasketWindow::ShowRows()
{
    if (!m_rows.m_hWnd)
        return;
    // A copy: the quotes change the run's own rows on the engine's thread.
    std::unique_ptr<trading::IBasketProcessDetailList, void (*)(trading::IBasketProcessDetailList*)> rows(
        m_manager && m_tradeId ? m_manager->NewBasketProcessDetailList() : nullptr,
        [](trading::IBasketProcessDetailList* list) { list->Release(); });
    if (rows)
        m_manager->CopyRunDetails(m_tradeId, rows.get());
    m_rows.DeleteAllItems();
    for (int index = 0; rows && index < rows->GetCount(); ++index) {
        trading::IBasketProcessDetailItem* row = rows->GetAt(index);
        m_rows.InsertItem(index, row->GetStockCode().c_str());
        m_rows.SetItemText(index, 1, row->GetStockName().c_str());
        m_rows.SetItemText(index, 2, row->GetEntrustBS() == 2 ? "卖出" : "买入");
        m_rows.SetItemText(index, 3, priceText(row->GetEntrustPrice()).c_str());
        m_rows.SetItemText(index, 4, numberText(row->GetNeedEntrustAmount()).c_str());
        m_rows.SetItemText(index, 5, numberText(row->GetBusinessAmount()).c_str());
        m_rows.SetItemText(index, 6, numberText(row->GetHangAmount()).c_str());
        m_rows.SetItemText(index, 7, row->GetRiseDownRate().c_str());
    }
    fitColumns(m_rows.m_hWnd);
}

int CBasketWindow::NewBasket(const std::string& name)
{
    if (!m_manager || name.empty()) {
        setStatus(m_manager ? "请输入篮子名称" : "请先登录交易账号");
        return 0;
    }
    const int id = m_manager->AddBasket(name.c_str(), "");
    setStatus(id > 0 ? "已新建篮子：" + name : "篮子名称已被使用或篮子不能保存");
    ShowBaskets();
    return id;
}

bool CBasketWindow::AddStock(const std::string& code, const std::string& amount, const std::string& ratio)
{
    const int basket = SelectedBasket();
    if (!m_manager || basket <= 0 || code.size() != 6) {
        setStatus("请选择篮子并输入六位证券代码");
        return false;
    }
    trading::IBasketDetailList* list = m_manager->NewBasketDetailList();
    trading::IBasketDetailItem* row = list->NewItem();
    row->SetStockCode(code.c_str());
    row->SetExchangeType(marketOf(code));
    row->SetEntrustAmount(std::strtoll(amount.c_str(), nullptr, 10));
    row->SetRatio(std::atoi(ratio.c_str()));
    row->SetEntrustBS(1);
    list->Add(row);
    const bool saved = m_manager->SaveBasketDetails(basket, list, 3);
    list->Release();
    trading::IBasketDetailList* stocks = m_manager->GetBasketDetailList(basket);
    setStatus(saved ? "篮子股票数：" + numberText(stocks ? stocks->GetCount() : 0) : "股票未能保存");
    return saved;
}

bool CBasketWindow::Preview(const std::string& pieces)
{
    const int basket = SelectedBasket();
    if (!m_manager || basket <= 0) {
        setStatus("请选择篮子");
        return false;
    }
    if (m_tradeId < 0)
        m_manager->RemoveRunListener(m_hWnd, 0, m_tradeId);
    if (m_tradeId > 0)
        m_tradeId = 0; // a placed run stays; a new preview is opened
    if (!m_manager->OpenRun(basket, stockAccount().c_str(), &m_tradeId))
        return false;
    m_manager->SetRunParameter(m_tradeId, 10, kLastPriceType);
    m_manager->SetRunParameter(m_tradeId, 11, kTicks);
    m_manager->SetRunParameter(m_tradeId, 14, std::atof(pieces.c_str()));
    const bool filled = m_manager->FillRunDetails(basket, m_tradeId);
    m_manager->AddRunListener(m_hWnd, kListenerParameter, m_tradeId);
    ShowRows();
    setStatus(filled ? "预览：按最新价委托" : "篮子中没有股票");
    return filled;
}

int CBasketWindow::Place()
{
    if (!m_manager || m_tradeId == 0) {
        setStatus("请先预览篮子");
        return 0;
    }
    const int previewId = m_tradeId;
    const int result = m_manager->EntrustRun(stockAccount().c_str(), &m_tradeId);
    if (m_tradeId != previewId) {
        m_manager->RemoveRunListener(m_hWnd, 0, previewId);
        m_manager->AddRunListener(m_hWnd, kListenerParameter, m_tradeId);
    }
    trading::IInfoCenter* info = infoCenter();
    trading::IDataItem* latest = info && info->GetCount() > 0 ? info->GetAt(0) : nullptr;
    setStatus(latest ? latest->GetValue("info_content") : (result == 1 ? "篮子已委托" : "篮子委托失败"));
    ShowRows();
    return result;
}

bool CBasketWindow::Withdraw()
{
    const bool sent = m_manager && m_tradeId > 0 && m_manager->WithdrawRun(m_tradeId);
    setStatus(sent ? "篮子撤单已发送" : "没有可撤的篮子委托");
    return sent;
}

int CBasketWindow::ExportStocks()
{
    const int basket = SelectedBasket();
    trading::IBasketDetailList* stocks = m_manager && basket > 0 ? m_manager->GetBasketDetailList(basket) : nullptr;
    trading::ILoadExcel* files = spreadsheets();
    if (!stocks || !files) {
        setStatus(files ? "请选择篮子" : "表格功能不可用");
        return -1;
    }
    trading::IBasketList* baskets = m_manager->GetBasketList();
    trading::IBasketItem* item = baskets ? baskets->FindById(basket) : nullptr;
    trading::CExcelColumns columns = stockColumns();
    files->ExportBasketRows(&columns, stocks, item ? item->GetBasketName().c_str() : "");
    const std::string path = files->GetLastPath();
    setStatus(exportedText("篮子股票" + numberText(stocks->GetCount()) + "只", path));
    return stocks->GetCount();
}

int CBasketWindow::ImportStocks()
{
    const int basket = SelectedBasket();
    trading::ILoadExcel* files = spreadsheets();
    if (!m_manager || basket <= 0 || !files) {
        setStatus(files ? "请选择篮子" : "表格功能不可用");
        return -1;
    }
    trading::IBasketDetailList* read = m_manager->NewBasketDetailList();
    trading::CExcelColumns columns = stockColumns();
    files->ImportBasketRows(&columns, read);
    if (files->GetLastPath().empty()) {
        read->Release();
        setStatus("未导入");
        return 0; // the dialog cancelled
    }
    const trading::ExcelReadReport& report = files->GetLastRead();
    std::vector<std::string> leftOut = report.leftOut;
    std::vector<int> withoutCode, repeated;
    std::set<std::string> codes;
    int added = 0;
    for (int index = 0, record = 0; index < read->GetCount(); ++record) {
        trading::IBasketDetailItem* row = read->GetAt(index);
        const std::string code = row->GetStockCode();
        if (code.size() != 6) {
            // A row without a six-figure code is no stock (and is not saved); a blank row of the
            // sheet is nothing.
            const bool blank = code.empty() && row->GetStockName().empty() && row->GetEntrustAmount() == 0 &&
                               row->GetRatio() == 0;
            if (!blank && record < static_cast<int>(report.rowOfRecord.size()))
                withoutCode.push_back(report.rowOfRecord[static_cast<size_t>(record)]);
            read->DeleteAt(index);
            continue;
        }
        if (!codes.insert(code).second) { // each stock of the file once
            if (record < static_cast<int>(report.rowOfRecord.size()))
                repeated.push_back(report.rowOfRecord[static_cast<size_t>(record)]);
            read->DeleteAt(index);
            continue;
        }
        row->SetExchangeType(marketOf(code));
        if (row->GetStockName().empty())
            row->SetStockName(code.c_str());
        if (row->GetEntrustBS() != 2)
            row->SetEntrustBS(1);
        ++added;
        ++index;
    }
    if (!repeated.empty())
        leftOut.insert(leftOut.begin(), trading::ExcelRowsText(repeated) + "的股票代码与前面的行重复,未导入");
    if (!withoutCode.empty())
        leftOut.insert(leftOut.begin(), trading::ExcelRowsText(withoutCode) + "没有六位股票代码,未导入");
    auto countOf = [&] {
        trading::IBasketDetailList* stocks = m_manager->GetBasketDetailList(basket);
        return stocks ? stocks->GetCount() : 0;
    };
    const int before = countOf();
    const int stocksRead = added;
    const bool saved = stocksRead > 0 && m_manager->SaveBasketDetails(basket, read, 3); // the new stocks only
    read->Release();
    added = countOf() - before;
    if (!report.failure.empty()) {
        setStatus(report.failure + ",没有读到股票");
        return 0;
    }
    if (stocksRead == 0 && report.dataRows == 0) {
        setStatus("没有读到股票:表格中没有数据行");
        return 0;
    }
    const std::string outcome =
        stocksRead == 0 ? std::string("没有读到股票") : !saved ? "股票未能保存" : "已导入股票" + numberText(added) + "只";
    setStatus(leftOut.empty() ? outcome : outcome + "," + numberText(int(leftOut.size())) + "项未导入(见提示)");
    if (!leftOut.empty()) {
        std::string text = outcome + "。以下内容未导入:";
        for (const std::string& note : leftOut)
            text += "\n" + note;
        if (importNotice)
            importNotice(text);
        else
            ::MessageBox(m_hWnd, text.c_str(), "导入股票", MB_OK | MB_ICONINFORMATION);
    }
    return saved ? added : 0;
}

int CBasketWindow::On33768(WPARAM, LPARAM lParam)
{
    // A basket notice: shown, then released (the notice owns its copies).
    auto* notice = reinterpret_cast<trading::BasketNotice*>(lParam);
    if (!notice)
        return 0;
    if (notice->code == 0 || notice->code == 1 || notice->code == 2)
        ShowBaskets();
    else
        ShowRows();
    notice->Release();
    return 1;
}

BOOL CBasketWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kNew: NewBasket(itemText(kName)); return TRUE;
    case kAddStock: AddStock(itemText(kCode), itemText(kAmount), itemText(kRatio)); return TRUE;
    case kPreview: Preview(itemText(kPieces)); return TRUE;
    case kEntrust: Place(); return TRUE;
    case kWithdraw: Withdraw(); return TRUE;
    case kExport: ExportStocks(); return TRUE;
    case kImport: ImportStocks(); return TRUE;
    default: return CTradeWindow::OnCommand(wParam, lParam);
    }
}

} // namespace brokerlink
