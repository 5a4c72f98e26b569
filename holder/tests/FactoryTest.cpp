// The diagram factory with the test module of diagrams: private and shared diagrams, the module
// asked once, the release order, and a shared diagram that a region still shows.
#include "HolderTestSupport.h"

using namespace holder;
using namespace holder_test;

namespace {

class HolderFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installTestServices(&mainWnd);
        diagramLog().clear();
    }
    void TearDown() override { resetServices(); }
    FakeMainWnd mainWnd;
    CDiagramFactory factory; // a fresh factory per test
};

TEST_F(HolderFactoryTest, PrivateDiagramsAreDistinctAndTheModuleInitialisesOnce)
{
    const int initsBefore = diagramLog().initCount;
    int created = 0;
    IDrawBase* first = factory.CreateDiagram("Candleview.DiagramFenshi", 0, &created);
    EXPECT_EQ(created, 1);
    created = 0;
    IDrawBase* second = factory.CreateDiagram("Candleview.DiagramFenshi", 0, &created);
    EXPECT_EQ(created, 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetState(), 1);
    // The plug-in manager ran InitEntity when it loaded the module; the factory never does.
    EXPECT_LE(diagramLog().initCount, 1);
    EXPECT_EQ(diagramLog().initCount, initsBefore == 0 ? 1 : initsBefore);
    EXPECT_EQ(moduleLookups["Candleview"], 1);
    factory.ReleaseDiagram(first);
    factory.ReleaseDiagram(second);
}

TEST_F(HolderFactoryTest, SharedDiagramsAreOneObjectAskedOfTheModuleOnce)
{
    int created = -1;
    IDrawBase* first = factory.CreateDiagram("Quoteboard.DiagramRTick", 1, &created);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(first->GetState(), 0);
    const int calls = diagramLog().instanceCalls;
    IDrawBase* again = factory.CreateDiagram("Quoteboard.DiagramRTick", 1, &created);
    EXPECT_EQ(again, first);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(diagramLog().instanceCalls, calls);
    // The shared table is keyed by the diagram name alone.
    EXPECT_EQ(factory.CreateDiagram("Candleview.DiagramRTick", 1, &created), first);
    std::set<IDrawBase*> every;
    factory.CollectDiagrams(every);
    EXPECT_EQ(every.size(), 1u);
}

TEST_F(HolderFactoryTest, MissingModulesAndUnknownNamesAnswerNull)
{
    int created = 5;
    EXPECT_EQ(factory.CreateDiagram("MissingModule.DiagramX", 0, &created), nullptr);
    EXPECT_EQ(factory.CreateDiagram("MissingModule.DiagramY", 1, &created), nullptr);
    EXPECT_EQ(moduleLookups["MissingModule"], 1); // asked once
    EXPECT_EQ(factory.CreateDiagram("Quoteboard.UnknownDiagram", 0, &created), nullptr);
    EXPECT_EQ(created, 5); // untouched when nothing is answered
    // No point: the empty module id, which is no plain id and never reaches the manager.
    EXPECT_EQ(factory.CreateDiagram("DiagramRTick", 0, &created), nullptr);
    EXPECT_EQ(factory.CreateDiagram("../lib.DiagramRTick", 0, &created), nullptr);
    EXPECT_EQ(moduleLookups.count(""), 0u);
    EXPECT_EQ(moduleLookups.count("../lib"), 0u);
    EXPECT_FALSE(IsPlainModuleId("a/b"));
    EXPECT_TRUE(IsPlainModuleId("Quote_board2"));
    EXPECT_EQ(factory.ReleaseDiagram(nullptr), 0);
}

TEST_F(HolderFactoryTest, SharedDiagramsLiveUntilTheLastPrivateOneIsReleased)
{
    int created = 0;
    IDrawBase* shared = factory.CreateDiagram("Quoteboard.DiagramInfo", 1, &created);
    IDrawBase* a = factory.CreateDiagram("Quoteboard.DiagramRTick", 0, &created);
    IDrawBase* b = factory.CreateDiagram("Quoteboard.DiagramRTick", 0, &created);
    const int live = diagramLog().live;
    // Releasing the shared one while private ones remain: it stays (its holder let go).
    EXPECT_EQ(factory.ReleaseDiagram(shared), 1);
    EXPECT_EQ(factory.SharedCount(), 1u);
    EXPECT_EQ(diagramLog().live, live);
    EXPECT_EQ(factory.ReleaseDiagram(a), 1);
    EXPECT_EQ(diagramLog().live, live - 1);
    EXPECT_EQ(factory.SharedCount(), 1u);
    diagramLog().clear();
    EXPECT_EQ(factory.ReleaseDiagram(b), 1); // the last private one: the shared one goes too
    EXPECT_EQ(factory.SharedCount(), 0u);
    EXPECT_EQ(diagramLog().live, live - 3);
    const auto releases = diagramLog().matching(" Release");
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_NE(releases[0].find("DiagramRTick"), std::string::npos);
    EXPECT_NE(releases[1].find("DiagramInfo"), std::string::npos);
    // Each was unhooked from its region before it was released.
    EXPECT_EQ(diagramLog().matching("SetRegionNode null").size(), 2u);
}

TEST_F(HolderFactoryTest, ASharedDiagramARegionStillHoldsSurvivesTheLastPrivateRelease)
{
    int created = 0;
    IDrawBase* shared = factory.CreateDiagram("Quoteboard.DiagramInfo", 1, &created); // region 1
    IDrawBase* again = factory.CreateDiagram("Quoteboard.DiagramInfo", 1, &created);  // region 2
    ASSERT_EQ(shared, again);
    IDrawBase* alone = factory.CreateDiagram("Quoteboard.DiagramRTick", 0, &created);
    factory.ReleaseDiagram(shared); // region 1 lets go
    factory.ReleaseDiagram(alone);  // the last private diagram
    EXPECT_EQ(factory.SharedCount(), 1u); // region 2 still shows it
    EXPECT_TRUE(diagramLog().matching("DiagramInfo", "Release").empty());
    shared->SetStyle(1); // still alive
    factory.ReleaseDiagram(again); // region 2 lets go: now it goes
    EXPECT_EQ(factory.SharedCount(), 0u);
    EXPECT_EQ(diagramLog().matching("DiagramInfo", "Release").size(), 1u);
}

TEST_F(HolderFactoryTest, DiscardForgetsOnlyPrivateDiagrams)
{
    int created = 0;
    IDrawBase* shared = factory.CreateDiagram("Quoteboard.DiagramInfo", 1, &created);
    IDrawBase* own = factory.CreateDiagram("Quoteboard.DiagramRTick", 0, &created);
    factory.DiscardDiagram(shared);
    EXPECT_EQ(factory.SharedCount(), 1u);
    factory.DiscardDiagram(own);
    EXPECT_EQ(factory.CreatedCount(), 0u);
    EXPECT_EQ(diagramLog().matching("DiagramRTick", "Release").size(), 1u);
    EXPECT_TRUE(diagramLog().matching("DiagramRTick", "SetRegionNode null").empty());
    factory.ReleaseDiagram(shared);
}

} // namespace
