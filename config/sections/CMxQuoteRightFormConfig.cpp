/*
 * Builds the quote forms and the set of text-choice field ids from two XML sources, the installed
 * file and then the built-in document. Both constructors pass the root of a source that loads to
 * readSource, which feeds the id lists to AddItemTextSelect and turns form elements into columns
 * of cells through buildForm and buildCell. The order of the sources matters: the first form of a
 * name stays, and the built-in ids count only while the list is empty. Afterwards GetForm looks
 * forms up by name and hands out pointers that the section still owns.
 */
#include "sections/CMxQuoteRightFormConfig.h"

#include "PrefstoreLog.h"
#include "storage/CMyXmlDocument.h"
#include "util/AppFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace prefstore {

namespace {

// A missing attribute, or one that does not start with a number, leaves value as it was, so the
// caller's initial value serves as the default.
void scanInt(TiXmlElement* element, const char* name, int& value)
{
    if (const char* text = element->Attribute(name))
        std::sscanf(text, "%d", &value);
}

// Accepts hexadecimal with a 0x prefix as well as decimal: "0x1F" and "31" both give 31. Text that
// does not parse leaves value alone.
void scanMask(TiXmlElement* element, const char* name, int& value)
{
    const char* text = element->Attribute(name);
    if (!text)
        return;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        unsigned mask = 0;
        if (std::sscanf(text + 2, "%x", &mask) == 1)
            value = static_cast<int>(mask);
    } else {
        std::sscanf(text, "%d", &value);
    }
}

// Turns a missing attribute into an empty string, since a std::string must not be made from a null
// pointer.
std::string text(TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : "";
}

} // namespace

// A source that fails to load is passed over, so the section may end up with the built-in forms
// alone, or with none.
CMxQuoteRightFormConfig::CMxQuoteRightFormConfig()
{
    CMyXmlDocument file;
    if (file.LoadFromFile(GetAppDir() + "public/layout/diagram/right_stockform_config.xml", 0))
        readSource(file.RootElement(), false);
    CMyXmlDocument builtin;
    if (builtin.LoadFromResource(3163))
        readSource(builtin.RootElement(), true);
    m_loaded = 1;
}

CMxQuoteRightFormConfig::CMxQuoteRightFormConfig(const std::string& fileText,
                                                 const std::string& builtinText)
{
    for (const auto& [source, second] : {std::pair{&fileText, false}, std::pair{&builtinText, true}}) {
        if (source->empty())
            continue;
        TiXmlDocument document;
        // The legacy encoding makes the parser take the bytes as they stand instead of reading
        // them as UTF-8.
        document.Parse(source->c_str(), nullptr, TIXML_ENCODING_LEGACY);
        if (!document.Error())
            readSource(document.RootElement(), second);
    }
    m_loaded = 1;
}

IMxQuoteRightForm* CMxQuoteRightFormConfig::GetForm(const char* name)
{
    // The map is keyed by std::string, which cannot be made from null, so null is answered before
    // the lookup.
    if (!name)
        return nullptr;
    const auto it = m_forms.find(name);
    return it == m_forms.end() ? nullptr : it->second.get();
}

// Tells whether an id has to stay out of the list, and logs it if so. Zero is refused just like a
// repeated id; counting the refusals and inserting the accepted ids is left to the caller.
bool CMxQuoteRightFormConfig::refuse(long value)
{
    if (value != 0 && !m_textSelectSet.count(static_cast<int>(value)))
        return false;
    MXLOG(logger(), journaler::LOG_ERROR, "%s", __LINE__,
          "CMxQuoteRightFormConfig::helpLoadItemTextSelectFromConfig",
          ("字段[" + std::to_string(value) + "]已经在列表中存在，属于多余字段，本次忽略。").c_str());
    return true;
}

// In "5-8,7" the range adds 5, 6 and 7, then the single 7 is refused as repeated, so the answer is
// 1. Negative values and malformed or too wide ranges are dropped without being counted.
int CMxQuoteRightFormConfig::AddItemTextSelect(const std::string& list, bool secondSource)
{
    // Lists of the first source add up. In the second source the first list that adds an id shuts
    // out the ones after it.
    if (list.empty() || (secondSource && !m_textSelect.empty()))
        return 0;
    // The whole list is read, however long.
    std::string kept;
    // Other characters vanish before the split, so "12, 15" gives 12 and 15, while "1 2" gives 12.
    for (char c : list)
        if (c == '-' || c == ',' || (c >= '0' && c <= '9'))
            kept.push_back(c);
    int refused = 0;
    size_t start = 0;
    while (start <= kept.size()) {
        // Without a further comma the piece runs to the end of the text; start then lands beyond
        // the size, which ends the loop.
        const size_t comma = std::min(kept.find(',', start), kept.size());
        const std::string piece = kept.substr(start, comma - start);
        start = comma + 1;
        if (piece.empty())
            continue;
        const size_t dash = piece.find('-');
        if (dash == std::string::npos) {
            const long value = std::strtol(piece.c_str(), nullptr, 10);
            if (value < 0 || value > 0x7FFFFFFF)
                continue;
            if (refuse(value))
                ++refused;
            else {
                m_textSelect.push_back(static_cast<int>(value));
                m_textSelectSet.insert(static_cast<int>(value));
            }
            continue;
        }
        const long from = std::strtol(piece.c_str(), nullptr, 10);
        const long to = std::strtol(piece.c_str() + dash + 1, nullptr, 10);
        // "a-b" runs up to, not including, b; an end not above the start adds nothing.
        if (to <= from || from < 0 || to > 0x7FFFFFFF)
            continue;
        // The limit keeps one entry from flooding the list: "1-100001" names 100000 ids and
        // passes, "1-100002" is ignored as a whole.
        if (to - from > kMaxRange) {
            MXLOG_ERROR(logger(), "text-choice range %ld-%ld is wider than %ld ids, ignored", from,
                        to, kMaxRange);
            continue;
        }
        for (long value = from; value < to; ++value) {
            if (refuse(value))
                ++refused;
            else {
                m_textSelect.push_back(static_cast<int>(value));
                m_textSelectSet.insert(static_cast<int>(value));
            }
        }
    }
    return refused;
}

