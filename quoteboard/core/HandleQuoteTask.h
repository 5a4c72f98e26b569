// The table task: one task of the shared pool per quote report, writing pushed pages into the
// table. The table detaches it when the subscription stops; detaching waits until a running
// pass has ended, so no pass ever touches a table that is being destroyed.
#pragma once

#include <mutex>

#include "common/ThreadPool.h"

class CDrawMiniQuoteReport;

class HandleQuoteTask : public IThreadPoolTask {
public:
    explicit HandleQuoteTask(CDrawMiniQuoteReport* table) : m_table(table) {}
    void doTask() override;
    void stop() override;
    // Ends the task for good: waits for a running pass, then forgets the table.
    void detach();

private:
    std::mutex m_mutex;
    CDrawMiniQuoteReport* m_table;
};
