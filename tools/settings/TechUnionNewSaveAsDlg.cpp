/*
 * Lets the user store a chart's current indicators as one more template of its chart kind.
 * runSaveTemplate fills the public fields and runs the dialog; OnInitDialog then finds the K-line
 * section, loads the stored templates into the book and splits the indicators into main and sub
 * view. OnOK checks the name, appends a record to the book and hands the whole rebuilt array to
 * the section, since templates are written as a list and not singly. After a successful save the
 * settings-changed notice goes out and runSaveTemplate logs the summaries.
 */
#include "TechUnionNewSaveAsDlg.h"

#include "PropertyPageBase.h"

#include <cstring>

#include "SchemeBook.h"
#include "SundryServices.h"
#include "SystemSetSheet.h"
#include "WindowHost.h"
#include "config/IMxInterfaceMng.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/dialogtemplate.h"
#include "userkeep/UserLog.h"
#include "watchlist/WatchListUi.h"

// Weak: when nothing linked in defines it the address is null, so the test before the call in
// OnInitDialog must stay.
extern "C" __attribute__((weak)) int Veneer_Init(HWND window, BOOL children);

namespace tools {

namespace {

const platform::DialogTemplate& saveTemplateTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kSaveTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
        d.cx = 220;
        d.cy = 178;
        d.caption = "保存模板";
        d.faceName = "宋体";
        d.pointSize = 9;
        d.items = {
            {-1, "Static", "当前主视图:", 10, 8, 90, 10, SS_LEFT, 0},
            {kMainViewListId, "ListBox", "", 10, 20, 95, 90, WS_BORDER | WS_VSCROLL, 0},
            {-1, "Static", "当前副视图:", 115, 8, 90, 10, SS_LEFT, 0},
            {kSubViewListId, "ListBox", "", 115, 20, 95, 90, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 0},
            {-1, "Static", "*模板名称:", 10, 120, 44, 10, SS_LEFT, 0},
            {kTemplateNameEditId, "Edit", "", 56, 118, 154, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0},
            {-1, "Static", "最多可保存10个模板", 56, 135, 154, 10, SS_LEFT, 0},
            {IDOK, "Button", "保存", 104, 155, 50, 15, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, "Button", "取消", 160, 155, 50, 15, WS_TABSTOP, 0},
        };
        return d;
    }();
    return t;
}

} // namespace

// Cuts each text at its first comma and looks the name up as kind 1, whatever kind the text
// carries. A text without a comma gives an empty name, and an unknown formula counts as sub view,
// so each text lands in exactly one list. With MA as the only main-view formula, "MA,1", "VOL,2"
// and "KDJ,2" give "当前主视图（MA）" and "当前副视图（VOL、KDJ）".
ViewSummary summariseViews(const std::vector<std::string>& indicatorTexts, const FormulaLookup& lookup)
{
    ViewSummary summary;
    for (const std::string& text : indicatorTexts) {
        const size_t comma = text.find(',');
        const std::string name = comma == std::string::npos ? std::string() : text.substr(0, comma);
        formula::ExpPropery found;
        const bool known = lookup && lookup(name, 1, found);
        if (known && (found.kind & 0x01) && (found.style & 0x08)) {
            summary.mainNames.push_back(name);
        } else {
            summary.subNames.push_back(name);
        }
    }
    // Only the last main name is shown, though mainNames keeps them all. Without one the text is a
    // bare "无", while the sub text below keeps its frame around "无".
    summary.mainText = summary.mainNames.empty() ? "无" : "当前主视图（" + summary.mainNames.back() + "）";
    std::string subPart;
    for (const std::string& name : summary.subNames)
        subPart += (subPart.empty() ? "" : "、") + name;
    summary.subText = "当前副视图（" + (subPart.empty() ? std::string("无") : subPart) + "）";
    return summary;
}

// Zero stands for "not given". Three indicators give 2 / 5, so 0.4 rounded to float and then
// widened; the added 2 also keeps the divisor above zero for an empty list, which gives 1.
double templateShare(double given, size_t indicators)
{
    return given != 0 ? given : double(2.0f / float(indicators + 2));
}

FormulaLookup CTechUnionNewSaveAsDlg::lookupFormula = &formulaOfTheService;
// Asks only whether the service exists. The lookup cannot tell that, because it answers false both
// for a missing service and for an unknown name.
std::function<bool()> CTechUnionNewSaveAsDlg::formulasAvailable = [] {
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    return manager && manager->GetServiceObject("Indicalc.IndicalcMng", nullptr) != nullptr;
};

CTechUnionNewSaveAsDlg::CTechUnionNewSaveAsDlg(CWnd* parent) { InitModalIndirect(saveTemplateTemplate(), parent); }

