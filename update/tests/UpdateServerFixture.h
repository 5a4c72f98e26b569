// A program folder of its own and an update server over HTTPS on the loopback test certificate,
// serving a release that the test makes with the publishing tool's engine and the test key of
// fixtures/. The engine of the tests answers with a fixed installed version.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "EncryptXMLDoc.h"
#include "FileCheck.h"
#include "TestFolder.h"
#include "TestPaths.h"
#include "UpdateObj.h"
#include "UpdatePeer.h"
#include "UpdateRelease.h"
#include "common/HttpHelper.h"
#include "peerkit/HttpPeer.h"
#include "platform/winctrl.h"

namespace updatetest {

namespace fs = std::filesystem;

inline std::string fixture(const std::string& name)
{
    return testpaths::sourceFolder("/update/tests/fixtures/" + name);
}

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The engine with the installed version the test names, and the questions it was asked.
class TestEngine : public CUpdateObj {
public:
    TestEngine(const std::string& folder, std::string version) : CUpdateObj(folder), m_version(std::move(version)) {}
    std::string GetDisplayVersion() override { return m_version; }
    int questions = 0;
    int answer = IDYES;

protected:
    int ShowQuestion(HWND, bool, const std::string&, const std::string&) override
    {
        ++questions;
        return answer;
    }

private:
    std::string m_version;
};

// Waits for a state bit with a deadline; false when it did not come.
// Until the condition holds (true) or ms have passed (false), looking every 2 ms.
inline bool waitForCondition(const std::function<bool()>& condition, int ms = 20000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline bool waitForState(IUpdateObj& engine, int bit, int ms = 20000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while ((engine.GetUpdateState() & bit) != bit) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class UpdateServerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        m_tls = HttpHelper::getInstance()->settings();
        HttpHelper::Settings trusting = m_tls;
        trusting.caBundle = testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-cert.pem");
        HttpHelper::getInstance()->setSettings(trusting);
        writeFile(home.path() / "system/kwoconfig/update.xml", "<files version=\"3.5.6.9\"/>");
        fs::copy_file(fixture("test-keys.pem"), home.path() / "system/kwoconfig/update_keys.pem");
    }
    void TearDown() override
    {
        if (peer)
            peer->stop();
        HttpHelper::getInstance()->setSettings(m_tls);
    }

    // Source files (relative path -> bytes) published as version with the threshold in KiB.
    void makeRelease(const std::map<std::string, std::string>& files, const std::string& version = "3.5.7.0",
                     int thresholdKiB = 100, const std::vector<std::string>& scripts = {})
    {
        const fs::path source = work.path() / "source";
        fs::remove_all(source);
        for (const auto& [relative, bytes] : files)
            writeFile(source / relative, bytes);
        UpdateReleaseBase tool((work.path() / "config.xml").string());
        RELEASE_PARAM param;
        param.releaseDir = (work.path() / "release").string();
        param.srcDir = source.string();
        param.version = version;
        param.autorun = "bin/Pellavo";
        param.updateType = 2;
        param.zipThreshold = thresholdKiB;
        param.exName = "zip";
        param.date = "2026-12-17";
        param.privateKeyFile = fixture("test-publisher.pem");
        param.scripts = scripts;
        tool.setReleaseParam(param);
        ReturnResult made = tool.doRelease();
        ASSERT_EQ(made.success, 1) << made.message;
    }

    void startServer()
    {
        served = std::make_unique<peerupdate::UpdatePeer>((work.path() / "release").string(),
                                                          (work.path() / "served").string(),
                                                          fixture("test-publisher.pem"));
        ASSERT_TRUE(served->prepare()) << "served copy";
        peerkit::HttpPeerOptions options{"update", 0, 120000,
                                         testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-cert.pem"),
                                         testpaths::sourceFolder("/outside/net/tests/fixtures/loopback-key.pem")};
        if (plainLoopback) // for a program of its own, which does not trust the test certificate
            options.certFile = options.keyFile = "";
        peer = std::make_unique<peerkit::HttpPeer>(options);
        served->serveOn(*peer, "/up");
        if (beforeStart)
            beforeStart(*peer);
        ASSERT_TRUE(peer->start());
    }

    std::string address() const { return peer->baseUrl() + "/up"; }

    // A fresh engine on the server with small time bounds.
    std::unique_ptr<TestEngine, void (*)(TestEngine*)> engine(const std::string& installed = "3.5.6.9")
    {
        auto* made = new TestEngine(home.path().string(), installed);
        UpdateTimeouts timeouts;
        timeouts.flagMs = 3000;
        timeouts.logMs = 3000;
        timeouts.listMs = 3000;
        timeouts.fileMs = 3000;
        timeouts.testerMs = 2000;
        timeouts.configMs = 3000;
        made->SetTimeouts(timeouts);
        made->EnableAskUserDialog(0);
        return {made, [](TestEngine* e) { e->Release(); }};
    }

    // The served manifest (or another served file) rewritten by edit and signed anew.
    void editServed(const std::string& relative, const std::function<void(std::string&)>& edit)
    {
        const fs::path path = fs::path(served->servedFolder()) / relative;
        std::string text = readFile(path);
        edit(text);
        writeFile(path, text);
        ASSERT_TRUE(refreshkit::signFile(path.string(), fixture("test-publisher.pem")));
    }

    refreshkit::Manifest releaseManifest() const
    {
        CEncryptXMLDoc document;
        document.LoadFromBytes(readFile(work.path() / "release/update.xml"));
        refreshkit::Manifest manifest;
        refreshkit::parseManifest(document.GetRoot(), true, manifest);
        return manifest;
    }
    const refreshkit::ManifestEntry* entry(const std::string& name) const
    {
        static refreshkit::Manifest kept;
        kept = releaseManifest();
        for (const auto& e : kept.entries)
            if (e.name == name)
                return &e;
        return nullptr;
    }
    // The server path of an entry's stored file.
    static std::string storedPath(const refreshkit::ManifestEntry& e)
    {
        std::string folder = e.serverpath.empty() || e.serverpath[0] != '/' ? "/" + e.serverpath : e.serverpath;
        return "/up" + folder + e.servername;
    }
    bool marker() const { return fs::exists(home.path() / "updatetemp/system/kwoconfig/ready4copy"); }

    bool plainLoopback = false; // serve plain HTTP on 127.0.0.1 instead of HTTPS
    TestFolder home;
    TestFolder work;
    std::unique_ptr<peerkit::HttpPeer> peer;
    std::unique_ptr<peerupdate::UpdatePeer> served;
    // Routes of the test, added before the server starts.
    std::function<void(peerkit::HttpPeer&)> beforeStart;

private:
    HttpHelper::Settings m_tls;
};

} // namespace updatetest
