// The manager of the install folder (IModulePluginMgr::getInstance) driving the two sample
// modules: SampleModule loads SampleHelper from its own InitEntity, so the load order is
// SampleHelper, SampleModule.
#include "EventRecorder.h"
#include "ModhostTestSupport.h"
#include "SampleService.h"
#include "journaler/MxLogger.h"
#include "modhost/IModulePluginMgr.h"
#include "modhost/PluginEntry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <thread>
#include <vector>

using modhost_test::eventsStartingWith;
using modhost_test::LogWatch;
using Events = std::vector<std::string>;

namespace {

// Whether the library is in the process now (asking does not keep it there).
bool isMapped(const char* fileName)
{
    const std::string path = modhost_test::distBin() + "/" + fileName;
    // RTLD_NOLOAD gives a handle only if the library is already present, but that handle counts as
    // a reference, so it has to be closed again. RTLD_NOW is there because dlopen requires a
    // binding mode.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// The init gate and the helper switch are shared with the fixture modules and outlive a test, so
// they are reset on both sides of each one. A gate left closed would hold up the next load of
// SampleModule.
class PluginManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        modhost_test::clearEvents();
        modhost_test::openInitGate();
        modhost_test::setHelperAsksForSample(false);
    }
    void TearDown() override
    {
        modhost_test::openInitGate(); // the other suites' modules load as they always do
        modhost_test::setHelperAsksForSample(false);
        manager->UnloadAll();
        // Tests register addresses of their own local variables, so both pointers are cleared
        // before they can outlive what they point to.
        manager->RegisterMainWnd(nullptr);
        manager->SetSystemConfig(nullptr);
    }

    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
};

TEST_F(PluginManagerTest, ServiceIdLoadsTheModuleOnceAndReachesItsService)
{
    // GetModule only looks up and does not load, so it can be used to check the starting state.
    EXPECT_EQ(manager->GetModule("SampleModule"), nullptr); // nothing loaded yet

    auto* calculator =
        static_cast<ISampleService*>(manager->GetServiceObject("SampleModule.Calculator", nullptr));
    ASSERT_NE(calculator, nullptr);
    EXPECT_STREQ(calculator->Name(), "SampleModule");
    EXPECT_EQ(calculator->Add(2, 3), 5);

    int param = 7;
    // Echo hands its parameter back, which shows that the pointer passes through the manager
    // unchanged.
    EXPECT_EQ(manager->GetServiceObject("SampleModule.Echo", &param), &param);
    // The part after the first point goes to the module whole.
    EXPECT_EQ(manager->GetServiceObject("SampleModule.Calculator.Extra", nullptr), nullptr);
    // Four requests reached the module: one from its own InitEntity and three from this test.
    // "Calculator.Extra" arrives in one piece because only the first point separates module from
    // object.
    EXPECT_EQ(
        eventsStartingWith("SampleModule.GetServiceObject"),
        (Events{"SampleModule.GetServiceObject Echo", // asked by its own InitEntity
                "SampleModule.GetServiceObject Calculator", "SampleModule.GetServiceObject Echo",
                "SampleModule.GetServiceObject Calculator.Extra"}));

    // InitEntity ran once; the helper it asked for was loaded inside it, and its own service
    // answered while it was initialising.
    EXPECT_EQ(eventsStartingWith("SampleModule.InitEntity"),
              (Events{"SampleModule.InitEntity", "SampleModule.InitEntity helper=SampleHelper",
                      "SampleModule.InitEntity self=ok"}));
    EXPECT_EQ(eventsStartingWith("SampleHelper.InitEntity"), (Events{"SampleHelper.InitEntity"}));
    ASSERT_EQ(manager->GetModuleCount(), 2);
    // SampleHelper comes first because its load finished inside SampleModule's InitEntity, before
    // SampleModule itself was complete.
    EXPECT_STREQ(manager->GetModuleAt(0)->GetModuleId(), "SampleHelper");
    EXPECT_STREQ(manager->GetModuleAt(1)->GetModuleId(), "SampleModule");
    // One past the end and below zero both answer null instead of reading outside the list.
    EXPECT_EQ(manager->GetModuleAt(2), nullptr);
    EXPECT_EQ(manager->GetModuleAt(-1), nullptr);
}

