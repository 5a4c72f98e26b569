// The section bases: Save writes the section's state and the overlay, IsModified polls it.
#include "FixtureLanguage.h"
#include "config/ICfgBase.h"
#include "sections/CStorageSection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Its method is declared after those of INotify and so takes the next place in the virtual table.
// The raw calls at the end of the test rely on that place.
class IProbeSection : public INotify {
public:
    virtual int Value() = 0; // slot 2
};

class CProbeSection : public prefstore::CStorageSection<IProbeSection> {
public:
    // Borrowed, and null until the test sets it, so Storage() can answer null.
    CConfigBase* storage = nullptr;
    int pending = 0;
    int Value() override { return pending; }

protected:
    CConfigBase* Storage() override { return storage; }
    void WriteState() override
    {
        // Zero counts as nothing to write, so the early Save without a storage does not use the
        // null pointer here.
        if (pending) storage->SetInt("//Probe", "value", pending, "", "");
    }
};

TEST(StorageSectionTest, SaveWritesStateThenTheOverlay)
{
    const fs::path folder =
        fs::temp_directory_path() / ("qv-section-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "Probe.xml") << "<root><Probe value=\"1\"/></root>";
    FixtureLanguage language;
    prefstore::setLanguageLibrary(&language);

    CProbeSection section;
    EXPECT_EQ(section.IsModified(), 0); // no storage
    EXPECT_EQ(section.Save(), 1);
    CConfigBase storage;
    storage.Init(0, (folder / "Probe.xml").string(), "", 0);
    section.storage = &storage;
    EXPECT_EQ(section.IsModified(), 0);
    storage.SetInt("//Probe", "value", 5, "", "");
    EXPECT_EQ(section.IsModified(), 1);
    section.pending = 7; // state kept in memory reaches the file with the save
    EXPECT_EQ(section.Save(), 1);
    EXPECT_EQ(section.IsModified(), 0);
    // Init got an empty user path, so the overlay lands beside the default file with User put
    // before the extension: Probe.xml gives ProbeUser.xml.
    std::ifstream saved(folder / "ProbeUser.xml");
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("value=\"7\""), std::string::npos) << text;

    // Slot order as other libraries call it: 0 Save, 1 IsModified, 2 the section's own.
    IProbeSection* probe = &section;
    using Slot = int (*)(IProbeSection*);
    // The first word of the object is read as its table of function pointers, and the object is
    // then passed as a plain first argument. This fits ABIs that hand over the object pointer that
    // way.
    Slot* table = *reinterpret_cast<Slot**>(probe);
    EXPECT_EQ(table[2](probe), 7);
    EXPECT_EQ(table[1](probe), 0);

    prefstore::setLanguageLibrary(nullptr);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

} // namespace
