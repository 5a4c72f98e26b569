// The installed client as a user runs it, for the end-to-end tests: the programs of the install
// folder with the loopback peers (as scripts/run starts them, on free ports of the test's own)
// under an Xvfb of its own, driven with XTest; waits with deadlines on what the client reports
// (its log lines, its windows, what it shows on the screen).
#pragma once

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <arpa/inet.h>
#include <cairo.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestFolder.h"
#include "TestPaths.h"
#include "XvfbSession.h"

namespace endtoend {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;


inline const fs::path kDist = testpaths::installFolder();
constexpr int kScreenWidth = 1600, kScreenHeight = 900;

// The bounds below are a plain build's: under the thread checker the client, its plug-ins and
// the peers run several times slower (a page that paints in 3 s takes 15 and more on a busy
// machine), so every bound is that much longer there.
#if defined(__SANITIZE_THREAD__)
inline constexpr double kSlowdown = 4;
#else
inline constexpr double kSlowdown = 1;
#endif

// What a shell command prints on its standard output ("" when it cannot run).
inline std::string outputOf(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, pipe))
            out += line;
        pclose(pipe);
    }
    return out;
}

// Waits until the condition holds, looking again every 50 ms, at most `seconds` (times the
// build's slowdown).
inline bool waitUntil(double seconds, const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(int(seconds * kSlowdown * 1000));
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The same, looking again every `everyMs` ms (a wait whose end is a figure: how soon a page
// shows is read to a few milliseconds, not to the next 50).
inline bool waitUntilOften(double seconds, int everyMs, const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(int(seconds * kSlowdown * 1000));
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
    }
    return true;
}

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline size_t countOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Text of the system's own (UTF-8 in logs and window titles; our literals are GBK).
inline std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Whether the quote table log has a reply that carried rows ("onQuoteRTableQuoteEx [...,size=N]").
inline bool aReplyWithRows(const std::string& text)
{
    const std::string reply = "onQuoteRTableQuoteEx [requestID=";
    for (size_t at = text.find(reply); at != std::string::npos; at = text.find(reply, at + 1)) {
        size_t size = text.find(",size=", at);
        if (size != std::string::npos && std::atoi(text.c_str() + size + 6) > 0)
            return true;
    }
    return false;
}

// Loopback ports for a run's peers, held until each is known so that they differ. They come
// from below the range the system gives out for port 0 (which the peers of the other tests
// running meanwhile take, and could take before this run's peers bind what was chosen) and
// away from the shipped peer ports (28xxx); the search starts at a place of the process's own
// (101 ports on from the process before it), so that cases running side by side do not pick
// the ones another has just let go.
inline std::vector<int> freePorts(size_t count)
{
    constexpr int first = 20000, last = 27999;
    std::vector<int> sockets, ports;
    int candidate = first + int(long(getpid()) * 101 % (last - first + 1));
    for (int tried = 0; ports.size() < count && tried <= last - first; ++tried) {
        const int port = candidate;
        candidate = candidate == last ? first : candidate + 1;
        int s = socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            break;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(s);
            continue;
        }
        sockets.push_back(s);
        ports.push_back(port);
    }
    for (int s : sockets)
        close(s);
    return ports.size() == count ? ports : std::vector<int>{};
}

inline bool portAnswers(int port)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    bool answered = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return answered;
}

using PortMap = std::vector<std::pair<std::string, std::string>>; // shipped port, chosen port

// Free ports in place of the shipped peer ports (`chosen` gets them, the server-login channel's
// last); empty when too few are free.
inline PortMap movedPorts(std::vector<int>& chosen)
{
    const std::vector<std::string> shipped = {"28101", "28102", "28103", "28104", "28105", "28180", "28121"};
    chosen = freePorts(shipped.size() + 1);
    if (chosen.size() != shipped.size() + 1)
        return {};
    PortMap ports;
    for (size_t i = 0; i < shipped.size(); ++i)
        ports.emplace_back(shipped[i], std::to_string(chosen[i]));
    // The server-login channel too, so runs side by side (and a scripts/run of the shipped
    // ports) do not meet on it; only where it is a port (28106 is a code elsewhere).
    const std::string channel = std::to_string(chosen.back());
    ports.emplace_back("channel = 28106", "channel = " + channel);
    ports.emplace_back("127.0.0.1, 28106", "127.0.0.1, " + channel);
    return ports;
}

// An install folder of the run's own: the programs and read-only parts are links to the built
// install folder; what the client or the peers write (configuration, user data, logs) are
// copies, with the shipped peer ports replaced by the chosen ones.
inline void makeInstallFolder(const fs::path& home, const PortMap& ports)
{
    fs::create_directories(home);
    for (const auto& entry : fs::directory_iterator(kDist)) {
        const std::string name = entry.path().filename().string();
        if (name == "bin")
            continue;
        if (name == "system" || name == "User" || name == "public" || name == "PT" || name == "TradeDayFile")
            fs::copy(entry.path(), home / name, fs::copy_options::recursive);
        else
            fs::create_symlink(entry.path(), home / name);
    }
    // A run of the client in the built folder (scripts/run) leaves what a user's does: the user
    // folder, the configuration overlays (the account last logged in among them), usage records
    // and caches. This run is a first start on a new computer, so none of that comes along.
    for (const auto& entry : fs::directory_iterator(home / "User"))
        fs::remove_all(entry.path());
    // The user's own files among the settings (formulas, the formula editor's settings) are a
    // user's too.
    if (fs::exists(home / "system" / "kwosetting"))
        for (const auto& entry : fs::directory_iterator(home / "system" / "kwosetting")) {
            const std::string name = entry.path().filename().string();
            if (name.size() > 8 && name.compare(name.size() - 8, 8, "User.xml") == 0)
                fs::remove(entry.path());
        }
    for (const auto& entry : fs::directory_iterator(home / "system" / "kwoconfig")) {
        const std::string name = entry.path().filename().string();
        const std::string stem = entry.path().stem().string();
        const bool overlay = name.size() > 8 && name.compare(name.size() - 8, 8, "User.xml") == 0;
        const bool usageRecord = entry.path().extension() == ".xml" && !stem.empty() &&
                                 stem.find_first_not_of("0123456789") == std::string::npos;
        const bool cache = name.find(".data") != std::string::npos;
        if (entry.is_regular_file() && (overlay || usageRecord || cache))
            fs::remove(entry.path());
    }
    fs::create_directories(home / "bin" / "log");
    // What the peers of a run in the built folder kept of its clients (peers-state) is theirs:
    // this run's peers start knowing nobody.
    for (const auto& entry : fs::directory_iterator(kDist / "bin")) {
        const std::string name = entry.path().filename().string();
        if (name != "log" && name != "peers.conf" && name != "PT" && name != "peers-state")
            fs::create_symlink(entry.path(), home / "bin" / name);
    }
    auto rewrite = [&](const fs::path& from, const fs::path& to) {
        std::string text = readFile(from);
        for (const auto& [shipped, chosen] : ports)
            for (size_t at = text.find(shipped); at != std::string::npos; at = text.find(shipped, at + chosen.size()))
                text.replace(at, shipped.size(), chosen);
        std::ofstream(to, std::ios::binary | std::ios::trunc) << text;
    };
    rewrite(kDist / "bin" / "peers.conf", home / "bin" / "peers.conf");
    // The pinyin table holds character numbers that read like the ports ("28104=GH"), and no
    // address.
    for (const char* folder : {"system", "User", "public"})
        if (fs::exists(home / folder))
            for (const auto& entry : fs::recursive_directory_iterator(home / folder))
                if (entry.is_regular_file() && entry.path().filename() != "pyjc.ini")
                    rewrite(entry.path(), entry.path());
}

