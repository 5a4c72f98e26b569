/*
 * Holds an INI file as a list of lines, each with its raw text and, for sections and entries, the
 * parsed name and value. Lookups scan the list from the top and edits change it in place, so
 * comments, blank lines and untouched entries go back to disk with their text as read. load fills
 * the list through parse, and save joins the raw texts and hands them to the atomic writer. Names
 * match without regard to ASCII case.
 */
#include "IniDocument.h"

#include "journaler/MxLogger.h"
#include "platform/sys/FileSystem.h"

#include <filesystem>

namespace platform::sys::detail {

namespace {

// Written out because isspace depends on the locale and is undefined for the negative values a GBK
// byte may have as a char.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string trim(const std::string& text)
{
    // Working byte by byte cuts no character, as no GBK trail byte is as low as a blank.
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Position of the first ']' that is a character of its own (a GBK trail byte may be 0x5D).
size_t findClosingBracket(const std::string& text, size_t from)
{
    for (size_t i = from; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte takes its trail byte with it. In the bytes '[', 0x81, 0x5D, ']' a scan from
        // 1 skips the pair and answers 3, not 2.
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            ++i;
            continue;
        }
        if (c == ']')
            return i;
    }
    return std::string::npos;
}

} // namespace

bool IniDocument::equalNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only A to Z are folded, whatever the locale.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

namespace {

// At a file's first load in the process (a read, or the read of a write: the profiles, the
// registry store): what saves cut off before their rename left beside it (a whole text ends
// with its line break).
void settleLeftoversOnce(const std::string& file)
{
    // Must run before the file is read, so that an adopted temporary is what load then sees. Empty
    // bytes count as whole because a document without lines is saved as an empty text.
    const SettledLeftovers done = settleSaveLeftoversOnce(file, [](const std::string& temporary) {
        std::string bytes;
        return readWholeFile(temporary, bytes) && (bytes.empty() || bytes.back() == '\n');
    });
    static CMxLoggerWrapper logger("PlatformSys");
    for (const std::string& line : settledLeftoversText(file, done))
        MXLOG_ERROR(logger, "%s", line.c_str());
}

} // namespace

bool IniDocument::load(const std::string& gbkPath)
{
    settleLeftoversOnce(gbkPath);
    m_lines.clear();
    std::string bytes;
    if (!readWholeFile(gbkPath, bytes)) {
        std::error_code ignored;
        // A missing file is a valid empty document and gives true. False means the file is there
        // but could not be read; the document is then empty, and saving it would replace the
        // unread content.
        return !std::filesystem::exists(toFsPath(gbkPath), ignored);
    }
    parse(bytes);
    return true;
}

void IniDocument::parse(const std::string& bytes)
{
    m_lines.clear();
    size_t start = 0;
    // A UTF-8 byte order mark would otherwise become part of the first section name.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    // One CRLF anywhere makes the whole file CRLF when it is saved, as does a text without a line
    // break.
    m_lineBreak = bytes.find("\r\n") != std::string::npos || bytes.find('\n') == std::string::npos
                      ? "\r\n"
                      : "\n";
    while (start < bytes.size()) {
        // With "a=1\nb=2" the lines end at 3 and at 7, the size. A final line break adds no empty
        // line, since start then equals the size.
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string raw = bytes.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        start = end + 1;

        Line line;
        line.raw = raw;
        std::string content = trim(raw);
        if (!content.empty() && content[0] == '[') {
            size_t close = findClosingBracket(content, 1);
            // A '[' that is never closed gets no section name, but its raw text is kept.
            if (close != std::string::npos) {
                line.kind = Line::SECTION;
                line.name = trim(content.substr(1, close - 1));
            }
        } else if (!content.empty() && content[0] != ';' && content[0] != '#') {
            // The first '=' divides the line: "a=b=c" is the key "a" with the value "b=c".
            size_t equal = content.find('=');
            if (equal != std::string::npos) {
                line.kind = Line::ENTRY;
                line.name = trim(content.substr(0, equal));
                line.value = trim(content.substr(equal + 1));
                // One pair of quotes is dropped after trimming, so blanks inside them survive. The
                // size check keeps a single '"' from being taken as a pair.
                if (line.value.size() >= 2 && line.value.front() == '"' && line.value.back() == '"')
                    line.value = line.value.substr(1, line.value.size() - 2);
            }
        }
        m_lines.push_back(std::move(line));
    }
}

std::string IniDocument::text() const
{
    std::string out;
    for (const Line& line : m_lines) {
        out += line.raw;
        // The last line gets its break too; settleLeftoversOnce depends on this to recognise a
        // whole save.
        out += m_lineBreak;
    }
    return out;
}

bool IniDocument::save(const std::string& gbkPath) const
{
    return writeFileAtomic(gbkPath, text());
}

// The first match wins: get, set, keys and removeKey do not see a later section of the same name.
long IniDocument::findSection(const std::string& section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::SECTION && equalNoCase(m_lines[i].name, section))
            return static_cast<long>(i);
    }
    return -1;
}

