// Formula passwords are kept as salted hashes: "pbkdf2-sha256$<rounds>$<salt hex>$<hash hex>".
// A plain password met in a document is hashed when it is read, and written hashed.
#pragma once

#include <string>

namespace formula {

bool IsHashedFormulaPassword(const std::string& stored);
// A new salt each time; an empty password stays empty (no protection text).
std::string HashFormulaPassword(const std::string& plain);
// The stored form (hashed, or plain from an old document) against what the user typed.
bool FormulaPasswordMatches(const std::string& stored, const std::string& typed);

} // namespace formula
