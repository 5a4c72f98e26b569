/*
 * Reads a broker's settings text line by line into a fresh object and hands it over only when the
 * whole text passed; also words the line that announces the client.
 */
#include "BrokerSettings.h"

#include "common/Convert.h"

#include <cstdlib>
#include <sstream>

namespace brokerlink {

namespace {

std::string trimmed(const std::string& text)
{
    // The carriage return is cut too, so a file with CRLF line ends reads alike.
    const size_t first = text.find_first_not_of(" \t\r");
    // Nothing but blanks: substr from npos would throw.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool digitsOnly(const std::string& text, size_t most)
{
    return !text.empty() && text.size() <= most && text.find_first_not_of("0123456789") == std::string::npos;
}

} // namespace

bool readBrokerSettings(const std::string& text, BrokerSettings& settings)
{
    BrokerSettings read;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first = splits, so a value may hold more of them.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (key == "name") {
            read.name = value;
        } else if (key == "cellID") {
            // Nine digits at most keep atoi within an int: 999999999 fits.
            if (!digitsOnly(value, 9))
                return false;
            read.cellId = std::atoi(value.c_str());
        } else if (key == "account") {
            if (!digitsOnly(value, 20))
                return false;
            read.account = value;
        }
        // Other keys belong to later clients: passed over.
    }
    if (read.name.empty())
        return false;
    settings = std::move(read);
    return true;
}

std::string startLine(const BrokerSettings& settings)
{
    std::string name;
    // A name that will not convert is printed in its own bytes rather than dropped.
    if (!Convert::gbk_2_utf8(settings.name, name))
        name = settings.name;
    return "BrokerDemo: " + name + " is up";
}

} // namespace brokerlink
