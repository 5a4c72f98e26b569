// The PDF files a page child's "OpenPDF" fetches: the file named by the last part of the
// address, from the PDF file server over FTP (active mode), into "pdf/" beside the program.
// A file already there is never fetched again, so it is written under a temporary name and
// renamed only when whole.
#pragma once

#include <string>

namespace infopop {

// The PDF file server: the URL configuration's web entry "PdfServer" (ftp://user:password@host:port/).
struct PdfServer {
    std::string host;
    int port = 21;
    std::string user;
    std::string password; // never logged
};

enum class PdfOutcome {
    BadPath,          // no "/", or a name that leads out of the folder: "路径解析出错！"
    AlreadyThere,     // nothing fetched
    Unreachable,      // no server, no connection or refused login: no notice
    DirectoryRefused, // "远程文件目录设置失败！"
    Failed,           // "文件下载失败！"; no file left
    Fetched,
};

// The file name of an address (after its last "/"); false for an address without "/" or a name
// holding "\" or "..".
bool pdfFileName(const std::string& address, std::string& name);
// The server of an "ftp://" address with user and password; false for anything else.
bool parsePdfServer(const std::string& address, PdfServer& server);
// The configured server (empty host when there is none).
PdfServer pdfServer();
// The whole download. The file is at most 64 MiB.
PdfOutcome downloadPdf(const std::string& address, const std::string& programFolder, const PdfServer& server);
// The notice of an outcome, or null.
const char* pdfNotice(PdfOutcome outcome);

} // namespace infopop