// A program of the install folder with the environment set, its output into files.
inline pid_t start(const std::vector<std::string>& arguments, const std::vector<std::pair<std::string, std::string>>& env,
            const fs::path& out, const fs::path& err)
{
    pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The installed programs log into their install folder's bin/log, as a user's do, not
        // into the test run's own log folder.
        unsetenv("QUORVIN_LOG_DIR");
        for (const auto& [name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFile < 0 || errFile < 0 || dup2(outFile, 1) < 0 || dup2(errFile, 2) < 0)
            _exit(126);
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// The X side of the user: windows of the client, XTest input and screenshots.
class User {
public:
    explicit User(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
    {
        // The client's windows come and go between a look at the window tree and a question
        // about one of them (BadWindow); Xlib's default handler would end the test program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~User()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool ok() const { return m_display != nullptr; }

    // A shown top-level window of a process (_NET_WM_PID) with that UTF-8 title, other than
    // `besides`.
    Window windowOf(pid_t pid, const std::string& title, Window besides = 0)
    {
        for (Window window : windowsOf(pid))
            if (window != besides && property(window, "_NET_WM_NAME", 0) == title)
                return window;
        return 0;
    }
    // Every shown top-level window of a process (_NET_WM_PID), in stacking order.
    std::vector<Window> windowsOf(pid_t pid)
    {
        Window root = DefaultRootWindow(m_display), parent, *children = nullptr;
        unsigned count = 0;
        std::vector<Window> found;
        if (!XQueryTree(m_display, root, &root, &parent, &children, &count))
            return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_display, children[i], &attributes) && attributes.map_state == IsViewable &&
                property(children[i], "_NET_WM_PID", XA_CARDINAL) == std::to_string(pid))
                found.push_back(children[i]);
        }
        if (children)
            XFree(children);
        return found;
    }
    // The window class the client made the window of ("#32768" a menu, "#32770" a dialog, a class
    // of the program's own), which the display gives the X window as its role; "" for none.
    std::string windowClass(Window window) { return property(window, "WM_WINDOW_ROLE", 0); }
    // A window the toolkit made itself (GTK's print and file dialogs): none of the client's
    // classes, which the display gives every window of the client.
    bool toolkitWindow(Window window)
    {
        const std::string role = windowClass(window);
        return role.empty() || role.rfind("Gtk", 0) == 0;
    }
    // The toolkit's shown window of that title (GTK's file chooser, say), not a drawn dialog of
    // the same title that hands over to it; 0 for none.
    Window toolkitWindowTitled(pid_t pid, const std::string& title)
    {
        for (Window shown : windowsOf(pid))
            if (toolkitWindow(shown) && this->title(shown) == title)
                return shown;
        return 0;
    }
    // The window that owns it (its transient parent), 0 for none.
    Window owner(Window window)
    {
        Window parent = 0;
        return XGetTransientForHint(m_display, window, &parent) ? parent : 0;
    }
    // The process's shown windows as a failure names them, the topmost first: title, class,
    // owner and place.
    std::string describeWindows(pid_t pid)
    {
        std::string list;
        const std::vector<Window> windows = windowsOf(pid);
        for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
            int x = 0, y = 0, width = 0, height = 0;
            place(*window, x, y, width, height);
            char line[160];
            std::snprintf(line, sizeof line, "  0x%lx class \"%s\" at %d, %d, %d x %d", *window,
                          windowClass(*window).c_str(), x, y, width, height);
            list += line;
            list += " title \"" + title(*window) + "\"";
            if (const Window parent = owner(*window)) {
                std::snprintf(line, sizeof line, " owner 0x%lx", parent);
                list += line;
            }
            list += "\n";
        }
        return list.empty() ? "  (none)\n" : list;
    }
    // Where a window stands in the server's stacking order among the process's shown windows
    // (0 the lowest; -1 for one not shown).
    int stackingPlace(pid_t pid, Window window)
    {
        const std::vector<Window> windows = windowsOf(pid);
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i] == window)
                return int(i);
        return -1;
    }
    // The window's UTF-8 title (_NET_WM_NAME), "" when it has none.
    std::string title(Window window) { return property(window, "_NET_WM_NAME", 0); }
    // A key pressed while another is held (Alt with a letter, say).
    void chord(const char* held, const char* keysym)
    {
        KeyCode modifier = XKeysymToKeycode(m_display, XStringToKeysym(held));
        KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym));
        XTestFakeKeyEvent(m_display, modifier, True, 0);
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
        XTestFakeKeyEvent(m_display, modifier, False, 0);
        XSync(m_display, False);
    }
    // The window's place on the screen.
    void place(Window window, int& x, int& y, int& width, int& height)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        Window child;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        width = attributes.width;
        height = attributes.height;
    }
    // The window that has the keyboard focus at the X server.
    Window focused()
    {
        Window window = 0;
        int revert = 0;
        XGetInputFocus(m_display, &window, &revert);
        return window;
    }
    // Whether the keyboard focus is in the window: on it, or on a window inside it (the toolkit
    // keeps a top level's focus on a child window of its own).
    bool focusIn(Window window)
    {
        for (Window at = focused(); at > 1;) {
            if (at == window)
                return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, at, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            at = parent == root ? 0 : parent;
        }
        return false;
    }
    // Whether another connection holds the keyboard (a grab takes every key, wherever the focus
    // is). Asked by taking the keyboard a moment: only where a case has failed.
    bool keyboardGrabbedElsewhere()
    {
        const int taken = XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync,
                                        GrabModeAsync, CurrentTime);
        if (taken == GrabSuccess)
            XUngrabKeyboard(m_display, CurrentTime);
        XSync(m_display, False);
        return taken == AlreadyGrabbed;
    }
    // The process's shown window on top at a point of the screen, 0 for none.
    Window topmostAt(pid_t pid, int x, int y)
    {
        Window found = 0;
        for (Window window : windowsOf(pid)) { // bottom first
            int wx = 0, wy = 0, width = 0, height = 0;
            place(window, wx, wy, width, height);
            if (x >= wx && x < wx + width && y >= wy && y < wy + height)
                found = window;
        }
        return found;
    }
    // A key pressed in the window once it has the keyboard (false when it never takes it): a
    // window that comes up on its own (a pushed notice, an announcement) takes the keyboard as it
    // shows, and a key pressed before the focus was back would go to it.
    bool keyTo(Window window, const char* keysym)
    {
        focus(window);
        bool held = false;
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             !(held = focusIn(window)) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (held)
            key(keysym);
        return held;
    }
    void focus(Window window)
    {
        XRaiseWindow(m_display, window);
        XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
        XSync(m_display, False);
    }
    void key(const char* keysym)
    {
        KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym));
        XTestFakeKeyEvent(m_display, code, True, 0);
        XTestFakeKeyEvent(m_display, code, False, 0);
        XSync(m_display, False);
    }
    // Letters, digits and '.' as a keyboard types them (Shift for capitals).
    void type(const std::string& text) { typeText(text); }
    // Any UTF-8 text, a character at a time, as a keyboard with that character's key types it:
    // a character the keyboard map lacks (a Chinese one, say) gets a spare key of its own, as a
    // user's keyboard layout would have it. Every key is put in place before the first is
    // pressed, and none is changed again, so the client reads each key with its own character
    // however late it looks at the keyboard map.
    void typeText(const std::string& text)
    {
        std::vector<KeySym> symbols;
        for (size_t at = 0; at < text.size();) {
            const unsigned char lead = static_cast<unsigned char>(text[at]);
            const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            unsigned long point = length == 1 ? lead : lead & (0x7F >> length);
            for (int i = 1; i < length && at + size_t(i) < text.size(); ++i)
                point = (point << 6) | (static_cast<unsigned char>(text[at + size_t(i)]) & 0x3F);
            at += size_t(length);
            // Latin-1 characters are their own key symbols; the rest have the Unicode ones.
            symbols.push_back(point == '\n'   ? XK_Return
                              : point == '\t' ? XK_Tab
                              : point < 0x100 ? KeySym(point)
                                              : KeySym(0x01000000 | point));
        }
        for (KeySym symbol : symbols)
            if (!XKeysymToKeycode(m_display, symbol)) {
                const KeyCode code = spareKey();
                if (!code)
                    continue;
                KeySym both[2] = {symbol, symbol};
                XChangeKeyboardMapping(m_display, code, 2, both, 1);
                XSync(m_display, False);
            }
        KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
        for (KeySym symbol : symbols) {
            const KeyCode code = XKeysymToKeycode(m_display, symbol);
            if (!code)
                continue;
            const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != symbol;
            if (shifted)
                XTestFakeKeyEvent(m_display, shift, True, 0);
            XTestFakeKeyEvent(m_display, code, True, 0);
            XTestFakeKeyEvent(m_display, code, False, 0);
            if (shifted)
                XTestFakeKeyEvent(m_display, shift, False, 0);
            XSync(m_display, False);
        }
    }
    // A window of another program (this connection's) shown over the screen there, plain
    // grey, once the server shows it; 0 when it cannot be made.
    Window otherProgramWindow(int x, int y, int width, int height)
    {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0x808080;
        attributes.event_mask = StructureNotifyMask;
        Window window = XCreateWindow(m_display, DefaultRootWindow(m_display), x, y, unsigned(width),
                                      unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(m_display, window);
        XEvent event;
        do
            XWindowEvent(m_display, window, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        return window;
    }
    void destroy(Window window)
    {
        XDestroyWindow(m_display, window);
        XSync(m_display, False);
    }
    // The pointer moved there in one move (no button).
    void move(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, 0);
        XSync(m_display, False);
    }
    void rightClick(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, 0);
        XTestFakeButtonEvent(m_display, 3, True, 0);
        XTestFakeButtonEvent(m_display, 3, False, 0);
        XSync(m_display, False);
    }
    void click(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, 0);
        XTestFakeButtonEvent(m_display, 1, True, 0);
        XTestFakeButtonEvent(m_display, 1, False, 0);
        XSync(m_display, False);
    }
    // Asks the window to close as a window manager's close button does.
    void close(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

    // The screen as the X server shows it: 0xRRGGBB per pixel, saved as a PNG too. A point off
    // the picture (a window not placed yet or partly off the screen, a screenshot that failed and
    // has no pixels) reads as black.
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        uint32_t at(int x, int y) const
        {
            if (x < 0 || y < 0 || x >= width || y >= height)
                return 0;
            return pixels[size_t(y) * size_t(width) + size_t(x)];
        }
    };
    Picture screenshot(const fs::path& png)
    {
        Picture picture = screen();
        if (picture.pixels.empty())
            return picture;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kScreenWidth, kScreenHeight);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < kScreenHeight; ++y)
            std::memcpy(data + size_t(y) * size_t(stride), &picture.pixels[size_t(y) * kScreenWidth],
                        size_t(kScreenWidth) * sizeof(uint32_t));
        cairo_surface_mark_dirty(surface);
        cairo_surface_write_to_png(surface, png.c_str());
        cairo_surface_destroy(surface);
        return picture;
    }
    // The screen as the X server shows it, not saved, or only the part given (the rest reads
    // black): for a wait that looks often, so that a figure of how soon something shows is not
    // held up by writing a picture each look.
    Picture screen(int left = 0, int top = 0, int right = kScreenWidth, int bottom = kScreenHeight)
    {
        Picture picture;
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), left, top, unsigned(right - left),
                                  unsigned(bottom - top), AllPlanes, ZPixmap);
        if (!image)
            return picture;
        picture.width = kScreenWidth;
        picture.height = kScreenHeight;
        picture.pixels.resize(size_t(kScreenWidth) * kScreenHeight);
        const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
        for (int y = top; y < bottom; ++y) {
            uint32_t* row = &picture.pixels[size_t(y) * kScreenWidth];
            const char* bits = image->data + size_t(y - top) * size_t(image->bytes_per_line);
            for (int x = left; x < right; ++x) {
                uint32_t pixel = 0;
                if (direct)
                    std::memcpy(&pixel, bits + size_t(x - left) * 4, 4);
                else
                    pixel = uint32_t(XGetPixel(image, x - left, y - top));
                row[x] = pixel & 0xFFFFFF;
            }
        }
        XDestroyImage(image);
        return picture;
    }

    // A rectangle of the screen as the X server shows it now (0xRRGGBB, the rectangle's own
    // coordinates from 0, 0); no pixels when it cannot be read.
    Picture grab(int left, int top, int right, int bottom)
    {
        Picture picture;
        XImage* image =
            XGetImage(m_display, DefaultRootWindow(m_display), left, top, unsigned(right - left),
                      unsigned(bottom - top), AllPlanes, ZPixmap);
        if (!image)
            return picture;
        picture.width = right - left;
        picture.height = bottom - top;
        picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] =
                    uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
        XDestroyImage(image);
        return picture;
    }
    // Calls `look` at once and then each time something is drawn on the screen (the X server's
    // damage events of the root window, every window drawn into it), until it answers false or
    // the seconds are over; false when the server has no damage extension.
    bool watchDrawing(double seconds, const std::function<bool()>& look)
    {
        int eventBase = 0, errorBase = 0;
        if (!XDamageQueryExtension(m_display, &eventBase, &errorBase))
            return false;
        const Damage damage =
            XDamageCreate(m_display, DefaultRootWindow(m_display), XDamageReportNonEmpty);
        XSync(m_display, False);
        const auto deadline =
            Clock::now() + std::chrono::milliseconds(int(seconds * kSlowdown * 1000));
        bool going = look();
        while (going && Clock::now() < deadline) {
            bool drawn = false;
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                drawn = drawn || event.type == eventBase + XDamageNotify;
            }
            if (!drawn) {
                // Until the next event of the connection, at most until the deadline.
                pollfd wait{ConnectionNumber(m_display), POLLIN, 0};
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                ::poll(&wait, 1, int(std::max<long>(0, long(left.count()))));
                continue;
            }
            // What was drawn is taken off, so the next drawing reports again.
            XDamageSubtract(m_display, damage, None, None);
            XSync(m_display, False);
            going = look();
        }
        XDamageDestroy(m_display, damage);
        XSync(m_display, False);
        return true;
    }

