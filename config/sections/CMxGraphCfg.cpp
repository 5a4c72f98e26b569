/*
 * Reads two settings of the quote report from the system storage: the highlight numbers and the
 * layout name for a double click. The methods obtain the storage through Storage() and search it
 * anew on each call, so nothing is cached here.
 */
#include "sections/CMxGraphCfg.h"

#include <cstdlib>

#include "storage/SharedStorages.h"

namespace prefstore {
namespace {

const char* attribute(TiXmlNode* node, const char* name)
{
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    return element ? element->Attribute(name) : nullptr;
}

} // namespace

CMxGraphCfg::CMxGraphCfg()
{
    m_storageReady = sharedStorage(StorageId::System) ? 1 : 0;
}

CMxGraphCfg::CMxGraphCfg(CConfigBase* storage) : m_storageReady(storage ? 1 : 0), m_storage(storage)
{
}

CConfigBase* CMxGraphCfg::Storage()
{
    // A storage given to the constructor takes precedence over the shared one.
    return m_storage ? m_storage : sharedStorage(StorageId::System);
}

int CMxGraphCfg::GetHighlight(int* times, int* span)
{
    CConfigBase* storage = Storage();
    TiXmlNode* node = storage ? storage->FindNode("//MxGraph/QuoteReport/Highlight", LAYER_ALL)
                              : nullptr;
    // Without an element the outputs are left untouched, so callers must check for 0 before using
    // them.
    if (!node || !node->ToElement())
        return 0;
    const char* timesText = attribute(node, "times");
    const char* spanText = attribute(node, "span");
    // Either pointer may be null. If the element exists but lacks an attribute, that output is set
    // to 0 and the result is still 1.
    if (times)
        *times = timesText ? std::atoi(timesText) : 0;
    if (span)
        *span = spanText ? std::atoi(spanText) : 0;
    return 1;
}

std::string CMxGraphCfg::GetDoubleClickLayout()
{
    CConfigBase* storage = Storage();
    TiXmlNode* node =
        storage ? storage->FindNode("//MxGraph/QuoteReport/MouseDBDown", LAYER_ALL) : nullptr;
    const char* name = attribute(node, "layoutName");
    return name ? name : "";
}

} // namespace prefstore
