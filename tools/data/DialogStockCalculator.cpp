#include "DialogStockCalculator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "ControlText.h"
#include "WindowHost.h"
#include "common/CodeProperty.h"
#include "platform/dialogtemplate.h"
#include "platform/sys/Process.h"
#include "platform/winctrl.h"
#include "watchlist/WatchListUi.h"

extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

constexpr UINT kKeyboardResultMessage = 2026;
constexpr WPARAM kKeyboardSecurity = 4096;

const platform::DialogTemplate& calculatorTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kStockCalculatorTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.cx = 273;
        d.cy = 209;
        d.caption = "股市计算器";
        d.faceName = "MS Shell Dlg";
        d.pointSize = 9;
        const DWORD input = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        const DWORD result = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER;
        auto label = [](const char* text, int x, int y) {
            return platform::DialogItemTemplate{-1, "Static", text, x, y + 2, 64, 10, SS_LEFT, 0};
        };
        d.items = {
            {-1, "Button", "投资盈亏", 7, 5, 259, 104, BS_GROUPBOX, 0},
            label("股票代码：", 14, 18),
            {kCalcCodeId, "Edit", "", 78, 18, 52, 12, input, 0},
            label("持股数量(股)：", 14, 33),
            {kCalcSharesId, "Edit", "", 78, 33, 52, 12, input | ES_NUMBER, 0},
            label("总手续费率(‰)：", 14, 48),
            {kCalcFeeRateId, "ComboBox", "", 78, 48, 52, 80, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 0},
            label("最低手续费(元)：", 14, 63),
            {kCalcMinimumFeeId, "Edit", "", 78, 63, 52, 12, input, 0},
            label("买入价格(元)：", 14, 78),
            {kCalcBuyPriceId, "Edit", "", 78, 78, 52, 12, input, 0},
            label("卖出价格(元)：", 14, 93),
            {kCalcSellPriceId, "Edit", "", 78, 93, 52, 12, input, 0},
            label("保本价位(元)：", 138, 18),
            {kCalcBreakEvenId, "Edit", "", 204, 18, 55, 12, result, 0},
            label("投入资金(元)：", 138, 33),
            {kCalcInvestedId, "Edit", "", 204, 33, 55, 12, result, 0},
            label("回收资金(元)：", 138, 48),
            {kCalcProceedsId, "Edit", "", 204, 48, 55, 12, result, 0},
            label("总手续费(元)：", 138, 63),
            {kCalcTotalFeesId, "Edit", "", 204, 63, 55, 12, result, 0},
            label("盈亏金额(元)：", 138, 78),
            {kCalcProfitId, "Edit", "", 204, 78, 55, 12, result, 0},
            label("盈亏比率(元)：", 138, 93),
            {kCalcRatioId, "Edit", "", 204, 93, 55, 12, result, 0},
            {-1, "Button", "", 7, 112, 259, 66, BS_GROUPBOX, 0},
            label("每股送股(股)：", 14, 124),
            {kCalcBonusId, "Edit", "", 78, 124, 52, 12, input, 0},
            label("每股分红(元)：", 138, 124),
            {kCalcDividendId, "Edit", "", 204, 124, 55, 12, input, 0},
            label("基准价格(元)：", 14, 141),
            {kCalcReferenceId, "Edit", "", 78, 141, 52, 12, input, 0},
            label("每股配股(股)：", 138, 141),
            {kCalcRightsId, "Edit", "", 204, 141, 55, 12, input, 0},
            label("配股价格(元)：", 14, 158),
            {kCalcRightsPriceId, "Edit", "", 78, 158, 52, 12, input, 0},
            label("除权除息(元)：", 138, 158),
            {kCalcExRightsId, "Edit", "", 204, 158, 55, 12, result, 0},
            {kCalcCalculateId, "Button", "计算", 7, 187, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {kCalcResetId, "Button", "重置", 62, 187, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {kCalcSystemCalculatorId, "Button", "Windows计算器", 117, 187, 70, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "关闭", 216, 187, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool isButtonId(int id)
{
    return id == IDOK || id == IDCANCEL || id == kCalcResetId || id == kCalcCalculateId ||
           id == kCalcSystemCalculatorId;
}

} // namespace

const std::vector<std::string>& desktopCalculators()
{
    static const std::vector<std::string> names = {"gnome-calculator", "kcalc", "galculator", "xcalc"};
    return names;
}

bool startDesktopCalculator()
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    for (const std::string& name : desktopCalculators()) {
        std::string folders = path;
        for (std::size_t start = 0; start <= folders.size();) {
            std::size_t end = folders.find(':', start);
            if (end == std::string::npos)
                end = folders.size();
            const std::string folder = folders.substr(start, end - start);
            start = end + 1;
            if (folder.empty())
                continue;
            const std::string program = folder + "/" + name;
            if (::access(program.c_str(), X_OK) != 0)
                continue;
            platform::sys::ProcessStart process;
            process.program = program;
            process.detach = true;
            return platform::sys::startProcess(process) > 0;
        }
    }
    return false;
}

CDialogStockCalculator::CDialogStockCalculator()
{
    m_box = [](HWND, const std::string& text) {
        if (windowHost().messageBox)
            windowHost().messageBox(text, "股市计算器", MB_ICONINFORMATION);
    };
}

CDialogStockCalculator::~CDialogStockCalculator()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

bool CDialogStockCalculator::OpenOver(CWnd* parent)
{
    if (!m_hWnd || !::IsWindow(m_hWnd)) {
        if (!CreateIndirect(calculatorTemplate(), parent))
            return false;
        CenterWindow(parent);
    }
    Reset();
    ShowWindow(SW_SHOW);
    ::SetFocus(::GetDlgItem(m_hWnd, kCalcCodeId));
    return true;
}

BOOL CDialogStockCalculator::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    HWND rates = ::GetDlgItem(m_hWnd, kCalcFeeRateId);
    for (double rate : m_rates)
        ::SendMessage(rates, CB_ADDSTRING, 0, LPARAM(formatted("%.1f", rate).c_str()));
    ::SendMessage(rates, CB_SETCURSEL, 3, 0);
    return TRUE;
}

void CDialogStockCalculator::DoDataExchange(CDataExchange* exchange)
{
    DDX_Text(exchange, kCalcCodeId, m_code);
    DDX_Text(exchange, kCalcSharesId, m_shares);
    DDX_Text(exchange, kCalcMinimumFeeId, m_minimumFee);
    DDX_Text(exchange, kCalcBuyPriceId, m_buyPrice);
    DDX_Text(exchange, kCalcSellPriceId, m_sellPrice);
    DDX_Text(exchange, kCalcBonusId, m_exInput.bonusPerShare);
    DDX_Text(exchange, kCalcDividendId, m_exInput.dividendPerShare);
    DDX_Text(exchange, kCalcReferenceId, m_exInput.referencePrice);
    DDX_Text(exchange, kCalcRightsId, m_exInput.rightsPerShare);
    DDX_Text(exchange, kCalcRightsPriceId, m_exInput.rightsPrice);
}

double CDialogStockCalculator::chosenRate() const
{
    // A text typed into the drop-down selects no entry: no rate.
    const LRESULT chosen = ::SendMessage(::GetDlgItem(m_hWnd, kCalcFeeRateId), CB_GETCURSEL, 0, 0);
    return chosen >= 0 && std::size_t(chosen) < m_rates.size() ? m_rates[std::size_t(chosen)] : 0.0;
}

void CDialogStockCalculator::computeAndShow()
{
    HoldingInput input;
    input.shares = m_shares;
    input.feeRate = chosenRate();
    input.minimumFee = m_minimumFee;
    input.buyPrice = m_buyPrice;
    input.sellPrice = m_sellPrice;
    m_holding = computeHolding(input);
    m_exRights = computeExRightsPrice(m_exInput);
    const std::pair<int, double> amounts[] = {
        {kCalcBreakEvenId, m_holding.breakEven}, {kCalcInvestedId, m_holding.invested},
        {kCalcProceedsId, m_holding.proceeds},   {kCalcTotalFeesId, m_holding.totalFees},
        {kCalcProfitId, m_holding.profit},       {kCalcExRightsId, m_exRights},
    };
    for (const auto& [id, value] : amounts)
        setTextRepainted(m_hWnd, id, formatted("%.3f", value).c_str());
    setTextRepainted(m_hWnd, kCalcRatioId, formatted("%.2f%%", m_holding.ratio).c_str());
}

bool CDialogStockCalculator::Calculate()
{
    if (!UpdateData(TRUE))
        return false;
    computeAndShow();
    return true;
}

void CDialogStockCalculator::Reset()
{
    m_code.clear();
    m_shares = 0;
    m_minimumFee = m_buyPrice = m_sellPrice = 0.0;
    m_exInput = ExRightsInput();
    UpdateData(FALSE);
    computeAndShow();
    ::SetFocus(::GetDlgItem(m_hWnd, kCalcCodeId));
}

BOOL CDialogStockCalculator::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case kCalcCalculateId:
            Calculate();
            return TRUE;
        case kCalcResetId:
            Reset();
            return TRUE;
        case kCalcSystemCalculatorId:
            if (!m_startCalculator || !m_startCalculator())
                if (m_box)
                    m_box(m_hWnd, "没有找到可用的桌面计算器。");
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CDialogStockCalculator::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN || message->message == WM_CHAR) {
        const HWND code = ::GetDlgItem(m_hWnd, kCalcCodeId);
        if (message->hwnd == code && keyboardWizardTakes(m_keyboard, m_hWnd, message))
            return TRUE;
        if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && ::IsChild(m_hWnd, message->hwnd)) {
            HWND control = message->hwnd;
            // An edit inside a drop-down reports to the drop-down.
            if (::GetDlgCtrlID(control) == 0 || ::GetParent(control) != m_hWnd)
                control = ::GetParent(control);
            if (!isButtonId(::GetDlgCtrlID(control))) {
                NextDlgCtrl();
                return TRUE;
            }
        }
    }
    return CDialog::PreTranslateMessage(message);
}

LRESULT CDialogStockCalculator::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kKeyboardResultMessage) {
        if (wParam != kKeyboardSecurity || lParam == 0)
            return 0;
        const auto* record = reinterpret_cast<const common::CodeProperty*>(lParam);
        m_code = record->codeId.code.substr(0, 6);
        HWND code = ::GetDlgItem(m_hWnd, kCalcCodeId);
        ::SetWindowText(code, m_code.c_str());
        ::SetFocus(code);
        ::SendMessage(code, EM_SETSEL, 0, -1);
        ::SendMessage(code, EM_SCROLLCARET, 0, 0);
        return 1;
    }
    if (message == WM_SETFOCUS) {
        ::SetFocus(::GetDlgItem(m_hWnd, kCalcCodeId));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Enter never closes the calculator; "关闭" and Escape only hide it, so it is kept for the next open.
void CDialogStockCalculator::OnOK() {}

void CDialogStockCalculator::OnCancel() { ShowWindow(SW_HIDE); }

} // namespace tools
