// What the main frame shows while it holds no panels: the data centre's servers and their state.
#pragma once

#include <string>
#include <vector>

namespace host {

std::vector<std::string> statusLines();
// Where a server is: "address:port", or the address alone when it is a whole web address
// ("http://127.0.0.1:28180", which names its port already).
std::string serverPlace(const std::string& address, int port);
// True once any server of the directory is connected.
bool quoteServerConnected();

} // namespace host
