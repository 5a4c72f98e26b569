// PeerCrash: the "/Dump/" route of the HTTP peer that takes the crash and log uploads. It keeps
// the last uploads (their headers and the archive's entries, unpacked) for tests and the demo;
// its log names only the archive and the count of its entries, nothing of the user.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"

namespace peerhandlers {

struct CrashUpload {
    std::map<std::string, std::string> headers; // by lower-case name
    std::map<std::string, std::string> entries; // entry name -> bytes
    bool archiveRead = false;
};

class PeerCrash {
public:
    static constexpr const char* path = "/Dump/";
    explicit PeerCrash(size_t kept = 10) : m_kept(kept) {}
    void addRoute(peerkit::HttpPeer& peer);
    std::vector<CrashUpload> uploads() const;

private:
    size_t m_kept;
    mutable std::mutex m_lock;
    std::vector<CrashUpload> m_uploads;
};

// The entries of a ZIP archive in memory; false when it does not read as one.
bool unpackArchive(const std::string& bytes, std::map<std::string, std::string>& entries);

void registerCrashPeer(peerkit::PeerRegistry& registry);

} // namespace peerhandlers
