// The addresses the quote browser diagrams form from their layout parameters: the module pages
// to prefetch, a page option under the web base, the F10 page of a security and the clean
// reload of a page.
#pragma once

#include <string>
#include <vector>

#include "common/CodeID.h"

namespace infopop {

struct PrefetchEntry {
    std::string module;
    std::string path;
};

// The entries "module:path" of a comma-separated list, then the main page "0:/"; an entry that
// does not split into exactly two parts at ":" is left out.
std::vector<PrefetchEntry> prefetchEntries(const std::string& list);
// A prefetched module's address: the base, "/" and the path.
std::string prefetchAddress(const std::string& base, const std::string& path);
// A page option's address: an option with "://" as it stands; one with "{Base}" with every
// "{Base}" replaced by the base; any other the base, "/" and the option.
std::string optionAddress(const std::string& option, const std::string& base);
// The code the F10 pages know a security by: a Shanghai index (market 0, kind 2) is mapped
// ("000001" to "1A0001" .. "000003" to "1A0003", "000010" to "1B0007", any other "1B" and
// the code from its third character on); every other security keeps its code.
std::string f10Code(const common::CodeID& security);
// The F10 address pattern (cut to 255 characters) filled with the one code text by our own
// substitution, never handed to printf; the address is cut to 255 characters too.
std::string f10Address(const std::string& pattern, const std::string& code);
// The address loaded again by a clean reload: "pureIsShowDom" set to "0" when the query has
// that key, every other key kept; an address without it unchanged.
std::string reloadCleanAddress(const std::string& address);

} // namespace infopop
