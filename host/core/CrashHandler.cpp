#include "CrashHandler.h"
#include "CrashAnswer.h"

#include <cerrno>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace host::crash {

namespace {

constexpr size_t pathCapacity = 1024;
// The module map as read at the crash: the client's is about 180 kB, several times that under
// the thread checker (its lines past the buffer would leave the high addresses, the libraries and
// the stacks among them, without their module).
constexpr size_t mapsCapacity = 1024 * 1024;
constexpr int maxFrames = 64;

struct Prepared {
    bool installed = false;
    bool handling = true;
    bool dialogAllowed = true;
    int answerTicks = 6000; // of 100 ms: how long the crash warning may stay unanswered
    long utcOffsetSeconds = 0;
    char recordFolder[pathCapacity] = {};
    char logPath[pathCapacity] = {};
    char wreckpost[pathCapacity] = {};
    char reboot[pathCapacity] = {};
    char crashwarn[pathCapacity] = {};
    char messageArg[pathCapacity] = {};
    char dumpName[256] = {};
    char uploadArg[pathCapacity] = {};
    char versionArg[320] = {};
    // Filled at crash time.
    char dumpPath[pathCapacity] = {};
    char dumpPathArg[3 * pathCapacity] = {};
    char extraPathArg[pathCapacity + 32] = {};
    char maps[mapsCapacity] = {};
    void* frames[maxFrames] = {};
    char line[512] = {};
};

Prepared g_prepared;
std::atomic<int> g_counter{0};
// The first crash's answer on sending the report (-1: none yet); later crashes of the run
// follow it.
std::atomic<int> g_firstUpload{-1};
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
void (*g_resume)(int) = nullptr;
alignas(16) char g_altStack[64 * 1024];

const int handledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// ---- async-signal-safe text helpers ----------------------------------------------------------

struct Out {
    char* buffer;
    size_t capacity;
    size_t length = 0;
    void add(const char* text)
    {
        while (*text && length + 1 < capacity)
            buffer[length++] = *text++;
        buffer[length] = 0;
    }
    void addChar(char c)
    {
        if (length + 1 < capacity) {
            buffer[length++] = c;
            buffer[length] = 0;
        }
    }
    void addDec(long long value, int width = 0)
    {
        char digits[24];
        int count = 0;
        bool negative = value < 0;
        unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(value) : value;
        do {
            digits[count++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        if (negative)
            addChar('-');
        for (int i = count; i < width; ++i)
            addChar('0');
        while (count)
            addChar(digits[--count]);
    }
    void addHex(unsigned long long value)
    {
        add("0x");
        char digits[20];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        } while (value);
        while (count)
            addChar(digits[--count]);
    }
};

void copyText(char* target, size_t capacity, const std::string& text)
{
    size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(target, text.data(), n);
    target[n] = 0;
}

void writeAll(int fd, const char* text, size_t length)
{
    while (length) {
        ssize_t written = write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void civilFromDays(long long days, int& year, int& month, int& day)
{
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long doe = days - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(y + (month <= 2));
}

// "%Y-%m-%d-%H-%M-%S" of the local time (offset kept from the preparation).
void addLocalTime(Out& out)
{
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    long long local = now.tv_sec + g_prepared.utcOffsetSeconds;
    long long days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    long long secondsOfDay = local - days * 86400;
    int year, month, day;
    civilFromDays(days, year, month, day);
    out.addDec(year, 4);
    out.addChar('-');
    out.addDec(month, 2);
    out.addChar('-');
    out.addDec(day, 2);
    out.addChar('-');
    out.addDec(secondsOfDay / 3600, 2);
    out.addChar('-');
    out.addDec(secondsOfDay / 60 % 60, 2);
    out.addChar('-');
    out.addDec(secondsOfDay % 60, 2);
}

// The module line of /proc/self/maps that holds the address: its path and the offset of the
// address in the file (and, when asked, the mapping's end and its permissions "rwxp").
bool findModule(const char* maps, unsigned long long address, const char*& path, size_t& pathLength,
                unsigned long long& offset, unsigned long long* mappingEnd = nullptr,
                char* permissions = nullptr)
{
    const char* at = maps;
    while (*at) {
        const char* end = at;
        while (*end && *end != '\n')
            ++end;
        // "start-end perms offset dev inode path"
        unsigned long long start = 0, stop = 0, fileOffset = 0;
        const char* p = at;
        auto hex = [&](unsigned long long& value) {
            value = 0;
            while (p < end) {
                char c = *p;
                int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
                if (digit < 0)
                    break;
                value = value * 16 + unsigned(digit);
                ++p;
            }
        };
        hex(start);
        if (p < end && *p == '-')
            ++p;
        hex(stop);
        if (address >= start && address < stop) {
            if (mappingEnd)
                *mappingEnd = stop;
            // the permissions, then the offset
            while (p < end && *p == ' ') ++p;
            for (int i = 0; p < end && *p != ' '; ++p, ++i)
                if (permissions && i < 4)
                    permissions[i] = *p;
            while (p < end && *p == ' ') ++p;
            hex(fileOffset);
            int fields = 0;
            while (p < end && fields < 2) { // dev, inode
                while (p < end && *p == ' ') ++p;
                while (p < end && *p != ' ') ++p;
                ++fields;
            }
            while (p < end && *p == ' ') ++p;
            path = p;
            pathLength = size_t(end - p);
            offset = address - start + fileOffset;
            return true;
        }
        at = *end ? end + 1 : end;
    }
    return false;
}

void readMaps()
{
    g_prepared.maps[0] = 0;
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    size_t total = 0;
    while (total + 1 < mapsCapacity) {
        ssize_t n = read(fd, g_prepared.maps + total, mapsCapacity - 1 - total);
        if (n <= 0)
            break;
        total += size_t(n);
    }
    g_prepared.maps[total] = 0;
    close(fd);
}

void writeRegisters(int fd, const ucontext_t* context)
{
#if defined(__x86_64__)
    static const struct {
        const char* name;
        int index;
    } registers[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX},
                     {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
                     {"rdi", REG_RDI}, {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10},
                     {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
                     {"r15", REG_R15}, {"eflags", REG_EFL}};
    for (const auto& reg : registers) {
        Out out{g_prepared.line, sizeof g_prepared.line};
        out.add(reg.name);
        out.add(" = ");
        out.addHex(static_cast<unsigned long long>(context->uc_mcontext.gregs[reg.index]));
        out.addChar('\n');
        writeText(fd, g_prepared.line);
    }
#else
    (void)context;
    writeText(fd, "registers: not recorded on this processor\n");
#endif
}

// Whether the address lies in a mapping of code (as read at the crash).
bool executableAt(unsigned long long address)
{
    const char* path = nullptr;
    size_t pathLength = 0;
    unsigned long long offset = 0, end = 0;
    char permissions[4] = {};
    return findModule(g_prepared.maps, address, path, pathLength, offset, &end, permissions) &&
           permissions[2] == 'x';
}

void programCounterAndStack(const ucontext_t* context, unsigned long long& pc, unsigned long long& sp)
{
#if defined(__x86_64__)
    pc = static_cast<unsigned long long>(context->uc_mcontext.gregs[REG_RIP]);
    sp = static_cast<unsigned long long>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    pc = context->uc_mcontext.pc;
    sp = context->uc_mcontext.sp;
#else
    (void)context;
    pc = sp = 0;
#endif
}

// "#<n> 0x<address> <module path> + 0x<offset><note>", or "?" for the module of an address
// outside every module.
void writeFrame(int fd, int index, unsigned long long address, const char* note)
{
    Out frame{g_prepared.line, sizeof g_prepared.line};
    frame.add("#");
    frame.addDec(index);
    frame.addChar(' ');
    frame.addHex(address);
    const char* path = nullptr;
    size_t pathLength = 0;
    unsigned long long offset = 0;
    if (findModule(g_prepared.maps, address, path, pathLength, offset)) {
        frame.add(" ");
        writeText(fd, g_prepared.line);
        writeAll(fd, path, pathLength);
        Out tail{g_prepared.line, sizeof g_prepared.line};
        tail.add(" + ");
        tail.addHex(offset);
        tail.add(note);
        tail.addChar('\n');
        writeText(fd, g_prepared.line);
    } else {
        frame.add(" ?");
        frame.add(note);
        frame.addChar('\n');
        writeText(fd, g_prepared.line);
    }
}

// The words of the stack from sp on (at most 64 kB, inside its readable mapping) that point
// into code, as frames 1 on. The stack is read as it is, the checkers' guard areas too.
__attribute__((no_sanitize("address", "thread"))) void writeCodeWordsOfStack(int fd, unsigned long long sp,
                                                                           unsigned long long stackEnd)
{
    int written = 1;
    for (unsigned long long at = sp & ~7ULL; at + 8 <= stackEnd && at < sp + 64 * 1024 && written < maxFrames;
         at += 8) {
        const unsigned long long word = *reinterpret_cast<const volatile unsigned long long*>(at);
        if (word != 0 && executableAt(word))
            writeFrame(fd, written++, word, " (stack)");
    }
}

void writeDump(int fd, int signal, siginfo_t* info, const ucontext_t* context, int counter,
               bool dialog)
{
    Out out{g_prepared.line, sizeof g_prepared.line};
    out.add("Quorvin crash dump\nname = ");
    out.add(g_prepared.dumpName);
    out.add("\ncounter = ");
    out.addDec(counter);
    out.add("\nsignal = ");
    out.addDec(signal);
    out.addChar(' ');
    out.add(signalName(signal));
    out.add("\ncode = ");
    out.addDec(info ? info->si_code : 0);
    out.add("\naddress = ");
    out.addHex(info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0);
    out.add("\nprocess = ");
    out.addDec(getpid());
    out.add("\nthread = ");
    out.addDec(static_cast<long long>(syscall(SYS_gettid)));
    out.add("\ndialog = ");
    out.add(dialog ? "1" : "0");
    out.add("\n[registers]\n");
    writeText(fd, g_prepared.line);
    if (context)
        writeRegisters(fd, context);

    writeText(fd, "[stack]\n");
    unsigned long long pc = 0, sp = 0;
    if (context)
        programCounterAndStack(context, pc, sp);
    if (pc != 0 && !executableAt(pc)) {
        // The fault is where no code is mapped (a call into a module that was unloaded, say):
        // the unwinder would read the code there and fault itself, and nothing would be written.
        // The first frame is the program counter, then the words of the stack that point into
        // code, the newest first (the return addresses among them).
        writeFrame(fd, 0, pc, "");
        unsigned long long stackEnd = 0;
        char permissions[4] = {};
        const char* path = nullptr;
        size_t pathLength = 0;
        unsigned long long offset = 0;
        if (findModule(g_prepared.maps, sp, path, pathLength, offset, &stackEnd, permissions) &&
            permissions[0] == 'r')
            writeCodeWordsOfStack(fd, sp, stackEnd);
    } else {
        int count = backtrace(g_prepared.frames, maxFrames);
        for (int i = 0; i < count; ++i)
            writeFrame(fd, i, reinterpret_cast<unsigned long long>(g_prepared.frames[i]), "");
    }
    writeText(fd, "[modules]\n");
    writeText(fd, g_prepared.maps);
}

// Asks the user through the crash process (fork/execve, no shell; it shows the crash warning)
// and waits for its answer, at most ten minutes. Its exit code crashAnswerCode(restart, send)
// is the answer; a missing program or a crash of it: no restart, send (nobody could be asked).
// A warning left unanswered until the time-out sends nothing: the user saw it and said nothing.
void askUser(bool& restart, bool& upload)
{
    restart = false;
    upload = true;
    if (access(g_prepared.crashwarn, X_OK) != 0)
        return;
    char* argv[] = {g_prepared.crashwarn, g_prepared.messageArg, nullptr};
    pid_t child = fork();
    if (child == 0) {
        execve(g_prepared.crashwarn, argv, environ);
        _exit(127);
    }
    if (child < 0)
        return;
    int status = 0;
    for (int waited = 0;; ++waited) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if ((done < 0 && errno != EINTR) || waited >= g_prepared.answerTicks) {
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            if (waited >= g_prepared.answerTicks)
                upload = false;
            return;
        }
        struct timespec pause {0, 100000000};
        nanosleep(&pause, nullptr);
    }
    if (!WIFEXITED(status))
        return;
    const int code = WEXITSTATUS(status) - kCrashAnswerBase;
    if (code < 0 || code > 3)
        return;
    restart = (code & 1) != 0;
    upload = (code & 2) != 0;
}

// Starts a program with its own arguments, never through a shell. A missing program is ignored.
void startProgram(const char* path, char* const* argv)
{
    if (access(path, X_OK) != 0)
        return;
    pid_t child = fork();
    if (child == 0) {
        // A second fork lets the crash process outlive us without a zombie.
        pid_t grandChild = fork();
        if (grandChild == 0) {
            execve(path, argv, environ);
            _exit(127);
        }
        _exit(0);
    }
    if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

void crashHandler(int signal, siginfo_t* info, void* rawContext)
{
    if (!g_prepared.handling) {
        ::signal(signal, SIG_DFL);
        raise(signal);
        return;
    }
    while (g_lock.test_and_set(std::memory_order_acquire)) {
        struct timespec pause {0, 1000000};
        nanosleep(&pause, nullptr);
    }
    int counter = ++g_counter;
    bool first = counter == 1;

    Out path{g_prepared.dumpPath, sizeof g_prepared.dumpPath};
    path.add(g_prepared.recordFolder);
    path.addChar('/');
    path.add(g_prepared.dumpName);
    path.addChar('(');
    addLocalTime(path);
    path.addChar(')');
    path.addDec(counter);
    path.add(".dmp");

    mkdir(g_prepared.recordFolder, 0700);
    readMaps();
    int fd = open(g_prepared.dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Only the first crash with the dialog allowed asks the user; otherwise restart is no and
    // upload follows the first crash's answer (yes when nobody was asked).
    bool dialog = first && g_prepared.dialogAllowed;
    if (fd >= 0) {
        writeDump(fd, signal, info, static_cast<const ucontext_t*>(rawContext), counter, dialog);
        close(fd);
    }
    bool restart = false;
    bool upload = true;
    if (dialog) {
        askUser(restart, upload);
        g_firstUpload = upload ? 1 : 0;
    } else if (g_firstUpload == 0) {
        upload = false; // the first crash's "no" holds for the whole run
    }

    Out dumpArg{g_prepared.dumpPathArg, sizeof g_prepared.dumpPathArg};
    dumpArg.add("strDumpPath=");
    dumpArg.add(g_prepared.dumpPath);
    dumpArg.addChar('$');
    dumpArg.add(g_prepared.logPath);
    Out extraArg{g_prepared.extraPathArg, sizeof g_prepared.extraPathArg};
    extraArg.add("strExtraPath=");
    size_t dumpLength = std::strlen(g_prepared.dumpPath);
    g_prepared.dumpPath[dumpLength - 4] = 0; // drop ".dmp"
    extraArg.add(g_prepared.dumpPath);
    extraArg.add(".dmpData");
    char showDialog[] = "strShowDlg=0";
    char* argv[] = {g_prepared.wreckpost, g_prepared.dumpPathArg, g_prepared.extraPathArg,
                    g_prepared.uploadArg, g_prepared.versionArg, showDialog, nullptr};
    if (upload)
        startProgram(g_prepared.wreckpost, argv);
    if (restart) {
        char restartArg[] = "restart";
        char* rebootArgv[] = {g_prepared.reboot, restartArg, nullptr};
        startProgram(g_prepared.reboot, rebootArgv);
    }

    g_lock.clear(std::memory_order_release);
    if (g_resume)
        g_resume(signal);
    // The default action ends the process with the signal.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

std::string makeDumpName(const std::string& productName, const std::string& version)
{
    std::string name = productName + "_V" + version;
    for (char& c : name)
        if (c == '.')
            c = '_';
    return name;
}

void prepareCrashHandler(const CrashConfig& config)
{
    Prepared& p = g_prepared;
    p.handling = config.handling;
    p.dialogAllowed = config.dialogAllowed;
    p.answerTicks = config.answerLimitMs > 0 ? (config.answerLimitMs + 99) / 100 : 6000;
    copyText(p.recordFolder, sizeof p.recordFolder, config.installFolder + "/bin/Record");
    // The main program's log: the log service names each file after its logger, and the host's
    // is "Quorvin" (HostLog.cpp), so that is the log the report carries beside the dump.
    copyText(p.logPath, sizeof p.logPath, config.installFolder + "/bin/log/Quorvin.log");
    copyText(p.wreckpost, sizeof p.wreckpost, config.installFolder + "/bin/Wreckpost");
    copyText(p.reboot, sizeof p.reboot, config.installFolder + "/bin/Reboot");
    copyText(p.crashwarn, sizeof p.crashwarn, config.installFolder + "/bin/Crashwarn");
    copyText(p.messageArg, sizeof p.messageArg, "message=" + config.warningText);
    copyText(p.dumpName, sizeof p.dumpName, config.dumpName);
    copyText(p.uploadArg, sizeof p.uploadArg, "strPostUrl=" + config.uploadAddress);
    copyText(p.versionArg, sizeof p.versionArg, "strVersion=" + config.dumpName);
    time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    p.utcOffsetSeconds = local.tm_gmtoff;
    // backtrace loads its unwinder on first use; do that now, not inside a handler.
    void* warm[2];
    backtrace(warm, 2);

    if (!config.handling) {
        for (int signal : handledSignals)
            ::signal(signal, SIG_DFL);
        return;
    }
    stack_t stack {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = crashHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : handledSignals)
        sigaction(signal, &action, nullptr);
    p.installed = true;
}

int crashCount() { return g_counter.load(); }

void setResumeAfterReportForTest(void (*resume)(int)) { g_resume = resume; }

} // namespace host::crash
