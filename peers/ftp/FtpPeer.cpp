/*
 * A small FTP server on loopback that serves files from memory over active-mode transfers, and a
 * builder for a one-page PDF. One thread accepts clients and serves them one after another: it
 * reads a command line, records it and answers, until the client quits, falls silent or the peer
 * stops. A download needs a login and then a PORT or EPRT command, because the server connects out
 * to the client for the data. The recorded commands are guarded by a mutex, so other threads can
 * read them during a session.
 */
#include "FtpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace peers {
namespace {

// send() may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a vanished client into a false instead of a SIGPIPE that would end the process.
bool sendAll(int socket, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

bool reply(int socket, const std::string& line)
{
    return sendAll(socket, line + "\r\n");
}

// One command line; false when the client went or stayed silent for 10 s.
bool readLine(int socket, std::string& line)
{
    line.clear();
    char c = 0;
    while (true) {
        pollfd wait{socket, POLLIN, 0};
        if (::poll(&wait, 1, 10000) <= 0)
            return false;
        // Reading one byte at a time leaves whatever follows the newline in the socket for the
        // next call, so no buffer has to be kept between commands.
        if (::recv(socket, &c, 1, 0) != 1)
            return false;
        if (c == '\n')
            break;
        if (c != '\r')
            line += c;
        // Limits what a client that sends no newline can make the line hold; serve() ends the
        // session on false.
        if (line.size() > 4096)
            return false;
    }
    return true;
}

// "h1,h2,h3,h4,p1,p2" or "|1|address|port|".
bool parseActive(const std::string& verb, const std::string& argument, sockaddr_in& target)
{
    target = sockaddr_in{};
    target.sin_family = AF_INET;
    if (verb == "PORT") {
        unsigned h[4], p[2];
        if (std::sscanf(argument.c_str(), "%u,%u,%u,%u,%u,%u", &h[0], &h[1], &h[2], &h[3], &p[0], &p[1]) != 6)
            return false;
        target.sin_addr.s_addr = htonl((h[0] << 24) | (h[1] << 16) | (h[2] << 8) | h[3]);
        target.sin_port = htons(uint16_t((p[0] << 8) | p[1]));
        return true;
    }
    if (argument.size() < 2)
        return false;
    const char delimiter = argument[0];
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 1; i < argument.size(); ++i) {
        if (argument[i] == delimiter) {
            parts.push_back(part);
            part.clear();
        } else {
            part += argument[i];
        }
    }
    if (parts.size() != 3 || parts[0] != "1" || inet_pton(AF_INET, parts[1].c_str(), &target.sin_addr) != 1)
        return false;
    target.sin_port = htons(uint16_t(std::atoi(parts[2].c_str())));
    return true;
}

} // namespace

FtpPeer::FtpPeer(Options options) : options_(std::move(options)) {}

FtpPeer::~FtpPeer()
{
    // Destroying a std::thread that is still joinable would terminate the process.
    stop();
}

bool FtpPeer::start()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0)
        return false;
    // Allows a fixed port to be bound again while connections of an earlier run are still in
    // TIME_WAIT.
    const int reuse = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(options_.port));
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        // Keeps stop() from closing the same descriptor a second time.
        listener_ = -1;
        return false;
    }
    // With options_.port at 0 the system chooses the port, so the real one is read back from the
    // socket.
    port_ = ntohs(address.sin_port);
    // Started last, since run() uses listener_ at once.
    thread_ = std::thread([this] { run(); });
    return true;
}

// The thread is joined before the listener is closed, because run() polls that descriptor. An idle
// thread sees the flag within about 50 ms; one that is serving a client sees it only between
// commands.
void FtpPeer::stop()
{
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        ::close(listener_);
    listener_ = -1;
}

// Returns a copy, so the caller can go through it while the session adds more.
std::vector<std::string> FtpPeer::commands() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

void FtpPeer::record(const std::string& command)
{
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(command);
}

void FtpPeer::run()
{
    while (!stopping_) {
        pollfd wait{listener_, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0)
            continue;
        int control = ::accept(listener_, nullptr, nullptr);
        if (control < 0)
            continue;
        ++sessions_;
        // Served on this same thread: a second client waits in the listen queue until the first
        // session ends.
        serve(control);
        ::close(control);
    }
}

