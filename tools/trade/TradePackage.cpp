/*
 * Reads ustar archives held in memory, checks the Ed25519 signature over an inner archive, and
 * lays that archive's files out under the user's data home with a desktop entry. Opening runs the
 * same reader twice: on the outer archive, then on the inner one once its raw bytes have passed
 * the signature. Installing makes no signature check of its own, so it must be given a package
 * that was opened successfully. Failures return false with a reason in why, and no state is kept
 * between calls.
 */
#include "trade/TradePackage.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/sys/FileSystem.h"
#include "platform/sys/Codepage.h"

namespace fs = std::filesystem;

namespace tools {

namespace {

// Each header fills one block and member data is padded to whole blocks, so the reader's offsets
// stay multiples of this.
constexpr size_t kBlock = 512;
constexpr size_t kMostMembers = 256;
constexpr size_t kMostBytes = 16u << 20;

// Reads a tar number: leading spaces, octal digits, then nothing but spaces or NULs to the field's
// end. "0000644" with a closing NUL gives 420; a field without a digit, or with a stray character,
// fails.
bool octal(const char* field, size_t width, uint64_t& value)
{
    value = 0;
    size_t at = 0;
    while (at < width && field[at] == ' ')
        ++at;
    bool digits = false;
    for (; at < width && field[at] >= '0' && field[at] <= '7'; ++at) {
        // Tested before the multiplication, this keeps the value below 2^44, so neither it nor the
        // later rounding up to blocks can wrap.
        if (value > (uint64_t(1) << 40))
            return false;
        value = value * 8 + uint64_t(field[at] - '0');
        digits = true;
    }
    for (; at < width; ++at)
        if (field[at] != ' ' && field[at] != '\0')
            return false;
    return digits;
}

// A field filled to its full width carries no NUL, so the length has to be bounded by the width.
std::string fieldText(const char* field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

// A name of one part: no folder, not "." or "..", no control characters.
bool plainName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 100)
        return false;
    // Taken as unsigned, bytes from 0x80 up are not mistaken for control characters, so non-ASCII
    // names pass.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

bool decodeBase64(const std::string& text, std::string& bytes)
{
    std::string clean;
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ')
            clean += c;
    if (clean.empty() || clean.size() % 4 != 0)
        return false;
    std::string out(clean.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(clean.data()), int(clean.size()));
    if (length < 0)
        return false;
    // EVP_DecodeBlock counts '=' padding as decoded zero bytes. A signature of 88 characters
    // ending in "==" decodes to 66 bytes, and dropping two leaves the 64 that Ed25519 uses.
    size_t padding = 0;
    while (padding < 2 && clean[clean.size() - 1 - padding] == '=')
        ++padding;
    out.resize(size_t(length) - padding);
    bytes = std::move(out);
    return true;
}

bool signedByTrustedKey(const std::string& bytes, const std::string& signatureBase64, const std::string& pem)
{
    std::string signature;
    if (!decodeBase64(signatureBase64, signature) || signature.size() != 64 || pem.empty())
        return false;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), int(pem.size())), &BIO_free);
    // Tries the PEM keys in turn; one that is not Ed25519 or does not verify gives way to the
    // next. The loop ends at the first read that yields no key.
    while (EVP_PKEY* raw = PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr)) {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(raw, &EVP_PKEY_free);
        if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
            continue;
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // Ed25519 takes no separate digest and verifies the whole message in one call, hence the
        // null digest. Only 1 means a match; errors can be negative, so a plain truth test would
        // accept them.
        if (context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
            EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                             reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1)
            return true;
    }
    return false;
}

// The first match wins and folders are passed over. The pointer reaches into the vector and is
// good only until that vector changes.
const TarMember* memberNamed(const std::vector<TarMember>& members, const std::string& name)
{
    for (const TarMember& member : members)
        if (!member.folder && member.name == name)
            return &member;
    return nullptr;
}

