// A private X server for display tests: Xvfb on a free display number (it picks one itself
// and tells us through -displayfd), ended with the test program. QUORVIN_XVFB_DISPLAY=:N puts
// it on that number instead (a machine shared by several runs gives each its own).
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace quorvin_test {

class XvfbSession {
public:
    explicit XvfbSession(const char* screen = "1280x800x24")
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlives the test program
            close(pipeFds[0]);
            std::string fd = std::to_string(pipeFds[1]);
            // A sanitizer runtime preloaded for the test program's own children is not the X
            // server's: under ThreadSanitizer's its keymap compiler fails.
            unsetenv("LD_PRELOAD");
            if (const char* fixed = std::getenv("QUORVIN_XVFB_DISPLAY"); fixed && *fixed == ':')
                execlp("Xvfb", "Xvfb", fixed, "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                       "tcp", "-noreset", static_cast<char*>(nullptr));
            else
                execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                       "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        std::string number;
        char c;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (!number.empty())
            name_ = ":" + number;
    }
    ~XvfbSession()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace quorvin_test
