/*
 * Loads XML configuration in layers for the formula plug-in and reads formula files for import
 * through the same machinery. CCfgHelperBase takes the built-in layer from a resource callback and
 * gives access to the user layer. CFormulaFileReader supplies text of its own instead, read from a
 * file, unpacked if need be and held in m_text while Init parses it; its outcome is judged by the
 * file layer.
 */
#include "CfgHelper.h"

#include "../language/FormulaLog.h"
#include "../resources/FormulaEmbedded.h"
#include "common/Packlet.h"
#include "platform/sys/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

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

// A given file path makes the file layer compulsory: 0 is returned when that layer has no
// document, whatever the base class answered.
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
        // Cleared only after the error text was read, so that no half-parsed tree remains.
        document.Clear();
        return 0;
    }
    return 1;
}

std::string CCfgHelperBase::TextFilter(const std::string& attribute, const std::string& value)
{
    // The quotes come from xpathLiteral, so none are added here; IntFilter writes its own, giving
    // [@kind="4"] for "kind" and 4.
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

// The lambda reads m_text when called, not now, so it returns the text Open has just set; the
// resource id is ignored.
CFormulaFileReader::CFormulaFileReader() : CCfgHelperBase([this](int) { return m_text; }) {}

CFormulaFileReader::Result CFormulaFileReader::Open(const std::string& path)
{
    m_text.clear();
    m_tooLargeSize = 0;
    uint64_t fileSize = 0;
    std::FILE* file = std::fopen(platform::sys::toFsPath(path).c_str(), "rb");
    if (!file) {
        MXLOG_ERROR(FormulaLogger(), "import: the formula file %s cannot be opened", path.c_str());
        return Unreadable;
    }
    // The size as the system knows it, else (a pipe) as far as it is read.
    struct stat status {};
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode))
        fileSize = static_cast<uint64_t>(status.st_size);
    std::string bytes;
    char chunk[65536];
    size_t count = 0;
    // The limits are tested before each read: a regular file known to be too large is not read at
    // all, and a pipe is dropped at most one 64 KiB chunk past the limit.
    while (fileSize <= kFileLimit && bytes.size() <= kFileLimit &&
           (count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, count);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    fileSize = std::max<uint64_t>(fileSize, bytes.size());
    if (fileSize > kFileLimit) {
        MXLOG_ERROR(FormulaLogger(), "import: the formula file %s has %llu bytes, over %zu; not read", path.c_str(),
                    static_cast<unsigned long long>(fileSize), kFileLimit);
        m_tooLargeSize = fileSize;
        return TooLarge;
    }
    if (failed) {
        MXLOG_ERROR(FormulaLogger(), "import: the formula file %s cannot be read", path.c_str());
        return Unreadable;
    }
    // The packed form starts with the plain length (8 bytes, little-endian): a text over the
    // limit is refused before it is unpacked.
    uint64_t plainLength = 0;
    // The hexadecimal bytes 10 27 followed by six zeros give 0x2710, which is 10000.
    for (size_t i = 0; i < 8 && i < bytes.size(); ++i)
        plainLength |= uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    // Plain XML fails this test: in "<?xml version" byte 8 is 'r' (0x72). The size check comes
    // first, as bytes[8] needs nine bytes.
    const bool packedHead = bytes.size() > 8 && static_cast<unsigned char>(bytes[8]) == 0x78 && // zlib's first byte
                            plainLength <= CPacklet::kMaxPlainLength;
    if (packedHead && plainLength > kFileLimit) {
        MXLOG_ERROR(FormulaLogger(), "import: the formula file %s unpacks to %llu bytes, over %zu; not read",
                    path.c_str(), static_cast<unsigned long long>(plainLength), kFileLimit);
        m_tooLargeSize = plainLength;
        return TooLarge;
    }
    std::string plain;
    if (packedHead && CPacklet::decompressBuffer(bytes, plain) == PACKLET_OK)
        m_text = std::move(plain);
    else
        m_text = std::move(bytes); // plain XML (or not a formula file: the parse tells)
    // m_text must be set before Init, during which LoadBuiltinDocument parses it, and can be freed
    // only afterwards. The result is not used; the file layer's root decides below.
    Init(1, "", "", 0);
    m_text.clear();
    m_text.shrink_to_fit();
    // Only the file layer is wanted; the built-in layer was read from the same text.
    if (CMyXmlDocument* builtin = GetDocument(LAYER_BUILTIN))
        builtin->Clear();
    if (!GetDocument(LAYER_DEFAULT_FILE) || !GetDocument(LAYER_DEFAULT_FILE)->RootElement()) {
        MXLOG_ERROR(FormulaLogger(), "import: the formula file %s is no formula document", path.c_str());
        return NotAFormulaDocument;
    }
    return Read;
}

// Empty text counts as failure without a parse; the resource id plays no part.
int CFormulaFileReader::LoadBuiltinDocument(CMyXmlDocument& document, int)
{
    return !m_text.empty() && document.ParseText(m_text) ? 1 : 0;
}

// Does nothing when there is no user document.
void CCfgHelperBase::MarkUserChanged()
{
    if (CMyXmlDocument* user = GetDocument(LAYER_USER))
        user->SetModified(1);
}

} // namespace formula
