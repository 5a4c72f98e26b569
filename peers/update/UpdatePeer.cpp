#include "UpdatePeer.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/XmlTree.h"

#include "FileCheck.h"
#include "UpdateRelease.h"
#include "common/Convert.h"
#include "common/FilePath.h"
#include "common/VersionDefine.h"
#include "journaler/MxLogger.h"

namespace fs = std::filesystem;

namespace peerupdate {

namespace {

CMxLoggerWrapper g_logger("PeerUpdate");
std::atomic<bool> g_offerNewer{false};
std::atomic<bool> g_forced{false};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

uint32_t crcTable(int index)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            t[i] = value;
        }
        return t;
    }();
    return table[index];
}

uint32_t crcRegister(const std::string& bytes, size_t length)
{
    uint32_t reg = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        reg = crcTable((reg ^ static_cast<unsigned char>(bytes[i])) & 0xFF) ^ (reg >> 8);
    return reg;
}

} // namespace

std::string equalCrcTwin(const std::string& bytes)
{
    if (bytes.size() < 5)
        return {};
    const uint32_t wanted = crcRegister(bytes, bytes.size());
    std::string twin = bytes;
    twin[0] = static_cast<char>(twin[0] ^ 0x5A);
    const size_t at = twin.size() - 4;
    const uint32_t before = crcRegister(twin, at);
    // Walk the register back from the wanted end over four bytes: the top byte of each step
    // names the table entry that was used.
    uint32_t reg = wanted;
    for (int step = 0; step < 4; ++step) {
        int index = 0;
        while (index < 256 && (crcTable(index) >> 24) != (reg >> 24))
            ++index;
        reg = ((reg ^ crcTable(index)) << 8) | static_cast<uint32_t>(index);
    }
    const uint32_t patch = reg ^ before;
    for (int i = 0; i < 4; ++i)
        twin[at + i] = static_cast<char>((patch >> (8 * i)) & 0xFF);
    return twin;
}

UpdatePeer::UpdatePeer(std::string release, std::string served, std::string keyFile)
    : m_release(std::move(release)), m_served(std::move(served)), m_key(std::move(keyFile))
{
}

common::Result UpdatePeer::prepare()
{
    std::error_code error;
    fs::remove_all(m_served, error);
    fs::create_directories(m_served, error);
    fs::copy(m_release, m_served, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error)
        return common::Result::fail("cannot copy the release " + m_release + ": " + error.message());
    return common::Result::ok();
}

void UpdatePeer::serveOn(peerkit::HttpPeer& peer, const std::string& prefix)
{
    peer.serveFolder(prefix, m_served);
}

bool UpdatePeer::swapForEqualCrc(const std::string& relative)
{
    const fs::path path = fs::path(m_served) / relative;
    std::string twin = equalCrcTwin(readFile(path));
    return !twin.empty() && writeFile(path, twin);
}

bool UpdatePeer::breakSignature(const std::string& relative, bool remove)
{
    const fs::path path = fs::path(m_served) / (relative + ".sig");
    if (remove) {
        std::error_code error;
        return fs::remove(path, error);
    }
    // A signature of other bytes by the same key: well formed, but not of this file.
    std::string other = refreshkit::signBytes(readFile(fs::path(m_served) / relative) + " ", m_key);
    return !other.empty() && writeFile(path, other + "\n");
}

bool UpdatePeer::addFlagServer(const std::string& address, int port)
{
    const fs::path path = fs::path(m_served) / "update_flag.xml";
    TiXmlDocument document;
    std::string bytes = readFile(path);
    document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    TiXmlElement* root = document.RootElement();
    if (!root)
        return false;
    TiXmlElement server("server");
    server.SetAttribute("address", address.c_str());
    server.SetAttribute("port", port);
    root->InsertEndChild(server);
    TiXmlPrinter printer;
    root->Accept(&printer);
    return writeFile(path, printer.CStr()) && refreshkit::signFile(path.string(), m_key);
}

void setOfferNewer(bool offer, bool forced)
{
    g_offerNewer = offer;
    g_forced = offer && forced;
}

bool offersForcedUpdate()
{
    return g_forced;
}

