/*
 * Ties the formula set, its storage, the quote cache, the dialogs and the change window into one
 * service addressed by formula name and kind. The constructor and Init build the parts in
 * dependency order, OpenFormulaStore then fills the set, and the record and title queries lock the
 * set while they read it. Changes made in a dialog travel through SendIndexNotify to the change
 * window. ReleaseAtFrameClose takes most parts down, so methods test their pointers before use.
 */
#include "FormulaCore.h"

#include "../language/FormulaLog.h"
#include "../language/Utilities.h"
#include "../calc/CalcEnvironment.h"
#include "../calc/CalcQuoteCache.h"
#include "../calc/WndMsgCore.h"
#include "FormulaCalc.h"
#include "FormulaTree.h"

namespace formula {

// Leaves the record untouched when either pointer is null. Each formula flag is translated on its
// own from a style of 0, so password plus main chart gives exactly EXP_STYLE_PASSWORD |
// EXP_STYLE_MAIN_CHART; other flag bits are dropped.
void FillExpPropery(ExpPropery* out, const CIndexFormula* formula)
{
    if (!out || !formula)
        return;
    out->name = formula->m_name;
    out->description = formula->m_description;
    out->kind = static_cast<uint8_t>(formula->m_kind);
    int style = 0;
    if (formula->m_flags & FORMULA_FLAG_PASSWORD)
        style |= EXP_STYLE_PASSWORD;
    if (formula->m_flags & FORMULA_FLAG_MAIN_CHART)
        style |= EXP_STYLE_MAIN_CHART;
    if (formula->m_flags & FORMULA_FLAG_OWN_PANE)
        style |= EXP_STYLE_OWN_PANE;
    if (formula->m_flags & FORMULA_FLAG_SYSTEM)
        style |= EXP_STYLE_SYSTEM;
    out->style = style;
    out->reserved = 0;
}

CFormulaCore::CFormulaCore(const std::string& settingsFolder)
{
    m_editCfg = std::make_unique<CFormulaEditCfg>(settingsFolder);
    // Copied rather than referenced, because ReleaseAtFrameClose frees the editor configuration
    // while pointers from FindSpecialNames may still be in use.
    for (const auto& [key, group] : m_editCfg->SpecialNames())
        m_specialNames[key] = group.items;
    if (m_specialNames.empty())
        MXLOG_ERROR(FormulaLogger(), "no special output names: lines show their own names");
    Init();
}

CFormulaCore::~CFormulaCore()
{
    ReleaseAtFrameClose();
}

// Can be called again: each part is made only when absent, so existing formulas and the shared
// cache survive. The set must come before the storage, which is handed its raw pointer.
void CFormulaCore::Init()
{
    m_ready = true;
    if (!m_formulas)
        m_formulas = std::make_unique<CIndexFormulaSet>();
    if (!m_storage)
        m_storage = std::make_unique<CFormulaStorage>(&m_functions, m_formulas.get());
    if (!m_quoteCache)
        m_quoteCache = std::make_shared<CCalcQuoteCache>();
    InstallKlineTimeConverter();
}

// Returns 0 when there is no storage, as after the frame closed. The store is built on the first
// successful call only, so a later call's folder is ignored.
int CFormulaCore::OpenFormulaStore(const std::string& settingsFolder)
{
    if (!m_storage || !m_formulas)
        return 0;
    if (!m_store)
        m_store = std::make_unique<CIndexFormulaStore>(*m_storage, *m_formulas, m_catalogue,
                                                       settingsFolder);
    int count = 0;
    for (int kind : {1, 2, 4, 8})
        count += m_formulas->GetCount(kind);
    return count;
}

const CIndexTypeData* CFormulaCore::GetTypeCatalogue(int kind) const
{
    auto found = m_catalogue.find(static_cast<uint16_t>(kind));
    return found == m_catalogue.end() ? nullptr : &found->second;
}

bool CFormulaCore::CreateChangeWindow()
{
    if (m_window)
        return true;
    // The window becomes a member only after Create succeeds, so a failed attempt can be repeated.
    // The sender captures the raw window pointer and must therefore be dropped before the window
    // is.
    auto window = std::make_unique<CWndMsgCore>(this);
    if (!window->Create()) {
        MXLOG_ERROR(FormulaLogger(), "the formula-change window could not be created");
        return false;
    }
    m_window = std::move(window);
    CWndMsgCore* target = m_window.get();
    m_sendChange = [target](int code, void* data) { return target->Send(code, data); };
    return true;
}

ExpPropery CFormulaCore::SelectFormula(int listFlags, int mode, HWND parent)
{
    ExpPropery chosen;
    if (!m_ready)
        return chosen;
    if (!m_dialogs) {
        MXLOG_ERROR(FormulaLogger(),
                    "no formula selection dialog is available (formula management not loaded)");
        return chosen;
    }
    ExpPropery picked;
    if (m_dialogs->SelectFormula(listFlags, mode, parent, picked))
        chosen = picked;
    return chosen;
}

void CFormulaCore::ShowFormulaDialog(const std::string& name, int kind, int dialog, HWND parent)
{
    if (!m_ready || name.empty() || !m_formulas || !m_dialogs)
        return;
    CIndexFormula* formula = nullptr;
    if (!m_formulas->FindFormula(name, kind, formula))
        return;
    switch (dialog) {
    case 1:
        m_dialogs->ShowUsage(formula, parent);
        break;
    case 2:
        m_dialogs->ModifyParameters(formula, parent);
        break;
    case 3: {
        if (formula->HasPassword() && !m_dialogs->CheckPassword(formula, parent))
            return;
        // The old name and type are taken before the dialog opens, since editing may overwrite
        // them in the formula itself. Code 2 goes out only after OK with a nonzero change result.
        IndexChangeInfo info;
        info.formula = formula;
        info.oldName = formula->m_name;
        info.oldFormulaType = formula->m_formulaType;
        int change = 0;
        if (m_dialogs->EditFormula(formula, parent, change) && change != 0) {
            info.changeFlags = change;
            SendIndexNotify(2, &info);
        }
        break;
    }
    case 4: {
        CIndexFormula* created = nullptr;
        // The named formula only supplies the formula type here; the new one is announced with
        // code 0.
        if (m_dialogs->NewFormula(kind, formula->m_formulaType, parent, created))
            SendIndexNotify(0, created);
        break;
    }
    default:
        break;
    }
}

ExpPropery CFormulaCore::GetFormula(const std::string& name, int kind)
{
    ExpPropery record;
    if (!m_ready || name.empty() || !m_formulas)
        return record;
    std::lock_guard<std::recursive_mutex> lock(m_formulas->CriticalSection());
    CIndexFormula* formula = nullptr;
    if (m_formulas->FindFormula(name, kind, formula))
        FillExpPropery(&record, formula);
    return record;
}

// Appends to the caller's vector and returns its total size, entries already there included. The
// flags need both a kind bit and an owner bit: without either sort nothing is added.
int CFormulaCore::GetFormulaList(std::vector<ExpPropery>* out, int flags)
{
    if (!out)
        return 0;
    if (!(flags & (FORMULA_LIST_SYSTEM | FORMULA_LIST_USER)) || !m_formulas)
        return static_cast<int>(out->size());
    std::lock_guard<std::recursive_mutex> lock(m_formulas->CriticalSection());
    for (int kind : {1, 2, 4, 8}) {
        if (!(flags & kind))
            continue;
        for (int i = 0; i < m_formulas->GetCount(kind); ++i) {
            CIndexFormula* formula = m_formulas->GetAt(kind, i);
            bool wanted =
                formula->IsSystem() ? (flags & FORMULA_LIST_SYSTEM) : (flags & FORMULA_LIST_USER);
            if (!wanted)
                continue;
            ExpPropery record;
            FillExpPropery(&record, formula);
            out->push_back(record);
        }
    }
    return static_cast<int>(out->size());
}

std::string CFormulaCore::GetFormulaTitle(const std::string& name, int kind)
{
    if (!m_formulas)
        return name;
    std::lock_guard<std::recursive_mutex> lock(m_formulas->CriticalSection());
    CIndexFormula* formula = nullptr;
    return m_formulas->FindFormula(name, kind, formula) ? formula->GetParamTitle() : name;
}

IFormulaCalc* CFormulaCore::CreateFormulaCalc(IIndexNotify* listener)
{
    if (!m_ready)
        return nullptr;
    auto* calculator = new CFormulaCalc(listener, this, m_quoteCache);
    std::lock_guard<std::mutex> lock(m_calculatorsLock);
    // The set stores the IFormulaCalc pointer: with several base classes its address can differ
    // from the CFormulaCalc one, and ReleaseFormulaCalc looks up the interface pointer it is
    // given.
    m_calculators.insert(calculator);
    return static_cast<IFormulaCalc*>(calculator);
}

void CFormulaCore::ReleaseFormulaCalc(IFormulaCalc* calc)
{
    if (!calc)
        return;
    {
        // A calculator this service did not make (or released already) is not ours to free.
        std::lock_guard<std::mutex> lock(m_calculatorsLock);
        if (m_calculators.erase(calc) == 0) {
            MXLOG_ERROR(FormulaLogger(), "ReleaseFormulaCalc: not a calculator of this service; ignored");
            return;
        }
    }
    // Deleted after the lock's scope ends, so the destructor does not run under the non-recursive
    // m_calculatorsLock.
    delete static_cast<CFormulaCalc*>(calc);
}

// Names come back in formula-list order, not candidate order, and only matches count towards
// maxCount.
std::vector<std::string> CFormulaCore::GetFormulaNamesIn(const std::set<std::string>& candidates,
                                                         int maxCount, bool mainChart)
{
    std::vector<std::string> names;
    if (maxCount <= 0)
        return names;
    std::vector<ExpPropery> records;
    // Of the kind bits 1, 2, 4 and 8, 0x61 has only 1 set, so only formulas of kind 1 are
    // considered.
    GetFormulaList(&records, 0x61);
    for (const ExpPropery& record : records) {
        if (static_cast<int>(names.size()) >= maxCount)
            break;
        if (!candidates.count(record.name))
            continue;
        int wanted = mainChart ? EXP_STYLE_MAIN_CHART : EXP_STYLE_OWN_PANE;
        if (record.style & wanted)
            names.push_back(record.name);
    }
    return names;
}

bool CFormulaCore::GetFunctionTip(const std::string& name, std::string& text) const
{
    // An unknown function gives a null row, which the && chain tests before reading its category.
    // A category of 0x4003 is looked up as group 3.
    const BuiltinFunction* row = m_functions.FindFunction(name);
    // The group is the row's kind; the look-ahead bit 0x4000 is no kind.
    return m_help && row && m_help->GetTip(static_cast<uint32_t>(row->category & 0x3FFF), name, text);
}

const SpecialNameMap* CFormulaCore::FindSpecialNames(const std::string& name, int kind) const
{
    auto found = m_specialNames.find(MakeFormulaKey(name, kind));
    return found == m_specialNames.end() ? nullptr : &found->second;
}

void CFormulaCore::SetSpecialNames(const std::string& name, int kind, SpecialNameMap names)
{
    m_specialNames[MakeFormulaKey(name, kind)] = std::move(names);
}

int CFormulaCore::SendIndexNotify(int code, void* data)
{
    return m_sendChange ? m_sendChange(code, data) : 0;
}

IFormulaTree* CFormulaCore::BuildFormulaTree()
{
    // A tree installed by SetFormulaTree is returned as it is; the service's own is published in
    // m_tree only once filled.
    if (!m_tree && m_formulas) {
        m_ownedTree = std::make_unique<CFormulaTree>();
        m_ownedTree->Fill(*m_formulas);
        m_tree = m_ownedTree.get();
    }
    return m_tree;
}

void CFormulaCore::OpenVavevevOveager(HWND parent)
{
    if (m_ready && m_dialogs) {
        BuildFormulaTree();
        m_dialogs->OpenManager(parent);
    }
}

// The destructor calls this again after a frame close, so each step tolerates parts already gone.
// The sender goes first because it may hold the raw window pointer, and the store goes before the
// storage it was built on. The formula set and special names are kept.
void CFormulaCore::ReleaseAtFrameClose()
{
    m_sendChange = nullptr;
    // Calculators still alive keep the cache they share; its requests end now.
    if (m_quoteCache)
        m_quoteCache->CancelAll();
    m_quoteCache.reset();
    m_window.reset();
    // A tree set from outside is not owned and its pointer stays; only a pointer to the service's
    // own tree is cleared before that tree is freed.
    if (m_tree == m_ownedTree.get())
        m_tree = nullptr;
    m_ownedTree.reset();
    // The store writes the user's formula file when it changed.
    m_store.reset();
    m_storage.reset();
    // The editor configuration writes the user's FormulaCfgUser.xml when it changed.
    m_editCfg.reset();
    m_help.reset();
    m_dialogs = nullptr;
}

} // namespace formula
