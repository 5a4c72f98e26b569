/*
 * Turns the text of a desktop entry into the programme it starts, and lists the folders such
 * entries are found in. readDesktopEntry picks the values out of the text and undoes their string
 * escapes; the two ProgramOfEntry functions then split the Exec value with desktopExecArguments
 * and look at the leading words. An Exec value thus passes two layers of escapes in that order,
 * and splitting the raw text of the file would leave one layer standing. Nothing here opens an
 * entry file or starts a programme.
 */
#include "trade/DesktopEntry.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace tools {

namespace {

// The carriage return is in the set so that files with CRLF line ends read the same, since getline
// leaves it on the line. Text of nothing but blanks gives an empty string.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The string escapes of a value: \s \n \t \r \\ ; anything else stays as written.
std::string unescaped(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // The character after the backslash is consumed together with it, so two backslashes
        // followed by n give one backslash and the letter n, not a line break.
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += value[i]; break;
        }
    }
    return out;
}

// Both kinds of slash separate. "/usr/bin/wine" gives "wine", a bare name is returned whole, and a
// path that ends in a slash gives an empty name.
std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool readDesktopEntry(const std::string& text, DesktopEntry& entry)
{
    entry = DesktopEntry{};
    std::istringstream lines(text);
    std::string line;
    bool inGroup = false, seenGroup = false, seenExec = false;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Another group's header closes the group, so its Name or Exec cannot overwrite ours.
            // seenGroup stays set for the final answer.
            inGroup = line == "[Desktop Entry]";
            seenGroup = seenGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        // Splits at the first equals sign, since an Exec value can hold more of them, as in "env
        // WINEPREFIX=/x wine".
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, equals));
        // Trimmed before the escapes are undone, so that a blank written as \s at either end of
        // the value survives.
        const std::string value = unescaped(trimmed(line.substr(equals + 1)));
        if (key == "Name")
            entry.name = value;
        else if (key == "Exec") {
            entry.exec = value;
            seenExec = true;
        } else if (key == "Type")
            entry.type = value;
    }
    return seenGroup && seenExec;
}

std::vector<std::string> desktopExecArguments(const std::string& exec)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"')
                quoted = false;
            else if (c == '\\' && i + 1 < exec.size())
                current += exec[++i];
            else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%')
                current += exec[++i]; // a literal percent sign, quoted or not
            else
                current += c;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '"') {
            quoted = true;
        } else if (c == '\\' && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == '%' && i + 1 < exec.size()) {
            // The letter after the percent sign is skipped along with it. A percent sign that ends
            // the text has no letter and is kept by the last branch.
            if (exec[++i] == '%')
                current += '%'; // any other field code stands for nothing here
        } else {
            current += c;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    // An argument that was only a field code is gone.
    std::vector<std::string> kept;
    for (std::string& argument : arguments)
        if (!argument.empty())
            kept.push_back(std::move(argument));
    return kept;
}

bool wineProgramOfEntry(const DesktopEntry& entry, std::string& windowsPath, std::string& prefix)
{
    windowsPath.clear();
    prefix.clear();
    const std::vector<std::string> arguments = desktopExecArguments(entry.exec);
    size_t at = 0;
    if (at < arguments.size() && baseName(arguments[at]) == "env") {
        // Steps over the assignments that follow env and stops at the first word without an equals
        // sign, which has to be wine. The 11 below is the length of "WINEPREFIX=".
        for (++at; at < arguments.size() && arguments[at].find('=') != std::string::npos; ++at)
            if (arguments[at].rfind("WINEPREFIX=", 0) == 0)
                prefix = arguments[at].substr(11);
    }
    if (at >= arguments.size() || baseName(arguments[at]) != "wine")
        return false;
    // "wine start /unix ..." and "wine start /ProgIDOpen ..." name no programme path of ours.
    for (++at; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // Takes the first word that has a drive colon followed by a slash, such as "C:\a.exe".
        // Options and Unix paths are passed over, and when nothing matches the answer is false.
        if (argument.size() > 2 && argument[1] == ':' && (argument[2] == '\\' || argument[2] == '/')) {
            windowsPath = argument;
            return true;
        }
    }
    return false;
}

bool nativeProgramOfEntry(const DesktopEntry& entry, std::string& path)
{
    path.clear();
    const std::vector<std::string> arguments = desktopExecArguments(entry.exec);
    // The length test turns away a lone slash.
    if (arguments.empty() || arguments[0].size() < 2 || arguments[0][0] != '/')
        return false;
    const std::string name = baseName(arguments[0]);
    if (name == "wine" || name == "env" || name.empty())
        return false;
    path = arguments[0];
    return true;
}

std::vector<std::string> desktopEntryFolders()
{
    // The user's own folder comes first, then the shared ones in the order of the variable. A
    // folder named twice is listed twice.
    std::vector<std::string> folders;
    auto add = [&](const std::string& base) {
        if (base.empty() || base[0] != '/')
            return; // XDG takes absolute folders only
        // With an error code given, a folder that cannot be examined counts as absent instead of
        // throwing.
        std::error_code error;
        const std::string folder = base + "/applications";
        if (std::filesystem::is_directory(folder, error))
            folders.push_back(folder);
    };
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome)
        add(dataHome);
    else if (home && *home)
        add(std::string(home) + "/.local/share");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    std::istringstream parts(dirs);
    std::string part;
    while (std::getline(parts, part, ':'))
        add(part);
    return folders;
}

} // namespace tools
