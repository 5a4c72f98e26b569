// Tests on running processes.
#pragma once

#include <cstdint>
#include <string>

// Full path of the process's program (GBK); empty when the process cannot be read.
std::string GetProcessImagePath(uint32_t processId);
// True as soon as a running process's program path equals path, ignoring ASCII case.
bool IsProcessRunning(const std::string& path);
