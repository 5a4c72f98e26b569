#include "WndMsgCore.h"
#include "WindowHelpers.h"

#include "../language/FormulaLog.h"
#include "../language/Utilities.h"
#include "../service/FormulaCalc.h"
#include "../service/FormulaCore.h"
#include "CalcEnvironment.h"
#include "common/LinkageParam.h"
#include "formula/FormulaChange.h"
#include "host/IMainWnd.h"
#include "modhost/IModulePluginMgr.h"
#include "platform/sys/FileSystem.h"

namespace formula {

CWndMsgCore::CWndMsgCore(CFormulaCore* service) : m_service(service) {}

CWndMsgCore::~CWndMsgCore()
{
    UnregisterPluginWindow(this);
    // The entries only; the calculators are not touched.
    m_listeners.clear();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CWndMsgCore::Create()
{
    // A top-level window without parent (Create would make it a child), never shown.
    if (!CWnd::CreateEx(0, nullptr, "msgcorewnd", 128, 0, 0, 0, 0, nullptr, nullptr))
        return FALSE;
    RegisterPluginWindow(this);
    SetUiThread(std::this_thread::get_id());
    return TRUE;
}

int CWndMsgCore::Send(int code, void* data)
{
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return 0;
    {
        std::lock_guard<std::mutex> lock(m_issuedLock);
        m_issued.insert(data);
    }
    const LRESULT result =
        ::SendMessage(m_hWnd, kIndexChangeMessage, WPARAM(code), reinterpret_cast<LPARAM>(data));
    {
        std::lock_guard<std::mutex> lock(m_issuedLock);
        auto found = m_issued.find(data);
        if (found != m_issued.end())
            m_issued.erase(found);
    }
    return static_cast<int>(result);
}

LRESULT CWndMsgCore::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kIndexChangeMessage)
        return CWnd::WindowProc(message, wParam, lParam);
    void* data = reinterpret_cast<void*>(lParam);
    {
        // The record is a pointer: only one a send of this plug-in still holds is read.
        std::lock_guard<std::mutex> lock(m_issuedLock);
        if (!m_issued.count(data)) {
            MXLOG_ERROR(FormulaLogger(),
                        "formula change %d refused: the record was not sent by the formula "
                        "plug-in",
                        static_cast<int>(wParam));
            return 0;
        }
    }
    return onIndexChange(static_cast<int>(wParam), data);
}

int CWndMsgCore::onIndexChange(int code, void* data)
{
    if (!m_service)
        return 0;
    if (code < INDEX_CHANGE_ADDED || code > INDEX_CHANGE_CALC_GONE) {
        MXLOG_ERROR(FormulaLogger(), "formula change code %d is unknown; ignored", code);
        return 0;
    }
    if (!data)
        return 1;
    CIndexFormulaSet* formulas = m_service->GetFormulaSet();
    IFormulaTree* tree = m_service->GetFormulaTree();
    CIndexFormulaStore* store = m_service->GetFormulaStore();
    switch (code) {
    case INDEX_CHANGE_ADDED: {
        auto* formula = static_cast<CIndexFormula*>(data);
        if (formulas)
            formulas->AddFormula(formula->m_name, formula->m_kind, formula);
        if (store)
            store->AddItem(nullptr, *formula, false);
        if (tree)
            tree->AddItem(formula);
        notifyMainWnd(FORMULA_CHANGE_ADDED, formula->m_name, formula);
        saveUserFile(store);
        break;
    }
    case INDEX_CHANGE_DELETED: {
        auto* formula = static_cast<CIndexFormula*>(data);
        const std::string name = formula->m_name;
        const int kind = formula->m_kind;
        if (store)
            store->RemoveItem(nullptr, *formula);
        if (tree)
            tree->RemoveItem(formula);
        notifyMainWnd(FORMULA_CHANGE_DELETED, name, formula);
        if (formulas)
            formulas->RemoveFormula(name, kind, true);
        dispatchChange(name, kind, name, INDEX_NOTIFY_DELETED);
        saveUserFile(store);
        break;
    }
    case INDEX_CHANGE_CHANGED: {
        auto* change = static_cast<IndexChangeInfo*>(data);
        CIndexFormula* formula = change->formula;
        if (!formula)
            break;
        const std::string name = formula->m_name;
        const int kind = formula->m_kind;
        if ((change->changeFlags & INDEX_NOTIFY_RENAMED) && formulas &&
            formulas->RemoveFormula(change->oldName, kind, false))
            formulas->AddFormula(name, kind, formula);
        if (store)
            store->UpdateItem(nullptr, static_cast<uint16_t>(change->oldFormulaType),
                              change->oldName, *formula);
        if (tree)
            tree->UpdateItem(kind, change->oldName, formula);
        dispatchChange(change->oldName, kind, name, change->changeFlags);
        if (change->changeFlags & kMainWindowChangeMask)
            notifyMainWnd(FORMULA_CHANGE_CHANGED, change->oldName, formula);
        saveUserFile(store);
        break;
    }
    case INDEX_CHANGE_LISTEN: {
        auto* record = static_cast<IndexNotifyRecord*>(data);
        if (record->calculator)
            addListener(record->name, record->kind, record->calculator);
        break;
    }
    case INDEX_CHANGE_UNLISTEN: {
        auto* record = static_cast<IndexNotifyRecord*>(data);
        if (record->calculator)
            removeListener(record->name, record->kind, record->calculator);
        break;
    }
    case INDEX_CHANGE_CALC_GONE: {
        auto* record = static_cast<IndexNotifyRecord*>(data);
        if (record->calculator)
            removeEverywhere(record->calculator);
        break;
    }
    default:
        break;
    }
    return 1;
}

