/*
 * Reads the first sheet of a workbook into a CExcelSheet and writes sheets out as a new workbook.
 * ReadWorkbook picks the way by the file's first bytes: a zipped workbook has its XML parts
 * unpacked and parsed here, an old binary one goes through a separate reader program whose output
 * stream is decoded. Both ways end in a grid of UTF-8 texts that takeRows turns into GBK column
 * names and rows. WriteWorkbook goes the other way, from GBK to UTF-8. Size, row and column limits
 * bound what is read, and the notes tell the caller what was cut or why reading failed.
 */
#include "programmes/WorkbookFiles.h"

#include "engine/TradeLog.h"
#include "journaler/MxLogger.h"
#include "platform/sys/Process.h"
#include "programmes/StoreText.h"

#include <minizip/unzip.h>
#include "common/XmlTree.h"
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace trading {
namespace {

// The name of an element without its namespace prefix.
std::string localName(const TiXmlElement* element)
{
    const std::string name = element->ValueStr();
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

const TiXmlElement* firstChild(const TiXmlNode* parent, const char* name)
{
    // A null parent gives null, so lookups can be nested without a check between them, as for
    // "sheets" and then "sheet".
    for (const TiXmlElement* child = parent ? parent->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        if (localName(child) == name)
            return child;
    return nullptr;
}

// Every text of the "t" elements under the element, one after the other (rich text runs).
void collectTexts(const TiXmlElement* element, std::string& text)
{
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (localName(child) == "t") {
            if (const char* value = child->GetText())
                text += value;
        } else if (localName(child) != "rPh") { // phonetic runs are no part of the text
            collectTexts(child, text);
        }
    }
}

bool parse(const std::string& xml, TiXmlDocument& document)
{
    document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // A text without any element can parse without an error, so the root is checked too; callers
    // use RootElement() unchecked after this.
    return !document.Error() && document.RootElement();
}

// The column of a cell reference ("B7" is 1), -1 when it has none.
int columnOfReference(const char* reference)
{
    if (!reference)
        return -1;
    // Letters count as base 26 digits from 1 to 26: "AB12" gives 1, then 1 * 26 + 2 = 28, so
    // column 27 counted from 0. Stopping after four letters keeps the int from overflowing on a
    // long run.
    int column = 0, letters = 0;
    for (; *reference >= 'A' && *reference <= 'Z' && letters < 4; ++reference, ++letters)
        column = column * 26 + (*reference - 'A' + 1);
    return letters ? column - 1 : -1;
}

// One part of the archive, at most the limit; false when it is missing or too big.
bool readPart(unzFile archive, const char* name, std::string& bytes)
{
    bytes.clear();
    if (unzLocateFile(archive, name, 0) != UNZ_OK)
        return false;
    unz_file_info64 info{};
    // The declared size is tested before anything is unpacked, which turns a too big part away
    // cheaply.
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kWorkbookPartLimit || unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    char buffer[65536];
    int read = 0;
    while ((read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<size_t>(read));
        // The bytes really unpacked are counted as well, since the declared size is only what the
        // archive says. The text can pass the limit by at most one buffer before the reading
        // stops.
        if (bytes.size() > kWorkbookPartLimit) {
            unzCloseCurrentFile(archive);
            return false;
        }
    }
    // A read of 0 is the regular end and a negative one an error. Closing reports a checksum
    // mismatch of a fully read part, so its result counts too.
    return unzCloseCurrentFile(archive) == UNZ_OK && read == 0;
}

// The archive path of the workbook's first sheet (from the workbook and its relations).
std::string firstSheetPart(unzFile archive)
{
    std::string workbook, relations;
    if (!readPart(archive, "xl/workbook.xml", workbook) || !readPart(archive, "xl/_rels/workbook.xml.rels", relations))
        return "xl/worksheets/sheet1.xml";
    TiXmlDocument book, links;
    if (!parse(workbook, book) || !parse(relations, links))
        return "xl/worksheets/sheet1.xml";
    // The first "sheet" element gives a relation id, and the relation with that id gives the path.
    // When a step fails, the usual path of a first sheet is returned and readPart decides whether
    // it exists.
    const TiXmlElement* sheet = firstChild(firstChild(book.RootElement(), "sheets"), "sheet");
    const char* id = sheet ? sheet->Attribute("r:id") : nullptr;
    for (const TiXmlElement* link = links.RootElement()->FirstChildElement(); id && link;
         link = link->NextSiblingElement()) {
        const char* linkId = link->Attribute("Id");
        const char* target = link->Attribute("Target");
        if (!linkId || !target || std::strcmp(linkId, id) != 0)
            continue;
        // Targets come in two forms: "/xl/worksheets/sheet2.xml" loses its leading slash, and
        // "worksheets/sheet2.xml" is taken relative to "xl/". Other absolute paths and those with
        // ".." end in the default path.
        std::string path = target;
        if (path.rfind("/xl/", 0) == 0)
            return path.substr(1);
        if (path.find("..") != std::string::npos || path.empty() || path[0] == '/')
            break;
        return "xl/" + path;
    }
    return "xl/worksheets/sheet1.xml";
}

bool readOpenXml(const std::string& path, CExcelSheet& sheet, WorkbookReadNotes* notes)
{
    unzFile archive = unzOpen64(path.c_str());
    if (!archive)
        return false;
    std::string strings, sheetXml;
    readPart(archive, "xl/sharedStrings.xml", strings); // a workbook of numbers has none
    const bool read = readPart(archive, firstSheetPart(archive).c_str(), sheetXml);
    unzClose(archive);
    return read && SheetOfWorkbookXml(strings, sheetXml, sheet, notes);
}

// Sheet rows (column names first) into the sheet.
void takeRows(std::vector<std::vector<std::string>>& grid, CExcelSheet& sheet)
{
    // The sheet is replaced as a whole, so nothing of an earlier reading remains. Rows keep their
    // own lengths, which may differ from columnCount; an empty grid leaves a sheet with only its
    // name.
    sheet = CExcelSheet();
    sheet.name = "Table";
    if (grid.empty())
        return;
    for (std::string& name : grid.front())
        sheet.columns.push_back(gbkOf(name));
    sheet.columnCount = static_cast<int>(sheet.columns.size());
    for (size_t row = 1; row < grid.size(); ++row) {
        std::vector<std::string> cells;
        for (std::string& text : grid[row])
            cells.push_back(gbkOf(text));
        sheet.rows.push_back(std::move(cells));
    }
    sheet.rowCount = static_cast<int>(sheet.rows.size());
}

// The reader program beside this library (the install folder's bin/).
std::string readerProgram()
{
    // The address of this very function leads to the file of the library that contains it,
    // whatever the working directory is.
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&readerProgram), &info) || !info.dli_fname)
        return {};
    return (std::filesystem::path(info.dli_fname).parent_path() / "XlsSheetReader").string();
}