TEST_F(PluginManagerTest, LibraryFileNameAndModuleIdGiveOneRecord)
{
    IModuleRecord* record = manager->LoadModule("SampleModule.dll");
    ASSERT_NE(record, nullptr);
    // The same pointer, not just an equal record: a second load under the other spelling finds the
    // existing entry.
    EXPECT_EQ(manager->LoadModule("SampleModule"), record);
    EXPECT_EQ(manager->GetModule("SampleModule.dll"), record);
    EXPECT_EQ(manager->GetModule("SampleModule"), record);
    EXPECT_STREQ(record->GetModuleId(), "SampleModule");
    EXPECT_STREQ(record->GetFileName(), "SampleModule.so");
    EXPECT_NE(record->GetHandle(), nullptr);
    // One InitEntity call records three events: the plain one, "helper=" and "self=". A second
    // call would make six.
    EXPECT_EQ(eventsStartingWith("SampleModule.InitEntity").size(), 3u); // one InitEntity call
}

TEST_F(PluginManagerTest, RecordCreatesEntitiesAndDiagramsThroughTheModule)
{
    // Not a real window, only a value that can be recognised: 0x1234 is 4096 + 512 + 48 + 4 =
    // 4660, the number in the event below.
    HWND parent = reinterpret_cast<HWND>(0x1234);
    EXPECT_NE(manager->GetEntityInstance("SampleModule.SampleWindow", parent), nullptr);
    EXPECT_EQ(eventsStartingWith("SampleModule.GetEntityInstance"),
              (Events{"SampleModule.GetEntityInstance SampleWindow parent=4660"}));

    IModuleRecord* record = manager->GetModule("SampleModule");
    ASSERT_NE(record, nullptr);
    // The record takes the bare entity name, since it already belongs to a module; the manager
    // takes "Module.Entity".
    EXPECT_NE(record->GetEntityInstance("SampleWindow", nullptr), nullptr);
    EXPECT_NE(record->GetDiagramInstance("SampleDiagram"), nullptr);
    EXPECT_EQ(record->GetDiagramInstance("NoSuchDiagram"), nullptr);

    // Made only now, so the log text covers just the three failing requests that follow.
    LogWatch log;
    // This module is asked and returns null, which is logged differently from a module that lacks
    // the entry altogether.
    EXPECT_EQ(manager->GetEntityInstance("SampleModule.NoSuchWindow", parent), nullptr);
    // SampleHelper has no GetEntityInstance: optional entries may be missing.
    EXPECT_EQ(manager->GetEntityInstance("SampleHelper.Anything", parent), nullptr);
    EXPECT_EQ(manager->GetEntityInstance("NoPointInThisId", parent), nullptr);
    std::string text = log.newText();
    EXPECT_NE(text.find("module SampleModule made no entity \"NoSuchWindow\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("module SampleHelper (SampleHelper.so) exports no GetEntityInstance"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("entity id \"NoPointInThisId\" is not of the form Module.Entity"),
              std::string::npos)
        << text;
}