void CWndMsgCore::saveUserFile(CIndexFormulaStore* store)
{
    // Written at once, not only when the frame closes: a formula the user saved survives a
    // client that ends without closing its frame. A failed write is tried again next time.
    if (!store)
        return;
    if (store->Save() || !store->HasUnsavedChanges()) {
        m_toldSaveFailure = false;
        return;
    }
    const int error = platform::sys::lastWriteError();
    MXLOG_ERROR(FormulaLogger(), "the user's formula file could not be written (%s); kept in memory",
                platform::sys::systemErrorText(error).c_str());
    // Once until a save works again: every later change fails the same way.
    if (m_toldSaveFailure)
        return;
    m_toldSaveFailure = true;
    MainWndMessageBox(nullptr, platform::sys::saveFailureText("用户公式", error).c_str(), "提示",
                      MB_OK | MB_ICONWARNING);
}

void CWndMsgCore::addListener(const std::string& name, int kind, IIndexNotify* calculator)
{
    CIndexNotifyData& entry = m_listeners[MakeFormulaKey(name, kind)];
    if (entry.calculators.empty() && entry.name.empty()) {
        entry.name = name;
        entry.kind = kind;
    }
    entry.calculators[reinterpret_cast<uintptr_t>(calculator)] = calculator;
}

void CWndMsgCore::removeListener(const std::string& name, int kind, IIndexNotify* calculator)
{
    auto found = m_listeners.find(MakeFormulaKey(name, kind));
    if (found != m_listeners.end())
        found->second.calculators.erase(reinterpret_cast<uintptr_t>(calculator));
}

void CWndMsgCore::removeEverywhere(IIndexNotify* calculator)
{
    for (auto& [key, entry] : m_listeners)
        entry.calculators.erase(reinterpret_cast<uintptr_t>(calculator));
}

void CWndMsgCore::dispatchChange(const std::string& name, int kind, const std::string& newName,
                                 int flags)
{
    if (!(flags & kListenerChangeMask))
        return;
    auto found = m_listeners.find(MakeFormulaKey(name, kind));
    if (found == m_listeners.end())
        return;
    std::map<uintptr_t, IIndexNotify*> calculators = found->second.calculators;
    if (flags & INDEX_NOTIFY_RENAMED) {
        const std::string newKey = MakeFormulaKey(newName, kind);
        if (newKey != found->first) {
            CIndexNotifyData moved = std::move(found->second);
            m_listeners.erase(found);
            CIndexNotifyData& target = m_listeners[newKey];
            if (target.calculators.empty() && target.name.empty()) {
                target.name = moved.name;
                target.kind = moved.kind;
            }
            target.calculators.insert(moved.calculators.begin(), moved.calculators.end());
        }
    }
    for (auto& [address, calculator] : calculators)
        calculator->OnIndexNotify(name, kind, newName, flags);
}

void CWndMsgCore::notifyMainWnd(int change, const std::string& name, const CIndexFormula* formula)
{
    // Asked again while missing: a change before the main window registered must not keep
    // every later one from it.
    if (!m_mainWnd) {
        if (IModulePluginMgr* plugins = IModulePluginMgr::getInstance())
            m_mainWnd = static_cast<IMainWnd*>(plugins->GetServiceObject("IMainWnd", nullptr));
    }
    if (!m_mainWnd)
        return;
    FormulaChangeNotice notice;
    FillExpPropery(&notice.property, formula);
    notice.name = name;
    notice.change = change;
    // The record carries the linkage number: the receivers tell formula changes by it.
    CLinkageParam param(kFormulaChangeLinkage);
    m_mainWnd->SendLinkage(kFormulaChangeLinkage, &param, reinterpret_cast<LPARAM>(&notice), 0);
}

size_t CWndMsgCore::ListenerCount(const std::string& name, int kind) const
{
    auto found = m_listeners.find(MakeFormulaKey(name, kind));
    return found == m_listeners.end() ? 0 : found->second.calculators.size();
}

} // namespace formula
