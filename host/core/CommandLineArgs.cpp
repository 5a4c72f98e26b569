/*
 * Parses key=value arguments into a map, keeps one process-wide copy and derives the start-up
 * switches from it. ProcessArgs gives an empty set until SetProcessArgs has run.
 */
#include "CommandLineArgs.h"

#include <cstdlib>

CCommandLineArgs::CCommandLineArgs(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] ? argv[i] : "");
    *this = CCommandLineArgs(args);
}

CCommandLineArgs::CCommandLineArgs(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        // "a=b=c" gives key "a" with value "b=c".
        size_t equal = arg.find('=');
        if (equal == std::string::npos)
            m_values[""] = arg;
        else
            m_values[arg.substr(0, equal)] = arg.substr(equal + 1);
    }
}

std::string CCommandLineArgs::Get(const std::string& key, const std::string& defaultValue) const
{
    auto found = m_values.find(key);
    return found == m_values.end() ? defaultValue : found->second;
}

namespace {
CCommandLineArgs& processArgs()
{
    static CCommandLineArgs args;
    return args;
}
} // namespace

void CCommandLineArgs::SetProcessArgs(const CCommandLineArgs& args) { processArgs() = args; }
const CCommandLineArgs& CCommandLineArgs::ProcessArgs() { return processArgs(); }

StartupFlags StartupFlags::from(const CCommandLineArgs& args)
{
    StartupFlags flags;
    flags.checkRun = args.Get("checkrun") != "false";
    flags.hidden = args.Get("Runbyhof") == "1";
    // atoi gives 0 for a missing or non-numeric value, so "disable_crush=yes" leaves crash
    // handling on and "disable_crush=1" turns it off.
    flags.crashHandling = std::atoi(args.Get("disable_crush").c_str()) == 0;
    flags.globalHotkey = args.Get("notGlobalHotkey") != "true";
    return flags;
}
