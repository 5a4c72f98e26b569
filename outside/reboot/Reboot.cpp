// Reboot: the restart program of the install folder's bin/.
//   Reboot restart [text]    waits (at most 30 s) until the running Pellavo of this folder has
//                            let go of its single-instance lock, then starts it again
//   Reboot forcequit <text>  shows the text (the reason the client was made to quit) and ends
//                            the running Pellavo of this folder (SIGTERM: it closes without
//                            the exit question), waiting at most 30 s until it has ended
// Every argument is one argument: nothing goes through a shell.
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/sys/InstanceLock.h"

extern char** environ;

namespace {

std::string ownFolder()
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, size_t(n)) : std::string();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The main program's lock name: its path lower-cased without "\", "." and ":".
std::string lockNameOf(const std::string& programPath)
{
    std::string name;
    for (char c : programPath) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c != '\\' && c != '.' && c != ':')
            name += c;
    }
    return name;
}

bool waitForRelease(const std::string& lockName, int limitMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        platform::sys::CInstanceLock probe;
        if (probe.acquire(lockName))
            return true; // released again when probe ends
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string readLink(const std::string& path)
{
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

// The client of this folder, resolved; empty (with a line on stderr) when it is not there.
std::string ownClient()
{
    char resolved[4096] = {};
    const std::string program = ownFolder() + "/Pellavo";
    if (!realpath(program.c_str(), resolved)) {
        std::fprintf(stderr, "Reboot: %s not found\n", program.c_str());
        return {};
    }
    return resolved;
}

// Ends the running client of this folder. Only a process of this user whose program is that
// client is signalled: whatever else holds the lock is left alone.
int endClient()
{
    const std::string client = ownClient();
    if (client.empty())
        return 1;
    const std::string lockName = lockNameOf(client);
    const pid_t holder = platform::sys::CInstanceLock::holder(lockName);
    if (holder <= 0)
        return 0; // no client running: nothing to end
    const std::string process = "/proc/" + std::to_string(holder);
    struct stat info {};
    if (stat(process.c_str(), &info) != 0 || info.st_uid != getuid() || readLink(process + "/exe") != client) {
        std::fprintf(stderr, "Reboot: the lock of %s is held by process %d, which is not that client; not ended\n",
                     client.c_str(), int(holder));
        return 1;
    }
    kill(holder, SIGTERM);
    if (!waitForRelease(lockName, 30000)) {
        std::fprintf(stderr, "Reboot: the client (process %d) did not end within 30 s\n", int(holder));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: Reboot restart [text] | Reboot forcequit <text>\n");
        return 2;
    }
    const std::string command = argv[1];
    const std::string text = argc > 2 ? argv[2] : "";
    if (command == "forcequit") {
        std::printf("Quorvin: %s\n", text.c_str());
        std::fflush(stdout);
        return endClient();
    }
    if (command != "restart") {
        std::fprintf(stderr, "Reboot: unknown command %s\n", command.c_str());
        return 2;
    }
    if (!text.empty())
        std::printf("Quorvin: %s\n", text.c_str());
    const std::string client = ownClient();
    if (client.empty())
        return 1;
    char resolved[4096] = {};
    client.copy(resolved, sizeof resolved - 1);
    if (!waitForRelease(lockNameOf(client), 30000)) {
        std::fprintf(stderr, "Reboot: the running client did not end within 30 s; not restarted\n");
        return 1;
    }
    char* args[] = {resolved, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, resolved, nullptr, nullptr, args, environ) != 0) {
        std::fprintf(stderr, "Reboot: %s cannot be started\n", resolved);
        return 1;
    }
    return 0;
}