// An old binary workbook is read by a program of its own: its format's reader has faults on
// damaged files, and these are files the user picks.
bool readBinary(const std::string& path, CExcelSheet& sheet)
{
    platform::sys::ProcessStart start;
    start.program = readerProgram();
    start.arguments = {path};
    std::string output, error;
    int exitCode = -1;
    if (!platform::sys::runForOutput(start, output, exitCode, kWorkbookPartLimit, 20000, &error)) {
        MXLOG_ERROR(tradeLogger(), "the workbook %s was not read: %s", path.c_str(), error.c_str());
        return false;
    }
    std::vector<std::vector<std::string>> grid;
    // Both have to hold: a regular exit code and a stream that decodes up to its end mark.
    if (exitCode != 0 || !CellsOfReaderOutput(output, grid)) {
        MXLOG_ERROR(tradeLogger(), "the workbook %s was not read (reader ended with %d)", path.c_str(), exitCode);
        return false;
    }
    // Empty cells at the end of a row are dropped: "a", "", "" becomes "a", while "a", "", "b"
    // stays. Row 0 is left alone, as its length sets the column count.
    for (size_t row = 1; row < grid.size(); ++row)
        while (!grid[row].empty() && grid[row].back().empty())
            grid[row].pop_back();
    takeRows(grid, sheet);
    return true;
}

} // namespace