private:
    // A key code without a symbol, from the highest down (the keyboard map of an X server
    // leaves many free); 0 when none is left.
    KeyCode spareKey()
    {
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(m_display, &low, &high);
        KeySym* map = XGetKeyboardMapping(m_display, KeyCode(low), high - low + 1, &perCode);
        KeyCode found = 0;
        for (int code = high; code >= low && !found; --code) {
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
                empty = empty && map[(code - low) * perCode + i] == NoSymbol;
            if (empty)
                found = KeyCode(code);
        }
        XFree(map);
        return found;
    }
    std::string property(Window window, const char* name, Atom type)
    {
        Atom actual;
        int format;
        unsigned long items, after;
        unsigned char* value = nullptr;
        std::string text;
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, name, False), 0, 1024, False,
                               type ? type : AnyPropertyType, &actual, &format, &items, &after, &value) == Success &&
            value) {
            if (format == 32 && items > 0)
                text = std::to_string(*reinterpret_cast<unsigned long*>(value));
            else if (format == 8)
                text.assign(reinterpret_cast<char*>(value), items);
            XFree(value);
        }
        return text;
    }
    Display* m_display;
};

// Pixels of a kind in a rectangle of the screen.
inline int countPixels(const User::Picture& picture, int left, int top, int right, int bottom,
                const std::function<bool(int, int, int)>& kind)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            uint32_t p = picture.at(x, y);
            count += kind(int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)) ? 1 : 0;
        }
    return count;
}
// How many pixels of the area differ between the two pictures.
inline int changedPixels(const User::Picture& now, const User::Picture& before, int left, int top, int right,
                         int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += now.at(x, y) != before.at(x, y);
    return changed;
}