void FtpPeer::serve(int control)
{
    reply(control, "220 files");
    std::string user;
    bool loggedIn = false;
    bool haveTarget = false;
    sockaddr_in target{};
    std::string line;
    while (!stopping_ && readLine(control, line)) {
        const size_t space = line.find(' ');
        // Without a space find() gives npos and the whole line becomes the verb. "retr a.pdf"
        // gives the verb "RETR" and the argument "a.pdf", whose case is kept because it is the key
        // into the files.
        std::string verb = line.substr(0, space);
        for (char& c : verb)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
        // The password is masked before it enters the list that commands() hands out.
        record(verb == "PASS" ? "PASS ***" : verb + (argument.empty() ? "" : " " + argument));
        if (verb == "USER") {
            user = argument;
            reply(control, "331 password");
        } else if (verb == "PASS") {
            loggedIn = user == options_.user && argument == options_.password;
            reply(control, loggedIn ? "230 in" : "530 refused");
        } else if (verb == "QUIT") {
            reply(control, "221 bye");
            return;
        } else if (!loggedIn) {
            // The place in the chain matters: USER, PASS and QUIT are handled above and work
            // without a login, everything below needs one.
            reply(control, "530 log in first");
        } else if (verb == "PWD") {
            reply(control, "257 \"/\"");
        } else if (verb == "CWD") {
            reply(control, options_.refuseRoot ? "550 refused" : "250 here");
        } else if (verb == "TYPE") {
            reply(control, "200 type");
        } else if (verb == "PORT" || verb == "EPRT") {
            // A bad address also drops a target set earlier, so a following RETR is answered with
            // 425.
            haveTarget = parseActive(verb, argument, target);
            reply(control, haveTarget ? "200 port" : "501 bad address");
        } else if (verb == "SIZE") {
            auto found = options_.files.find(argument);
            reply(control, found == options_.files.end() ? "550 none" : "213 " + std::to_string(found->second.size()));
        } else if (verb == "RETR") {
            auto found = options_.files.find(argument);
            if (found == options_.files.end()) {
                reply(control, "550 no such file");
                continue;
            }
            if (!haveTarget) {
                reply(control, "425 no data address");
                continue;
            }
            int data = ::socket(AF_INET, SOCK_STREAM, 0);
            if (data < 0 || ::connect(data, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
                if (data >= 0)
                    ::close(data);
                reply(control, "425 cannot connect");
                continue;
            }
            reply(control, "150 sending");
            // A reference, not a copy: the file is read straight from the options during the
            // transfer.
            const std::string& content = found->second;
            // A cutAfter of 0 means no cut, and so does one that reaches the file's size. With
            // 1000 and a file of 2500 bytes the client gets 1000 bytes and then 426.
            const bool cut = options_.cutAfter > 0 && options_.cutAfter < content.size();
            sendAll(data, cut ? content.substr(0, options_.cutAfter) : content);
            ::close(data);
            // An address serves one transfer, so the client must send PORT or EPRT again before
            // the next RETR. After a failed connect it is kept, as that path skips this line.
            haveTarget = false;
            reply(control, cut ? "426 transfer aborted" : "226 done");
        } else {
            reply(control, "502 not here");
        }
    }
}

} // namespace peers

namespace peers {

std::string demoReportPdf(const std::string& code, const std::string& title)
{
    // One page, one line of text in a standard font; the cross-reference table is counted.
    std::string text;
    // Parentheses and the backslash have a meaning inside a PDF string, so they are left out, as
    // are control characters and bytes outside ASCII: "Report (A)" becomes "Report A".
    for (char c : title + " " + code)
        if (c >= 32 && c < 127 && c != '(' && c != ')' && c != '\\')
            text += c;
    const std::string stream = "BT /F1 24 Tf 72 720 Td (" + text + ") Tj ET";
    // An object's number is its place in this list plus one, and references such as "4 0 R" are
    // written out by hand, so the order must not change. /Length counts the bytes of the content
    // stream alone, without the line breaks around it.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's number. The first is
        // 9, the length of the header line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t table = pdf.size();
    // Six entries for five objects: entry 0 is the head of the free list, which the format
    // requires.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        // A table entry must be exactly 20 bytes: ten digits, a space, five digits, a space, the
        // letter n, a space and the newline. A reader finds entries by multiplying, so the blank
        // before the newline counts.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    // startxref gives the offset of the word xref, kept in table before that section was appended.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(table) + "\n%%EOF\n";
    return pdf;
}

} // namespace peers
