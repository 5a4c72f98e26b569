// The business service's answers the tool bars and the user-information panel read: the common
// check of an answer ("code" 0 is success), the two marks of the tool bar and the user record.
// Answers are UTF-8 JSON; what comes out is GBK. An answer that does not parse changes nothing
// the caller keeps, except where a mark is cleared on a failed check.
#pragma once

#include <string>

namespace topstrip {

struct ServerCheck {
    bool success = true;
    std::string message = "成功";
};

ServerCheck CheckServerAnswer(const std::string& answer);

// Whether the research-report answer reports new reports ("data"."hasNewReport" an integer not
// 0); false on a failed check.
bool ResearchReportMark(const std::string& answer);
// Whether the main-force state answer is a mark ("data" an integer not 0); false on a failed check.
bool MainForceMark(const std::string& answer);

struct UserRecord {
    std::string name;       // display name
    std::string headPicture; // address of the head picture
};

enum class UserAnswer { kApplied, kCheckFailed, kNoData };
// Applies a user-information answer to the record: the name becomes "nickName" when that is a
// non-empty string, else "mphone" when that is a string, else empty; the head picture address
// becomes "headPic" when that is a string (else it stays). A failed check or a "data" that is no
// object leaves the record as it was; `log` then gets the line to log.
UserAnswer ApplyUserAnswer(const std::string& answer, UserRecord& record, std::string& log);

} // namespace topstrip
