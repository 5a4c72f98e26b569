#include "engine/TerminalInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sstream>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace trading {
namespace {

std::string under(const TerminalSources& sources, const std::string& path)
{
    std::string root = sources.root.empty() ? "/" : sources.root;
    if (root.back() == '/')
        root.pop_back();
    return root + path;
}

std::string readFirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

std::string trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> listFolder(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* folder = opendir(path.c_str())) {
        while (dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> systemIpv4()
{
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        auto* address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
            out.push_back(text);
    }
    freeifaddrs(list);
    return out;
}

std::vector<std::string> sysfsMacs(const TerminalSources& sources)
{
    std::vector<std::string> out;
    std::string folder = under(sources, "/sys/class/net");
    for (const std::string& name : listFolder(folder)) {
        if (name == "lo")
            continue;
        std::string address = trim(readFirstLine(folder + "/" + name + "/address"));
        if (address.size() == 17 && address != "00:00:00:00:00:00")
            out.push_back(address);
    }
    return out;
}

} // namespace

std::string GetTerminalOs(const TerminalSources& sources)
{
    std::string name = "unknown OperatingSystem.";
    std::ifstream release(under(sources, "/etc/os-release"));
    std::string line;
    while (std::getline(release, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
            value = value.substr(1, value.size() - 2);
        if (!value.empty())
            name = value;
        break;
    }
    std::string kernel = trim(readFirstLine(under(sources, "/proc/sys/kernel/osrelease")));
    std::string system = trim(readFirstLine(under(sources, "/proc/sys/kernel/ostype")));
    if (kernel.empty() && sources.root == "/") {
        utsname names{};
        if (uname(&names) == 0) {
            kernel = names.release;
            system = names.sysname;
        }
    }
    // The version in the counter's form: major.minor(build) of the kernel release.
    unsigned major = 0, minor = 0, build = 0;
    std::sscanf(kernel.c_str(), "%u.%u.%u", &major, &minor, &build);
    char version[96];
    std::snprintf(version, sizeof version, "版本：%u.%u(%u)", major, minor, build);
    return (system.empty() ? name : name + " " + system) + version;
}

std::string formatCpuId(unsigned featureFlags, unsigned signature)
{
    char text[17];
    std::snprintf(text, sizeof text, "%08X%08X", featureFlags, signature);
    return text;
}

std::string GetCpuId()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
#if defined(__x86_64__) || defined(__i386__)
    __cpuid_count(1, 0, eax, ebx, ecx, edx);
#endif
    return formatCpuId(edx, eax);
}

std::string decodeSerial(const std::string& text)
{
    auto digit = [](char c) -> int {
        if (std::isspace(static_cast<unsigned char>(c)))
            return 0;
        if (c >= '0' && c <= '9')
            return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string decoded;
    bool abandoned = false;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int high = digit(text[i]), low = digit(text[i + 1]);
        int byte = high < 0 || low < 0 ? -1 : high * 16 + low;
        if (byte < 0 || (byte != 0 && !std::isprint(byte))) {
            abandoned = true;
            break;
        }
        if (byte)
            decoded.push_back(static_cast<char>(byte));
    }
    if (abandoned) {
        bool printable = std::all_of(text.begin(), text.end(),
                                     [](char c) { return std::isprint(static_cast<unsigned char>(c)); });
        decoded = printable ? text : std::string();
    }
    return trim(decoded);
}

std::string GetDiskSerialId(const TerminalSources& sources)
{
    std::string serial;
    std::string folder = under(sources, "/sys/block");
    for (const std::string& device : listFolder(folder)) {
        if (device.rfind("loop", 0) == 0 || device.rfind("ram", 0) == 0 || device.rfind("zram", 0) == 0)
            continue;
        std::string text = trim(readFirstLine(folder + "/" + device + "/device/serial"));
        if (text.empty())
            text = trim(readFirstLine(folder + "/" + device + "/serial"));
        text = decodeSerial(text);
        if (!text.empty())
            serial = text; // the last disk that has one, as the passes over the disks do
    }
    return serial;
}

std::string GetInternalIp(const TerminalSources& sources)
{
    std::vector<std::string> addresses = sources.ipv4Addresses ? sources.ipv4Addresses() : systemIpv4();
    return addresses.empty() ? std::string() : addresses.front();
}

std::string GetDiskSpace(const TerminalSources& sources)
{
    std::string text = "#";
    std::ifstream mounts(under(sources, "/proc/mounts"));
    std::string line;
    std::vector<std::string> seen;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, point;
        fields >> device >> point;
        // Local filesystems only: those on a block device, each once.
        if (device.rfind("/dev/", 0) != 0 || device.rfind("/dev/loop", 0) == 0 ||
            std::find(seen.begin(), seen.end(), device) != seen.end())
            continue;
        struct statvfs space {};
        if (statvfs(under(sources, point).c_str(), &space) != 0)
            continue;
        seen.push_back(device);
        unsigned long long total = static_cast<unsigned long long>(space.f_blocks) * space.f_frsize / 1048576;
        unsigned long long free = static_cast<unsigned long long>(space.f_bfree) * space.f_frsize / 1048576;
        text += point + std::to_string(total) + "#" + std::to_string(free) + "#";
    }
    return text;
}

std::string GetTerminalMacText(const TerminalSources& sources)
{
    std::vector<std::string> macs = sources.macAddresses ? sources.macAddresses() : sysfsMacs(sources);
    if (!macs.empty()) {
        std::string text = macs.front();
        std::replace(text.begin(), text.end(), ':', '-');
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return text;
    }
    return GetInternalIp(sources);
}

} // namespace trading