// "name=" of the broker's settings, the first one.
std::string brokerNameOf(const std::string& settings)
{
    std::istringstream lines(settings);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 4, "name") != 0)
            continue;
        // The next non-blank after "name" must be '=', so "names=x" is skipped while " name = Foo
        // " gives "Foo". An empty value ends the search with an empty name.
        const size_t equals = line.find_first_not_of(" \t", start + 4);
        if (equals == std::string::npos || line[equals] != '=')
            continue;
        const size_t first = line.find_first_not_of(" \t", equals + 1);
        if (first == std::string::npos)
            return {};
        return line.substr(first, line.find_last_not_of(" \t") - first + 1);
    }
    return {};
}

bool writeFile(const fs::path& path, const std::string& bytes, bool executable)
{
    // The bytes go to a ".part" neighbour that is renamed over the target last, so a failed write
    // leaves an earlier file untouched. The inner scope closes the stream before the mode is set
    // and the file renamed.
    const fs::path partial = path.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush())
            return false;
    }
    if (::chmod(partial.c_str(), executable ? 0755 : 0644) != 0)
        return false;
    std::error_code error;
    fs::rename(partial, path, error);
    return !error;
}

// A path inside a desktop entry's Exec: quoted, with the characters quoting needs escaped.
std::string execQuoted(const std::string& path)
{
    std::string out = "\"";
    // Inside quotes a backslash escapes '"', '`', '$' and itself, and the value's own escapes
    // double every backslash again.
    for (char c : path) {
        // '%' starts a field code in Exec and is therefore doubled. The path /a$b%c comes out as
        // "/a\\$b%%c", quotes included.
        if (c == '\\')
            out += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$')
            (out += "\\\\") += c;
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out + "\"";
}

} // namespace

// Goes from header to header until a block of zeros; running out of bytes before one is a failure,
// even for empty input. Members are added as they are read, so after a failure the list may be
// partly filled.
bool readTarArchive(const std::string& bytes, std::vector<TarMember>& members, std::string& why)
{
    members.clear();
    size_t total = 0;
    for (size_t at = 0;;) {
        if (at + kBlock > bytes.size()) {
            why = "the archive is cut short";
            return false;
        }
        const char* header = bytes.data() + at;
        if (std::all_of(header, header + kBlock, [](char c) { return c == '\0'; }))
            return true; // the end of the archive
        uint64_t checksum = 0, size = 0;
        if (!octal(header + 148, 8, checksum) || !octal(header + 124, 12, size)) {
            why = "a member header does not read";
            return false;
        }
        // The checksum is defined with its own eight bytes counted as spaces, and the other bytes
        // are summed as unsigned values.
        uint64_t sum = 0;
        for (size_t i = 0; i < kBlock; ++i)
            sum += (i >= 148 && i < 156) ? uint64_t(' ') : uint64_t(static_cast<unsigned char>(header[i]));
        if (sum != checksum || std::memcmp(header + 257, "ustar", 5) != 0) {
            why = "a member header's checksum does not add up";
            return false;
        }
        const char kind = header[156];
        if (kind != '0' && kind != '\0' && kind != '5') {
            why = "the archive holds a member that is no file";
            return false;
        }
        std::string name = fieldText(header, 100);
        const std::string prefix = fieldText(header + 345, 155);
        if (!prefix.empty())
            name = prefix + "/" + name;
        const bool folder = kind == '5';
        while (folder && !name.empty() && name.back() == '/')
            name.pop_back();
        // Archives made from "." name their members "./file"; without this step the lookups by
        // plain name would miss them.
        if (name.size() > 2 && name.compare(0, 2, "./") == 0)
            name.erase(0, 2);
        // Rounds up to whole blocks: 0 bytes take none, 512 take one and 513 take two.
        const size_t blocks = size_t((size + kBlock - 1) / kBlock);
        // The size is tested before it is added to the total, which the condition itself updates,
        // so the sum stays small. The last test keeps the data copy below inside the input.
        if (members.size() >= kMostMembers || size > kMostBytes || (total += size) > kMostBytes ||
            at + kBlock + blocks * kBlock > bytes.size()) {
            why = members.size() >= kMostMembers || total > kMostBytes ? "the archive is too large"
                                                                       : "the archive is cut short";
            return false;
        }
        members.push_back({name, folder ? std::string() : bytes.substr(at + kBlock, size_t(size)), folder});
        at += kBlock + blocks * kBlock;
    }
}

