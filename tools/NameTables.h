// The process-wide name tables of pushed messages.
#pragma once

#include <map>
#include <string>

namespace tools {

// Message type → the name of a message that came without a column name.
const std::map<int, std::string>& PushMessageTypeNames();
// Message key → the tool-bar button marked when such a message was shown.
const std::map<int, std::string>& MessageMenuButtonNames();

// The column name a pushed message shows under: its own, else its type's, else "系统消息".
std::string messageColumnName(const std::string& columnName, int columnId);

} // namespace tools
