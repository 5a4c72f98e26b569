// Blobs linked into the running program, found by type and number (the form of a skin archive
// stored with the program). A program or a test registers its blobs before they are asked for.
#pragma once

#include <cstddef>
#include <string>

namespace skin {

// The bytes are not copied: they must stay valid while registered (linked data does).
void RegisterProgramResource(const std::string& type, unsigned short id, const void* data,
                             size_t size);
void UnregisterProgramResource(const std::string& type, unsigned short id);
// False when the program holds no such blob.
bool FindProgramResource(const std::string& type, unsigned short id, const void*& data,
                         size_t& size);

} // namespace skin
