/*
 * Keeps the formulas in step with two layers of XML documents, the built-in one and the user's.
 * Construction opens the layers, reads both into records, merges the user's items into the
 * built-in ones by name and kind, and hands the sorted result to the compiler. Later edits go
 * through AddItem, UpdateItem and RemoveItem, which change the XML tree in memory and mark it
 * changed; the file is written by Save, by WriteNow or at destruction. Texts are converted between
 * the document's and the memory's encoding on the way in and out, so tree lookups need document
 * text and record lookups memory text.
 */
#include "IndexFormulaStore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "../language/FormulaLog.h"
#include "FormulaPassword.h"
#include "FormulaStorage.h"
#include "util/ChineseText.h"

namespace formula {

namespace {

// Documents are GBK; on a Traditional Chinese system the texts live in memory as Big5.
std::string toMemory(const std::string& text)
{
    if (text.empty() || !IsTraditionalChineseSystem())
        return text;
    std::string converted;
    GbkToBig5(text.c_str(), converted);
    return converted;
}

std::string toDocument(const std::string& text)
{
    if (text.empty() || !IsTraditionalChineseSystem())
        return text;
    std::string converted;
    Big5ToGbk(text.c_str(), converted);
    return converted;
}

std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    return text ? text : "";
}

// A missing or empty attribute reads as 0. With base 16 the "0x" prefix is optional: "0x12" and
// "12" both give 18.
int intAttribute(const TiXmlElement* element, const char* name, int base = 10)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    return text && *text ? static_cast<int>(std::strtol(text, nullptr, base)) : 0;
}

double doubleAttribute(const TiXmlElement* element, const char* name)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    return text && *text ? std::atof(text) : 0.0;
}

std::string infoOf(const TiXmlElement* element)
{
    return toMemory(attribute(element, "info"));
}

// Two decimals are what a document keeps of a parameter number: 12 is written as "12.00", 1.234 as
// "1.23".
std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Adds the Param element even for a formula without parameters, so an item written here has one
// for UpdateItem to replace later.
void appendParameters(TiXmlElement& item, const CIndexFormula& formula)
{
    TiXmlElement params("Param");
    for (int i = 0; i < formula.m_params.GetCount(); ++i) {
        const CFormulaParameter* p = formula.m_params.GetAt(i);
        TiXmlElement entry("Item");
        entry.SetAttribute("name", p->name.c_str());
        entry.SetAttribute("min", number(p->minimum).c_str());
        entry.SetAttribute("max", number(p->maximum).c_str());
        entry.SetAttribute("default", number(p->defaultValue).c_str());
        entry.SetAttribute("value", number(p->value).c_str());
        entry.SetAttribute("step", number(p->step).c_str());
        params.InsertEndChild(entry);
    }
    item.InsertEndChild(params);
}

void setDescriptiveAttributes(TiXmlElement& item, const CIndexFormula& formula)
{
    char style[16];
    // The system bit is never written, so an item saved from here does not claim to be a system
    // formula when read back: flags 0xA are stored as "0x2".
    std::snprintf(style, sizeof style, "0x%x", unsigned(formula.m_flags & 0xFFFF & ~FORMULA_FLAG_SYSTEM));
    item.SetAttribute("description", toDocument(formula.m_description).c_str());
    // Never a plain password in a file: one that is not hashed yet is hashed as it is written.
    item.SetAttribute("password", HashFormulaPassword(formula.m_password).c_str());
    item.SetAttribute("style", style);
    item.SetAttribute("display_coordinate", toDocument(formula.m_displayRange).c_str());
    item.SetAttribute("special_y", formula.m_specialY.c_str());
}

void setInfo(TiXmlElement* item, const char* child, const std::string& text)
{
    if (TiXmlElement* element = item->FirstChildElement(child))
        element->SetAttribute("info", toDocument(text).c_str());
}

// Has to stay a strict "less than" for the sort in load; names that differ only in letter case
// count as equal.
bool nameBefore(const CIndexFormula* a, const CIndexFormula* b)
{
    return ::strcasecmp(a->m_name.c_str(), b->m_name.c_str()) < 0;
}

