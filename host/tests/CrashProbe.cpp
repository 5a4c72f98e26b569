// A program with the host's crash handling that faults on purpose.
//   HostCrashProbe <install folder> <mode: segv|abort|twice|unmapped> [key=value ...]
// (unmapped: a call into code that is no longer mapped, as into a module that was unloaded)
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

#include "CommandLineArgs.h"
#include "CrashHandler.h"

namespace {
sigjmp_buf g_again;
void resume(int) { siglongjmp(g_again, 1); }

// The fault is the point, so the undefined-behaviour checker lets it through to the signal.
__attribute__((noinline, no_sanitize("undefined"))) void fault()
{
    static volatile uintptr_t zero = 0;
    *reinterpret_cast<volatile int*>(zero) = 42;
}

__attribute__((noinline)) void callUnmapped()
{
    const long page = sysconf(_SC_PAGESIZE);
    void* code = mmap(nullptr, size_t(page), PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (code == MAP_FAILED)
        std::exit(3);
    munmap(code, size_t(page));
    reinterpret_cast<void (*)()>(code)();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    std::vector<std::string> rest(argv + 3, argv + argc);
    StartupFlags flags = StartupFlags::from(CCommandLineArgs(rest));
    host::crash::CrashConfig config;
    config.installFolder = argv[1];
    config.dumpName = host::crash::makeDumpName("Quorvin.Pro", "2.1.0.7");
    config.uploadAddress = "http://127.0.0.1:28180/Dump/";
    config.handling = flags.crashHandling;
    config.dialogAllowed = !flags.hidden;
    for (const std::string& argument : rest)
        if (argument.rfind("answer_limit_ms=", 0) == 0)
            config.answerLimitMs = std::atoi(argument.c_str() + 16);
    host::crash::prepareCrashHandler(config);

    std::string mode = argv[2];
    if (mode == "twice") {
        host::crash::setResumeAfterReportForTest(resume);
        if (sigsetjmp(g_again, 1) == 0)
            fault();
        host::crash::setResumeAfterReportForTest(nullptr);
        fault(); // the second crash ends the process
    }
    if (mode == "abort")
        std::abort();
    if (mode == "unmapped")
        callUnmapped();
    fault();
    return 0;
}
