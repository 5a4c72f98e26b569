#include "common/DeviceToken.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

std::string common::GetDeviceToken(const std::string& sysRoot)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(sysRoot) / "class/net", error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (name == "lo")
            continue;
        std::ifstream in(fs::path(sysRoot) / "class/net" / name / "address");
        std::string address;
        std::getline(in, address);
        if (address.size() != 17 || address == "00:00:00:00:00:00")
            continue;
        for (char& c : address)
            c = c == ':' ? '-' : char(std::toupper(static_cast<unsigned char>(c)));
        return address;
    }
    return {};
}
