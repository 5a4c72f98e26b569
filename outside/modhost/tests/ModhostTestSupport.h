// Shared pieces of the plug-in manager tests: the install folder they run against and a view
// of the manager's log file.
#pragma once

#include <string>
#include <vector>

namespace modhost_test {

// The install folder's bin/ that the fixture modules were built into.
std::string distBin();

// Reads what the manager logged since it was made (everything is flushed first).
class LogWatch {
public:
    LogWatch();
    std::string newText() const;

private:
    size_t m_start;
};

// The recorded events that begin with `prefix`, in order.
std::vector<std::string> eventsStartingWith(const std::string& prefix);

} // namespace modhost_test
