// The local K-line store: one file per security and period under bin/kwodata/kline/, fixed-size
// records sorted by time behind a small header. Files are replaced whole (temporary file and
// rename); a file that is cut, damaged or out of order reads as not valid and is kept aside and
// rebuilt by the next store, never read past its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/CodeID.h"
#include "datacenter/QuoteRecords.h"

namespace klinestore {

inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kRecordSize = 64;

struct KlineFile {
    bool valid = false;
    int period = 0;
    std::vector<common::KlineBar> bars; // sorted by time, no time twice
    std::string error;                  // why the bytes are not a valid file
};

// The file of a security and period under the folder; empty when the code holds anything but
// letters and digits (a code never names another path).
std::string storePath(const std::string& folder, const common::CodeID& code, int period);

std::string encodeFile(int period, const std::vector<common::KlineBar>& bars);
KlineFile decodeFile(const std::string& bytes);

// Reads a file; a missing file is valid and empty. The first read of a folder in a run settles
// what stores cut off before their rename left there (a whole temporary beside a missing file
// becomes it, one that is not is kept aside and logged, the others go).
KlineFile readFile(const std::string& path);

struct StoreResult {
    bool written = false;
    int newRecords = 0;   // records of times the file did not hold
    bool rebuilt = false; // the old file was not valid and was replaced
    std::string keptAs;   // where that old file was kept (it is never written over unkept)
    std::string error;
};
// The stored bars (sorted, each time once) with the new ones merged in, sorted: a bar of a stored
// time replaces it, of a time given twice the later one counts. `newRecords` counts the times not
// stored before.
std::vector<common::KlineBar> mergeBars(const std::vector<common::KlineBar>& stored,
                                        const std::vector<common::KlineBar>& bars, int& newRecords);

// Merges the bars into the file (a bar of a stored time replaces it) and writes it again. A file
// that is not valid is kept under a numbered name ("<file>.broken-<time>") and logged first;
// when it cannot be kept nothing is written.
StoreResult storeBars(const std::string& path, int period, const std::vector<common::KlineBar>& bars);

// The time of the last stored record; 0 for none or a file that is not valid.
uint64_t lastStoredTime(const std::string& path);

} // namespace klinestore