// Whether the accept button (打开, 保存) of a GTK file chooser placed there looks sensitive: its
// label, in the chooser's bottom-right corner, dark; grey while insensitive. GTK makes it
// sensitive for a typed name a moment after the keys, and Enter before that does nothing.
inline bool chooserAcceptLooksSensitive(const User::Picture& picture, int x, int y, int width, int height)
{
    return countPixels(picture, x + width - 85, y + height - 38, x + width - 20, y + height - 16,
                       [](int r, int g, int b) { return r < 0x70 && g < 0x70 && b < 0x70; }) > 10;
}

inline bool cyan(int r, int g, int b) { return r < 120 && g > 180 && b > 180; }
inline bool red(int r, int g, int b) { return r > 170 && g < 120 && b < 120; }
inline bool light(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

// Pixels that differ between two screenshots (a page drawn anew differs in most of them).
inline int differing(const User::Picture& one, const User::Picture& other)
{
    int count = 0;
    for (size_t i = 0; i < one.pixels.size() && i < other.pixels.size(); ++i)
        count += one.pixels[i] != other.pixels[i];
    return count;
}

// A window of the client as a case means it, by what makes it that window: its class, its title,
// its owner, a point of the screen it covers (a menu over the item the case clicks next), each
// left out where any will do. `what` names it in a failure. A window that comes by itself
// meanwhile (a pushed notice's pop-up, say) is never taken for it.
struct WindowSought {
    std::string what{};
    std::string windowClass{};
    std::optional<std::string> title{};
    Window owner = 0;
    std::optional<std::pair<int, int>> covering{};
    int minWidth = 0, minHeight = 0; // at least that large

    bool matches(User& user, Window window) const
    {
        if (!windowClass.empty() && user.windowClass(window) != windowClass)
            return false;
        if (title && user.title(window) != *title)
            return false;
        if (owner && user.owner(window) != owner)
            return false;
        int x = 0, y = 0, width = 0, height = 0;
        user.place(window, x, y, width, height);
        if (width < minWidth || height < minHeight)
            return false;
        if (covering) {
            const auto [px, py] = *covering;
            if (px < x || px >= x + width || py < y || py >= y + height)
                return false;
        }
        return true;
    }
    // The topmost shown window of the process that it names, 0 for none.
    Window find(User& user, pid_t pid) const
    {
        const std::vector<Window> windows = user.windowsOf(pid);
        for (auto window = windows.rbegin(); window != windows.rend(); ++window)
            if (matches(user, *window))
                return *window;
        return 0;
    }
    // "the tool menu (class "#32768", covering 332, 355)".
    std::string describe() const
    {
        std::string text = what + " (";
        const char* comma = "";
        if (!windowClass.empty()) {
            text += "class \"" + windowClass + "\"";
            comma = ", ";
        }
        if (title) {
            text += comma + ("title \"" + *title + "\"");
            comma = ", ";
        }
        if (owner) {
            char line[40];
            std::snprintf(line, sizeof line, "%sowned by 0x%lx", comma, owner);
            text += line;
            comma = ", ";
        }
        if (covering) {
            text += comma + ("covering " + std::to_string(covering->first) + ", " + std::to_string(covering->second));
            comma = ", ";
        }
        if (minWidth || minHeight) {
            text += comma + ("at least " + std::to_string(minWidth) + " x " + std::to_string(minHeight));
            comma = ", ";
        }
        return text + (*comma ? ")" : "any window)");
    }
};

// The window classes the cases look for.
inline const std::string kMenuClass = "#32768", kDialogClass = "#32770", kWizardClass = "QuorvinKeyboardWizard",
                         kNoticeClass = "XInfoWnd";

// A menu of the client over the point (the item the case clicks next in it).
inline WindowSought menuOver(const std::string& what, int x, int y)
{
    return {.what = what, .windowClass = kMenuClass, .covering = std::pair{x, y}};
}
// Any menu of the client (one that should be gone).
inline WindowSought anyMenu(const std::string& what) { return {.what = what, .windowClass = kMenuClass}; }
// The keyboard wizard's list.
inline WindowSought keyboardWizard() { return {.what = "the keyboard wizard", .windowClass = kWizardClass}; }
// The pop-up of a pushed notice (资讯推送, a message centre's notice).
inline WindowSought pushedNotice() { return {.what = "the pushed notice", .windowClass = kNoticeClass}; }
// A window of the client with that UTF-8 title.
inline WindowSought titled(const std::string& title) { return {.what = "the window \"" + title + "\"", .title = title}; }
// The main window (the login dialog has its title too).
inline WindowSought mainWindow() { return {.what = "the main window", .windowClass = "AfxWnd", .title = "Quorvin"}; }
// Any message or dialog box of the client.
inline WindowSought dialogOfClient(const std::string& what) { return {.what = what, .windowClass = kDialogClass}; }
// A message or dialog box of the client with that UTF-8 title.
inline WindowSought dialogTitled(const std::string& what, const std::string& title)
{
    return {.what = what, .windowClass = kDialogClass, .title = title};
}

// One run of the installed client: a private X server, an install folder of the run's own with
// the peers on free ports, the peers and Pellavo started; each step's screenshot is kept in
// <build>/<shots>/ as "NN-name.png".
class ClientRun {
public:
    explicit ClientRun(const std::string& shotsFolder)
        : xvfb("1600x900x24"), user(xvfb.name()), home(folder.path() / "install"),
          log(home / "bin" / "log"), out(folder.path() / "client.out"), err(folder.path() / "client.err"),
          probe(folder.path() / "probe.png"), shots(testpaths::buildFolder(shotsFolder))
    {
        fs::create_directories(shots); // each run writes the same names anew (runs side by side too)
    }
    ~ClientRun()
    {
        stop(client);
        stop(peers);
        keepIfFailed();
    }

    // A case that failed keeps what its run wrote (the client's and the peers' logs, their output,
    // its screenshots) in the test program's kept log folder, under the case's name, before its
    // folder goes.
    void keepIfFailed()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const char* runLogs = std::getenv("QUORVIN_LOG_DIR");
        if (!test || !::testing::Test::HasFailure() || !runLogs || !*runLogs || !fs::is_directory(runLogs))
            return;
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.')
                c = '-';
        const fs::path kept = fs::path(runLogs) / name;
        std::error_code error;
        fs::create_directories(kept, error);
        for (const fs::path& file : {out, err, folder.path() / "peers.out", folder.path() / "peers.err"})
            fs::copy_file(file, kept / file.filename(), fs::copy_options::overwrite_existing, error);
        fs::copy(log, kept / "log", fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        // And the screenshots this run took (the folder also holds those of earlier runs, which
        // took steps this one never reached).
        fs::create_directories(kept / "shots", error);
        for (const std::string& taken : shotsTaken)
            fs::copy_file(shots / taken, kept / "shots" / taken, fs::copy_options::overwrite_existing, error);
        std::fprintf(stderr, "the run's logs are kept in %s\n", kept.c_str());
    }

    // Starts the peers and, once every peer port answers, the client.
    void launch()
    {
        ASSERT_FALSE(xvfb.name().empty()) << "no Xvfb";
        ASSERT_TRUE(user.ok());
        std::vector<int> chosen;
        const PortMap ports = movedPorts(chosen);
        ASSERT_FALSE(ports.empty());
        makeInstallFolder(home, ports);
        if (prepare)
            prepare(ports);
        m_ports = chosen;
        startPeers();
        if (!::testing::Test::HasFatalFailure())
            startClient();
    }

    // The peers of the install folder (with more arguments, e.g. --reset), once every port of
    // theirs answers.
    void startPeers(const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> command = {(home / "bin" / "quorvin-peers").string(), "--config",
                                            (home / "bin" / "peers.conf").string()};
        command.insert(command.end(), marketClock.begin(), marketClock.end());
        command.insert(command.end(), {"--notice-seconds", std::to_string(noticeSeconds)});
        command.insert(command.end(), arguments.begin(), arguments.end());
        peers = start(command, environment(), folder.path() / "peers.out", folder.path() / "peers.err");
        ASSERT_GT(peers, 0);
        for (int port : m_ports)
            ASSERT_TRUE(waitUntil(20, [&] { return portAnswers(port); }))
                << "peer port " << port << ": " << readFile(folder.path() / "peers.err");
    }
    // The peers ended (as Ctrl-C ends them) and their ports let go.
    void stopPeers()
    {
        stop(peers);
        peers = -1;
        for (int port : m_ports)
            ASSERT_TRUE(waitUntil(20, [&] { return !portAnswers(port); })) << "peer port " << port << " still answers";
    }
    // The client, started again in the same install folder (after closeClient()).
    void startClient()
    {
        client = start({(home / "bin" / "Pellavo").string(), "checkrun=false"}, environment(), out, err);
        ASSERT_GT(client, 0);
    }

    User::Picture shot(const std::string& name)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%02d-", ++step);
        shotsTaken.push_back(number + name + ".png");
        return user.screenshot(shots / shotsTaken.back());
    }
    std::string logText(const char* file) const { return readFile(log / file); }

    // The window sought, once the client shows it (within `seconds`), into `found`. A failure
    // names the window sought and the client's windows, and keeps a screenshot in the run's
    // folder (kept when a case fails).
    ::testing::AssertionResult windowShown(const WindowSought& sought, Window& found, double seconds = 10)
    {
        found = 0;
        if (waitUntil(seconds, [&] { return (found = sought.find(user, client)) != 0; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not shown within " << seconds * kSlowdown << " s: " << sought.describe()
                                             << "; " << windowsNow("no " + sought.what);
    }
    ::testing::AssertionResult windowShown(const WindowSought& sought, double seconds = 10)
    {
        Window found = 0;
        return windowShown(sought, found, seconds);
    }
    // No window sought shown any longer (within `seconds`).
    ::testing::AssertionResult windowGone(const WindowSought& sought, double seconds = 10)
    {
        if (waitUntil(seconds, [&] { return sought.find(user, client) == 0; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "still shown after " << seconds * kSlowdown << " s: " << sought.describe()
                                             << "; " << windowsNow(sought.what + " stays");
    }
    // That window no longer shown (within `seconds`).
    ::testing::AssertionResult windowGone(Window window, const std::string& what, double seconds = 10)
    {
        const auto shown = [&] {
            const std::vector<Window> now = user.windowsOf(client);
            return std::find(now.begin(), now.end(), window) != now.end();
        };
        if (waitUntil(seconds, [&] { return !shown(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << " stays after " << seconds * kSlowdown << " s; "
                                             << windowsNow(what + " stays");
    }
    // A pushed notice's pop-up ended by its close box (at its top right), as a user ends it.
    ::testing::AssertionResult closeNotice(Window notice)
    {
        int x = 0, y = 0, width = 0, height = 0;
        user.place(notice, x, y, width, height);
        user.click(x + width - 18, y + 17);
        return windowGone(notice, "the notice");
    }
    // The client's windows now and a screenshot of the screen named after `what` failed.
    std::string windowsNow(const std::string& what)
    {
        std::string name;
        for (char c : what)
            name += std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80) ? c : '-';
        const char* runLogs = std::getenv("QUORVIN_LOG_DIR");
        const fs::path folder = runLogs && *runLogs && fs::is_directory(runLogs) ? fs::path(runLogs) : shots;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path picture =
            folder / ((test ? std::string(test->test_suite_name()) + "." + test->name() + "-" : std::string()) +
                      name + ".png");
        user.screenshot(picture);
        return "the client's windows, the topmost first:\n" + user.describeWindows(client) +
               "screenshot: " + picture.string();
    }

    // Launched and logged in, as every scenario starts.
    void launchAndLogIn()
    {
        launch();
        if (!::testing::Test::HasFatalFailure())
            logIn();
    }

    // The login dialog shown and painted (its light face where the screen was black); its place.
    void awaitLoginDialog(int& x, int& y, int& width, int& height)
    {
    Window login = 0;
    ASSERT_TRUE(windowShown(dialogTitled("the login dialog", "Quorvin"), login, 30)) << readFile(err);
    user.place(login, x, y, width, height);
    ASSERT_TRUE(waitUntil(20, [&] {
        return user.screenshot(folder.path() / "probe.png").at(x + width / 2, y + height / 2) != 0;
    }));
    shot("login");
    }

    // The login dialog with the demo account, the main window with its first quotes, and the
    // first-use guide clicked through.
    void logIn()
    {
    // 1. The login dialog: the demo account of the peers' settings, typed as a user does.
    int x = 0, y = 0, width = 0, height = 0;
    awaitLoginDialog(x, y, width, height);
    if (::testing::Test::HasFatalFailure())
        return;
    // A click in each field (148 and 203 pixels down the dialog), and the text once the field
    // shows it has the focus (its
    // caret, a dark upright line in the empty field, is drawn: the caret blinks, so the wait
    // looks again until it is seen); the next click once the typed text is shown right of where
    // the caret stood (the keys came after the release of the click before).
    auto dark = [](int r, int g, int b) { return r < 0x70 && g < 0x70 && b < 0x70; };
    auto caretColumn = [&](int fieldY) {
        const User::Picture picture = user.screenshot(folder.path() / "probe.png");
        for (int column = x + 360; column < x + 490; ++column)
            if (countPixels(picture, column, fieldY - 10, column + 1, fieldY + 12, dark) >= 8)
                return column;
        return -1;
    };
    auto fill = [&](int fieldY, const std::string& text) {
        user.click(x + 423, fieldY);
        int caret = -1;
        if (!waitUntil(10, [&] { return (caret = caretColumn(fieldY)) >= 0; })) {
            shot("login-no-caret");
            ADD_FAILURE() << "no caret in the field " << fieldY - y << " pixels down the dialog";
        }
        // What the client filled in itself (the account of an earlier login on this computer)
        // is taken away, keys the field has the focus for now; typed once it is empty (nothing
        // right of its caret).
        user.key("End");
        for (int i = 0; i < 24; ++i)
            user.key("BackSpace");
        EXPECT_TRUE(waitUntil(10, [&] {
            return (caret = caretColumn(fieldY)) >= 0 &&
                   countPixels(user.screenshot(probe), caret + 3, fieldY - 10, x + 490, fieldY + 12, dark) <= 15;
        })) << "the field " << fieldY - y << " pixels down the dialog stays filled";
        user.type(text);
        EXPECT_TRUE(waitUntil(10, [&] {
            return countPixels(user.screenshot(folder.path() / "probe.png"), caret + 3, fieldY - 10, x + 490,
                               fieldY + 12, dark) > 15;
        }));
    };
    fill(y + 148, "demo");
    fill(y + 203, "Demo.2026");
    shot("login-filled");
    user.key("Return");
    if (answerAfterLogin)
        answerWhatIsAsked();
    }

    // After the login: what the client shows of the servers' asking answered as it comes, until
    // the main window is up with the first quotes; the first-use guide clicked through.
    void answerWhatIsAsked()
    {
    // After the login the client shows what the servers ask of the account, modally, before the
    // main window is up: the questionnaire page, which the user closes by the caption's close
    // box, and an agreement reminder for each unsigned order, each accepted by its button or
    // ended by Escape. What comes, and how often, is the servers' word: each is answered as it
    // shows, until the main window is up.
    questionnairesShown = remindersShown = 0;
    guideShown = false;
    Window lastReminder = 0;
    auto answerQuestionnaire = [&](Window questionnaire) {
        int qx = 0, qy = 0, qwidth = 0, qheight = 0;
        ASSERT_TRUE(waitUntil(20, [&] { // the page painted: its dark heading on its light page
            // Where the window stands now: the skin's frame may place a window mapped a moment
            // ago again, and the page and the clicks below are where it ends up.
            user.place(questionnaire, qx, qy, qwidth, qheight);
            const User::Picture page = user.screenshot(probe);
            return countPixels(page, qx, qy + 30, qx + qwidth, qy + qheight,
                               [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; }) > 100 &&
                   countPixels(page, qx, qy + 30, qx + qwidth, qy + qheight, light) > qwidth * (qheight - 30) / 2;
        })) << logText("Infopop.log");
        if (++questionnairesShown == 1)
            shot("questionnaire");
        if (answerQuestionnaires) {
            // Answered on its page: "1 到 5 年" (110, 113 in the window), then "提交" (56, 151);
            // the page sends the answers and closes itself.
            user.click(qx + 110, qy + 113);
            user.click(qx + 56, qy + 151);
            ASSERT_TRUE(windowGone(titled(utf8(u8"问卷")), 10))
                << "the answered questionnaire stays";
            return;
        }
        user.click(qx + qwidth - 8, qy + 8);
        // Closed by the user, the questionnaire says where to find it later; OK ends both.
        Window hint = 0;
        ASSERT_TRUE(windowShown(titled(utf8(u8"提示")), hint, 10));
        ASSERT_TRUE(user.keyTo(hint, "Return")) << user.describeWindows(client);
        ASSERT_TRUE(windowGone(titled(utf8(u8"问卷")), 10));
    };
    auto answerReminder = [&](Window reminder) {
        if (++remindersShown == 1)
            shot("agreement-reminder");
        user.focus(reminder);
        if (acceptAgreements) {
            // Its one button, "我已阅读并同意", centred under the sentence (85 % down the box).
            int rx = 0, ry = 0, rwidth = 0, rheight = 0;
            user.place(reminder, rx, ry, rwidth, rheight);
            // Clicked once the box is drawn where it stands: its button's caption dark on its
            // face (a box mapped but not yet painted, or placed again, takes no click there).
            const int bx = rx + rwidth / 2, by = ry + rheight * 85 / 100;
            EXPECT_TRUE(waitUntil(10, [&] {
                int nx = 0, ny = 0, nwidth = 0, nheight = 0;
                user.place(reminder, nx, ny, nwidth, nheight);
                return nx == rx && ny == ry &&
                       countPixels(user.screenshot(probe), bx - 40, by - 8, bx + 40, by + 8,
                                   [](int r, int g, int b) { return r + g + b < 3 * 96; }) >= 20;
            })) << "reminder " << remindersShown + 0 << " is not drawn";
            // A window that came up on its own meanwhile (the welcome page's 公告) may stand over
            // the button: the reminder is brought forward, as a click on it would, before its
            // button is clicked.
            EXPECT_TRUE(waitUntil(10, [&] {
                if (user.topmostAt(client, bx, by) == reminder)
                    return true;
                user.focus(reminder);
                return false;
            })) << "reminder " << remindersShown + 0 << " stays covered:\n" << user.describeWindows(client);
            user.click(bx, by);
        } else {
            user.key("Escape");
        }
        lastReminder = reminder;
        ASSERT_TRUE(waitUntil(10, [&] { return user.windowOf(client, utf8(u8"提醒")) != reminder; }))
            << "reminder " << remindersShown << " stays";
    };
    bool up = false;
    const auto loginDeadline = Clock::now() + std::chrono::milliseconds(int(60 * kSlowdown * 1000));
    while (!up && !::testing::Test::HasFatalFailure()) {
        ASSERT_LT(Clock::now(), loginDeadline) << "no main window: " << readFile(out) << readFile(err);
        if (Window questionnaire = user.windowOf(client, utf8(u8"问卷")))
            answerQuestionnaire(questionnaire);
        else if (Window reminder = user.windowOf(client, utf8(u8"提醒")); reminder && reminder != lastReminder)
            answerReminder(reminder);
        else if (readFile(out).find("the main window is up") != std::string::npos)
            up = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (::testing::Test::HasFatalFailure())
        return;
    ASSERT_TRUE(windowShown(mainWindow(), main, 10));

    // 2. The default page's quote table shows the first quotes (rows in the reply).
    ASSERT_TRUE(waitUntil(20, [&] { return aReplyWithRows(logText("Quoteboard.log")); })) << logText("Quoteboard.log");
    // A first start of the account on this computer: the first-use guide over the frame (shown
    // before the main window is up, so there by now; a window of the frame's size, where a
    // pushed notice's pop-up is a small one), a page a click, and gone after its last page.
    int mx = 0, my = 0, mwidth = 0, mheight = 0;
    user.place(main, mx, my, mwidth, mheight);
    // (Untitled: a dialog of the frame's size with a caption, the welcome page say, is no guide.)
    const WindowSought guideSought{.what = "the first-use guide", .windowClass = kDialogClass, .title = "",
                                   .owner = 0, .covering = std::pair{mx + mwidth / 2, my + mheight / 2},
                                   .minWidth = mwidth / 2, .minHeight = mheight / 2};
    auto guideWindow = [&] { return guideSought.find(user, client); };
    Window guide = guideWindow();
    if (!guide)
        return;
    guideShown = true;
    int gx = 0, gy = 0, gwidth = 0, gheight = 0;
    user.place(guide, gx, gy, gwidth, gheight);
    ASSERT_TRUE(waitUntil(10, [&] { // its picture painted: light caption text on the dark page
        return countPixels(user.screenshot(probe), gx, gy, gx + gwidth, gy + gheight,
                           [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }) > 500;
    }));
    shot("guide");
    for (int page = 0; page < 3; ++page) {
        const User::Picture before = user.screenshot(probe);
        // Left of the middle: a dialog that comes meanwhile (the welcome page) stands at the
        // middle, over the guide.
        user.click(gx + gwidth / 10, gy + gheight / 2);
        ASSERT_TRUE(waitUntil(10, [&] {
            return guideWindow() == 0 || differing(user.screenshot(probe), before) > 1000;
        })) << "guide page " << page + 1;
    }
    ASSERT_TRUE(waitUntil(10, [&] { return guideWindow() == 0; })) << "the guide stays";
    }

    // The main window closed as a user does, the exit question answered yes: the client ends
    // with 0, writes nothing to its error output and leaves no crash dump.
    void closeClient()
    {
    user.close(main);
    Window question = 0;
    ASSERT_TRUE(windowShown(titled(utf8(u8"确认")), question, 10));
    shot("exit-question");
    ASSERT_TRUE(user.keyTo(question, "Return")) << user.describeWindows(client);
    int status = -1;
    ASSERT_TRUE(waitUntil(30, [&] { return waitpid(client, &status, WNOHANG) == client; }))
        << "the client did not end" << (user.windowOf(client, utf8(u8"确认")) ? " (the question is still shown)" : "")
        << "; where its threads are:\n" << threadsOf(client);
    client = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(out);
    EXPECT_EQ(readFile(err), "");
    bool dumped = false; // the crash handler's "<name>(<time>)<n>.dmp" and its ".dmpData"
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.path().extension() == ".dmp" || entry.path().extension() == ".dmpData")
            dumped = true;
    EXPECT_FALSE(dumped) << "a crash dump was written";
    }

    quorvin_test::XvfbSession xvfb;
    // More variables for the peers and the client, set before launch().
    std::vector<std::pair<std::string, std::string>> clientEnvironment;
    // Runs on the install folder before the peers start, with the ports chosen for the run.
    std::function<void(const PortMap&)> prepare;
    // The peers' market clock, whatever the hour the run starts at: a trading market at 10:30
    // Beijing time of today's date by default; a case that needs a closed market, the lunch break
    // or a weekend sets its own moment ({"--market-time", "YYYY-MM-DD HH:MM"}) before launch().
    std::vector<std::string> marketClock = {"--market-open"};
    // How often the push peer pushes its notices on its own clock: never by default, so that no
    // pop-up comes at a moment the case did not choose; a case about those pushes sets it before
    // launch().
    int noticeSeconds = 0;
    User user;
    TestFolder folder;
    const fs::path home, log, out, err, probe, shots;
    pid_t peers = -1, client = -1;
    Window main = 0;
    int step = 0;
    std::vector<std::string> shotsTaken; // the names of this run's screenshots, in order

    // What the last logIn() was shown: the questionnaire page (0 or 1; answered on the page
    // when answerQuestionnaires, else closed), agreement reminders (each accepted when
    // acceptAgreements, else ended by Escape), the first-use guide.
    int questionnairesShown = 0, remindersShown = 0;
    bool guideShown = false;
    bool acceptAgreements = false, answerQuestionnaires = false;
    // False: logIn() returns as the login's Enter is pressed (a case that acts in the moments
    // after it).
    bool answerAfterLogin = true;
    // The stacks of a process's threads as gdb reads them ("" without gdb), for a failure that
    // leaves a process hanging.
    static std::string threadsOf(pid_t pid)
    {
        return outputOf("timeout 60 gdb -p " + std::to_string(pid) +
                        " -batch -ex 'thread apply all bt' 2>/dev/null | grep -E '^(Thread|#)'");
    }

private:
    std::vector<std::pair<std::string, std::string>> environment() const
    {
        std::vector<std::pair<std::string, std::string>> env = {{"QUORVIN_HOME", home.string()},
                                                               {"DISPLAY", xvfb.name()}};
        env.insert(env.end(), clientEnvironment.begin(), clientEnvironment.end());
        return env;
    }
    std::vector<int> m_ports;
    // SIGTERM, and SIGKILL for a process that has not ended 20 s later (a client stuck on its
    // way out fails its case rather than the whole run's time).
    static void stop(pid_t pid)
    {
        if (pid <= 0 || kill(pid, SIGTERM) != 0)
            return;
        if (!waitUntil(20, [&] { return waitpid(pid, nullptr, WNOHANG) == pid; })) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The order asked in 委托确认 confirmed: the box waited for until it is drawn, Enter pressed on it,
// and the box gone.
inline void confirmOrder(User& user, ClientRun& run)
{
    Window confirm = 0;
    ASSERT_TRUE(run.windowShown(titled(utf8(u8"委托确认")), confirm, 10))
        << "no confirmation";
    int cx = 0, cy = 0, cw = 0, ch = 0;
    user.place(confirm, cx, cy, cw, ch);
    ASSERT_TRUE(waitUntil(10, [&] {
        return countPixels(user.screenshot(run.probe), cx, cy, cx + cw, cy + ch, light) > cw * ch / 3;
    }));
    ASSERT_TRUE(user.keyTo(confirm, "Return")) << user.describeWindows(run.client);
    ASSERT_TRUE(run.windowGone(titled(utf8(u8"委托确认")), 10));
}

} // namespace endtoend
