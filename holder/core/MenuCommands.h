// The module's menu and tool-bar commands (command ids of module "Panehost"), turned into
// linkage records for the page views.
#pragma once

namespace holder {
// Runs one command; unknown or null ids do nothing.
void RunMenuCommand(const char* command, const char* param);
} // namespace holder
