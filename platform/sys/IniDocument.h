// An INI file held as its lines, so that a write keeps everything it does not change.
// Internal to PlatformSys.
#pragma once

#include <string>
#include <vector>

namespace platform::sys::detail {

class IniDocument {
public:
    // Reads the file; a missing file gives an empty document (false when it exists but cannot
    // be read).
    bool load(const std::string& gbkPath);
    bool save(const std::string& gbkPath) const;
    void parse(const std::string& bytes);
    std::string text() const;

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;
    bool get(const std::string& section, const std::string& key, std::string& value) const;
    void set(const std::string& section, const std::string& key, const std::string& value);
    bool removeKey(const std::string& section, const std::string& key);
    bool removeSection(const std::string& section);

    static bool equalNoCase(const std::string& a, const std::string& b);

private:
    struct Line {
        enum Kind { OTHER, SECTION, ENTRY } kind = OTHER;
        std::string raw;   // the line as read (OTHER) or as it will be written
        std::string name;  // section name or key
        std::string value; // entry value, trimmed, quotes removed
    };
    // Index of the section's header line, or -1.
    long findSection(const std::string& section) const;
    // End of the section that starts at header (index of the next header or size).
    size_t sectionEnd(long header) const;

    std::vector<Line> m_lines;
    std::string m_lineBreak = "\r\n";
};

} // namespace platform::sys::detail
