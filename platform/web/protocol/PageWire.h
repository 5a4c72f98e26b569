// The page messages on the engine's user messages: the parameters are a GVariant "(sav)":
// the address of the frame that sent it (empty on a reply) and the entries, each a variant of
// "s" (text), "i" (integer) or "()" (empty).
#pragma once

#include <glib.h>

#include <cstddef>
#include <string>

#include "PageProtocol.h"

namespace pageproto {

// A new floating GVariant.
GVariant* encodeParameters(const std::string& frameAddress, const std::vector<Entry>& entries);
// False with the reason when the parameters are not of this form (the message is dropped).
bool decodeParameters(GVariant* parameters, std::string& frameAddress,
                      std::vector<Entry>& entries, std::string& error);
// The same from the serialised bytes of such a variant (what crosses the process border).
bool decodeBytes(const void* data, size_t size, std::string& frameAddress,
                 std::vector<Entry>& entries, std::string& error);

} // namespace pageproto
