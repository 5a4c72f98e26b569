/*
 * Looks up one named configuration value in the list of answer rows, holding the list's lock
 * during the search and falling back to the caller's default when no row matches.
 */
#include "business/PrependOrderAnswers.h"

namespace trading {

std::string CPrependOrderConfigParamList::valueOf(const char* name, const char* fallback)
{
    // Held across GetCount and rowAt so that the count and the rows belong to the same state of
    // the list. The result is a copied string, so it stays valid after Unlock.
    Lock();
    std::string result = fallback;
    for (int index = 0; index < GetCount(); ++index) {
        CPrependOrderConfigParamItem* row = rowAt(index);
        // A matching row wins even when its value is empty; the fallback covers a missing name
        // only. Null rows are skipped.
        if (row && row->GetParamName() == name) {
            result = row->GetParamValue();
            // Leaves the loop rather than the method, so that Unlock below is still reached.
            break;
        }
    }
    Unlock();
    return result;
}

} // namespace trading
