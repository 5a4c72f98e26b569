// Promptkit: the announcement dialog. Headless: what it would show is logged and kept, so the
// check that opens it can be followed and tested without a display.
#pragma once

#include <vector>

#include "datacenter/MessageRecords.h"

class CDlgAnnouncePageMgr {
public:
    // Shows the announcement: its image, closable when canClose is 1.
    static void ShowDlg(const common::AnnouncePage& page);
    // Every announcement shown since start, oldest first.
    static std::vector<common::AnnouncePage> shownPages();
    static void clearShownPages();
};