// Reads m_kind and m_indicators, so both must be set before DoModal.
BOOL CTechUnionNewSaveAsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (Veneer_Init != nullptr)
        Veneer_Init(m_hWnd, 1);
    m_summaries.clear();
    m_errorCaption = languageText(4058, "错误");
    m_emptyText = languageText(4651, "不允许空字符串");
    m_takenText = languageText(4544, "名称已存在，请重新输入！");
    m_fullText = languageText(4887, "最多保存10个模板");
    ::SendMessage(::GetDlgItem(m_hWnd, kTemplateNameEditId), EM_LIMITTEXT, 20, 0);
    if (!m_section)
        if (IMxInterfaceMng* config = configuration())
            m_section = config->GetKLineTab();
    // Without the formula service an indicator's view and description are unknown, without
    // the section nothing can be written: the lists stay empty and OK refuses.
    m_ready = m_section != nullptr && lookupFormula && formulasAvailable && formulasAvailable();
    // Gives an empty list when the section is null, so the book can be loaded without a further
    // test.
    const std::vector<TechTemplete> stored = readStoredTemplates(m_section, m_kind);
    m_book.load(stored, lookupFormula);
    // When not ready an empty list is summarised, so the summaries read "无" and "当前副视图（无）" instead
    // of sorting every indicator into the sub view.
    const ViewSummary summary = summariseViews(m_ready ? m_indicators : std::vector<std::string>(), lookupFormula);
    if (m_ready) {
        for (const std::string& name : summary.mainNames)
            ::SendMessage(::GetDlgItem(m_hWnd, kMainViewListId), LB_ADDSTRING, 0, LPARAM(name.c_str()));
        for (const std::string& name : summary.subNames)
            ::SendMessage(::GetDlgItem(m_hWnd, kSubViewListId), LB_ADDSTRING, 0, LPARAM(name.c_str()));
    }
    m_summaries = {summary.mainText, summary.subText};
    return TRUE;
}

// Shows the reason and leaves the dialog open. With selectName the whole name is selected, so that
// typing replaces it.
void CTechUnionNewSaveAsDlg::Refuse(const std::string& text, bool selectName)
{
    ::MessageBox(m_hWnd, text.c_str(), m_errorCaption.c_str(), MB_OK | MB_ICONINFORMATION);
    if (selectName) {
        HWND edit = ::GetDlgItem(m_hWnd, kTemplateNameEditId);
        ::SetFocus(edit);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
        ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
    }
}

// The checks run in a fixed order: empty name, readiness, room, duplicate name. Readiness must
// come before the limit is read, because m_section may be null until then.
void CTechUnionNewSaveAsDlg::OnOK()
{
    char text[64] = {};
    ::GetDlgItemText(m_hWnd, kTemplateNameEditId, text, sizeof text);
    const std::string name = text;
    if (name.empty())
        return Refuse(m_emptyText, false);
    if (!m_ready)
        return Refuse("指标服务或配置不可用，无法保存模板", false);
    // The limit comes from the section per chart kind, and every stored record counts towards it,
    // not only those the user added.
    const int maximum = m_section->GetTempleteOffset(m_kind);
    if (int(m_book.records().size()) >= maximum)
        return Refuse(m_fullText, false);
    for (const std::string& used : m_book.names())
        if (sameNameIgnoringCase(used, name))
            return Refuse(m_takenText, true);
    TemplateRecord record;
    record.name = name;
    record.raito = templateShare(m_raito, m_indicators.size());
    record.myunion = 1;
    std::string joined;
    for (const std::string& indicator : m_indicators)
        joined += (joined.empty() ? "" : ":") + indicator;
    // The joined texts go through a temporary one-element array and a second book, so the new
    // indicators are parsed and looked up just as stored ones are. "MA,1" and "VOL,2" become
    // "MA,1:VOL,2". The zeroed struct keeps a terminator behind the strncpy, which fills at most
    // all bytes but the last.
    std::vector<TechTemplete> single(1);
    std::memset(single.data(), 0, sizeof(TechTemplete));
    std::strncpy(single[0].Default_Index, joined.c_str(), sizeof single[0].Default_Index - 1);
    TemplateBook reader;
    reader.load(single, lookupFormula);
    // load makes one record per array element, so index 0 exists even when there are no
    // indicators.
    record.indicators = reader.records()[0].indicators;
    m_book.records().push_back(std::move(record));
    std::vector<TechTemplete> built = m_book.build();
    // The pointers refer to the elements of built, which must not be resized or reassigned while
    // they are in use.
    std::vector<TechTemplete*> pointers;
    for (TechTemplete& t : built)
        pointers.push_back(&t);
    m_section->SaveTempleteList(0, m_kind, &pointers);
    if (!saveSectionsOrTell(m_hWnd, {{m_section, "指标模板“" + name + "”"}})) {
        // Not on disk: the section holds the earlier templates again and the dialog stays
        // open, so the same "保存" tries again.
        m_book.records().pop_back();
        // Assigning built may move its elements, so the old pointers are dropped and collected
        // again before the earlier list is handed back.
        built = m_book.build();
        pointers.clear();
        for (TechTemplete& t : built)
            pointers.push_back(&t);
        m_section->SaveTempleteList(0, m_kind, &pointers);
        return;
    }
    // Reached only after the write succeeded; a refused or failed save sends no notice.
    CDialog::OnOK();
    announceSettingsChanged();
}

// The parent is the host's main frame when it supplies one, else none. Cancelling leaves the log
// untouched.
void runSaveTemplate(int16_t kind, const std::vector<std::string>& indicators, double raito)
{
    WindowHost& host = windowHost();
    HWND frame = host.mainFrame ? host.mainFrame() : nullptr;
    CTechUnionNewSaveAsDlg dialog(frame ? CWnd::FromHandle(frame) : nullptr);
    dialog.m_kind = kind;
    dialog.m_indicators = indicators;
    dialog.m_raito = raito;
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog object outlives its window, so the summaries made at initialisation can still be
    // read here.
    if (IUserLog* log = IUserLog::instance())
        log->record("保存模板", dialog.m_summaries, 0, "");
}

} // namespace tools
