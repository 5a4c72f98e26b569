// What the demo peers remember of their clients across runs (answered questionnaires, accepted
// agreements, ...): named sets of text lines, kept as files in the peers' state folder of the
// install folder (bin/peers-state beside peers.conf). Without a folder (tests) a set lives in
// memory only, for the process.
#pragma once

#include "common/Result.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace peerkit {

// The folder the sets made from now on are kept in; empty: memory only.
void setStateFolder(const std::string& folder);
// Moves a file its peer cannot read to "<file>.unreadable", or "-2", "-3"... when copies kept
// earlier are there (never over one). Answers the new name; empty (error set) when it stays.
std::string putAsideUnreadable(const std::string& path, std::error_code& error);
std::string stateFolder();
// Forgets everything kept in the folder (quorvin-peers --reset); the folder stays.
common::Result resetStateFolder(const std::string& folder);

// One named set of lines ("<name>.txt" in the state folder). A line holds no line break.
class PeerStateSet {
public:
    // Reads the file of the folder current at construction; a missing file is an empty set.
    explicit PeerStateSet(std::string name);
    bool contains(const std::string& line) const;
    // True when the line is new; the file is written anew (whole, then renamed) at once.
    bool insert(const std::string& line);
    std::set<std::string> lines() const;

private:
    void save() const;

    std::string m_path; // empty: memory only
    mutable std::mutex m_mutex;
    std::set<std::string> m_lines;
};

// One document a peer keeps whole (a file of the state folder under a name the peer chooses,
// never a text a client sent), read once at start and written anew (whole, then renamed) at
// each change. Without a folder (tests) nothing is read or written.
class PeerStateDocument {
public:
    // The file of the folder current at construction.
    explicit PeerStateDocument(std::string fileName);
    bool kept() const { return !m_path.empty(); }
    // The document's text; "" when there is none yet or nothing is kept.
    std::string read() const;
    bool write(const std::string& text) const;
    // A document its peer cannot read is put aside as "<name>.unreadable" (replacing an older
    // one) with one log line saying why, so the peer starts empty and loses nothing good.
    void setAside(const std::string& why) const;
    const std::string& path() const { return m_path; }

private:
    std::string m_path; // empty: memory only
};

} // namespace peerkit
