// The network channels "Wirevale.Channels" and the channel manager "Wirevale.ChannelManager" as
// the trading engine relies on them. A channel is a numbered connection to one server; the
// stand-in lives in outside/wirevale.
#pragma once

#include <cstdint>

namespace trading {

class IChannels {
public:
    // Sends a message and waits up to timeoutMs for its answer; -1 on failure (then
    // GetLastErrorText tells why), else 0 with the answer, to be handed back with FreeAnswer.
    virtual int SendAndWait(int channel, const char* bytes, int length, int timeoutMs,
                            char** answer, int* answerLength) = 0;
    virtual void FreeAnswer(int channel, char* answer) = 0;
    // The last failure of the calling thread on that channel (GBK text).
    virtual const char* GetLastErrorText(int channel) = 0;
    // The next message serial of the channel (1, 2, ...; 0 for an unknown channel).
    virtual int GetNextSerial(int channel) = 0;
    // Logs the user in on the channel itself (the channel login of server kind 18); 1 when the
    // server accepted, 0 otherwise. A channels service without it refuses.
    virtual int ChannelLogin(int, const char*, const char*) { return 0; }

protected:
    ~IChannels() = default;
};

#pragma pack(push, 1)
// What opening a connection asks for: no TLS when all four texts are empty.
struct SslCredentials {
    int32_t connectionType = 0;
    char caName[256] = {};
    char certificateFile[256] = {};
    char keyFile[256] = {};
    char keyPassPhrase[256] = {};
};
// One configured connection of a channel type.
struct ConnectInfo {
    char name[128] = {};
    char host[128] = {};
    uint16_t port = 0;
    char reserved[4] = {};
};
// What the connection-status callback receives.
struct ChannelEvent {
    int32_t handle = 0;
    int32_t code = 0; // 2 lost, 3 connected, 4 closed by the server
};
#pragma pack(pop)
static_assert(sizeof(SslCredentials) == 1028);
static_assert(sizeof(ConnectInfo) == 262);

using ChannelCallback = void (*)(const ChannelEvent* event);

class IChannelManager {
public:
    virtual int RegisterCallback(ChannelCallback callback) = 0;
    // Once it returns the callback runs no more: an event told on another thread meanwhile is
    // waited for (called from within a callback, the telling on its own thread is not).
    virtual int UnregisterCallback(ChannelCallback callback) = 0;
    // Opens a connection to the configured server of the channel type (the server text picks
    // one by name when not empty); the connection handle, 0 on failure.
    virtual int Connect(int channelType, const char* server, const SslCredentials* credentials) = 0;
    virtual void Close(int handle) = 0;
    virtual void Stop() = 0;
    // Fills up to capacity entries of the channel type; the number of entries.
    virtual int GetConnectInfos(int channelType, ConnectInfo* entries, int capacity) = 0;
    // The MAC text of the adapter the connection uses ("" when unknown).
    virtual const char* GetMacText(int handle) = 0;
    // Moves the connections of the redirected server to the named target ("host:port"), but
    // only when the target is one of the configured servers of that channel type; 1 when moved.
    virtual int Redirect(const char* target) = 0;
    // 1 when the connection speaks TLS, 0 for a plain or unknown one.
    virtual int IsSecure(int handle) = 0;

protected:
    ~IChannelManager() = default;
};

} // namespace trading