// Builds the grid from the two XML texts, placing each cell by its reference. The sheet is touched
// only by takeRows at the end, so after a false it is as it was before.
bool SheetOfWorkbookXml(const std::string& sharedStrings, const std::string& sheetXml, CExcelSheet& sheet,
                        WorkbookReadNotes* notes)
{
    WorkbookReadNotes ignored;
    WorkbookReadNotes& noted = notes ? *notes : ignored;
    noted = WorkbookReadNotes();
    std::vector<std::string> strings;
    TiXmlDocument stringDocument;
    if (!sharedStrings.empty() && parse(sharedStrings, stringDocument))
        for (const TiXmlElement* item = stringDocument.RootElement()->FirstChildElement(); item;
             item = item->NextSiblingElement())
            if (localName(item) == "si") {
                // An item without text is added too: cells refer to the strings by position, and
                // leaving one out would shift all later ones.
                std::string text;
                collectTexts(item, text);
                strings.push_back(std::move(text));
            }
    TiXmlDocument document;
    if (!parse(sheetXml, document))
        return false;
    const TiXmlElement* data = firstChild(document.RootElement(), "sheetData");
    if (!data)
        return false;
    std::vector<std::vector<std::string>> grid;
    int nextRow = 0;
    for (const TiXmlElement* row = data->FirstChildElement(); row; row = row->NextSiblingElement()) {
        if (localName(row) != "row")
            continue;
        // A row without a number follows the one before it.
        int number = nextRow + 1;
        if (const char* given = row->Attribute("r"))
            number = std::atoi(given);
        if (number < nextRow + 1 || number > kWorkbookRowLimit) {
            // Rows go down the sheet; a row beyond the limit ends the reading.
            noted.firstRowCut = number > kWorkbookRowLimit ? number : nextRow + 1;
            break;
        }
        // Rows the file leaves out become empty ones: after row 2, a row 5 makes the grid five
        // long with rows 3 and 4 empty.
        grid.resize(static_cast<size_t>(number));
        nextRow = number;
        std::vector<std::string>& cells = grid.back();
        int nextColumn = 0;
        for (const TiXmlElement* cell = row->FirstChildElement(); cell; cell = cell->NextSiblingElement()) {
            if (localName(cell) != "c")
                continue;
            // A cell without a usable reference takes the place after the last accepted one.
            // Columns have to rise within a row; a cell that goes back is skipped, not written
            // over an earlier one.
            int column = columnOfReference(cell->Attribute("r"));
            if (column < 0)
                column = nextColumn;
            if (column < nextColumn || column >= kWorkbookColumnLimit) {
                // Only a cell with a value is missed (a styled empty one is nothing).
                const bool hasValue = firstChild(cell, "v") || firstChild(cell, "is");
                if (hasValue && (noted.rowsWithCellsCut.empty() || noted.rowsWithCellsCut.back() != number))
                    noted.rowsWithCellsCut.push_back(number);
                continue;
            }
            nextColumn = column + 1;
            std::string text;
            const char* type = cell->Attribute("t");
            const TiXmlElement* value = firstChild(cell, "v");
            const char* valueText = value ? value->GetText() : nullptr;
            if (type && std::strcmp(type, "s") == 0) {
                // The value of a shared string cell is an index into the strings. A missing or out
                // of range index leaves the cell empty and the reading goes on.
                const long index = valueText ? std::strtol(valueText, nullptr, 10) : -1;
                if (index >= 0 && static_cast<size_t>(index) < strings.size())
                    text = strings[static_cast<size_t>(index)];
            } else if (type && std::strcmp(type, "inlineStr") == 0) {
                if (const TiXmlElement* inlineText = firstChild(cell, "is"))
                    collectTexts(inlineText, text);
            } else if (valueText) {
                // Other types keep the stored text as it is, without applying the cell's number
                // format.
                text = valueText;
            }
            // Fills gaps: cells in columns A and D alone make four entries, the middle two empty.
            cells.resize(static_cast<size_t>(column) + 1);
            cells[static_cast<size_t>(column)] = std::move(text);
        }
    }
    takeRows(grid, sheet);
    return true;
}

