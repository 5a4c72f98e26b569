// A loopback FTP file server for tests of the clients that fetch files over FTP in active mode
// (the page children's PDF files): one login, a set of files in its root, and faults on
// request (the root refused, a transfer cut short).
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peers {

class FtpPeer {
public:
    struct Options {
        std::string user = "ftp";
        std::string password;
        std::map<std::string, std::string> files; // name -> content
        bool refuseRoot = false; // "CWD \" answers 550
        size_t cutAfter = 0;     // above 0: a transfer stops after that many bytes
        int port = 0;            // 0: a port the system chooses
    };

    explicit FtpPeer(Options options);
    ~FtpPeer();
    FtpPeer(const FtpPeer&) = delete;
    FtpPeer& operator=(const FtpPeer&) = delete;

    // Listens on 127.0.0.1 at the options' port (or one the system chooses); false when it cannot.
    bool start();
    void stop();
    int port() const { return port_; }
    // Control connections accepted so far.
    int sessions() const { return sessions_; }
    // Every command received, password hidden ("PASS ***").
    std::vector<std::string> commands() const;

private:
    void run();
    void serve(int control);
    void record(const std::string& command);

    Options options_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> sessions_{0};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> commands_;
};

} // namespace peers

namespace peers {

// The demo's research report of a security, as the page functions page asks for it
// ("report-<code>.pdf"): a one-page PDF naming the security.
std::string demoReportPdf(const std::string& code, const std::string& title);

} // namespace peers
