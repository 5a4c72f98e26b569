#include "CfgHelper.h"

#include "../language/FormulaLog.h"
#include "../resources/FormulaEmbedded.h"

namespace formula {

std::string FormulaResourceText(int resourceId)
{
    for (size_t i = 0; i < formula_resources::kEmbeddedResourceCount; ++i) {
        const auto& resource = formula_resources::kEmbeddedResources[i];
        if (resource.id == static_cast<unsigned>(resourceId) && std::string(resource.type) == "XML")
            return std::string(resource.bytes, resource.length);
    }
    return {};
}

CCfgHelperBase::CCfgHelperBase(FormulaResourceSource resources) : m_resources(std::move(resources))
{
}

int CCfgHelperBase::Init(int resourceId, const std::string& filePath, const std::string& userPath,
                         int compressed)
{
    const int result = CConfigBase::Init(resourceId, filePath, userPath, compressed);
    if (!filePath.empty() && !GetDocument(LAYER_DEFAULT_FILE))
        return 0;
    return result;
}

int CCfgHelperBase::LoadBuiltinDocument(CMyXmlDocument& document, int resourceId)
{
    const std::string text = m_resources ? m_resources(resourceId) : std::string();
    if (text.empty()) {
        MXLOG_ERROR(FormulaLogger(), "XML resource %d of the formula plug-in is missing", resourceId);
        return 0;
    }
    if (!document.ParseText(text)) {
        MXLOG_ERROR(FormulaLogger(), "XML resource %d of the formula plug-in does not parse: %s",
                    resourceId, document.ErrorDesc());
        document.Clear();
        return 0;
    }
    return 1;
}

std::string CCfgHelperBase::TextFilter(const std::string& attribute, const std::string& value)
{
    return "[@" + attribute + "=" + prefstore::xpathLiteral(value) + "]";
}

std::string CCfgHelperBase::IntFilter(const std::string& attribute, int value)
{
    return "[@" + attribute + "=\"" + std::to_string(value) + "\"]";
}

TiXmlElement* CCfgHelperBase::UserRoot()
{
    CMyXmlDocument* user = GetDocument(LAYER_USER);
    return user ? user->RootElement() : nullptr;
}

void CCfgHelperBase::MarkUserChanged()
{
    if (CMyXmlDocument* user = GetDocument(LAYER_USER))
        user->SetModified(1);
}

} // namespace formula
