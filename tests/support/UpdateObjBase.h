// An update engine for tests: every slot of IUpdateObj answers "nothing to do"; a test
// overrides the ones it scripts.
#pragma once

#include <string>

#include "update/IUpdateObj.h"

// Gives tests a concrete IUpdateObj whose checks find no update and whose downloads do nothing, so
// a scripted test overrides the few steps it plays through. The calls share no state and can come
// in any order.
class UpdateObjBase : public IUpdateObj {
public:
    void Release() override {}
    int GetUpdateState() override { return 0; }
    void CheckVersion() override {}
    void LoadLog() override {}
    EUpdateType CheckVersionResult() override { return UPDATE_NONE; }
    int AskUserUpdate(HWND, int) override { return 0; }
    void DownloadList() override {}
    int DownloadListResult() override { return 0; }
    void DownloadFiles(HWND) override {}
    void DownloadFilesTerminate() override {}
    int DownloadFilesResult() override { return 0; }
    void UpdateConfig() override {}
    // The one slot that answers 1: code that waits for the configuration update finds it finished
    // at once.
    int IsUpdateConfigFinished() override { return 1; }
    int GetUpdateConfigCount() override { return 0; }
    std::time_t GetSilentUpdateTime() override { return 0; }
    int IsUseConfigUpdate() override { return 0; }
    void SetUpdateType(EUpdateType) override {}
    void SetUpdateText(const std::string&, const std::string&) override {}
    void SetUpdateServerAddress(const std::string&, int) override {}
    const std::string& GetServerVersion() override { return m_noVersion; }
    void CheckVersionImpl(int) override {}

private:
    // GetServerVersion returns a reference, so the empty text needs an object that lives as long
    // as the engine.
    std::string m_noVersion;
};
