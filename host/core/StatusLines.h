// What the main frame shows while it holds no panels: the data centre's servers and their state.
#pragma once

#include <string>
#include <vector>

namespace host {

std::vector<std::string> statusLines();
// True once any server of the directory is connected.
bool quoteServerConnected();

} // namespace host
