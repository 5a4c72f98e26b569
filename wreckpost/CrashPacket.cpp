/*
 * Turns the named files and contact texts into one HTTP POST. The upload function drives the rest:
 * it checks the address, reserves a temporary file, lets writeArchive fill it, reads it back as
 * the request body, and sends it with the values that headers has escaped. The argument parser and
 * the string helpers touch no files and share no state, so they can be tested alone. The temporary
 * file has to stay until its bytes are read back.
 */
#include "CrashPacket.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <minizip/zip.h>

#include "common/HttpHelper.h"

namespace wreckpost {

CommandLineArgs::CommandLineArgs(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        // Splitting at the first "=" lets a value contain more of them: "strPostUrl=a=b" stores
        // "a=b".
        size_t equals = argument.find('=');
        if (equals == std::string::npos)
            m_values[""] = argument;
        else
            m_values[argument.substr(0, equals)] = argument.substr(equals + 1);
    }
}

std::string CommandLineArgs::get(const std::string& key, const std::string& fallback) const
{
    auto found = m_values.find(key);
    return found == m_values.end() ? fallback : found->second;
}

int CommandLineArgs::getInt(const std::string& key, int fallback) const
{
    // A key given without a value counts as absent, so "strShowDlg=" yields the fallback. Text
    // that is not a number yields 0 from atoi, not the fallback.
    std::string value = get(key);
    return value.empty() ? fallback : std::atoi(value.c_str());
}

std::string baseName(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string archiveName(const std::string& firstPath)
{
    std::string name = baseName(firstPath);
    // The folder is already cut off, so a dot in a folder name cannot be taken for the extension:
    // "/a.b/noext" gives ".zip".
    size_t dot = name.find_last_of('.');
    return (dot == std::string::npos ? std::string() : name.substr(0, dot)) + ".zip";
}

std::string headerValue(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and dropped as control
        // characters below.
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Doubling the backslash keeps a typed backslash followed by "n" distinct from an escaped
        // line break.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\r' || c == '\n') {
            // CR LF is one break, so the LF is skipped and a single "\n" is written.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool addressAllowed(const std::string& address)
{
    auto startsWith = [&](const char* prefix) { return address.rfind(prefix, 0) == 0; };
    if (startsWith("https://"))
        return address.size() > 8;
    if (startsWith("http://127.0.0.1")) {
        char next = address.size() > 16 ? address[16] : '\0';
        return next == ':' || next == '/' || next == '\0';
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> headers(const std::string& name, const std::string& version,
                                                         const Contact& contact, const std::string& deviceToken)
{
    std::vector<std::pair<std::string, std::string>> out = {
        {"Filename", headerValue(name)},         {"Version", headerValue(version)},
        {"Username", headerValue(contact.user)}, {"Phone", headerValue(contact.phone)},
        {"Email", headerValue(contact.email)},   {"Describe", headerValue(contact.description)},
    };
    if (!deviceToken.empty())
        out.emplace_back("DesMAC", headerValue(deviceToken));
    return out;
}

namespace {

bool isFile(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void addEntry(zipFile zip, const std::string& entry, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return; // a file that cannot be read is missing from the archive
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return;
    zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(zip);
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

bool writeArchive(const std::string& path, const Packet& packet)
{
    // Create mode overwrites the empty file that mkstemp left at this path.
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (const std::string& file : packet.files)
        addEntry(zip, baseName(file), file);
    if (!packet.extra.empty() && isFile(packet.extra))
        addEntry(zip, replaceAll(baseName(packet.extra), ".dmpData", ".jpg"), packet.extra);
    // Closing writes the archive's central directory, so its result decides whether the archive is
    // usable.
    return zipClose(zip, nullptr) == ZIP_OK;
}

bool upload(const Packet& packet, const Contact& contact, const std::string& deviceToken)
{
    // Refusing here comes before any file is created or deleted, so the extra file stays on disk.
    if (packet.files.empty() || !addressAllowed(packet.address))
        return false;
    const char* temp = std::getenv("TMPDIR");
    std::string pattern = std::string(temp && *temp ? temp : "/tmp") + "/wreckpost-XXXXXX";
    // The call replaces the X characters in place, so pattern is the real path from here on.
    int fd = ::mkstemp(pattern.data()); // 0600, a name of its own
    if (fd < 0)
        return false;
    ::close(fd);
    bool sent = false;
    if (writeArchive(pattern, packet)) {
        std::ifstream in(pattern, std::ios::binary);
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        HttpHelper::Request request;
        request.contentType = "application/zip";
        request.headers = headers(archiveName(packet.files.front()), packet.version, contact, deviceToken);
        std::string reply;
        sent = HttpHelper::getInstance()->post(packet.address, body, reply, request);
    }
    ::unlink(pattern.c_str());
    // Runs after a failed send as well.
    if (!packet.extra.empty() && isFile(packet.extra))
        ::unlink(packet.extra.c_str());
    return sent;
}

} // namespace wreckpost
