/*
 * Two helpers for plain web access: SplitUrl() cuts an address into host, port and path, and
 * HttpGetText() fetches a text through HttpHelper and converts it from UTF-8 to GBK.
 */
#include "common/PlainHttp.h"

#include <cstdlib>

#include "common/Convert.h"
#include "common/HttpHelper.h"
#include "journaler/MxLogger.h"

namespace {

CMxLoggerWrapper& plainLogger()
{
    static CMxLoggerWrapper logger("CommonNet");
    return logger;
}

} // namespace

bool SplitUrl(const std::string& address, UrlParts& parts)
{
    const size_t slashes = address.find("//");
    const std::string rest = slashes == std::string::npos ? address : address.substr(slashes + 2);
    const size_t colon = rest.find(':');
    const size_t slash = rest.find('/', colon == std::string::npos ? 0 : colon);
    parts.path = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    if (colon == std::string::npos) {
        parts.host = rest.substr(0, slash);
        parts.port = address.find("https://") != std::string::npos ? 443 : 80;
    } else {
        parts.host = rest.substr(0, colon);
        parts.port = std::atoi(rest.substr(colon + 1, slash == std::string::npos ? std::string::npos
                                                                               : slash - colon - 1)
                                   .c_str());
    }
    return true;
}

// The path is appended as it is and needs its own leading slash. An empty result can mean a
// failure as well as an empty reply; only the log tells them apart.
std::string HttpGetText(const std::string& host, const std::string& path, int port)
{
    // A host that names its port keeps it (the Host header the server sees is the same).
    const bool namesPort = host.find(':') != std::string::npos && host.back() != ']';
    // A host ending in ']' is a bare IPv6 address whose colons name no port, so the port is still
    // added.
    const std::string address = std::string(port == 443 ? "https://" : "http://") + host +
                                (namesPort ? "" : ":" + std::to_string(port)) + path;
    HttpHelper::Request request;
    request.bodyLimit = kPlainHttpBodyLimit;
    std::string body;
    if (!HttpHelper::getInstance()->get(address, body, request)) {
        MXLOG_ERROR(plainLogger(), "HttpGetText %s: no complete reply, answering an empty text",
                    HttpHelper::describeAddress(address).c_str());
        return {};
    }
    std::string text;
    if (!Convert::utf8_2_gbk(body, text)) {
        MXLOG_ERROR(plainLogger(), "HttpGetText %s: the reply is not UTF-8, answering an empty text",
                    HttpHelper::describeAddress(address).c_str());
        return {};
    }
    return text;
}
