// The clipboard's text as a second GTK client on the test's display reads it (UTF-8, one line).
#pragma once

#include "DisplayTestSupport.h"
#include "TestPaths.h"

#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace quorvin_test {

// Runs the peer program with "get" through popen and gathers what it prints. A caller checks pipe
// for null first, since a failed popen leaves it so, then calls lineArrived() again and again
// between its own message pumping, and reads text once that returns true. The newline stays in
// text.
struct ClipboardReader {
    FILE* pipe = nullptr;
    std::string text;
    ClipboardReader()
    {
        const std::string command =
            "DISPLAY=" + xvfb()->name() + " " + testpaths::testPrograms("/ClipboardPeer") + " get";
        pipe = ::popen(command.c_str(), "r");
    }
    ~ClipboardReader()
    {
        if (pipe)
            ::pclose(pipe);
    }
    ClipboardReader(const ClipboardReader&) = delete;
    ClipboardReader& operator=(const ClipboardReader&) = delete;
    bool lineArrived()
    {
        pollfd wait{::fileno(pipe), POLLIN, 0};
        char buffer[256];
        // The zero timeout makes poll return at once, so the loop takes what is there and the test
        // stays free to pump messages while the peer asks for the clipboard.
        while (::poll(&wait, 1, 0) > 0 && (wait.revents & POLLIN)) {
            const ssize_t got = ::read(::fileno(pipe), buffer, sizeof buffer);
            if (got <= 0)
                break;
            text.append(buffer, size_t(got));
        }
        return text.find('\n') != std::string::npos;
    }
};

} // namespace quorvin_test
