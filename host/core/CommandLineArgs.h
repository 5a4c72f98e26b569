// CCommandLineArgs: the program's key=value arguments. Each argument splits at its first "=";
// one without "=" is kept under the empty key; a later key replaces an earlier one. Keys
// compare exactly.
#pragma once

#include <map>
#include <string>
#include <vector>

class CCommandLineArgs {
public:
    CCommandLineArgs() = default;
    CCommandLineArgs(int argc, const char* const* argv);
    explicit CCommandLineArgs(const std::vector<std::string>& args);

    std::string Get(const std::string& key, const std::string& defaultValue = "") const;
    bool Has(const std::string& key) const { return m_values.count(key) != 0; }

    // The process's own arguments (set once by the program's main).
    static void SetProcessArgs(const CCommandLineArgs& args);
    static const CCommandLineArgs& ProcessArgs();

private:
    std::map<std::string, std::string> m_values;
};

// What the start-up reads of the command line.
struct StartupFlags {
    bool checkRun = true;        // checkrun=false skips the single-instance check
    bool hidden = false;         // Runbyhof=1: hidden start, no crash dialog
    bool crashHandling = true;   // disable_crush=<non-zero>: no crash handling
    bool globalHotkey = true;    // notGlobalHotkey=true: Snapkey not loaded

    static StartupFlags from(const CCommandLineArgs& args);
};
