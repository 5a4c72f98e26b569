// Any bytes as a formula document (system layer through the store's loader, user layer through
// its reader and writers), as the formula editor configuration and as the function help: loaded
// or refused, never a crash; every record read is written back, rewritten and removed again.
#include <cstdint>
#include <string>
#include <vector>

#include "language/FunctionTable.h"
#include "store/FormulaEditCfg.h"
#include "store/FormulaStorage.h"
#include "store/FunctionHelp.h"
#include "store/IndexFormulaStore.h"

using namespace formula;

static const CFunctionTable& functions()
{
    static const CFunctionTable table;
    return table;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto fromInput = [&text](int) { return text; };

    CIndexFormulaSet formulas;
    CFormulaStorage storage(&functions(), &formulas);
    CFormulaCatalogue catalogue;
    {
        // The input as the system document: catalogue, formulas, compilation.
        CIndexFormulaStore store(storage, formulas, catalogue, "", fromInput);

        // The input as a user file, read and written through a user layer of its own (in memory).
        CCfgHelperBase user([](int) { return std::string(); });
        user.Init(0, "", "/nonexistent/quorvin-fuzz/FormulaIndexUser.xml", 0);
        if (CXmlHelper* document = user.GetDocument(LAYER_USER); document && document->ParseText(text)) {
            std::vector<CIndexFormula*> records;
            CIndexFormulaStore::LoadLayer(user, LAYER_USER, catalogue, records, nullptr, false);
            for (CIndexFormula* record : records) {
                store.AddItem(&user, *record, (record->m_flags & 1) != 0);
                const std::string oldName = record->m_name;
                record->m_name += "'\"";
                store.UpdateItem(&user, record->m_formulaType, oldName, *record);
                store.RemoveItem(&user, *record);
                delete record;
            }
            document->SetModified(0); // never written
        }
    }
    CFormulaEditCfg config("", [&text](int id) { return id == kFormulaEditResource ? text : std::string(); });
    for (int i = 0; i < config.GetColorCount(); ++i)
        config.GetColorAt(i)->fore ^= 1;
    CFunHelper help([&text](int id) { return id == kFunctionHelpResource ? text : std::string(); });
    std::string tip;
    for (int i = 0; i < help.GetTypeCount(); ++i)
        if (CFunItem* entry = help.GetTypeAt(i)->GetFunAt(0))
            help.GetTip(help.GetTypeAt(i)->type, entry->name, tip);
    return 0;
}
