// IMessages: the message centre. Subscriptions reach every connected push-message server and
// the in-process bus; the questionnaire and service-agreement frames of the user-business
// service. Slot order fixed.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Result.h"
#include "datacenter/MessageRecords.h"

// An order whose agreement is not signed yet. Texts in GBK.
struct AgreementOrder {
    std::string orderNo;
    std::string skuName;
    int serviceDuration = 0;
    std::string payTime;
    // By pay time, then order number: two orders paid in the same second both stay.
    bool operator<(const AgreementOrder& other) const
    {
        return payTime != other.payTime ? payTime < other.payTime : orderNo < other.orderNo;
    }
};

struct AgreementItem {
    int id = 0;
    std::string title;
    std::string content;
};

struct AgreementFrameData {
    std::set<AgreementOrder> orders;
    std::vector<AgreementItem> agreements; // in reply order
};

class IMessages {
public:
    virtual ~IMessages() = default;                                                     // 0
    virtual int generateRequestID() = 0;                                                // 1
    virtual common::Result subscribe(int requestId, common::MessageType type,           // 2
                                     std::shared_ptr<common::IMessageCallbacker> callBacker) = 0;
    virtual common::Result unsubscribe(int requestId) = 0;                              // 3
    virtual common::Result getQuestionnaire(bool& frameState, std::string& pageAddress, // 4
                                            bool& closeable) = 0;
    virtual AgreementFrameData getAgreementFrame() = 0;                                 // 5
    virtual common::Result postAgreementSubmit(const std::string& orderNo) = 0;         // 6
    virtual common::Result postCloseQuestionnaireSyncToServer() = 0;                    // 7

    static IMessages* instance();
};
