// Starting a broker's trading programme ("ZelTools.OpenTrade", "OpenDefaultTrade"): only a
// programme that "TradeDownList.xml" or the user's chosen programmes name, or that a listed
// programme's shortcut starts, starts; a Windows
// programme (".exe") runs under wine when it is on the PATH.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sys/Process.h"
#include "trade/TradeDownList.h"

namespace tools {

struct TradeLaunchServices {
    std::string programFolder; // ends with "/"
    // The text of "TradeDownList.xml"; false when there is none.
    std::function<bool(std::string& text)> readList;
    InitialsLookup initials;
    // The paths of the programmes of the type the user has chosen (the stored list).
    std::function<std::vector<std::string>(int type)> chosenPaths;
    // Where a listed programme to download is installed (found by its shortcut), empty when it
    // is not: a programme just installed in "委托设置" starts before the chosen list is stored.
    std::function<std::string(const TradeProgram& program)> findInstalled;
    std::function<bool(const std::string& path)> exists;
    std::function<bool(const std::string& path)> running;
    // The full path of a program found on the PATH, empty when there is none.
    std::function<std::string(const std::string& name)> findProgram;
    std::function<bool(const platform::sys::ProcessStart& start)> start;
    // A message box "提示" with an OK button.
    std::function<void(const std::string& text)> tell;
    // Downloads and installs the programme again; true with the installed path. Null: no
    // repair is possible here.
    std::function<bool(const TradeProgram& program, std::string& installedPath)> repair;
    // Tells the client's windows that the programmes changed (linkage 1005).
    std::function<void()> announce;

    // The services of the running client.
    static TradeLaunchServices client();
};

enum class TradeLaunch {
    Started,
    AlreadyRunning,
    Missing,   // no such file, list or item
    Refused,   // a path no list names
    NeedsWine, // a Windows programme without wine
    NotStarted,
    Repaired,
    NotRepaired,
};

TradeLaunch launchTradeClient(int type, const std::string& name, const std::string& path,
                              const std::string& parameters, const TradeLaunchServices& services);

// The text told when a Windows programme cannot run.
inline constexpr const char* kTradeNeedsWine = "该委托程序是Windows程序，需要安装wine后才能运行!";

} // namespace tools