TEST_F(PluginManagerTest, MenuCommandReachesTheModuleWithItsJoinedParameter)
{
    // The joined parameter is handed over as one string, and the 1 shows that the module took the
    // command.
    EXPECT_EQ(manager->OnMenuMessage("SampleModule", "OpenQuote", "600000@@@1@@@SH"), 1);
    // A null parameter reaches the module as empty text, so the event expected below ends in the
    // space after "Refresh".
    EXPECT_EQ(manager->OnMenuMessage("SampleModule", "Refresh", nullptr), 1);
    EXPECT_EQ(eventsStartingWith("SampleModule.OnMenuMessage"),
              (Events{"SampleModule.OnMenuMessage OpenQuote 600000@@@1@@@SH",
                      "SampleModule.OnMenuMessage Refresh "}));

    LogWatch log;
    // Both calls answer 0, so only the log tells a module without the entry from a module that was
    // not found.
    EXPECT_EQ(manager->OnMenuMessage("SampleHelper", "Anything", ""), 0);
    EXPECT_EQ(manager->OnMenuMessage("NoSuchModule", "Anything", ""), 0);
    std::string text = log.newText();
    EXPECT_NE(text.find("module SampleHelper exports no OnMenuMessage; command \"Anything\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("module NoSuchModule not found"), std::string::npos) << text;
}

TEST_F(PluginManagerTest, FrameNotificationReachesEveryLoadedModuleInLoadOrder)
{
    ASSERT_NE(manager->LoadModule("SampleModule"), nullptr);
    manager->OnFrameNotify(modhost::kFrameActivated);
    manager->OnFrameNotify(modhost::kFrameClosing);
    Events notified;
    // Loading has already recorded InitEntity events, so the notifications are picked out by entry
    // name, which keeps both modules' events in their original order.
    for (const std::string& event : modhost_test::recordedEvents())
        if (event.find(".OnFrameNotify") != std::string::npos)
            notified.push_back(event);
    // Activated is recorded as 3 and closing as 1. The first notice reaches both modules before
    // the second one starts.
    EXPECT_EQ(notified, (Events{"SampleHelper.OnFrameNotify 3", "SampleModule.OnFrameNotify 3",
                                "SampleHelper.OnFrameNotify 1", "SampleModule.OnFrameNotify 1"}));
}

TEST_F(PluginManagerTest, PreTranslationAsksInLoadOrderAndStopsAtTheFirstConsumer)
{
    ASSERT_NE(manager->LoadModule("SampleModule"), nullptr);
    struct KeyCase {
        WPARAM key;
        int consumed;
        Events asked;
    };
    // SampleHelper was loaded first and is asked first. 'H' (72) stops there with 2, so
    // SampleModule does not see it. 'S' (83) passes SampleHelper and is taken by SampleModule with
    // 1. 'X' (88) is taken by neither and gives 0.
    const KeyCase cases[] = {
        {'H', 2, {"SampleHelper.DLLPreTranslateMsg 72"}},
        {'S', 1, {"SampleHelper.DLLPreTranslateMsg 83", "SampleModule.DLLPreTranslateMsg 83"}},
        {'X', 0, {"SampleHelper.DLLPreTranslateMsg 88", "SampleModule.DLLPreTranslateMsg 88"}},
    };
    for (const KeyCase& c : cases) {
        // Emptied for each key, because the list is compared whole and would otherwise still hold
        // the load events or the previous key.
        modhost_test::clearEvents();
        MSG msg;
        msg.message = 0x0100; // key down
        msg.wParam = c.key;
        EXPECT_EQ(manager->PreTranslateMessage(&msg), c.consumed) << char(c.key);
        EXPECT_EQ(modhost_test::recordedEvents(), c.asked) << char(c.key);
    }
    // A null message is answered with 0, the same as a message nobody consumed.
    EXPECT_EQ(manager->PreTranslateMessage(nullptr), 0);
}

TEST_F(PluginManagerTest, UnloadAllUninitialisesOnceInReverseLoadOrder)
{
    IModuleRecord* record = manager->LoadModule("SampleModule");
    ASSERT_NE(record, nullptr);
    manager->UnloadAll();
    // The second call has nothing left to unload; a repeated UninitEntity would show up in the
    // list compared below.
    manager->UnloadAll();
    Events uninitialised;
    for (const std::string& event : modhost_test::recordedEvents())
        if (event.find(".UninitEntity") != std::string::npos)
            uninitialised.push_back(event);
    // SampleModule uses SampleHelper, so it is uninitialised first, while the helper is still
    // there.
    EXPECT_EQ(uninitialised, (Events{"SampleModule.UninitEntity", "SampleHelper.UninitEntity"}));
    EXPECT_EQ(manager->GetModuleCount(), 0);
    EXPECT_EQ(manager->GetModule("SampleModule"), nullptr);
    // Checks that the libraries have really left the process, not only the manager's list.
    EXPECT_FALSE(isMapped("SampleModule.so"));
    EXPECT_FALSE(isMapped("SampleHelper.so"));

    // A record handed out before stays safe to ask; it answers null.
    EXPECT_EQ(record->GetHandle(), nullptr);
    // The record object outlives the unload, so the old pointer can be called; the cleared loaded
    // flag stops the request before it reaches code that is no longer mapped.
    EXPECT_EQ(record->GetEntityInstance("SampleWindow", nullptr), nullptr);
    EXPECT_EQ(record->GetDiagramInstance("SampleDiagram"), nullptr);

    // Nothing is told to an unloaded module; asking again loads it afresh.
    modhost_test::clearEvents();
    manager->OnFrameNotify(modhost::kFrameActivated);
    EXPECT_TRUE(modhost_test::recordedEvents().empty());
    EXPECT_NE(manager->GetServiceObject("SampleModule.Calculator", nullptr), nullptr);
    // The events were cleared after the unload, so these three belong to a second, complete
    // InitEntity run.
    EXPECT_EQ(eventsStartingWith("SampleModule.InitEntity").size(), 3u);
}

TEST_F(PluginManagerTest, ModuleHandleIsTheCallersOwnReferenceAndBindsEntriesByName)
{
    // This call loads the module if needed and adds a reference that the caller has to give back
    // with dlclose.
    void* handle = manager->GetModuleHandle("SampleModule.dll");
    ASSERT_NE(handle, nullptr);
    // dlsym returns an untyped pointer, so the function type in the cast has to match the export
    // of that name.
    auto getDiagram = reinterpret_cast<modhost::GetDiagramInstanceFunction>(
        dlsym(handle, modhost::kGetDiagramInstanceName));
    ASSERT_NE(getDiagram, nullptr);
    EXPECT_NE(getDiagram("SampleDiagram"), nullptr);
    // dlclose answers 0 on success; this gives back only the reference obtained above.
    EXPECT_EQ(dlclose(handle), 0);

    // The caller's dlclose left the manager's own reference: the module still runs.
    auto* calculator =
        static_cast<ISampleService*>(manager->GetServiceObject("SampleModule.Calculator", nullptr));
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(calculator->Add(20, 22), 42);
    EXPECT_EQ(manager->GetModuleHandle("NoSuchModule.dll"), nullptr);

    // And the other way round: a handle still held keeps the library mapped after UnloadAll
    // (which ran UninitEntity all the same) until its holder lets go.
    void* held = manager->GetModuleHandle("SampleModule");
    ASSERT_NE(held, nullptr);
    // Drops the manager's reference while the one in held remains, so uninitialising a module and
    // unmapping its library are separate events.
    manager->UnloadAll();
    EXPECT_EQ(eventsStartingWith("SampleModule.UninitEntity").size(), 1u);
    EXPECT_TRUE(isMapped("SampleModule.so"));
    EXPECT_EQ(dlclose(held), 0);
    // With the last reference gone the library leaves the process, which also shows that the
    // manager did not keep one of its own.
    EXPECT_FALSE(isMapped("SampleModule.so"));
}

TEST_F(PluginManagerTest, MainWindowAnswersTheBareIdOnlyOnceRegistered)
{
    LogWatch log;
    // "IMainWnd" has no point, yet it is not treated as a malformed id: the manager answers it
    // from the registered window.
    EXPECT_EQ(manager->GetServiceObject("IMainWnd", nullptr), nullptr);
    EXPECT_NE(log.newText().find("IMainWnd asked for before the main window registered"),
              std::string::npos);

    // Only the address matters. The manager stores the pointer and hands it back, and the test
    // compares it without calling through it.
    int frame = 0;
    IMainWnd* mainWnd = reinterpret_cast<IMainWnd*>(&frame);
    manager->RegisterMainWnd(mainWnd);
    EXPECT_EQ(manager->GetServiceObject("IMainWnd", nullptr), mainWnd);
    EXPECT_EQ(manager->GetServiceObject("imainwnd", nullptr), nullptr); // exact id only
    // Answering the main window id must not have loaded any module.
    EXPECT_EQ(manager->GetModuleCount(), 0);

    int document = 0;
    TiXmlDocument* config = reinterpret_cast<TiXmlDocument*>(&document);
    manager->SetSystemConfig(config);
    EXPECT_EQ(manager->GetSystemConfig(), config);
}

TEST_F(PluginManagerTest, MissingServicesAndMalformedIdsAnswerNullWithAReason)
{
    LogWatch log;
    EXPECT_EQ(manager->GetServiceObject("SampleModule.NoSuchService", nullptr), nullptr);
    // The exception stays inside the manager: the caller gets null and the log gets its text,
    // "asked to throw".
    EXPECT_EQ(manager->GetServiceObject("SampleModule.Throw", nullptr), nullptr);
    EXPECT_EQ(manager->GetServiceObject("NoSuchModule.Thing", nullptr), nullptr);
    EXPECT_EQ(manager->GetServiceObject("NoPoint", nullptr), nullptr);
    // An empty half on either side of the point makes the id malformed, just like a missing point.
    EXPECT_EQ(manager->GetServiceObject("SampleModule.", nullptr), nullptr);
    EXPECT_EQ(manager->GetServiceObject(".Calculator", nullptr), nullptr);
    // A null id has to be answered with null as well; no particular log line is expected for it.
    EXPECT_EQ(manager->GetServiceObject(nullptr, nullptr), nullptr);
    std::string text = log.newText();
    // The messages are searched for one by one and in no fixed order, and a failure prints the
    // missing one together with the whole log.
    for (const char* expected : {
             "module SampleModule has no service object \"NoSuchService\"",
             "GetServiceObject of module SampleModule threw: asked to throw",
             "module NoSuchModule not found: no file ",
             "service id \"NoPoint\" is not of the form Module.Object",
             "service id \"SampleModule.\" is not of the form Module.Object",
             "service id \".Calculator\" is not of the form Module.Object",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The module that threw is still loaded and answers.
    EXPECT_NE(manager->GetServiceObject("SampleModule.Calculator", nullptr), nullptr);
}

TEST_F(PluginManagerTest, ConcurrentFirstRequestsInitialiseTheModuleOnce)
{
    // Sized before the threads start, so each thread writes its own element and the vector does
    // not reallocate under them; that is why no lock is needed.
    std::vector<void*> answers(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while earlier threads may still
    // be running.
    for (size_t i = 0; i < answers.size(); ++i)
        threads.emplace_back(
            [&, i] { answers[i] = manager->GetServiceObject("SampleModule.Calculator", nullptr); });
    // All threads have to be joined before the answers are read.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_NE(answers[0], nullptr);
    for (void* answer : answers)
        EXPECT_EQ(answer, answers[0]);
    // Three events for SampleModule and one for SampleHelper are what a single load records, so
    // the other seven requests did not start another.
    EXPECT_EQ(eventsStartingWith("SampleModule.InitEntity").size(), 3u);
    EXPECT_EQ(eventsStartingWith("SampleHelper.InitEntity").size(), 1u);
}

// No lock of the manager is held across a module's InitEntity: while SampleModule initialises
// on one thread, another loads and uses a different module, and the waiting first request for
// SampleModule sees it published only once its InitEntity ended.
TEST_F(PluginManagerTest, OtherModulesLoadWhileOneInitialises)
{
    // Closed before the loader thread starts; otherwise InitEntity could run through before the
    // checks below.
    modhost_test::closeInitGate();
    void* first = nullptr;
    std::thread loader([&] { first = manager->GetServiceObject("SampleModule.Calculator", nullptr); });
    // Returns once SampleModule's InitEntity is waiting at the gate, so what follows certainly
    // happens in the middle of its initialisation.
    modhost_test::awaitWaiterAtInitGate();

    EXPECT_EQ(manager->GetModule("SampleModule"), nullptr); // not published while initialising
    // This thread loads SampleHelper, which therefore takes first place in the load order. When
    // SampleModule asks for it later, it finds it loaded and no second InitEntity runs.
    auto* helper =
        static_cast<ISampleService*>(manager->GetServiceObject("SampleHelper.Counter", nullptr));
    ASSERT_NE(helper, nullptr);
    EXPECT_STREQ(helper->Name(), "SampleHelper");
    // A load that fails also has to come to its end while the other one is still waiting.
    EXPECT_EQ(manager->GetServiceObject("FailingInitModule.Anything", nullptr), nullptr);

    // Has to come before the join: the loader is held at the gate and would not finish while it is
    // closed.
    modhost_test::openInitGate();
    loader.join();
    ASSERT_NE(first, nullptr);
    // The later request gives the same object as the one that did the loading.
    EXPECT_EQ(manager->GetServiceObject("SampleModule.Calculator", nullptr), first);
    EXPECT_EQ(eventsStartingWith("SampleModule.InitEntity"),
              (Events{"SampleModule.InitEntity", "SampleModule.InitEntity helper=SampleHelper",
                      "SampleModule.InitEntity self=ok"}));
    EXPECT_EQ(eventsStartingWith("SampleHelper.InitEntity").size(), 1u);
    ASSERT_EQ(manager->GetModuleCount(), 2);
    EXPECT_STREQ(manager->GetModuleAt(0)->GetModuleId(), "SampleHelper");
    EXPECT_STREQ(manager->GetModuleAt(1)->GetModuleId(), "SampleModule");
}

// Two first loads on two threads whose InitEntity calls ask for each other's module: the wait
// that would close the cycle answers the mapped record instead, and both loads finish.
TEST_F(PluginManagerTest, FirstLoadsWaitingForEachOtherAcrossThreadsBothFinish)
{
    // Makes SampleHelper's InitEntity ask for SampleModule, which closes the circle:
    // SampleModule's own InitEntity asks for SampleHelper.
    modhost_test::setHelperAsksForSample(true);
    modhost_test::closeInitGate();
    void* sample = nullptr;
    void* helper = nullptr;
    std::thread sampleLoader([&] { sample = manager->GetServiceObject("SampleModule.Calculator", nullptr); });
    modhost_test::awaitWaiterAtInitGate();
    // SampleHelper's load is this second thread's: it asks for SampleModule, which the first
    // thread is initialising.
    std::thread helperLoader([&] { helper = manager->GetServiceObject("SampleHelper.Counter", nullptr); });
    // Waits until SampleHelper's InitEntity has begun on the second thread. Opening the gate
    // earlier could let the first thread load SampleHelper itself, and the two loads would not
    // meet.
    modhost_test::awaitEvent("SampleHelper.InitEntity");
    modhost_test::openInitGate(); // SampleModule's InitEntity now asks for SampleHelper
    // If neither wait gave way, these joins would not return, so reaching the next line is already
    // part of the test.
    sampleLoader.join();
    helperLoader.join();

    ASSERT_NE(sample, nullptr);
    ASSERT_NE(helper, nullptr);
    EXPECT_STREQ(static_cast<ISampleService*>(sample)->Name(), "SampleModule");
    EXPECT_STREQ(static_cast<ISampleService*>(helper)->Name(), "SampleHelper");
    // Each module was told the other's name, so the answer given in place of the wait was a usable
    // record and not null.
    EXPECT_EQ(eventsStartingWith("SampleModule.InitEntity helper="),
              Events{"SampleModule.InitEntity helper=SampleHelper"});
    EXPECT_EQ(eventsStartingWith("SampleHelper.InitEntity sample="),
              Events{"SampleHelper.InitEntity sample=SampleModule"});
    EXPECT_EQ(eventsStartingWith("SampleModule.InitEntity").size(), 3u) << "one InitEntity";
    // Two here instead of the usual one, because the switch adds the "sample=" event to the plain
    // one.
    EXPECT_EQ(eventsStartingWith("SampleHelper.InitEntity").size(), 2u) << "one InitEntity";
    EXPECT_EQ(manager->GetModuleCount(), 2);
}

TEST_F(PluginManagerTest, EntryPointsLogTheirEntryAndExit)
{
    // The threshold belongs to the whole process, so it is put back before the checks, and a
    // failing check cannot leave it changed.
    int saved = journaler::threshold();
    journaler::setThreshold(journaler::LOG_ENTRY);
    LogWatch log;
    // A request that fails is enough: the END line has to be written on that path as well.
    manager->GetServiceObject("NoSuchModule.Thing", nullptr);
    journaler::setThreshold(saved);
    std::string text = log.newText();
    EXPECT_NE(text.find("GetServiceObject NoSuchModule.Thing BEGIN:"), std::string::npos) << text;
    EXPECT_NE(text.find("GetServiceObject END:"), std::string::npos) << text;
}

} // namespace