// For a system formula the user layer keeps parameter values: each parameter of the formula
// takes the numbers of the user's parameter of the same name; parameters the formula does not
// have are ignored, so an item from an older formula text never breaks the formula.
void takeParameterValues(CIndexFormula& formula, const CIndexFormula& user)
{
    for (int i = 0; i < formula.m_params.GetCount(); ++i) {
        CFormulaParameter* parameter = formula.m_params.GetAt(i);
        if (const CFormulaParameter* stored = user.m_params.Find(parameter->name)) {
            // The assignment copies the whole parameter, limits, default and step included, so the
            // formula's own spelling of the name is set aside and put back.
            const std::string name = parameter->name;
            *parameter = *stored;
            parameter->name = name;
        }
    }
}

} // namespace

CIndexFormulaStore::CIndexFormulaStore(CFormulaStorage& compiler, CIndexFormulaSet& formulas,
                                       CFormulaCatalogue& catalogue,
                                       const std::string& settingsFolder,
                                       FormulaResourceSource resources)
    : m_helper(std::make_unique<CCfgHelperBase>(std::move(resources))), m_compiler(compiler),
      m_formulas(formulas), m_catalogue(catalogue)
{
    // The folder is joined to the file names as it is, so it must end with a separator: "cfg/"
    // gives "cfg/FormulaIndexUser.xml". An empty folder passes no file names, which leaves the
    // resource as the named source.
    if (settingsFolder.empty())
        m_helper->Init(kSystemFormulaResource, "", "", 1);
    else
        m_helper->Init(kSystemFormulaResource, settingsFolder + "FormulaIndex.xml",
                       settingsFolder + "FormulaIndexUser.xml", 1);
    load();
}

CIndexFormulaStore::~CIndexFormulaStore()
{
    // Save works on the helper's documents, so it has to come before Close.
    Save();
    m_helper->Close(0);
}

// True means that there were changes and they were written. False covers both nothing to save and
// a failed write; HasUnsavedChanges tells the two apart.
bool CIndexFormulaStore::Save()
{
    CXmlHelper* user = m_helper->GetDocument(LAYER_USER);
    if (!user || !user->IsModified())
        return false;
    m_helper->Save("");
    // A failed write keeps the document changed, so the next save tries again.
    return !user->IsModified();
}

bool CIndexFormulaStore::WriteNow()
{
    CXmlHelper* user = m_helper->GetDocument(LAYER_USER);
    // No user layer, or one with nothing in it yet: nothing is written (an empty file would be
    // read as damaged at the next start).
    if (!user || !m_helper->UserRoot())
        return true;
    // Marking the document first forces a write even when nothing changed since the last save.
    // Unlike Save, this answers true when there was nothing to write.
    m_helper->MarkUserChanged();
    m_helper->Save("");
    return !user->IsModified();
}

bool CIndexFormulaStore::HasUnsavedChanges() const
{
    CXmlHelper* user = m_helper->GetDocument(LAYER_USER);
    return user && user->IsModified();
}

