#include "engine/TradingSettings.h"

#include "engine/TradeLog.h"

#include <fstream>
#include <mutex>

namespace trading {
namespace {

std::mutex g_lock;
bool g_loaded = false;
TradingSettings g_settings;

std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

bool loadTradingSettings(const std::string& path, TradingSettings& settings)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        std::string text = trimmed(line);
        if (text.empty() || text[0] == '#' || text[0] == ';' || text[0] == '[')
            continue;
        size_t equals = text.find('=');
        std::string key = trimmed(text.substr(0, equals));
        std::string value = equals == std::string::npos ? "" : trimmed(text.substr(equals + 1));
        if (key == "KeyPassPhrase")
            settings.keyPassPhrase = value;
        else if (key == "LoginCipherBlock")
            settings.loginCipherBlock = value;
        else if (key == "DumpAnswers")
            settings.dumpAnswers = value == "1" || value == "true";
        else
            MXLOG_INFO(tradeLogger(), "%s line %d: unknown key \"%s\" skipped", path.c_str(),
                       number, key.c_str());
    }
    return true;
}

TradingSettings tradingSettings()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_loaded) {
        g_loaded = true;
        loadTradingSettings(journaler::installFolder() + "/system/kwosetting/TradingSettings.ini",
                            g_settings);
    }
    return g_settings;
}

void setTradingSettings(const TradingSettings& settings)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_loaded = true;
    g_settings = settings;
}

} // namespace trading
