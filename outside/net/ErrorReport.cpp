/*
 * Sends error reports as small JSON documents to a configurable web address, through the shared
 * HttpHelper. setReportUrl() keeps the address under a mutex, and report() returns false without
 * sending anything while none is set. Module and message are taken as GBK and pass through
 * toUtf8() before jsonString(), because the escaper lets high bytes through untouched.
 */
#include "common/ErrorReport.h"

#include "common/HttpHelper.h"
#include "journaler/MxLogger.h"

#include <ctime>
#include <iconv.h>

namespace {

CMxLoggerWrapper& reportLogger()
{
    static CMxLoggerWrapper logger("common");
    return logger;
}

// text as a JSON string literal; bytes of 0x80 and above pass as they are (UTF-8 by then).
std::string jsonString(const std::string& text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// GBK to UTF-8 with the system's converter (CommonNet does not link the common library's
// Convert).
std::string toUtf8(const std::string& gbk)
{
    iconv_t converter = iconv_open("UTF-8", "GB18030");
    if (converter == iconv_t(-1))
        return gbk;
    // Four output bytes per input byte plus four is more than the conversion needs, so iconv()
    // does not stop for lack of room and the loop has only bad input to handle.
    std::string out(gbk.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(gbk.data());
    size_t inLeft = gbk.size();
    char* to = out.data();
    size_t toLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &to, &toLeft) == size_t(-1)) {
            // A byte that is no GBK becomes "?" and the conversion goes on.
            ++in;
            --inLeft;
            if (toLeft > 0) {
                *to++ = '?';
                --toLeft;
            }
        }
    }
    iconv_close(converter);
    out.resize(out.size() - toLeft);
    return out;
}

} // namespace

CErrorReport* CErrorReport::instance()
{
    static CErrorReport reporter;
    return &reporter;
}

void CErrorReport::setReportUrl(const std::string& address)
{
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!address.empty() && !web)
        MXLOG(reportLogger(), journaler::LOG_ERROR, "错误报告地址不是 http(s)，不报告", __LINE__,
              "CErrorReport::setReportUrl");
    std::lock_guard<std::mutex> lock(m_mutex);
    // A refused address also clears the one set before, so reporting is then off.
    m_url = web ? address : std::string();
}

std::string CErrorReport::reportUrl() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_url;
}

bool CErrorReport::report(const std::string& module, const std::string& message)
{
    // Works on a copy, so the mutex is not held during the network call.
    const std::string address = reportUrl();
    if (address.empty())
        return false;
    const std::string body = "{\"module\":" + jsonString(toUtf8(module)) +
                             ",\"message\":" + jsonString(toUtf8(message)) +
                             ",\"time\":" + std::to_string(static_cast<long long>(std::time(nullptr))) + "}";
    std::string reply;
    const bool sent = HttpHelper::getInstance()->post(address, body, reply);
    if (!sent)
        MXLOG(reportLogger(), journaler::LOG_ERROR, "错误报告未送达 %s", __LINE__,
              "CErrorReport::report", HttpHelper::describeAddress(address).c_str());
    return sent;
}