// Puts a new record for each named item into out, which is how the caller gets hold of them for
// ownership. The merge set is just an index: a record it refuses because the name is taken is
// still in out.
void CIndexFormulaStore::LoadItems(const TiXmlElement* parent, int kind, uint16_t formulaType,
                                   std::vector<CIndexFormula*>& out, CIndexFormulaSet* merge)
{
    for (const TiXmlElement* item = parent->FirstChildElement("IndexItem"); item;
         item = item->NextSiblingElement("IndexItem")) {
        const std::string name = toMemory(attribute(item, "name"));
        if (name.empty()) {
            MXLOG_ERROR(FormulaLogger(), "formula document: an item of kind %d without a name; skipped", kind);
            continue;
        }
        auto* formula = new CIndexFormula();
        formula->m_kind = kind;
        formula->m_name = name;
        formula->m_description = toMemory(attribute(item, "description"));
        // A document may hold a plain or a hashed password; the record gets the hashed form either
        // way.
        formula->m_password = HashFormulaPassword(attribute(item, "password"));
        // The style is hexadecimal: "0xb" is 1 + 2 + 8, a system formula with a password in the
        // main chart.
        formula->m_flags = intAttribute(item, "style", 16) & 0xFFFF;
        formula->m_formulaType = formulaType;
        // Without the attribute the automatic range set by the constructor stays; an attribute
        // that is present but empty replaces it with an empty text.
        if (item->Attribute("display_coordinate"))
            formula->m_displayRange = toMemory(attribute(item, "display_coordinate"));
        formula->m_specialY = attribute(item, "special_y");
        formula->m_paramTip = infoOf(item->FirstChildElement("ParamTip"));
        formula->m_usage = infoOf(item->FirstChildElement("Usage"));
        const TiXmlElement* content = nullptr;
        // When an item has several Content elements, the last one wins.
        for (const TiXmlElement* c = item->FirstChildElement("Content"); c;
             c = c->NextSiblingElement("Content"))
            content = c;
        formula->m_source = infoOf(content);
        if (const TiXmlElement* params = item->FirstChildElement("Param"))
            for (const TiXmlElement* p = params->FirstChildElement("Item"); p;
                 p = p->NextSiblingElement("Item")) {
                auto* parameter = new CFormulaParameter();
                parameter->name = attribute(p, "name");
                parameter->minimum = doubleAttribute(p, "min");
                parameter->maximum = doubleAttribute(p, "max");
                parameter->defaultValue = doubleAttribute(p, "default");
                // Relies on the default having been read just above. A value attribute that is
                // present but empty gives 0, not the default.
                parameter->value = p->Attribute("value") ? doubleAttribute(p, "value")
                                                         : parameter->defaultValue;
                parameter->step = doubleAttribute(p, "step");
                if (!formula->m_params.Add(parameter->name, parameter))
                    delete parameter; // no name, or a second one of that name
            }
        out.push_back(formula);
        if (merge)
            merge->AddFormula(name, kind, formula);
    }
}

// Reads one layer, appending to out; the result is the size of out, so records already in it are
// counted too. Without buildCatalogue the catalogue is left alone and entry stays null.
int CIndexFormulaStore::LoadLayer(CCfgHelperBase& helper, int layer, CFormulaCatalogue& catalogue,
                                  std::vector<CIndexFormula*>& out, CIndexFormulaSet* merge,
                                  bool buildCatalogue)
{
    CXmlHelper* document = helper.GetDocument(layer);
    const TiXmlElement* root = document ? document->RootElement() : nullptr;
    if (!root)
        return 0;
    for (const TiXmlElement* type = root->FirstChildElement("IndexType"); type;
         type = type->NextSiblingElement("IndexType")) {
        const int kind = intAttribute(type, "type");
        CIndexTypeData* entry = nullptr;
        if (buildCatalogue) {
            // A later IndexType of the same kind replaces the whole entry, groups and draw methods
            // included.
            entry = &catalogue[static_cast<uint16_t>(kind)];
            *entry = CIndexTypeData{kind, toMemory(attribute(type, "name")), {}, {}};
            if (const TiXmlElement* methods = type->FirstChildElement("DrawMethod"))
                for (const TiXmlElement* m = methods->FirstChildElement("Item"); m;
                     m = m->NextSiblingElement("Item"))
                    entry->drawMethods.push_back(
                        {intAttribute(m, "type", 16), toMemory(attribute(m, "name"))});
        }
        // A kind either has groups or holds its items directly. As soon as one FormulaType exists,
        // items placed straight under the IndexType are not read.
        if (const TiXmlElement* group = type->FirstChildElement("FormulaType")) {
            for (; group; group = group->NextSiblingElement("FormulaType")) {
                const int number = intAttribute(group, "type");
                if (entry)
                    entry->formulaTypes.push_back({number, toMemory(attribute(group, "name"))});
                LoadItems(group, kind, static_cast<uint16_t>(number), out, merge);
            }
        } else {
            LoadItems(type, kind, kNoFormulaType, out, merge);
        }
    }
    return static_cast<int>(out.size());
}

