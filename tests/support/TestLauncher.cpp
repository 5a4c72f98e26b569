// Starts a test program on a run folder of its own, made before the program starts: CTest runs
// every test program through it (cmake/Quorvin.cmake). The program's main would otherwise make
// the folder and start itself once more with it named, so that its libraries see the folder
// while they load: each case would load every library of its program twice.
//
//   quorvin_test_launcher PROGRAM [ARGS...]
//
// A program started with its logs named (by another test program, or by hand) keeps to the
// folders it is given, as its main does. The launcher waits for the program it started on a
// folder of its own, and removes the folder once the program has passed.
#include "RunFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvin_test_launcher PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* logs = std::getenv("QUORVIN_LOG_DIR");
    const char* owned = std::getenv(runfolder::kRunFolderVariable);
    if (!(logs && *logs) && !(owned && *owned)) {
        const std::filesystem::path folder = runfolder::makeRunFolder(argv[1]);
        if (!folder.empty()) {
            setenv(runfolder::kRunFolderVariable, folder.c_str(), 1);
            runfolder::runOnFolder(folder, argv[1], argv + 1);
            const int error = errno;
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
            std::fprintf(stderr, "quorvin_test_launcher: cannot start %s: %s\n", argv[1], std::strerror(error));
            return 127;
        }
    }
    execv(argv[1], argv + 1);
    std::fprintf(stderr, "quorvin_test_launcher: cannot start %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