// Writes one page per sheet, column names in row 0 and data row r in row r + 1, every cell as a
// string. An existing file at the path is removed first, so a failed write does not leave the old
// one. Rows and columns beyond the limits are left out without a notice.
bool WriteWorkbook(const std::string& path, const std::vector<CExcelSheet>& sheets)
{
    std::error_code error;
    std::filesystem::remove(path, error);
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) {
        MXLOG_ERROR(tradeLogger(), "workbook %s cannot be made", path.c_str());
        return false;
    }
    std::vector<std::string> used;
    for (const CExcelSheet& sheet : sheets) {
        // Valid names stay unique, also where cutting them made two alike.
        std::string name = ValidSheetName(sheet.name);
        while (std::find(used.begin(), used.end(), name) != used.end())
            name = ValidSheetName(name.substr(0, name.size() > 30 ? 30 : name.size()) + "1");
        used.push_back(name);
        lxw_worksheet* page = workbook_add_worksheet(book, utf8Of(name).c_str());
        if (!page)
            continue;
        // The names are indexed up to columnCount, so a sheet must hold at least that many in
        // columns.
        for (int column = 0; column < sheet.columnCount && column < kWorkbookColumnLimit; ++column)
            worksheet_write_string(page, 0, static_cast<lxw_col_t>(column),
                                   utf8Of(sheet.columns[static_cast<size_t>(column)]).c_str(), nullptr);
        for (int row = 0; row < sheet.rowCount && row + 1 < kWorkbookRowLimit; ++row)
            for (int column = 0; column < sheet.columnCount && column < kWorkbookColumnLimit; ++column) {
                const std::string cell = sheet.Cell(row, column);
                if (!cell.empty())
                    worksheet_write_string(page, static_cast<lxw_row_t>(row + 1), static_cast<lxw_col_t>(column),
                                           utf8Of(cell).c_str(), nullptr);
            }
    }
    // The library puts the file together on closing, so write errors show only here. The call also
    // frees the book, on failure too, and what was written of the file is then removed.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        MXLOG_ERROR(tradeLogger(), "workbook %s not written: %s", path.c_str(), lxw_strerror(closed));
        std::filesystem::remove(path, error);
        return false;
    }
    return true;
}

// Decodes a stream of marks: R starts a row, C brings a cell as a 4-byte length, lowest byte
// first, and its text, E ends it. R, C, 2 0 0 0, AB, E gives one row with the cell AB. A false may
// leave the rows decoded so far in the grid.
bool CellsOfReaderOutput(const std::string& output, std::vector<std::vector<std::string>>& grid)
{
    grid.clear();
    size_t at = 0;
    while (at < output.size()) {
        const char kind = output[at++];
        // The end mark has to be the very last byte; anything after it makes the output invalid.
        if (kind == 'E')
            return at == output.size();
        if (kind == 'R') {
            if (grid.size() >= size_t(kWorkbookRowLimit))
                return false;
            grid.emplace_back();
            continue;
        }
        if (kind != 'C' || grid.empty() || output.size() - at < 4 ||
            grid.back().size() >= size_t(kWorkbookColumnLimit))
            return false;
        uint32_t length = 0;
        // The cast keeps bytes from 0x80 up from being sign extended into the higher bits. Bytes
        // 2C 01 00 00 give 0x2C + 0x100 = 300.
        for (int i = 0; i < 4; ++i)
            length |= uint32_t(static_cast<unsigned char>(output[at + size_t(i)])) << (8 * i);
        at += 4;
        // Compared with what is left, not by adding to the position; at never passes the size, so
        // the subtraction cannot wrap.
        if (length > output.size() - at)
            return false;
        grid.back().push_back(output.substr(at, length));
        at += length;
    }
    return false; // no end mark: the reader was cut off
}

bool ReadWorkbook(const std::string& path, CExcelSheet& sheet, WorkbookReadNotes* notes)
{
    WorkbookReadNotes ignored;
    WorkbookReadNotes& noted = notes ? *notes : ignored;
    noted = WorkbookReadNotes();
    char magic[4] = {};
    {
        // The block closes the file before a reader opens it again. A file shorter than four bytes
        // counts as no workbook.
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            noted.failure = WorkbookReadNotes::Unopened;
            return false;
        }
        if (!file.read(magic, sizeof magic)) {
            noted.failure = WorkbookReadNotes::NotAWorkbook;
            return false;
        }
    }
    bool read = false;
    // The content decides, not the ending of the file name, so a renamed workbook is still read
    // the right way.
    if (std::memcmp(magic, "PK\x03\x04", 4) == 0) {
        read = readOpenXml(path, sheet, &noted);
    } else if (std::memcmp(magic, "\xD0\xCF\x11\xE0", 4) == 0) {
        read = readBinary(path, sheet); // the old format holds no more rows and columns than are read
    } else {
        MXLOG_ERROR(tradeLogger(), "%s is no workbook", path.c_str());
        noted.failure = WorkbookReadNotes::NotAWorkbook;
        return false;
    }
    // Replaces the notes as a whole, so a failed reading carries no row or cell cuts.
    if (!read)
        noted = WorkbookReadNotes{WorkbookReadNotes::Damaged, 0, {}};
    return read;
}

} // namespace trading
