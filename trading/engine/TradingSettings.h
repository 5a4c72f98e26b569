// Settings of the trading engine that must not be constants in code: the pass phrase of the
// client key file, the eight-letter block of the plain quote login cipher, and whether raw
// answers are dumped for diagnosis. Read from "system/kwosetting/TradingSettings.ini" of the
// install folder (key = value lines) when it exists; the defaults stand otherwise.
#pragma once

#include <string>

namespace trading {

struct TradingSettings {
    std::string keyPassPhrase = "738250";
    std::string loginCipherBlock = "QVKEYBLK";
    // Writes the "hxPack" diagnostic copy of every answer, secrets masked.
    bool dumpAnswers = false;
};

// The settings, loaded on first use.
TradingSettings tradingSettings();
void setTradingSettings(const TradingSettings& settings);
// Reads "key = value" lines (keys: KeyPassPhrase, LoginCipherBlock, DumpAnswers); false when
// the file cannot be read. Unknown keys are logged and skipped.
bool loadTradingSettings(const std::string& path, TradingSettings& settings);

} // namespace trading
