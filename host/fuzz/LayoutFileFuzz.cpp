// Layout documents and panel descriptions as files give them: the text is read into a layout
// tree and written out again, and read as a system configuration's panel list.
#include <cstddef>
#include <cstdint>
#include <string>
#include "common/XmlTree.h"

#include "LayoutTree.h"
#include "PanelInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    CLayoutContext context("fuzz");
    context.LoadText(text);
    for (CLayoutNode* node : context.PreOrder()) {
        (void)node->SplitKind();
        for (CNodeWndDescription* w : node->windows)
            (void)w->params.GetInt("x", 0);
    }
    context.FindLayoutWindow("a");

    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    CPanelInfoManager panels;
    panels.Load(&document);
    if (PanelLocation* p = panels.Lookup("a")) {
        p->SwitchMode(p->LastMode());
        p->SetModeSize(2, {1, 1});
    }
    return 0;
}
