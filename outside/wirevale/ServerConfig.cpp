#include "ServerConfig.h"

#include "journaler/MxLogger.h"

#include <fstream>
#include <sstream>

namespace wirevale {
namespace {

CMxLoggerWrapper& logger()
{
    static CMxLoggerWrapper instance("Wirevale");
    return instance;
}

std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool readNumber(const std::string& text, int& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 9)
        return false;
    value = std::stoi(text);
    return true;
}

} // namespace

bool loadChannelConfig(const std::string& path, const std::string& baseFolder,
                       ChannelConfig& config)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::string text = trimmed(line);
        if (text.empty() || text[0] == '#')
            continue;
        size_t equals = text.find('=');
        std::string key = trimmed(text.substr(0, equals));
        std::string value = equals == std::string::npos ? "" : trimmed(text.substr(equals + 1));
        if (key == "server") {
            std::vector<std::string> fields;
            std::stringstream stream(value);
            for (std::string field; std::getline(stream, field, ',');)
                fields.push_back(trimmed(field));
            ServerEntry entry;
            if (fields.size() < 4 || !readNumber(fields[0], entry.channelType) ||
                !readNumber(fields[3], entry.port) || entry.port > 65535 || fields[2].empty()) {
                MXLOG_ERROR(logger(),
                            "%s line %d: expected \"server = type, name, host, port[, tls, CA "
                            "file, certificate name]\", got \"%s\"",
                            path.c_str(), number, value.c_str());
                continue;
            }
            entry.name = fields[1];
            entry.host = fields[2];
            entry.tls = fields.size() > 4 && fields[4] == "1";
            if (fields.size() > 5 && !fields[5].empty())
                entry.caFile = fields[5][0] == '/' ? fields[5] : baseFolder + "/" + fields[5];
            if (fields.size() > 6)
                entry.certificateName = fields[6];
            config.servers.push_back(entry);
        } else if (key == "async_timeout_ms" && readNumber(value, config.asyncTimeoutMs)) {
        } else if (key == "connect_timeout_ms" && readNumber(value, config.connectTimeoutMs)) {
        } else {
            MXLOG_ERROR(logger(), "%s line %d: unknown or bad setting \"%s\" skipped",
                        path.c_str(), number, text.c_str());
        }
    }
    return true;
}

} // namespace wirevale
