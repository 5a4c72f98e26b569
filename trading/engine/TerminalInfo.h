// What a broker's counter asks every login for about the client's machine. Each text is made
// afresh from the system: the release file and kernel name, the processor's identification,
// the block devices' serials, the mounted local filesystems and the interface list.
//
// The texts are read under a root folder ("/" normally), so tests can lay out a fake sysfs and
// proc tree; the interface addresses come from the system unless the test gives its own list.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace trading {

struct TerminalSources {
    std::string root = "/";
    // IPv4 addresses (dotted) and MAC addresses (six bytes) of the non-loopback interfaces in
    // the system's order; empty functions read the system's own interface list.
    std::function<std::vector<std::string>()> ipv4Addresses;
    std::function<std::vector<std::string>()> macAddresses;
};

std::string GetTerminalOs(const TerminalSources& sources = {});
std::string GetCpuId();
std::string GetDiskSerialId(const TerminalSources& sources = {});
std::string GetInternalIp(const TerminalSources& sources = {});
std::string GetDiskSpace(const TerminalSources& sources = {});
// The first adapter's MAC as upper-case hex pairs joined by "-", else the local IPv4 text.
std::string GetTerminalMacText(const TerminalSources& sources = {});

// The sixteen digits of the feature-flag word then the signature word.
std::string formatCpuId(unsigned featureFlags, unsigned signature);
// A serial as the kernel or a storage descriptor gives it: pairs of hex digits decode to
// bytes (blanks count as 0) unless a byte is unprintable; then trimmed.
std::string decodeSerial(const std::string& text);

} // namespace trading
