// A broker's signed trading-programme package, the form the demo brokers ship in place of a
// Windows installer: a ustar archive holding "package.tar" (the programme's files) and
// "package.sig" (Base64 Ed25519 signature over the exact bytes of "package.tar"). The files are
// plain names (no folders): the programme itself (the list's "programName", a native
// executable), "broker.conf" (the broker's settings, "name=" as the list names the broker) and
// whatever else it needs. Nothing of a package is used before its signature passes with one of
// the trusted keys (PEM, "trade_keys.pem" of the settings folder).
//
// Installing lays the files into <data home>/QuorvinTrade/<programName>/, writes "client-home"
// there (the client's install folder, whose programs the programme runs on) and a desktop entry
// <data home>/applications/QuorvinTrade/<name>/<programName>.desktop starting the programme,
// which is how the installed programme is found afterwards (FindProgramShortcuts).
#pragma once

#include <string>
#include <vector>

#include "trade/TradeDownList.h"

namespace tools {

struct TarMember {
    std::string name;
    std::string bytes;
    bool folder = false;
};

// The members of a ustar archive (regular files and folders; at most 256 members and 16 MiB
// in all). False, with why, for a header whose checksum or size does not add up, a member of
// another kind (links, devices) or a cut archive.
bool readTarArchive(const std::string& bytes, std::vector<TarMember>& members, std::string& why);

// Whether the bytes look like a package (a ustar archive), not a Windows installer.
bool looksLikeTradePackage(const std::string& bytes);

struct TradePackage {
    std::vector<TarMember> files; // of "package.tar", plain names
    std::string brokerName;       // "name=" of "broker.conf" (GBK)
};

// Opens a package for the programme: signed by a trusted key, every file a plain name, the
// programme's file and "broker.conf" present, and the broker it names the programme's. False,
// with why, otherwise.
bool openTradePackage(const std::string& bytes, const std::string& trustedKeysPem, const TradeProgram& program,
                      TradePackage& package, std::string& why);

// Lays an opened package out (see above); the installed programme's path in installed. False,
// with why, when a file cannot be written or the programme's file name is not a plain name.
bool installTradePackage(const TradePackage& package, const TradeProgram& program, const std::string& clientFolder,
                         const std::string& dataHome, std::string& installed, std::string& why);

// $XDG_DATA_HOME, else ~/.local/share (empty when neither is known).
std::string userDataHome();

} // namespace tools
