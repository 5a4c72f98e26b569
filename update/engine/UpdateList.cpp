#include "UpdateList.h"

#include <sys/stat.h>

#include <fstream>

#include "EncryptXMLDoc.h"
#include "UpdateHelper.h"
#include "UpdateTexts.h"
#include "common/Convert.h"
#include "platform/winuser.h"

using refreshkit::ManifestEntry;

namespace {
bool readBytes(const std::string& path, std::string& bytes)
{
    std::string utf8 = Convert::gbk_2_utf8(path);
    std::ifstream in(utf8.empty() ? path : utf8, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

CUpdateList::CUpdateList(std::string programFolder, bool configuration)
    : m_folder(std::move(programFolder)), m_configuration(configuration)
{
    m_keysPath = m_folder + "/system/kwoconfig/update_keys.pem";
}

std::string CUpdateList::downloadFolder() const
{
    return m_folder + (m_configuration ? "/updateconfigtemp" : "/updatetemp");
}

bool CUpdateList::Load(const std::string& path)
{
    m_loaded = false;
    m_manifestBytes.clear();
    m_signature.clear();
    if (!readBytes(path, m_manifestBytes))
        return false;
    readBytes(path + ".sig", m_signature);
    CEncryptXMLDoc document;
    if (!document.LoadFromBytes(m_manifestBytes) || !document.GetRoot())
        return false;
    if (!refreshkit::parseManifest(document.GetRoot(), !m_configuration, m_manifest))
        return false;
    m_loaded = true;
    return true;
}

bool CUpdateList::NeedsDownload(const ManifestEntry& entry, const std::string& folder) const
{
    std::string path = folder + "/" + entry.path + entry.name;
    if (entry.checksum == "force" || !refreshkit::fileExists(path))
        return true;
    // The digest decides with the CRC, so a file swapped for one of equal CRC is fetched again.
    uint32_t crc = 0;
    std::string sha256;
    return !refreshkit::fileCrcAndSha256(path, crc, sha256) || entry.checksum != refreshkit::crcText(crc) ||
           entry.sha256 != sha256;
}

void CUpdateList::SelectFiles(std::vector<ManifestEntry>& out) const
{
    out.clear();
    for (const ManifestEntry& entry : m_manifest.entries)
        if (NeedsDownload(entry, m_folder) && NeedsDownload(entry, downloadFolder()))
            out.push_back(entry);
}

unsigned CUpdateList::percent(unsigned long long done, unsigned long long total)
{
    if (total == 0)
        return 100;
    unsigned long long value = done >= total ? 100 : done * 100ull / total;
    return static_cast<unsigned>(value);
}

void CUpdateList::post(unsigned long long bytes)
{
    // Posted, not sent: a send from this thread would wait for a user interface thread that
    // may itself be waiting for this thread to end.
    if (m_window)
        PostMessage(m_window, kUpdateProgressMessage, percent(bytes, m_total), 0);
}

void CUpdateList::OnProgress(CConnection*, double now, double)
{
    post(m_done + static_cast<unsigned long long>(now));
}

int CUpdateList::fail(const std::string& text)
{
    m_error = text;
    return 0;
}

int CUpdateList::DownloadUpdateFiles()
{
    using namespace refreshkit;
    m_downloaded = false;
    m_error.clear();
    if (m_address.empty())
        return fail(texts::kNoServer);
    if (!m_loaded)
        return fail(texts::kManifestRefused);
    // Nothing of the manifest is used before its signature passes.
    std::string why;
    if (!verifySignature(m_manifestBytes, m_signature, m_keysPath, &why))
        return fail(texts::kBadSignature);
    for (const ManifestEntry& entry : m_manifest.entries)
        if (!entryStaysInside(entry, m_configuration))
            return fail(texts::kOutsidePath + entry.path + entry.name);

    std::vector<ManifestEntry> selected;
    SelectFiles(selected);
    CConnection connection;
    connection.SetProxy(m_proxy);
    connection.SetProgressNotify(this);
    connection.SetStopFlag(m_stop);
    m_total = 0;
    for (const ManifestEntry& entry : selected)
        m_total += static_cast<unsigned long long>(std::max(0LL, entry.size));
    m_done = 0;
    m_count = 0;
    const std::string folder = downloadFolder();
    for (ManifestEntry entry : selected) {
        if (m_stop && *m_stop)
            return fail(texts::kStopped);
        if (entry.serverpath.empty() || entry.serverpath[0] != '/')
            entry.serverpath = "/" + entry.serverpath;
        std::string url = serverUrl(m_address, m_port,
                                    (m_configuration ? "/config_update" : "") + entry.serverpath + entry.servername);
        std::string local = folder + "/" + entry.path;
        CUpdateHelper::CheckPath(local);
        local += entry.name;
        std::string target = entry.compressed ? local + ".lzma.zip" : local;
        if (!connection.Download(url, target, m_fileTimeoutMs))
            return fail(texts::kFetchFailed + target);
        unsigned long long size = 0;
        fileSize(target, size);
        if (static_cast<long long>(size) != entry.size)
            return fail(texts::kSizeFailed + target + "-" + url + "-" + entry.servername + "-" + entry.serverpath);
        if (entry.compressed) {
            bool unpacked = lzmaUnpack(target, local);
            removeFile(target);
            if (!unpacked || !fileExists(local))
                return fail(texts::kUnpackFailed + local);
        }
        uint32_t crc = 0;
        std::string sha256;
        const bool read = fileCrcAndSha256(local, crc, sha256);
        if (entry.checksum != "force" && (!read || crcText(crc) != entry.checksum))
            return fail(texts::kCrcFailed + local);
        if (!read || entry.sha256.empty() || sha256 != entry.sha256)
            return fail(texts::kDigestFailed + local);
        ++m_count;
        m_done += static_cast<unsigned long long>(entry.size);
        post(m_done);
    }
    if (m_stop && *m_stop)
        return fail(texts::kStopped);
    if (m_configuration) {
        m_downloaded = true;
        return 1;
    }
    // The patch program: its downloaded copy passed the digest above.
    const std::string patch = folder + "/bin/Hotmend";
    if (fileExists(patch)) {
        CUpdateHelper::CheckPath(m_folder + "/bin");
        if (!copyFileSafely(patch, m_folder + "/bin/Hotmend"))
            return fail(texts::kPatchCopyFailed);
        ::chmod((m_folder + "/bin/Hotmend").c_str(), 0755);
        removeFile(patch);
    }
    const std::string markerFolder = folder + "/system/kwoconfig";
    CUpdateHelper::CheckPath(markerFolder);
    const std::string marker = markerFolder + "/ready4copy";
    std::ofstream out(marker, std::ios::binary | std::ios::trunc);
    if (!out)
        return fail(texts::kMarkerFailed + marker);
    out.close();
    m_downloaded = true;
    return 1;
}
