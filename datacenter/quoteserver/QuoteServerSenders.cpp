// QuoteServer: the request packet senders. Each frames head, body and check into one buffer and
// hands it to the socket in one call.
#include "quoteserver/QuoteServer.h"

#include <google/protobuf/message_lite.h>

#include "quoteserver/WireBytes.h"

namespace feedstore {

common::Result QuoteServer::sendPacket(const DataPackage& package)
{
    common::Result result = m_socket.sendData(package.bytes.data(), package.length());
    if (result.success)
        result = common::Result::ok();
    return result;
}

common::Result QuoteServer::sendFixed(uint16_t messageId, uint32_t requestId, const char* body,
                                      int length)
{
    Package head;
    head.messageId = messageId;
    head.requestId = requestId;
    head.bodyLength = static_cast<uint32_t>(length);
    return sendPacket(buildPacket(head, body, length));
}

common::Result QuoteServer::sendHeadOnly(uint16_t messageId, uint32_t requestId)
{
    Package head;
    head.messageId = messageId;
    head.requestId = requestId;
    return sendPacket(buildHeadOnlyPacket(head));
}

common::Result QuoteServer::sendMessage(uint16_t messageId, uint32_t requestId,
                                        const google::protobuf::MessageLite& message)
{
    std::string serialized;
    if (!message.SerializeToString(&serialized))
        return common::Result::fail("请求消息序列化失败");
    Package head;
    head.messageId = messageId;
    head.requestId = requestId;
    return sendPacket(buildMessagePacket(head, serialized));
}

common::Result QuoteServer::sendSubscribePacket(uint16_t messageId, uint32_t requestId,
                                                const SubscribeMessageEx& key)
{
    char body[11];
    std::memcpy(body, key.code, 9);
    wire::writeU16(body + 9, key.dataType);
    return sendFixed(messageId, requestId, body, sizeof body);
}

} // namespace feedstore
