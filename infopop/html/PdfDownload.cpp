#include "PdfDownload.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "InfopopService.h"
#include "config/IMxInterfaceMng.h"
#include "config/IUrlMng.h"

namespace infopop {
namespace {

constexpr curl_off_t kMostBytes = 64LL * 1024 * 1024;

struct Sink {
    std::FILE* file = nullptr;
    curl_off_t written = 0;
};

size_t writeTo(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<Sink*>(target);
    const size_t bytes = size * count;
    if (sink->written + curl_off_t(bytes) > kMostBytes)
        return 0; // the transfer stops as failed
    sink->written += curl_off_t(bytes);
    return std::fwrite(data, 1, bytes, sink->file);
}

std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit((unsigned char)text[i + 1]) &&
            std::isxdigit((unsigned char)text[i + 2])) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

bool pdfFileName(const std::string& address, std::string& name)
{
    const size_t slash = address.rfind('/');
    if (slash == std::string::npos)
        return false;
    name = address.substr(slash + 1);
    return name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

bool parsePdfServer(const std::string& address, PdfServer& server)
{
    const std::string scheme = "ftp://";
    if (address.rfind(scheme, 0) != 0)
        return false;
    std::string rest = address.substr(scheme.size());
    rest = rest.substr(0, rest.find('/'));
    PdfServer out;
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        const std::string credentials = rest.substr(0, at);
        const size_t colon = credentials.find(':');
        out.user = percentDecoded(credentials.substr(0, colon));
        if (colon != std::string::npos)
            out.password = percentDecoded(credentials.substr(colon + 1));
        rest.erase(0, at + 1);
    }
    const size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out.port = std::stoi(port);
        if (out.port <= 0 || out.port > 65535)
            return false;
        rest.erase(colon);
    }
    if (rest.empty() || rest.find_first_of(" \t\r\n[]?#\\") != std::string::npos)
        return false;
    out.host = rest;
    server = out;
    return true;
}

PdfServer pdfServer()
{
    PdfServer server;
    IMxInterfaceMng* manager = configuration();
    IUrlMng* urls = manager ? manager->GetUrlMng() : nullptr;
    const char* address = urls ? urls->GetWebUrl("PdfServer") : nullptr;
    if (!address || !parsePdfServer(address, server))
        MXLOG(logger(), journaler::LOG_INFO, "no PDF file server configured (web entry PdfServer)", __LINE__,
              "pdfServer");
    return server;
}

PdfOutcome downloadPdf(const std::string& address, const std::string& programFolder, const PdfServer& server)
{
    std::string name;
    if (!pdfFileName(address, name))
        return PdfOutcome::BadPath;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(programFolder) / "pdf";
    const fs::path target = folder / name;
    std::error_code error;
    if (fs::exists(target, error))
        return PdfOutcome::AlreadyThere;
    if (name.empty()) // the folder itself, not there yet: no file of that name
        return PdfOutcome::Failed;
    if (server.host.empty())
        return PdfOutcome::Unreachable;
    fs::create_directories(folder, error);
    const fs::path partial = folder / ("." + name + ".part");
    Sink sink;
    sink.file = std::fopen(partial.c_str(), "wb");
    if (!sink.file) {
        MXLOG(logger(), journaler::LOG_INFO, "PDF: cannot write %s", __LINE__, "downloadPdf", partial.c_str());
        return PdfOutcome::Failed;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(sink.file);
        fs::remove(partial, error);
        return PdfOutcome::Failed;
    }
    char* escaped = curl_easy_escape(curl, name.c_str(), int(name.size()));
    const std::string url = "ftp://" + server.host + ":" + std::to_string(server.port) + "/" + (escaped ? escaped : "");
    curl_free(escaped);
    curl_slist* quote = curl_slist_append(nullptr, "CWD \\");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, server.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.c_str());
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-"); // active mode on the control connection's address
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(curl, CURLOPT_QUOTE, quote);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, kMostBytes);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(quote);
    curl_easy_cleanup(curl);
    const bool closed = std::fclose(sink.file) == 0;
    if (code == CURLE_OK && closed) {
        fs::rename(partial, target, error);
        if (!error)
            return PdfOutcome::Fetched;
    }
    fs::remove(partial, error);
    MXLOG(logger(), journaler::LOG_INFO, "PDF %s from %s: %s", __LINE__, "downloadPdf", name.c_str(),
          server.host.c_str(), curl_easy_strerror(code));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_OPERATION_TIMEDOUT:
        return PdfOutcome::Unreachable;
    case CURLE_QUOTE_ERROR:
        return PdfOutcome::DirectoryRefused;
    default:
        return PdfOutcome::Failed;
    }
}

const char* pdfNotice(PdfOutcome outcome)
{
    switch (outcome) {
    case PdfOutcome::BadPath:
        return "路径解析出错！";
    case PdfOutcome::DirectoryRefused:
        return "远程文件目录设置失败！";
    case PdfOutcome::Failed:
        return "文件下载失败！";
    default:
        return nullptr;
    }
}

} // namespace infopop
