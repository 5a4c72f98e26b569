// The script interface of a page child (its window.external): the functions, the result each
// gives the page at once, and the check of a call before the page child acts on it.
#pragma once

#include <string>
#include <vector>

#include "platform/web.h"
#include "protocol/PageProtocol.h"

namespace infopop {

// The functions with their results ("GetCurIEVersion" gives the engine's major version).
std::vector<platform::web::ExternalFunction> pageChildFunctions();
// A call against the table: true and the call's entries in the row's order (texts, integers;
// a missing argument reads "" or 0, one beyond the row is not read), false for a name the table
// does not have.
bool readPageChildCall(const std::string& name, const std::vector<pageproto::CallArgument>& arguments,
                       pageproto::PageMessage& call);

} // namespace infopop
