// The page functions and their process messages, shared by the web process extension (which
// checks a call and builds the message) and the browser side (which reads the entries). Plain
// C++ without the engine, so both sides and the tests use the one table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pageproto {

// One argument of a page-function call as the page gave it: the value read as text and read
// as a 32-bit integer (the extension reads both; the row says which one counts).
struct CallArgument {
    std::string text; // UTF-8
    int32_t number = 0;
};

// An entry of a message's list: a text, an integer, or empty (a list whose size was set
// before its entries were put); an empty entry reads "" or 0.
struct Entry {
    enum Kind { Empty, Text, Number };
    Kind kind = Empty;
    std::string text;
    int32_t number = 0;
};

struct PageMessage {
    std::string name;
    std::vector<Entry> entries;
};

// The 21 page functions in the order the extension defines them.
const std::vector<std::string>& pageFunctions();
// The message of a page function ("ChangeCode" -> "changeCode_msg"); empty for another name.
std::string messageOf(const std::string& function);
// Checks a call against its row: true and the message to send, false when nothing is sent
// (unknown name, wrong number of arguments).
bool buildMessage(const std::string& function, const std::vector<CallArgument>& arguments,
                  PageMessage& message);

// Reading an entry on the browser side: a missing or empty entry reads "" or 0; a number read
// as text and a text read as number read the same way.
std::string textAt(const PageMessage& message, size_t index);
int32_t numberAt(const PageMessage& message, size_t index);

inline constexpr const char* kChangeCodeReply = "changeCode_reply";
inline constexpr const char* kReplyAlert = "alert('Got ChangeCode Reply from Browser process')";

// The origin of an address: lower-case scheme "://" lower-case host ":" port (the scheme's
// default port when none is written); empty for an address without scheme or host, or with a
// port that is no number. Only http and https have default ports.
std::string originOf(const std::string& address);
// Whether the address's origin is one of the service origins (each in originOf's form).
bool isServiceOrigin(const std::string& address, const std::vector<std::string>& origins);

// An address as a log line may show it: the secrets it carries masked ("***"), the values of
// query parameters named like a token, session, password, key, signature, ticket or
// authorisation, a password before the host, and the whole fragment; the rest as it stands.
std::string loggedAddress(const std::string& address);

// The client's own page for a page that did not load (UTF-8 HTML): in Chinese, the address
// (its secrets masked, as text), and a retry that asks for the address again.
std::string loadErrorPage(const std::string& address);
// The same for a page the server answered with an HTTP error status (404, 500, ...): the line
// on what went wrong names the server's answer.
std::string loadErrorPage(const std::string& address, int httpStatus);

// The host that the grey-release cookie is set for: the address without "http://" and
// "https://", up to the first "/" (the whole rest when there is none), without a port.
std::string cookieHost(const std::string& address);

// A text as a JavaScript string literal (double quotes, every character that could end or
// bend the literal escaped).
std::string scriptString(const std::string& utf8);

} // namespace pageproto