// Answers the index after the section's last line, which is the next header or the size of the
// list.
size_t IniDocument::sectionEnd(long header) const
{
    size_t i = static_cast<size_t>(header) + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::SECTION)
        ++i;
    return i;
}

std::vector<std::string> IniDocument::sections() const
{
    std::vector<std::string> names;
    for (const Line& line : m_lines) {
        if (line.kind != Line::SECTION)
            continue;
        bool seen = false;
        for (const std::string& name : names)
            seen = seen || equalNoCase(name, line.name);
        // A repeated section is listed once, in its first spelling.
        if (!seen)
            names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> IniDocument::keys(const std::string& section) const
{
    std::vector<std::string> names;
    long header = findSection(section);
    if (header < 0)
        return names;
    for (size_t i = static_cast<size_t>(header) + 1; i < sectionEnd(header); ++i) {
        // Unlike sections(), a repeated key is listed each time it occurs.
        if (m_lines[i].kind == Line::ENTRY)
            names.push_back(m_lines[i].name);
    }
    return names;
}

bool IniDocument::get(const std::string& section, const std::string& key, std::string& value) const
{
    long header = findSection(section);
    if (header < 0)
        return false;
    for (size_t i = static_cast<size_t>(header) + 1; i < sectionEnd(header); ++i) {
        // The first of several equal keys counts. When none is found, value is left untouched, so
        // a caller may preset a default.
        if (m_lines[i].kind == Line::ENTRY && equalNoCase(m_lines[i].name, key)) {
            value = m_lines[i].value;
            return true;
        }
    }
    return false;
}

void IniDocument::set(const std::string& section, const std::string& key, const std::string& value)
{
    Line entry;
    entry.kind = Line::ENTRY;
    entry.name = key;
    entry.value = value;
    // text() writes raw alone, so raw must be built anew whenever the name or value changes.
    entry.raw = key + "=" + value;

    long header = findSection(section);
    // A new section goes to the end of the document, header first, then the entry.
    if (header < 0) {
        Line head;
        head.kind = Line::SECTION;
        head.name = section;
        head.raw = "[" + section + "]";
        m_lines.push_back(std::move(head));
        m_lines.push_back(std::move(entry));
        return;
    }
    size_t end = sectionEnd(header);
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i) {
        if (m_lines[i].kind == Line::ENTRY && equalNoCase(m_lines[i].name, key)) {
            // The file's own spelling of the key is kept, but not its spacing: setting "key" to 2
            // turns "Key = 1" into "Key=2".
            entry.name = m_lines[i].name;
            entry.raw = entry.name + "=" + value;
            m_lines[i] = std::move(entry);
            return;
        }
    }
    // After the section's last entry, before trailing blank lines and comments.
    size_t at = end;
    // With the header at 0, an entry at 1, a blank at 2 and the next header at 3, at moves from 3
    // to 2. In a section without entries it stops right below the header.
    while (at > static_cast<size_t>(header) + 1 && m_lines[at - 1].kind == Line::OTHER)
        --at;
    m_lines.insert(m_lines.begin() + static_cast<long>(at), std::move(entry));
}

bool IniDocument::removeKey(const std::string& section, const std::string& key)
{
    long header = findSection(section);
    if (header < 0)
        return false;
    for (size_t i = static_cast<size_t>(header) + 1; i < sectionEnd(header); ++i) {
        if (m_lines[i].kind == Line::ENTRY && equalNoCase(m_lines[i].name, key)) {
            // Only the first match is removed, so a later duplicate in the section becomes the one
            // get finds. Returning at once avoids using indices that the erase has shifted.
            m_lines.erase(m_lines.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

bool IniDocument::removeSection(const std::string& section)
{
    bool removed = false;
    long header;
    // Searches from the top again after each erase, as the indices have moved. Sections repeated
    // under this name all go, along with the comments inside them.
    while ((header = findSection(section)) >= 0) {
        size_t end = sectionEnd(header);
        m_lines.erase(m_lines.begin() + header, m_lines.begin() + static_cast<long>(end));
        removed = true;
    }
    return removed;
}

} // namespace platform::sys::detail
