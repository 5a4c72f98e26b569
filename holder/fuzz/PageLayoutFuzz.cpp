// An install page layout document as the file gives it: read over a small built-in document,
// every page of the first page group built into a layer (no diagram module) and laid out,
// separators collapsed and the tree walked.
#include <cstddef>
#include <cstdint>
#include <string>
#include "common/XmlTree.h"

#include "DiagramLayer.h"
#include "HolderServices.h"
#include "LayerCache.h"
#include "PageLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace holder;
    static const bool ready = [] {
        services().moduleHandle = [](const std::string&) -> void* { return nullptr; };
        services().mainWnd = [] { return static_cast<IMainWnd*>(nullptr); };
        services().clickHideGet = [](const std::string& key) { return key == "x" ? std::string("RL") : std::string(); };
        services().clickHideSet = [](const std::string&, const std::string&) {};
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    pagelayout::LoadPageLayoutTexts("<root><Template/><default><Public/></default></root>", text);
    {
        CLayerCache cache(nullptr);
        if (const TiXmlElement* group = pagelayout::FindLayoutElement("default/Public")) {
            int pages = 0;
            for (const TiXmlElement* page = group->FirstChildElement(); page && pages < 16;
                 page = page->NextSiblingElement(), ++pages) {
                auto layer = cache.GetLayer(page->Value(), common::CodeID());
                if (!layer)
                    continue;
                layer->Layout(0, 0, 1000, 700);
                layer->Walk([](CRegionNode* region) {
                    region->m_state = region->m_kind;
                    return true;
                });
                layer->Layout(3, 5, 640, 480);
                layer->OnMouse(0, 0, POINT{320, 240});
                (void)layer->GetParam("Candleview");
            }
        }
        (void)pagelayout::BuildLayoutPath("FenShiChart", common::CodeID(2, 0, "000001"));
    }
    pagelayout::ClearPageLayouts();
    return 0;
}
