// Every service id spelled in the interface headers resolves through the plug-in manager from
// the install folder, so a mistyped id fails here instead of in front of a user.
#include "config/IMxInterfaceMng.h"
#include "formula/IIndicalcMng.h"
#include "holder/PanehostIds.h"
#include "keyboard/IKeyboard.h"
#include "lang/ILexipack.h"
#include "modhost/IModulePluginMgr.h"
#include "trading/OrderdeskIds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ServiceCase {
    const char* id;
};

std::vector<ServiceCase> allServiceIds()
{
    return {
        {prefstore::kQuoteConfigServiceId},
        {lexipack::kServiceId},
        {formula::kIndicalcMngServiceId},
        {trading::kOrderdeskServiceId},
        {trading::kTradeConfigStandInServiceId},
        {trading::kDataSourceEngineServiceId},
        {trading::kChannelsServiceId},
        {trading::kChannelManagerServiceId},
        {panehost::kDiagramFactoryServiceId},
        {panehost::kDiagramLayerFactoryServiceId},
        {keyboard::kServiceId},
    };
}

TEST(ServiceIdsTest, EveryKnownServiceIdResolves)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    ASSERT_NE(manager, nullptr);
    for (const ServiceCase& service : allServiceIds())
        EXPECT_NE(manager->GetServiceObject(service.id, nullptr), nullptr) << service.id;
}

TEST(ServiceIdsTest, AMistypedIdAnswersNull)
{
    IModulePluginMgr* manager = IModulePluginMgr::getInstance();
    EXPECT_EQ(manager->GetServiceObject("Prefstore.QuoteConfg", nullptr), nullptr);
    EXPECT_EQ(manager->GetServiceObject("Prefstor.QuoteConfig", nullptr), nullptr);
}

} // namespace