std::unique_ptr<CMxQuoteRightFormConfig::CCell> CMxQuoteRightFormConfig::buildCell(TiXmlElement* e)
{
    auto cell = std::make_unique<CCell>();
    cell->caption = text(e, "caption");
    scanInt(e, "field_id", cell->fieldId);
    cell->outputFormat = text(e, "text_output_format");
    scanInt(e, "format_unit", cell->unit);
    scanInt(e, "format_decimal", cell->decimals);
    scanMask(e, "format_text_mask", cell->textFormatMask);
    cell->colorWith = text(e, "color_with");
    if (e->Attribute("text_color_mask")) {
        scanMask(e, "text_color_mask", cell->colorMask);
        // The update mask is looked at only when text_color_mask is present, and then overrides
        // it.
        if (e->Attribute("update_text_color_mask"))
            scanMask(e, "update_text_color_mask", cell->colorMask);
    }
    scanMask(e, "text_font_mask", cell->fontMask);
    scanMask(e, "item_mask", cell->contentMask);
    scanMask(e, "cell_border_mask", cell->borderMask);
    scanInt(e, "need_redraw", cell->redraw);
    if (const char* ratio = e->Attribute("width_ratio"))
        std::sscanf(ratio, "%lf", &cell->widthRatio);
    scanInt(e, "item_id", cell->itemId);
    return cell;
}

// Yields columns whichever way the document is laid out. With read_mode "column" they are taken as
// written; with another value or none the cells are read as rows and turned round.
std::unique_ptr<CMxQuoteRightFormConfig::CForm> CMxQuoteRightFormConfig::buildForm(TiXmlElement* e)
{
    auto form = std::make_unique<CForm>();
    form->name = text(e, "name");
    scanInt(e, "row_min_height", form->rowMinHeight);
    scanInt(e, "fix_col_count", form->fixColCount);
    scanInt(e, "algorithm_type", form->algorithmType);
    scanInt(e, "init_column_count", form->initColumnCount);
    if (text(e, "read_mode") == "column") {
        for (TiXmlElement* c = e->FirstChildElement("column"); c; c = c->NextSiblingElement("column")) {
            auto column = std::make_unique<CColumn>();
            for (TiXmlElement* cell = c->FirstChildElement("cell"); cell;
                 cell = cell->NextSiblingElement("cell"))
                column->cells.push_back(buildCell(cell));
            // Columns read this way may differ in length and are not padded; the row count is that
            // of the longest.
            form->rowCount = std::max(form->rowCount, column->GetCellCount());
            form->columns.push_back(std::move(column));
        }
        form->columnCount = static_cast<int>(form->columns.size());
        return form;
    }
    std::vector<std::vector<std::unique_ptr<CCell>>> rows;
    for (TiXmlElement* r = e->FirstChildElement("row"); r; r = r->NextSiblingElement("row")) {
        rows.emplace_back();
        for (TiXmlElement* cell = r->FirstChildElement("cell"); cell;
             cell = cell->NextSiblingElement("cell"))
            rows.back().push_back(buildCell(cell));
        form->columnCount = std::max(form->columnCount, static_cast<int>(rows.back().size()));
    }
    form->rowCount = static_cast<int>(rows.size());
    // Rows [a, b] and [c] become the columns [a, c] and [b, null]. The null fills the gap of the
    // short row, so a cell's index in its column is always its row number.
    for (int c = 0; c < form->columnCount; ++c) {
        auto column = std::make_unique<CColumn>();
        for (auto& row : rows)
            column->cells.push_back(size_t(c) < row.size() ? std::move(row[size_t(c)]) : nullptr);
        form->columns.push_back(std::move(column));
    }
    return form;
}

void CMxQuoteRightFormConfig::readSource(TiXmlElement* root, bool secondSource)
{
    if (!root)
        return;
    if (TiXmlElement* global = root->FirstChildElement("global_config"))
        for (TiXmlElement* child = global->FirstChildElement(); child;
             child = child->NextSiblingElement())
            if (child->ValueStr() == "item_text_select" && child->GetText())
                AddItemTextSelect(child->GetText(), secondSource);
    for (TiXmlElement* form = root->FirstChildElement("form"); form;
         form = form->NextSiblingElement("form")) {
        const std::string name = text(form, "name");
        // Checked before building, so a stored form is never replaced and pointers from GetForm
        // last as long as the section. Forms without a name share the empty key, and the first of
        // them wins.
        if (m_forms.count(name))
            continue;
        m_forms[name] = buildForm(form);
    }
}

} // namespace prefstore