namespace {

std::string programFolder()
{
    std::error_code error;
    auto self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

// The installation's edition definition with its version set to the release's: installed
// with the release, it is what the engine reads as the installed version, so the next check
// finds nothing newer. The other entries are the installation's own.
std::string editionDefinition(const std::string& version)
{
    IFilePath* files = IFilePath::instance();
    const std::string own = files ? readFile(files->GetProgramFolder(1) + "/system/kwosetting/version.ini") : "";
    std::istringstream lines(own.empty() ? std::string("[Version]\n") : own);
    std::string out, line, section;
    bool written = false;
    auto endOfSection = [&] {
        if (section == "[Version]" && !written) {
            out += "Version=" + version + "\n";
            written = true;
        }
    };
    while (std::getline(lines, line)) {
        std::string bare = line;
        if (!bare.empty() && bare.back() == '\r')
            bare.pop_back();
        if (!bare.empty() && bare.front() == '[') {
            endOfSection();
            section = bare;
        } else if (section == "[Version]" && bare.rfind("Version=", 0) == 0) {
            if (!written)
                out += "Version=" + version + "\n";
            written = true;
            continue;
        }
        out += line + "\n";
    }
    endOfSection();
    if (!written)
        out += "[Version]\nVersion=" + version + "\n";
    return out;
}

// The release's announcement page (UTF-8, as the engine reads a page that says so).
std::string welcomePage(const std::string& version)
{
    return Convert::gbk_2_utf8("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>公告</title><style>"
                               "body{margin:0;font-family:sans-serif;color:#222;background:#fff}"
                               "h1{margin:0;padding:12px 18px;background:#1e5aa8;color:#fff;font-size:18px}"
                               "p,li{font-size:14px;line-height:1.7}ul,p{margin:8px 18px}</style></head><body>"
                               "<h1>Quorvin " + version + " 更新公告</h1><p>本次升级的内容：</p><ul>"
                               "<li>行情表格刷新更快</li><li>修正若干问题</li></ul>"
                               "<p>感谢您使用 Quorvin 行情与交易终端。</p></body></html>");
}

} // namespace

// The demo release: a small installation of the client's version (or one up), made once.
bool makeDemoRelease(const std::string& folder, const std::string& key, std::string& version)
{
    const fs::path base = folder;
    const std::string own = IVersionDefine::instance()->GetVersion();
    version = own;
    if (g_offerNewer) {
        int part[4] = {0, 0, 0, 0};
        std::sscanf(own.c_str(), "%d.%d.%d.%d", &part[0], &part[1], &part[2], &part[3]);
        version = std::to_string(part[0]) + "." + std::to_string(part[1]) + "." +
                  std::to_string(part[2] + 1) + ".0";
    }
    std::error_code error;
    fs::remove_all(base, error);
    const fs::path source = base / "install";
    fs::create_directories(source / "bin", error);
    fs::create_directories(source / "system/kwoconfig", error);
    writeFile(source / "bin/readme.txt", "Quorvin " + version + "\n");
    writeFile(source / "system/kwoconfig/update_notes.txt", "demo release " + version + "\n");
    fs::create_directories(source / "system/kwosetting", error);
    writeFile(source / "system/kwosetting/version.ini", editionDefinition(version));
    // The announcement of the release (the welcome page): a page of its own per version, so
    // the client shows it again after the update.
    writeFile(source / "system/kwosetting/welcome.htm", welcomePage(version));
    UpdateReleaseBase tool((base / "config.xml").string());
    RELEASE_PARAM param;
    param.releaseDir = (base / "release").string();
    param.srcDir = source.string();
    param.version = version;
    param.autorun = "bin/Pellavo";
    param.updateType = 2;
    param.zipThreshold = 100;
    param.exName = "zip";
    param.date = "2026-12-17";
    param.privateKeyFile = key;
    tool.setReleaseParam(param);
    ReturnResult made = tool.doRelease();
    if (!made.success) {
        MXLOG_ERROR(g_logger, "demo release not made: %s", made.message.c_str());
        return false;
    }
    // The update log the launcher's question shows (the client's comes with the version
    // check's reply): GBK text, one entry for this release.
    writeFile(base / "release/update_log.txt",
              "$$20261217 " + version + "\r\n1. 行情表格刷新更快\r\n2. 修正若干问题\r\n");
    return true;
}

// Removes the demo release when the peers end.
struct DemoFolder {
    fs::path path;
    ~DemoFolder()
    {
        std::error_code error;
        if (!path.empty())
            fs::remove_all(path, error);
    }
};

bool serveDemoRelease(peerkit::HttpPeer& peer, const std::string& prefix, std::string& version)
{
    static DemoFolder folder;
    const std::string key = programFolder() + "/peers-update-key.pem";
    const fs::path base = fs::temp_directory_path() / ("quorvin-peers-update-" + std::to_string(::getpid()));
    if (!fs::exists(key) || !makeDemoRelease(base.string(), key, version)) {
        MXLOG_ERROR(g_logger, "no demo update server (key %s)", key.c_str());
        return false;
    }
    folder.path = base;
    peer.serveFolder(prefix, (base / "release").string());
    return true;
}

} // namespace peerupdate
