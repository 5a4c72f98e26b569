// The host services a main-frame test runs on: no plug-ins, texts as given, message boxes
// answered 2, prompts dropped, hosted windows from the test's maker; and the end of such a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include "common/XmlTree.h"
#include <unistd.h>
#include <vector>

#include "HostObjects.h"
#include "HostServices.h"
#include "MainFrame.h"
#include "platform/headless.h"

inline void InstallFrameTestServices(std::function<IBizWindow*(const char*, HWND)> make)
{
    host::resetHostServices();
    host::HostServices& s = host::hostServices();
    s.serviceObject = [](const char*, void*) -> void* { return nullptr; };
    s.frameNotify = [](int) {};
    s.systemText = [](int, const std::string& text) { return text; };
    s.homeToolbarId = [] { return std::string(); };
    s.f10Url = [] { return std::string(); };
    s.messageBox = [](HWND, const std::string&, const std::string&, UINT) { return 2; };
    s.messagePrompt = [](HWND, int, const std::string&) {};
    s.entityInstance = std::move(make);
}

// Destroys the frame, runs what that posts and forgets the host's registrations; the test
// frees its hosted windows after this.
inline void EndFrameTest(CMainFrame& frame)
{
    if (IsWindow(frame.Hwnd()))
        DestroyWindow(frame.Hwnd());
    platform::pumpMessages();
    // The main frame's end posts the quit for the program's loop; taken here, or every modal
    // loop of the next case in this process (a pop-up menu) would end at once.
    MSG quit;
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

inline void ForgetFrameTestRegistrations()
{
    GetObjectManager()->SetMainWnd(nullptr);
    GetHotKeyManager()->Clear();
    GetLinkageMsgManager()->Clear();
    host::resetHostServices();
}

// A main frame of a home folder of its own whose hosted windows are the test's entities
// (made from the location they are asked for); the test writes the home's layouts and the
// configuration before ShowFrame.
template <class Entity>
class FrameFixture : public ::testing::Test {
protected:
    void UseHome(const std::string& prefix)
    {
        home = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(home / "public/layout/self");
        previous = std::getenv("QUORVIN_HOME") ? std::getenv("QUORVIN_HOME") : "";
        setenv("QUORVIN_HOME", home.c_str(), 1);
        InstallFrameTestServices([this](const char* id, HWND parent) -> IBizWindow* {
            entities.push_back(std::make_unique<Entity>(parent, id));
            return entities.back().get();
        });
    }
    void ShowFrame()
    {
        frame.SetSystemConfigDocument(&config);
        GetObjectManager()->SetMainWnd(&frame);
        ASSERT_TRUE(frame.LoadFrame(128, 0xCF8000, nullptr, nullptr));
        ShowWindow(frame.Hwnd(), SW_SHOWNORMAL);
        MoveWindow(frame.Hwnd(), 0, 0, 1000, 700, TRUE);
    }
    void TearDown() override
    {
        EndFrameTest(frame);
        entities.clear();
        ForgetFrameTestRegistrations();
        setenv("QUORVIN_HOME", previous.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    Entity* Find(const std::string& location)
    {
        for (auto& e : entities)
            if (e->location == location)
                return e.get();
        return nullptr;
    }

    std::filesystem::path home;
    std::string previous;
    TiXmlDocument config;
    CMainFrame frame;
    std::vector<std::unique_ptr<Entity>> entities;
};