void CIndexFormulaStore::load()
{
    std::vector<CIndexFormula*> formulas, user;
    // Non-owning, because it serves only as an index by name and kind; its destruction at the end
    // of load must leave the records alive.
    CIndexFormulaSet merge(false);
    // The built-in layer comes first: it fills the catalogue and the merge set that the user's
    // items are matched against.
    LoadLayer(*m_helper, LAYER_BUILTIN, m_catalogue, formulas, &merge, true);
    rehashPlainPasswords(); // first: the records read below then hold the hash the file gets
    LoadLayer(*m_helper, LAYER_USER, m_catalogue, user, nullptr, false);
    for (CIndexFormula* item : user) {
        CIndexFormula* known = nullptr;
        // The formula type plays no part in the match: a user item filed under another group still
        // meets the built-in formula of its name and kind.
        if (merge.FindFormula(item->m_name, item->m_kind, known)) {
            // A system formula, or a second user item of one name: parameters only.
            takeParameterValues(*known, *item);
            // The vector user keeps the stale pointer, but after this loop only its size is read,
            // for the log.
            delete item;
        } else {
            formulas.push_back(item);
            // Indexed at once, so a second user item of the same name finds this one.
            merge.AddFormula(item->m_name, item->m_kind, item);
        }
    }
    // Stable, so formulas whose names compare equal, such as one name used in two kinds, keep
    // their order, built-in before user's.
    std::stable_sort(formulas.begin(), formulas.end(), nameBefore);
    int filed = 0;
    for (CIndexFormula* formula : formulas)
        filed += m_compiler.CompileAndFile(formula) ? 1 : 0;
    MXLOG_INFO(FormulaLogger(), "formulas: %d of %zu filed (%zu from the user's file)", filed,
               formulas.size(), user.size());
}

