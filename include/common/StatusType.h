// common::StatusType: the connection notices of the common library's socket and of the server
// clients built on it. The numbers are fixed by the system; some carry two names, the socket's
// meaning and the data centre's reaction.
#pragma once

namespace common {

enum StatusType : int {
    StatusType_LoggedIn = 0,          // a server answered its login with success
    StatusType_Connect = 2,           // outcome of a connection attempt (or a failed login)
    StatusType_Ready = 3,             // ready for requests
    StatusType_NoneWaiting = 4,       // no server is waiting to become ready (server id -1)
    StatusType_Disconnect = 5,        // disconnected on request
    StatusType_ConnectionLost = 6,    // the socket lost its connection (failure result)
    StatusType_ResetReceive = 6,      // the same notice: the client resets its receive state
    StatusType_AutoReconnectDone = 7, // outcome of the directory's automatic reconnection
    StatusType_AutoReconnect = 8,     // the socket connected again by itself
    StatusType_ServerTime = 9,        // server time received
    StatusType_CodeTableReady = 10,   // code-property table received
    StatusType_ReadyAgain = 11,       // classification table received
};

} // namespace common
