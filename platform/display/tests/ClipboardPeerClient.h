// The second GTK client of the clipboard tests (the ClipboardPeer programme) on the test's
// display: started with a mode ("get", "set" <text>, "getimage", "setimage" <colour>), its
// output line read without blocking, ended with the object.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "DisplayTestSupport.h"
#include "TestPaths.h"

namespace quorvin_test {

struct ClipboardPeer {
    pid_t pid = -1;
    int output = -1;
    std::string text;
    ClipboardPeer(const char* mode, const char* argument)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string program = testpaths::testPrograms("/ClipboardPeer"); // before the fork
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            setenv("DISPLAY", xvfb()->name().c_str(), 1);
            execl(program.c_str(), program.c_str(), mode, argument, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        output = fds[0];
    }
    // Reads what is there without blocking; true once a whole line arrived.
    bool lineArrived()
    {
        pollfd p{output, POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
            char buffer[256];
            ssize_t got = read(output, buffer, sizeof buffer);
            if (got <= 0)
                break;
            text.append(buffer, size_t(got));
        }
        return text.find('\n') != std::string::npos;
    }
    ~ClipboardPeer()
    {
        if (output >= 0)
            close(output);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

} // namespace quorvin_test
