// The crash and log upload of Wreckpost: its command line (key=value arguments), the archive of
// the named files, and the POST that carries it with the name, version and contact headers.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace wreckpost {

// key=value arguments split at the first "="; one without "=" goes under the empty key; a later
// key replaces an earlier one.
class CommandLineArgs {
public:
    explicit CommandLineArgs(const std::vector<std::string>& arguments);
    std::string get(const std::string& key, const std::string& fallback = "") const;
    int getInt(const std::string& key, int fallback = 0) const;

private:
    std::map<std::string, std::string> m_values;
};

struct Contact {
    std::string user, phone, email, description;
};

struct Packet {
    std::vector<std::string> files; // "$"-separated paths of strDumpPath
    std::string extra;              // strExtraPath: sent as <name>.jpg when it exists, then deleted
    std::string address;            // strPostUrl
    std::string version;            // strVersion
};

// The name after the last "\" or "/".
std::string baseName(const std::string& path);
// The first file's name cut before its last "." + ".zip" (".zip" when it has none).
std::string archiveName(const std::string& firstPath);
// A header value on one line: CR and LF become "\n" (a backslash doubled), other control
// characters are dropped.
std::string headerValue(const std::string& text);
// Only https, or http to 127.0.0.1, carries a report.
bool addressAllowed(const std::string& address);
// The request headers, in their order (DesMAC only when a device token is known).
std::vector<std::pair<std::string, std::string>> headers(const std::string& name, const std::string& version,
                                                         const Contact& contact, const std::string& deviceToken);
// Writes the archive (deflate) of the files and the extra file into path; entries without
// folders. False when the archive cannot be made.
bool writeArchive(const std::string& path, const Packet& packet);
// The whole upload; true when the server answered 2xx. The archive is a private temporary file,
// removed afterwards, and so is the extra file.
bool upload(const Packet& packet, const Contact& contact, const std::string& deviceToken);

} // namespace wreckpost
