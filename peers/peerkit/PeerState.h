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

namespace peerkit {

// The folder the sets made from now on are kept in; empty: memory only.
void setStateFolder(const std::string& folder);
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

} // namespace peerkit
