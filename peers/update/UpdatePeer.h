// The update server of the demo and the tests: serves a release folder (flag file, manifest,
// update log, files, their signatures) under a prefix of an HTTP peer, from a copy that the
// switches change: a file swapped for another of equal size and CRC-32, a broken signature, an
// extra server in the flag file (signed anew). Slow replies, status 500 and cut bodies are the
// HTTP peer's own faults.
#pragma once

#include <string>

#include "common/Result.h"
#include "peerkit/HttpPeer.h"

namespace peerupdate {

class UpdatePeer {
public:
    // release: a folder the publishing tool made; served: the copy the peer answers from
    // (made anew); keyFile: the publisher's private key (for the switches that sign anew).
    UpdatePeer(std::string release, std::string served, std::string keyFile);

    common::Result prepare();
    void serveOn(peerkit::HttpPeer& peer, const std::string& prefix);

    // The served copy of the file (relative to the release) keeps its size and CRC-32 but its
    // bytes differ.
    bool swapForEqualCrc(const std::string& relative);
    // The signature beside the file (relative) no longer fits it; remove: no signature at all.
    bool breakSignature(const std::string& relative, bool remove = false);
    // The flag file names one more server; signed anew with the publisher's key.
    bool addFlagServer(const std::string& address, int port);
    const std::string& servedFolder() const { return m_served; }

private:
    std::string m_release, m_served, m_key;
};

// Bytes of the same length and CRC-32 as bytes, but other (four bytes at the end chosen for it).
std::string equalCrcTwin(const std::string& bytes);

// The demo: a release of the client's own version (the check finds nothing newer), or with
// offerNewer one version up, so the question shows (forced: the version check says the
// update is compulsory).
void setOfferNewer(bool offer, bool forced = false);
bool offersForcedUpdate();
// Makes the demo release in folder (its "release" folder is what is served), signed with the
// private key; version: the version it carries, which its edition definition
// (system/kwosetting/version.ini, the installation's own with that version) gives the engine
// once installed.
bool makeDemoRelease(const std::string& folder, const std::string& key, std::string& version);
// Makes the demo release (signed with bin/peers-update-key.pem beside the program) and serves
// it under prefix; false (and a log line) when it cannot.
bool serveDemoRelease(peerkit::HttpPeer& peer, const std::string& prefix, std::string& version);

} // namespace peerupdate
