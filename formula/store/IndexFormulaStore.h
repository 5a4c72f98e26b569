// The formula store: the system formula document (resource 138), FormulaIndex.xml and the
// user's FormulaIndexUser.xml as the three layers of one helper. Loading fills the catalogue
// and the formula set from the system and user layers; every added, changed or deleted formula
// is written into the user layer, which is saved when the store is released.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CfgHelper.h"
#include "IndexFormula.h"

namespace formula {

class CFormulaStorage;

inline constexpr int kSystemFormulaResource = 138;

class CIndexFormulaStore {
public:
    // Opens the layers (the settings folder's FormulaIndex.xml and FormulaIndexUser.xml; an
    // empty folder opens the system layer alone) and loads: the catalogue and the set are
    // filled, each formula compiled by the storage.
    CIndexFormulaStore(CFormulaStorage& compiler, CIndexFormulaSet& formulas,
                       CFormulaCatalogue& catalogue, const std::string& settingsFolder,
                       FormulaResourceSource resources = FormulaResourceText);
    // Saves the user layer when it changed.
    ~CIndexFormulaStore();
    CIndexFormulaStore(const CIndexFormulaStore&) = delete;
    CIndexFormulaStore& operator=(const CIndexFormulaStore&) = delete;

    // Reads one layer's IndexType elements into records appended to out (and entered in the
    // merge set when one is given); with buildCatalogue the kinds, formula types and draw
    // methods are entered in the catalogue. Answers the size of out.
    static int LoadLayer(CCfgHelperBase& helper, int layer, CFormulaCatalogue& catalogue,
                         std::vector<CIndexFormula*>& out, CIndexFormulaSet* merge,
                         bool buildCatalogue);
    // The IndexItem children of one IndexType or FormulaType element.
    static void LoadItems(const TiXmlElement* parent, int kind, uint16_t formulaType,
                          std::vector<CIndexFormula*>& out, CIndexFormulaSet* merge);

    // Writes the record into the user layer of the helper (the store's own for null). A system
    // formula is written as its name and parameters unless writeAll is set (export files).
    void AddItem(CCfgHelperBase* helper, const CIndexFormula& formula, bool writeAll);
    void RemoveItem(CCfgHelperBase* helper, const CIndexFormula& formula);
    // After the record took its new values: the item of the old formula type and old name is
    // rewritten (moved when the formula type changed, added when there was none).
    void UpdateItem(CCfgHelperBase* helper, uint16_t oldFormulaType, const std::string& oldName,
                    const CIndexFormula& formula);
    // Writes the user layer now when it changed; false when nothing was written.
    bool Save();
    // Whether the user layer holds changes not written yet (a save failed).
    bool HasUnsavedChanges() const;
    // Writes the user layer now whether or not it changed (what is on disk stays whole when the
    // write fails); true when it was written or there is no user layer with content. Before a
    // change is taken: a file that cannot be written now refuses it while the user still has it.
    bool WriteNow();

    CCfgHelperBase& Helper() { return *m_helper; }

private:
    void load();
    void rehashPlainPasswords();
    TiXmlElement* findItem(CCfgHelperBase& helper, int kind, uint16_t formulaType,
                           const std::string& name) const;

    std::unique_ptr<CCfgHelperBase> m_helper;
    CFormulaStorage& m_compiler;
    CIndexFormulaSet& m_formulas;
    CFormulaCatalogue& m_catalogue;
};

} // namespace formula
