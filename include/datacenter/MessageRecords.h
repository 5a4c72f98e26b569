// Messages of the message servers and the in-process message bus; the announcement record.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// Message type a subscription asks for (the column id of a message); 1 receives every notice.
using MessageType = int;

struct MessageItem {
    std::string columnName;
    std::string title;
    std::string content;
    int columnId = 0; // message type; -5 notices of the data centre, -2 watch-list results
    std::string url;
    std::string stockExchangeCode;
    int titleType = 0;
    int linkageType = -1; // linkage type of kind -5 (1005 quotes reset, 1014 trading day re-initialisation)
    uint8_t soundFlag = 0; // 1: the message sound plays when the message is shown
};

class IMessageCallbacker {
public:
    virtual ~IMessageCallbacker() = default;
    virtual void OnMessage(const MessageItem& item) = 0;
};

struct AnnouncePage {
    int isDistributing = 0;
    int canClose = 1;
    std::string pcImgUrl;
};

} // namespace common