bool looksLikeTradePackage(const std::string& bytes)
{
    // The length test comes first so that the read at offset 257 stays in bounds. Header checksums
    // are left to readTarArchive.
    return bytes.size() >= kBlock && std::memcmp(bytes.data() + 257, "ustar", 5) == 0;
}

bool openTradePackage(const std::string& bytes, const std::string& trustedKeysPem, const TradeProgram& program,
                      TradePackage& package, std::string& why)
{
    std::vector<TarMember> outer;
    if (!readTarArchive(bytes, outer, why))
        return false;
    const TarMember* payload = memberNamed(outer, "package.tar");
    const TarMember* signature = memberNamed(outer, "package.sig");
    if (!payload || !signature) {
        why = "the package has no signed contents";
        return false;
    }
    // This must stay ahead of the second readTarArchive call, so that inner headers are parsed
    // only after their bytes have verified.
    if (!signedByTrustedKey(payload->bytes, signature->bytes, trustedKeysPem)) {
        why = "the package is signed by no trusted key";
        return false;
    }
    std::vector<TarMember> files;
    if (!readTarArchive(payload->bytes, files, why))
        return false;
    TradePackage opened;
    for (TarMember& file : files) {
        if (file.folder)
            continue;
        // "client-home" is reserved because installing writes its own file of that name. A
        // repeated name is refused, as both files would land on the same path.
        if (!plainName(file.name) || file.name == "client-home" || memberNamed(opened.files, file.name)) {
            why = "the package holds a file of another folder";
            return false;
        }
        opened.files.push_back(std::move(file));
    }
    // Looked up after the last push_back, since a growing vector would invalidate the pointer.
    const TarMember* settings = memberNamed(opened.files, "broker.conf");
    if (!plainName(program.programName) || !memberNamed(opened.files, program.programName) || !settings) {
        why = "the package lacks the programme or its settings";
        return false;
    }
    opened.brokerName = brokerNameOf(settings->bytes);
    // Ties the package to the chosen broker: a valid signature on another broker's package is not
    // enough. The names are compared byte for byte, without conversion.
    if (opened.brokerName != program.name) {
        why = "the package is another broker's";
        return false;
    }
    package = std::move(opened);
    return true;
}

bool installTradePackage(const TradePackage& package, const TradeProgram& program, const std::string& clientFolder,
                         const std::string& dataHome, std::string& installed, std::string& why)
{
    if (!plainName(program.programName) || dataHome.empty() || dataHome[0] != '/') {
        why = "no place to install to";
        return false;
    }
    const fs::path folder = fs::path(dataHome) / "QuorvinTrade" / program.programName;
    std::string name;
    if (!platform::sys::gbkToUtf8(program.name, name))
        name.clear();
    // A converted name that is empty or holds a slash cannot serve as one folder, so the
    // programme's file name takes its place.
    const fs::path menu = fs::path(dataHome) / "applications" / "QuorvinTrade" / (plainName(name) ? name : program.programName);
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error)
        fs::create_directories(menu, error);
    if (error) {
        why = "the folders cannot be made: " + error.message();
        return false;
    }
    for (const TarMember& file : package.files)
        if (!writeFile(folder / file.name, file.bytes, file.name == program.programName)) {
            why = "a file cannot be written: " + file.name;
            return false;
        }
    // "/opt/client//" becomes "/opt/client", while a lone "/" is kept.
    std::string home = clientFolder;
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    const fs::path programme = folder / program.programName;
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" +
                              execQuoted(programme.string()) + "\nTerminal=false\n";
    // The desktop entry is written last, so on a first install no menu entry appears before the
    // programme's files are all in place.
    if (!writeFile(folder / "client-home", home + "\n", false) ||
        !writeFile(menu / (program.programName + ".desktop"), entry, false)) {
        why = "the programme's entry cannot be written";
        return false;
    }
    installed = platform::sys::fromFsPath(programme);
    return true;
}

std::string userDataHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored in favour of HOME. With neither usable the result is
    // empty, which installTradePackage refuses.
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.local/share" : std::string();
}

} // namespace tools