void CIndexFormulaStore::rehashPlainPasswords()
{
    // A plain password of the user's file (an older file, an import) is read once: the file is
    // rewritten with its hash at the next save.
    TiXmlElement* root = m_helper->UserRoot();
    if (!root)
        return;
    // Walks the tree with an explicit stack, since an IndexItem may sit under an IndexType or one
    // level deeper under a FormulaType.
    std::vector<TiXmlElement*> pending{root};
    while (!pending.empty()) {
        TiXmlElement* element = pending.back();
        pending.pop_back();
        for (TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            pending.push_back(child);
        const char* password = element->Attribute("password");
        // Empty and already hashed passwords are skipped, so a file that needs no change is not
        // marked as changed.
        if (std::string(element->Value()) == "IndexItem" && password && *password &&
            !IsHashedFormulaPassword(password)) {
            element->SetAttribute("password", HashFormulaPassword(password).c_str());
            m_helper->MarkUserChanged();
        }
    }
}

// Finds an item in the user layer by kind, group and name, null when there is none. With
// kNoFormulaType the path has no FormulaType step and so looks for items directly under the
// IndexType, mirroring how AddItem places them.
TiXmlElement* CIndexFormulaStore::findItem(CCfgHelperBase& helper, int kind,
                                           uint16_t formulaType, const std::string& name) const
{
    std::string path = "//IndexType" + CCfgHelperBase::IntFilter("type", kind);
    if (formulaType != kNoFormulaType)
        path += "/FormulaType" + CCfgHelperBase::IntFilter("type", formulaType);
    path += "/IndexItem" + CCfgHelperBase::TextFilter("name", toDocument(name));
    TiXmlNode* node = helper.FindNode(path, LAYER_USER);
    return node ? node->ToElement() : nullptr;
}

// Appends an item without looking for an existing one of that name; UpdateItem calls it after its
// search failed or the old item was removed. Nothing is written when the catalogue lacks the kind
// or there is no user root. Missing IndexType and FormulaType elements are created with the
// catalogue's names.
void CIndexFormulaStore::AddItem(CCfgHelperBase* helper, const CIndexFormula& formula,
                                 bool writeAll)
{
    // A null helper means the store's own documents; another one lets the same code edit a
    // separate document.
    CCfgHelperBase& target = helper ? *helper : *m_helper;
    auto kind = m_catalogue.find(static_cast<uint16_t>(formula.m_kind));
    TiXmlElement* root = target.UserRoot();
    if (kind == m_catalogue.end() || !root)
        return;
    const CIndexTypeData& catalogue = kind->second;
    const CFormulaTypeData* group = nullptr;
    // A formula of a grouped kind needs a group from the catalogue. For a kind without groups,
    // group stays null and the item goes directly under the IndexType.
    if (!catalogue.formulaTypes.empty()) {
        group = catalogue.FindFormulaType(formula.m_formulaType);
        if (!group) {
            MXLOG_ERROR(FormulaLogger(), "formula %s: kind %d has no formula type %d; not written",
                        formula.m_name.c_str(), formula.m_kind, int(formula.m_formulaType));
            return;
        }
    }
    TiXmlElement* type = nullptr;
    for (TiXmlElement* e = root->FirstChildElement("IndexType"); e && !type;
         e = e->NextSiblingElement("IndexType"))
        if (intAttribute(e, "type") == formula.m_kind)
            type = e;
    if (!type) {
        TiXmlElement element("IndexType");
        element.SetAttribute("name", toDocument(catalogue.name).c_str());
        element.SetAttribute("type", formula.m_kind);
        // TinyXML inserts a copy, so work continues on the returned node and not on the local
        // element. For the same reason the item below is completed before it is inserted.
        type = root->InsertEndChild(element)->ToElement();
    }
    TiXmlElement* parent = type;
    if (group) {
        parent = nullptr;
        for (TiXmlElement* e = type->FirstChildElement("FormulaType"); e && !parent;
             e = e->NextSiblingElement("FormulaType"))
            if (intAttribute(e, "type") == group->number)
                parent = e;
        if (!parent) {
            TiXmlElement element("FormulaType");
            element.SetAttribute("name", toDocument(group->name).c_str());
            element.SetAttribute("type", group->number);
            parent = type->InsertEndChild(element)->ToElement();
        }
    }
    TiXmlElement item("IndexItem");
    item.SetAttribute("name", toDocument(formula.m_name).c_str());
    // A system formula's texts come from the built-in layer, so by default its user item carries
    // the name and the parameters alone, which is what takeParameterValues reads back.
    const bool everything = !formula.IsSystem() || writeAll;
    if (everything) {
        setDescriptiveAttributes(item, formula);
        for (const auto& [child, text] :
             {std::pair<const char*, const std::string*>{"ParamTip", &formula.m_paramTip},
              {"Usage", &formula.m_usage},
              {"Content", &formula.m_source}}) {
            TiXmlElement element(child);
            element.SetAttribute("info", toDocument(*text).c_str());
            item.InsertEndChild(element);
        }
    }
    appendParameters(item, formula);
    parent->InsertEndChild(item);
    target.MarkUserChanged();
}

void CIndexFormulaStore::RemoveItem(CCfgHelperBase* helper, const CIndexFormula& formula)
{
    CCfgHelperBase& target = helper ? *helper : *m_helper;
    // When no item is found the document is not marked, so no needless write follows. The group
    // elements around a removed item stay, even if empty.
    if (TiXmlElement* item = findItem(target, formula.m_kind, formula.m_formulaType, formula.m_name)) {
        target.RemoveNode(item);
        target.MarkUserChanged();
    }
}

// The formula already has its new values, so the item is searched by its old name and old group.
// The kind comes from the formula and must be the one the item was stored under.
void CIndexFormulaStore::UpdateItem(CCfgHelperBase* helper, uint16_t oldFormulaType,
                                    const std::string& oldName, const CIndexFormula& formula)
{
    CCfgHelperBase& target = helper ? *helper : *m_helper;
    // An item lives inside its group's element, so a change of group means removing it there and
    // building it anew under the other group.
    if (formula.m_formulaType != oldFormulaType) {
        if (TiXmlElement* old = findItem(target, formula.m_kind, oldFormulaType, oldName)) {
            target.RemoveNode(old);
            target.MarkUserChanged();
        }
        AddItem(&target, formula, false);
        return;
    }
    TiXmlElement* item = findItem(target, formula.m_kind, formula.m_formulaType, oldName);
    // The normal case for a system formula whose parameters are changed for the first time: the
    // user layer has no item for it yet.
    if (!item) {
        AddItem(&target, formula, false);
        return;
    }
    // For a system formula the item's name and texts are left alone and just the parameters below
    // are renewed.
    if (!formula.IsSystem()) {
        item->SetAttribute("name", toDocument(formula.m_name).c_str());
        setDescriptiveAttributes(*item, formula);
        setInfo(item, "ParamTip", formula.m_paramTip);
        setInfo(item, "Usage", formula.m_usage);
        setInfo(item, "Content", formula.m_source);
    }
    if (TiXmlElement* params = item->FirstChildElement("Param")) {
        // Replaced as a whole, so parameters that no longer exist disappear. RemoveChild deletes
        // the element, and the new one goes to the end of the item; loading finds it by name, so
        // its place does not matter.
        item->RemoveChild(params);
        appendParameters(*item, formula);
    }
    target.MarkUserChanged();
}

} // namespace formula
