// A stand-in client for the Reboot tests, copied in as bin/Pellavo:
//   client_stand_in <lock name> <folder>
// takes the client's single-instance lock, writes <folder>/ready, waits for SIGTERM and then
// writes <folder>/ended before it ends.
#include <csignal>
#include <fstream>
#include <string>

#include "platform/sys/InstanceLock.h"

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigprocmask(SIG_BLOCK, &terminate, nullptr);
    platform::sys::CInstanceLock lock;
    if (!lock.acquire(argv[1]))
        return 1;
    const std::string folder = argv[2];
    std::ofstream(folder + "/ready") << "ready\n";
    int received = 0;
    sigwait(&terminate, &received);
    std::ofstream(folder + "/ended") << "ended\n";
    return 0;
}
