// CDrawExitRight: the security's ex-rights and dividend events, one line each, newest first
// as the store lists them oldest first.
#pragma once

#include <string>

#include "chartbase/DrawTableBase.h"
#include "common/CodeProperty.h"

namespace common {
struct ExcludeRightInfo;
}

class CDrawExitRight : public CDrawTableBase {
public:
    CDrawExitRight();

    // Lists the security's events; 0 without a code text.
    BOOL GetRequestData(void* unused, common::CodeID* security, int reload) override;

    // The line of one event: " yy/mm/dd" and the texts of its non-zero parts.
    static std::string EventLine(const common::ExcludeRightInfo& event);

private:
    void BuildRows();

    common::CodeID m_shown;
};

// The index of a shareholder category code: "519001" 0, "519002" 1, "519003" 2, "SHEBAO" 3,
// "QT" and every other code 4 (compared byte by byte).
int HolderCategoryIndex(std::string code);
