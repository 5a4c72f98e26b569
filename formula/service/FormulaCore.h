// CFormulaCore: the formula manager service "Indicalc.IndicalcMng". Owns the function table,
// the formula set and its storage, and hands out calculators.
#pragma once

#include <mutex>
#include <set>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "../language/CalcItem.h"
#include "../language/FunctionTable.h"
#include "../store/FormulaStorage.h"
#include "../store/FormulaEditCfg.h"
#include "../store/FunctionHelp.h"
#include "../store/IndexFormula.h"
#include "../store/IndexFormulaStore.h"
#include "formula/IIndicalcMng.h"

class IMainWnd;

namespace formula {

class CCalcQuoteCache;
class CFormulaTree;
class CWndMsgCore;

// The formula manager's tree of formulas (formula management); the change window keeps it up
// to date.
class IFormulaTree {
public:
    virtual ~IFormulaTree() = default;
    virtual void AddItem(CIndexFormula* formula) = 0;
    virtual void RemoveItem(CIndexFormula* formula) = 0;
    virtual void UpdateItem(int kind, const std::string& oldName, CIndexFormula* formula) = 0;
};

// The formula dialogs (selection, usage, parameters, password, editor, manager). They belong
// to the formula management module, which sets them once it is loaded.
class IFormulaDialogs {
public:
    virtual ~IFormulaDialogs() = default;
    virtual bool SelectFormula(int listFlags, int mode, HWND parent, ExpPropery& chosen) = 0;
    virtual void ShowUsage(CIndexFormula* formula, HWND parent) = 0;
    virtual void ModifyParameters(CIndexFormula* formula, HWND parent) = 0;
    virtual bool CheckPassword(CIndexFormula* formula, HWND parent) = 0;
    // Edits an existing formula; true after OK with the change result.
    virtual bool EditFormula(CIndexFormula* formula, HWND parent, int& changeResult) = 0;
    // A new formula of the kind and formula type; true after OK with the new formula.
    virtual bool NewFormula(int kind, uint16_t formulaType, HWND parent,
                            CIndexFormula*& created) = 0;
    virtual void OpenManager(HWND parent) = 0;
};

// Record of notification code 2 (a changed formula).
struct IndexChangeInfo {
    CIndexFormula* formula = nullptr;
    std::string oldName;
    int oldFormulaType = -1;
    int changeFlags = 0;
};

class CFormulaCalc;

// Record of notification codes 3, 4 and 5 (a calculator shows, stops showing a formula, or is
// destroyed).
struct IndexNotifyRecord {
    std::string name;
    int kind = 1;
    CFormulaCalc* calculator = nullptr;
};

// Fills a property record from a stored formula (style remapped from its flag word).
void FillExpPropery(ExpPropery* out, const CIndexFormula* formula);

class CFormulaCore final : public IIndicalcMng {
public:
    // The editor configuration's user file FormulaCfgUser.xml lives in the settings folder (the
    // plug-in gives the installation's "system/kwosetting/"); without one nothing is read or
    // written but the defaults.
    explicit CFormulaCore(const std::string& settingsFolder = "");
    ~CFormulaCore();
    CFormulaCore(const CFormulaCore&) = delete;
    CFormulaCore& operator=(const CFormulaCore&) = delete;

    // IIndicalcMng, in slot order.
    void Init() override;
    ExpPropery SelectFormula(int listFlags, int mode, HWND parent) override;
    void ShowFormulaDialog(const std::string& name, int kind, int dialog, HWND parent) override;
    ExpPropery GetFormula(const std::string& name, int kind) override;
    int GetFormulaList(std::vector<ExpPropery>* out, int flags) override;
    std::string GetFormulaTitle(const std::string& name, int kind) override;
    IFormulaCalc* CreateFormulaCalc(IIndexNotify* listener) override;
    void ReleaseFormulaCalc(IFormulaCalc* calc) override;
    std::vector<std::string> GetFormulaNamesIn(const std::set<std::string>& candidates,
                                               int maxCount, bool mainChart) override;

