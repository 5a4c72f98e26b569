// The version resource of a Windows program or library file (PE): the fixed file information
// and the twelve version texts in the language that best fits the user. Read with our own
// bounds-checked walk of the PE resource tree; any other file (ELF, cut, damaged) gives FALSE.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tools {

class CFileVersionInfo {
public:
    // The fixed block: signature, structure version, file version high/low, product version
    // high/low, flags mask, flags, OS, type, subtype, date high/low.
    using FixedBlock = std::array<uint32_t, 13>;

    CFileVersionInfo() = default;
    CFileVersionInfo(const CFileVersionInfo&) = default;
    CFileVersionInfo& operator=(const CFileVersionInfo&) = default;
    virtual ~CFileVersionInfo() = default;

    // The user's language is taken from LANG (0x0804 when it names none we know).
    bool Create(const std::string& path);
    bool Create(const std::string& path, uint16_t userLanguage);
    // The same on the file's bytes.
    bool CreateFromBytes(const std::string& file, uint16_t userLanguage);
    virtual void Reset();

    // index 3 is the first number of a.b.c.d, 0 the last; any other index 0.
    uint16_t GetFileVersion(int index) const { return versionWord(m_fixed[2], m_fixed[3], index); }
    uint16_t GetProductVersion(int index) const { return versionWord(m_fixed[4], m_fixed[5], index); }
    uint32_t GetFileFlagsMask() const { return m_fixed[6]; }
    uint32_t GetFileFlags() const { return m_fixed[7]; }
    uint32_t GetFileOs() const { return m_fixed[8]; }
    uint32_t GetFileType() const { return m_fixed[9]; }
    uint32_t GetFileSubtype() const { return m_fixed[10]; }

    enum Text { CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright,
                OriginalFileName, ProductName, ProductVersion, Comments, LegalTrademarks,
                PrivateBuild, SpecialBuild, TextCount };
    // GBK text, empty when the file has none.
    const std::string& text(Text which) const { return m_texts[which]; }
    std::string GetCompanyName() const { return m_texts[CompanyName]; }
    std::string GetFileVersionText() const { return m_texts[FileVersion]; }
    std::string GetProductName() const { return m_texts[ProductName]; }
    std::string GetProductVersionText() const { return m_texts[ProductVersion]; }

    // The language of the user's LANG: zh_CN 0x0804, zh_TW 0x0404, en_US 0x0409, else 0x0804.
    static uint16_t userLanguage();

protected:
    // An entry of the translation table (low 16 bits language, high 16 code page) whose
    // language is the id, or, when primaryEnough, whose language has the id's low 8 bits.
    static bool GetTranslationId(const uint32_t* table, std::size_t count, uint16_t language,
                                 uint32_t& result, bool primaryEnough);

private:
    static uint16_t versionWord(uint32_t high, uint32_t low, int index);
    FixedBlock m_fixed{};
    std::array<std::string, TextCount> m_texts;
};

// The raw version resource of a PE file's bytes; false when there is none or the file is cut.
bool findVersionResource(const std::string& file, std::string& resource);

} // namespace tools
