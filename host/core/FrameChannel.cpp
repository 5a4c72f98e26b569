#include "FrameChannel.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "HostLog.h"
#include "MainFrame.h"
#include "platform/sys/InstanceLock.h"
#include "platform/winmessages.h"
#include "platform/winuser.h"

CFrameChannel::~CFrameChannel() { Stop(); }

std::string CFrameChannel::SocketPath(const std::string& lockName)
{
    std::string lock = platform::sys::CInstanceLock::lockPath(lockName);
    if (lock.size() > 5 && lock.compare(lock.size() - 5, 5, ".lock") == 0)
        lock.resize(lock.size() - 5);
    return lock + ".sock";
}

bool CFrameChannel::IsSecurityCode(const std::string& text)
{
    if (text.empty() || text.size() > 16)
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

CFrameChannel::Request CFrameChannel::Parse(const std::string& rawLine)
{
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    size_t blank = line.find(' ');
    std::string verb = line.substr(0, blank);
    std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
    Request request;
    if (verb == "copydata" && IsSecurityCode(value)) {
        request.kind = Request::CopyData;
        request.code = value;
    } else if (verb == "customnotify" && !value.empty() && value.size() < 10 &&
               value.find_first_not_of("0123456789") == std::string::npos) {
        request.kind = Request::CustomNotify;
        request.notifyParam = std::atoi(value.c_str());
    }
    return request;
}

bool CFrameChannel::Deliver(HWND frame, const std::string& line)
{
    Request request = Parse(line);
    if (request.kind == Request::None || !IsWindow(frame)) {
        host::hostLog(host::LOG_LEVEL_ERROR, "CFrameChannel", "拒绝外部消息: " + line.substr(0, 64));
        return false;
    }
    if (request.kind == Request::CopyData) {
        // Posted: the frame's thread may be waiting for this one (at Stop).
        auto* call = new std::function<void()>([frame, code = request.code] {
            COPYDATASTRUCT data;
            data.cbData = DWORD(code.size() + 1);
            data.lpData = const_cast<char*>(code.c_str());
            SendMessage(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        });
        if (!PostMessage(frame, WM_FRAME_CALL, 1, reinterpret_cast<LPARAM>(call)))
            delete call;
        return true;
    }
    PostMessage(frame, CMainFrame::customNotifyMessage(), WPARAM(request.notifyParam), 0);
    return true;
}

bool CFrameChannel::Start(HWND frame, const std::string& lockName)
{
    m_frame = frame;
    m_path = SocketPath(lockName);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (m_path.size() >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, m_path.c_str());
    unlink(m_path.c_str());
    m_listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0)
        return false;
    mode_t old = umask(0077);
    int bound = bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    umask(old);
    if (bound != 0 || chmod(m_path.c_str(), 0600) != 0 || listen(m_listen, 8) != 0 ||
        pipe2(m_wake, O_CLOEXEC) != 0) {
        close(m_listen);
        m_listen = -1;
        return false;
    }
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void CFrameChannel::Loop()
{
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return;
        int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ucred credentials {};
        socklen_t length = sizeof credentials;
        if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
            credentials.uid != getuid()) {
            host::hostLog(host::LOG_LEVEL_ERROR, "CFrameChannel", "拒绝其他用户的连接");
            close(client);
            continue;
        }
        std::string line;
        char buffer[128];
        pollfd in {client, POLLIN, 0};
        while (line.size() < 256 && line.find('\n') == std::string::npos && poll(&in, 1, 2000) > 0) {
            ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            line.append(buffer, size_t(n));
        }
        close(client);
        size_t end = line.find('\n');
        if (end != std::string::npos)
            line.resize(end);
        if (!line.empty())
            Deliver(m_frame, line);
    }
}

void CFrameChannel::Stop()
{
    if (m_thread.joinable()) {
        (void)!write(m_wake[1], "x", 1);
        m_thread.join();
    }
    if (m_listen >= 0) {
        close(m_listen);
        m_listen = -1;
        unlink(m_path.c_str());
    }
    for (int& fd : m_wake)
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
}
