#include "handlers/CrashHandlers.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include <minizip/unzip.h>

#include "journaler/MxLogger.h"

namespace peerhandlers {

namespace {
// An upload larger than this (unpacked) is not kept.
constexpr unsigned long kEntryLimit = 64ul << 20;
CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper* instance = new CMxLoggerWrapper("PeerCrash");
    return *instance;
}
} // namespace

bool unpackArchive(const std::string& bytes, std::map<std::string, std::string>& entries)
{
    entries.clear();
    const char* temp = std::getenv("TMPDIR");
    std::string file = std::string(temp && *temp ? temp : "/tmp") + "/peer-dump-XXXXXX";
    int fd = ::mkstemp(file.data());
    if (fd < 0)
        return false;
    ::close(fd);
    std::ofstream(file, std::ios::binary) << bytes;
    bool read = false;
    if (unzFile zip = unzOpen(file.c_str())) {
        read = true;
        for (int at = unzGoToFirstFile(zip); at == UNZ_OK; at = unzGoToNextFile(zip)) {
            char name[512] = {};
            unz_file_info info{};
            if (unzGetCurrentFileInfo(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
                info.uncompressed_size > kEntryLimit || unzOpenCurrentFile(zip) != UNZ_OK) {
                read = false;
                break;
            }
            std::string content(info.uncompressed_size, '\0');
            int got = content.empty() ? 0 : unzReadCurrentFile(zip, content.data(), static_cast<unsigned>(content.size()));
            unzCloseCurrentFile(zip);
            if (got < 0 || static_cast<unsigned long>(got) != info.uncompressed_size) {
                read = false;
                break;
            }
            entries[name] = content;
        }
        unzClose(zip);
    }
    ::unlink(file.c_str());
    return read;
}

void PeerCrash::addRoute(peerkit::HttpPeer& peer)
{
    peer.post(path, [this](const peerkit::HttpRequestView& request) {
        CrashUpload upload;
        for (const auto& [name, value] : request.headers) {
            std::string lower = name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            upload.headers[lower] = value;
        }
        upload.archiveRead = unpackArchive(request.body, upload.entries);
        const std::string name = upload.headers.count("filename") ? upload.headers["filename"] : "";
        MXLOG_INFO(logger(), "crash upload %s: %zu entries%s", name.c_str(), upload.entries.size(),
                   upload.archiveRead ? "" : " (no readable archive)");
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_uploads.push_back(std::move(upload));
            if (m_uploads.size() > m_kept)
                m_uploads.erase(m_uploads.begin());
        }
        peerkit::HttpReply reply;
        reply.status = 200;
        reply.contentType = "text/plain";
        reply.body = "ok";
        return reply;
    });
}

std::vector<CrashUpload> PeerCrash::uploads() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_uploads;
}

void registerCrashPeer(peerkit::PeerRegistry& registry)
{
    static PeerCrash demo(10);
    registry.addHttp([](peerkit::HttpPeer& peer) { demo.addRoute(peer); });
}

} // namespace peerhandlers
