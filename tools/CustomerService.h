// The customer-service start of slot 40: which service desk a user is assigned (the IM
// service's "/im/getEmployee"), and the outside customer-service client programme, started with
// the assignment and ended with the plug-in.
#pragma once

#include <string>
#include <sys/types.h>

namespace tools {

struct CustomerServiceAssignment {
    std::string serviceId;
    std::string userInfoId;
    std::string greeting;
};

// The request body: {"userId":..., "productType":"<n>"}, written by a JSON writer (UTF-8).
std::string employeeRequestBody(const std::string& userId, int productType);
// The assignment of an answer: "success" read as text must be "true" and "body" an object with
// all of "serviceId", "userInfoId", "noWorkTimeText" and "workTimeText" (greeting by the
// service hours, GBK). False (assignment empty) otherwise.
bool parseEmployeeReply(const std::string& reply, bool inServiceHours, CustomerServiceAssignment& assignment);

// The customer-service client programme of setting "Client" in section [CustomService] of the
// tools settings; started with the user-info id, the service id and the greeting as three
// arguments. One child at a time: a second start ends the first.
class CustomServiceHelper {
public:
    static CustomServiceHelper& instance();
    // False (logged) when no programme is set or it does not start.
    bool launchCustomServiceClient(const std::string& installFolder, const std::string& userInfoId,
                                   const std::string& serviceId, const std::string& greeting);
    // Ends the child started here, if it still runs.
    void shutdownCustomServiceClient();
    pid_t child() const { return m_child; }

private:
    pid_t m_child = -1;
};

} // namespace tools
