// Which accounts have seen the first-use guide on this computer: one file of user ids, one a
// line (ids are text in the file, never part of a path). The guide is due for an account until
// it has played for it.
#pragma once

#include <string>

namespace userkeep {

class GuideRecord {
public:
    explicit GuideRecord(std::string path) : m_path(std::move(path)) {}

    // Due for a logged-in account (non-empty id) that has not played it here.
    bool IsDue(const std::string& userId) const;
    // Records that it played for the account; false when the file cannot be written (the
    // guide then comes again at the next start, which loses nothing).
    bool MarkPlayed(const std::string& userId) const;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace userkeep