    const CFunctionTable& Functions() const { return m_functions; }
    const BuiltinFunction* FindFunction(const std::string& name) const
    {
        return m_functions.FindFunction(name);
    }
    OperatorHandler FindOperator(uint16_t id) const { return m_functions.FindOperator(id); }
    bool ListFunctionsStartingWith(const std::string& prefix, std::string& text) const
    {
        return m_functions.ListFunctionsStartingWith(prefix, text);
    }
    const std::string& GetKeywordText() const { return m_functions.GetKeywordText(); }
    // "description\r\nusage" of the function's first help item; false without help for it.
    bool GetFunctionTip(const std::string& name, std::string& text) const;
    CFunHelper* GetFunctionHelp() const { return m_help.get(); }
    // The formula editor configuration (null after the frame closed).
    CFormulaEditCfg* GetEditConfig() const { return m_editCfg.get(); }

    CIndexFormulaSet* GetFormulaSet() const { return m_formulas.get(); }
    // Special names of output lines by formula (name, kind); null when the formula has none.
    const SpecialNameMap* FindSpecialNames(const std::string& name, int kind) const;
    void SetSpecialNames(const std::string& name, int kind, SpecialNameMap names);
    std::shared_ptr<CCalcQuoteCache> GetQuoteCache() const { return m_quoteCache; }
    // Replaces the shared cache for the calculators made from now on.
    void SetQuoteCache(std::shared_ptr<CCalcQuoteCache> cache) { m_quoteCache = std::move(cache); }
    // The formula manager's tree (null while the manager is not built).
    IFormulaTree* GetFormulaTree() const { return m_tree; }
    void SetFormulaTree(IFormulaTree* tree) { m_tree = tree; }
    // Builds the service's own tree from the formula set when there is none yet (the manager
    // opens on it); the change window keeps it up to date until the frame closes.
    IFormulaTree* BuildFormulaTree();
    CWndMsgCore* GetChangeWindow() const { return m_window.get(); }
    // Creates the hidden formula-change window on the calling (user-interface) thread.
    bool CreateChangeWindow();
    CFormulaStorage* GetStorage() const { return m_storage.get(); }
    // Opens the formula store on the settings folder (FormulaIndex.xml, FormulaIndexUser.xml)
    // and files the system formulas (resource 138) and the user's; an empty folder takes the
    // system document alone. Once: a second call answers the count and loads nothing.
    // Answers how many formulas the set holds.
    int OpenFormulaStore(const std::string& settingsFolder);
    // The system document alone (no user file is read or written).
    int LoadSystemFormulas() { return OpenFormulaStore(""); }
    CIndexFormulaStore* GetFormulaStore() const { return m_store.get(); }
    // The catalogue entry of a kind (its formula types and draw methods); null when unknown.
    const CIndexTypeData* GetTypeCatalogue(int kind) const;
    // The whole kind catalogue (the formula trees show it).
    const CFormulaCatalogue& GetCatalogue() const { return m_catalogue; }
    bool IsReady() const { return m_ready; }

    void SetDialogs(IFormulaDialogs* dialogs) { m_dialogs = dialogs; }
    // The message window's sender (message 1125 with code and data); absent until the window
    // exists and after the frame closed.
    void SetChangeWindow(std::function<int(int code, void* data)> send)
    {
        m_sendChange = std::move(send);
    }
    // Message 1125 (code, data) to the formula-change window; 0 without it.
    int SendIndexNotify(int code, void* data);
    void OpenVavevevOveager(HWND parent);
    void ReleaseAtFrameClose();

private:
    std::unique_ptr<CIndexFormulaSet> m_formulas;
    std::unique_ptr<CFormulaStorage> m_storage;
    CFormulaCatalogue m_catalogue;
    std::unique_ptr<CIndexFormulaStore> m_store;
    CFunctionTable m_functions;
    std::unique_ptr<CFunHelper> m_help = std::make_unique<CFunHelper>();
    std::unique_ptr<CFormulaEditCfg> m_editCfg;
    bool m_ready = false;
    IFormulaDialogs* m_dialogs = nullptr;
    std::function<int(int, void*)> m_sendChange;
    std::shared_ptr<CCalcQuoteCache> m_quoteCache;
    std::unique_ptr<CWndMsgCore> m_window;
    IFormulaTree* m_tree = nullptr;
    std::unique_ptr<CFormulaTree> m_ownedTree;
    // The special output names, copied from the editor configuration when the service is made:
    // calculators keep pointers into them for the service's whole life.
    std::map<std::string, SpecialNameMap> m_specialNames;
    // The calculators this service made: only those are released by it.
    std::mutex m_calculatorsLock;
    std::set<IFormulaCalc*> m_calculators;
};

} // namespace formula
