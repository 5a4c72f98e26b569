// The skin store: tables, lookups with the default-record fallback, release.
#include "skin/SkinResourceManager.h"

#include <cctype>

#include "SkinLog.h"
#include "skin/SkinEngineLink.h"

// The logger is a function-local static, so it is built on the first call and that one instance
// serves every later caller, including code that logs while other static objects are still being
// constructed.
CMxLoggerWrapper& VeneerLogger()
{
    static CMxLoggerWrapper logger("Veneer");
    return logger;
}

namespace {

// The link used until the engine attaches its own: keeps the last error, re-skins nothing.
class BuiltInEngineLink final : public ISkinEngineLink {
public:
    void SetLastError(int code) override { m_lastError = code; }
    int GetLastError() const override { return m_lastError; }
    // The answer is fixed at 1 here and no system query is made.
    int IsModernSystem() const override { return 1; }
    void RenewCommonValues() override {}
    void ReskinAttachedWindows(const std::string&) override {}

private:
    int m_lastError = 0;
};

BuiltInEngineLink g_builtInLink;
// Starts at the built-in link and is put back to it on null, so callers of GetSkinEngineLink can
// use the result without a null check.
ISkinEngineLink* g_engineLink = &g_builtInLink;
// Owned here: created by GetSkinResourceManager on demand and deleted by
// ReleaseSkinResourceManager.
CSkinResourceManager* g_store = nullptr;

template <class Record>
Record* findRecord(SkinHashTable<Record>& table, const std::string& name, const char* kind)
{
    // The exact name is tried first, then the record filed under the kind's own name. With "ok"
    // and "button", a record "ok" wins; without it the record "button" is returned, and null if
    // that is missing too.
    if (Record* record = table.Find(name))
        return record;
    return table.Find(kind);
}

template <class Record>
Record* findRecord(SkinList<std::unique_ptr<Record>>& table, const std::string& name,
                   const char* kind)
{
    // Same lookup order as the hash-table overload, but this table holds unique_ptr entries, so
    // the raw pointer is taken out of the entry. The table keeps ownership, and callers must not
    // delete the result.
    if (auto* record = table.Find(name))
        return record->get();
    if (auto* record = table.Find(kind))
        return record->get();
    return nullptr;
}

} // namespace

ISkinEngineLink* GetSkinEngineLink()
{
    return g_engineLink;
}

// The link is stored as a bare pointer and never deleted here, so it has to outlive its use; pass
// null to detach it before destroying it. An error code kept by the previous link is not carried
// over to the new one.
void SetSkinEngineLink(ISkinEngineLink* link)
{
    g_engineLink = link ? link : &g_builtInLink;
}

CSkinResourceManager* GetSkinResourceManager()
{
    // After a release the pointer is null again, so the next call builds a new, empty store
    // instead of returning the old one.
    if (g_store == nullptr)
        g_store = new CSkinResourceManager();
    return g_store;
}

// Pointers to the store, its records, fonts or images that were obtained earlier are dead after
// this call. Calling it with no store is harmless, because deleting null does nothing.
void ReleaseSkinResourceManager()
{
    delete g_store;
    g_store = nullptr;
}

// Until a common window section is read, the common background is the system button face colour as
// it was when the store was built.
CSkinResourceManager::CSkinResourceManager() : m_commonBackgroundColour(GetSysColor(COLOR_BTNFACE))
{
}

CSkinResourceManager::~CSkinResourceManager()
{
    ReleaseAll();
}

// Empties every table and the list of loaded sources, so the same source files can be registered
// again afterwards. The common scroll bar image and the two common colours are not touched. A
// table added for a new control kind needs its own line here.
void CSkinResourceManager::ReleaseAll()
{
    m_fonts.Clear();
    m_cursors.Clear();
    m_colours.Clear();
    m_commandImages.Clear(); // references only: cleared before the images they name go
    m_images.Clear();
    m_gifPlayers.Clear();
    m_windowSkins.Clear();
    m_buttonSkins.Clear();
    m_staticSkins.Clear();
    m_radioButtonSkins.Clear();
    m_checkButtonSkins.Clear();
    m_groupButtonSkins.Clear();
    m_editSkins.Clear();
    m_comboBoxSkins.Clear();
    m_sliderSkins.Clear();
    m_progressSkins.Clear();
    m_treeSkins.Clear();
    m_tabCtrlSkins.Clear();
    m_listBoxSkins.Clear();
    m_spinButtonSkins.Clear();
    m_headerSkins.Clear();
    m_listViewSkins.Clear();
    m_menuSkins.Clear();
    m_menuBarSkins.Clear();
    m_ipAddressSkins.Clear();
    m_hotKeySkins.Clear();
    m_dateTimeSkins.Clear();
    m_richEditSkins.Clear();
    m_toolBarSkins.Clear();
    m_reBarSkins.Clear();
    m_statusBarSkins.Clear();
    m_controlBarSkins.Clear();
    m_scrollBarSkins.Clear();
    m_loadedSources.clear();
}

HFONT CSkinResourceManager::GetFont(const std::string& name)
{
    CSkinFont* font = GetFontItem(name);
    return font ? font->GetFont() : nullptr;
}

CSkinFont* CSkinResourceManager::GetFontItem(const std::string& name)
{
    auto* entry = m_fonts.Find(name);
    return entry ? entry->get() : nullptr;
}

// An unknown name gives the system's COLOR_BACKGROUND instead of an error. HasResourceItem
// compares against that same value, so the two must be changed together.
COLORREF CSkinResourceManager::GetColor(const std::string& name)
{
    COLORREF* colour = m_colours.Find(name);
    return colour ? *colour : GetSysColor(COLOR_BACKGROUND);
}

HCURSOR CSkinResourceManager::GetCursor(const std::string& name)
{
    auto* entry = m_cursors.Find(name);
    return entry ? (*entry)->GetCursor() : nullptr;
}

// The image is asked to Load on each lookup, so the caller gets the result of that call and not
// just the table entry. GetImageByName does the same for command images.
CSkinDrawImage* CSkinResourceManager::GetImage(const std::string& name)
{
    CSkinDrawImage* image = m_images.Find(name);
    return image ? image->Load() : nullptr;
}

CSkinGifPlayer* CSkinResourceManager::GetGifPlayer(const std::string& name)
{
    auto* entry = m_gifPlayers.Find(name);
    return entry ? entry->get() : nullptr;
}

CSkinDrawImage* CSkinResourceManager::GetImageByName(const std::string& name)
{
    CSkinDrawImage** entry = m_commandImages.Find(name);
    // Two checks are needed: the command may have no entry, or its entry may hold a null image.
    return entry && *entry ? (*entry)->Load() : nullptr;
}

// Generates one getter per control kind over findRecord. The last argument is the id a skin
// description must use for that kind's default record, so changing the string changes which record
// controls without their own skin receive.
#define SKIN_RECORD_GETTER(Getter, Record, table, kind)                                            \
    Record* CSkinResourceManager::Getter(const std::string& name)                                  \
    {                                                                                              \
        return findRecord(table, name, kind);                                                      \
    }

SKIN_RECORD_GETTER(GetWindowSkin, SkinFrameRecord, m_windowSkins, "window")
SKIN_RECORD_GETTER(GetButtonSkin, SkinButtonRecord, m_buttonSkins, "button")
SKIN_RECORD_GETTER(GetStaticSkin, SkinStaticRecord, m_staticSkins, "static")
SKIN_RECORD_GETTER(GetRadioButtonSkin, SkinCheckRecord, m_radioButtonSkins, "radiobutton")
SKIN_RECORD_GETTER(GetCheckButtonSkin, SkinCheckRecord, m_checkButtonSkins, "checkbutton")
SKIN_RECORD_GETTER(GetGroupButtonSkin, SkinGroupBoxRecord, m_groupButtonSkins, "groupbutton")
SKIN_RECORD_GETTER(GetEditSkin, SkinEditRecord, m_editSkins, "edit")
SKIN_RECORD_GETTER(GetComboBoxSkin, SkinComboBoxRecord, m_comboBoxSkins, "combobox")
SKIN_RECORD_GETTER(GetSliderSkin, SkinSliderRecord, m_sliderSkins, "slider")
SKIN_RECORD_GETTER(GetProgressSkin, SkinProgressRecord, m_progressSkins, "progress")
SKIN_RECORD_GETTER(GetTreeSkin, SkinTreeRecord, m_treeSkins, "tree")
SKIN_RECORD_GETTER(GetTabCtrlSkin, SkinTabCtrlRecord, m_tabCtrlSkins, "tabctrl")
SKIN_RECORD_GETTER(GetListBoxSkin, SkinListBoxRecord, m_listBoxSkins, "listbox")
SKIN_RECORD_GETTER(GetSpinButtonSkin, SkinSpinButtonRecord, m_spinButtonSkins, "spinbutton")
SKIN_RECORD_GETTER(GetHeaderSkin, SkinHeaderRecord, m_headerSkins, "header")
SKIN_RECORD_GETTER(GetListViewSkin, SkinListViewRecord, m_listViewSkins, "listview")
SKIN_RECORD_GETTER(GetMenuSkin, SkinMenuRecord, m_menuSkins, "menu")
SKIN_RECORD_GETTER(GetMenuBarSkin, SkinMenuBarRecord, m_menuBarSkins, "menubar")
SKIN_RECORD_GETTER(GetIPAddressSkin, SkinIpAddressRecord, m_ipAddressSkins, "ipaddress")
SKIN_RECORD_GETTER(GetHotKeySkin, SkinHotKeyRecord, m_hotKeySkins, "hotkey")
SKIN_RECORD_GETTER(GetDateTimeSkin, SkinDateTimeRecord, m_dateTimeSkins, "datetime")
SKIN_RECORD_GETTER(GetRichEditSkin, SkinRichEditRecord, m_richEditSkins, "richedit")
SKIN_RECORD_GETTER(GetToolBarSkin, SkinToolBarRecord, m_toolBarSkins, "toolbar")
SKIN_RECORD_GETTER(GetReBarSkin, SkinReBarRecord, m_reBarSkins, "rebar")
SKIN_RECORD_GETTER(GetStatusBarSkin, SkinStatusBarRecord, m_statusBarSkins, "statusbar")
SKIN_RECORD_GETTER(GetControlBarSkin, SkinControlBarRecord, m_controlBarSkins, "controlbar")
SKIN_RECORD_GETTER(GetScrollBarSkin, SkinScrollBarRecord, m_scrollBarSkins, "scrollbar")

#undef SKIN_RECORD_GETTER

int CSkinResourceManager::HasResourceItem(int kind, const std::string& name)
{
    // Kinds are 0 font, 1 colour, 2 cursor and 3 image; other numbers answer 0. The checks run
    // through the normal getters, so asking about an image also loads it.
    switch (kind) {
    case 0:
        return GetFont(name) != nullptr ? 1 : 0;
    case 1:
        return GetColor(name) != GetSysColor(COLOR_BACKGROUND) ? 1 : 0;
    case 2:
        return GetCursor(name) != nullptr ? 1 : 0;
    case 3:
        return GetImage(name) != nullptr ? 1 : 0;
    default:
        return 0;
    }
}

int CSkinResourceManager::DeleteImage(const std::string& name)
{
    // Take moves the image out of the table into a local owner, which keeps it alive while the
    // command entries are compared with its address. It is freed when the function returns.
    std::unique_ptr<CSkinDrawImage> image = m_images.Take(name);
    if (!image)
        return 0;
    // Command entries naming the image go with it, so none is left pointing at freed memory.
    SkinList<CSkinDrawImage*> kept;
    m_commandImages.ForEach([&](const std::string& key, CSkinDrawImage*& value) {
        if (value != image.get())
            kept.Append(key, value);
    });
    // The list is rebuilt from the survivors because ForEach is still walking the old one while
    // entries are being dropped.
    m_commandImages = std::move(kept);
    return 1;
}

// Only the pointer is stored. The image should be one owned by m_images, since DeleteImage and
// ReleaseAll drop command entries along with those images.
void CSkinResourceManager::AddCommandImage(const std::string& command, CSkinDrawImage* image)
{
    m_commandImages.Append(command, image);
}

int CSkinResourceManager::RemoveCommandImage(const std::string& command)
{
    return m_commandImages.Remove(command) ? 1 : 0;
}

int CSkinResourceManager::GetCommandImageCount()
{
    return int(m_commandImages.Count());
}

void CSkinResourceManager::ShiftImageColours(int hue, int saturation, int brightness)
{
    m_images.ForEach([&](const std::string&, CSkinDrawImage& image) {
        image.ApplyColourAdjust(hue, saturation, brightness);
    });
}

// Returns 1 when the path is recorded and 0 when it is already there with the same kind.
// "c:\skin\a.xml" and "C:\Skin\A.xml" share one key, but forward and backward slashes are not
// unified, so "c:/skin/a.xml" is a different source.
int CSkinResourceManager::AddLoadedSource(const std::string& path, int kind)
{
    // Upper-cased as the system's ANSI upper-casing does: ASCII letters only, so GBK bytes stay.
    std::string key = path;
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    for (const auto& entry : m_loadedSources) {
        if (entry.first == key) {
            if (entry.second == kind)
                return 0;
            break;
        }
    }
    m_loadedSources.emplace_back(key, kind);
    return 1;
}

void CSkinResourceManager::SetCommonValues(const std::string& scrollBarImage, COLORREF border,
                                           COLORREF background)
{
    m_commonScrollBarImage = scrollBarImage;
    m_commonBorderColour = border;
    m_commonBackgroundColour = background;
}

// The labels are the same strings the getters use as default ids, and each is paired by hand with
// its table, so a new kind needs a pair here to show up in DescribeContents.
std::vector<std::pair<const char*, size_t>> CSkinResourceManager::RecordCounts() const
{
    return {
        {"window", m_windowSkins.Count()},         {"button", m_buttonSkins.Count()},
        {"static", m_staticSkins.Count()},         {"radiobutton", m_radioButtonSkins.Count()},
        {"checkbutton", m_checkButtonSkins.Count()}, {"groupbutton", m_groupButtonSkins.Count()},
        {"edit", m_editSkins.Count()},             {"combobox", m_comboBoxSkins.Count()},
        {"slider", m_sliderSkins.Count()},         {"progress", m_progressSkins.Count()},
        {"tree", m_treeSkins.Count()},             {"tabctrl", m_tabCtrlSkins.Count()},
        {"listbox", m_listBoxSkins.Count()},       {"spinbutton", m_spinButtonSkins.Count()},
        {"header", m_headerSkins.Count()},         {"listview", m_listViewSkins.Count()},
        {"menu", m_menuSkins.Count()},             {"menubar", m_menuBarSkins.Count()},
        {"ipaddress", m_ipAddressSkins.Count()},   {"hotkey", m_hotKeySkins.Count()},
        {"datetime", m_dateTimeSkins.Count()},     {"richedit", m_richEditSkins.Count()},
        {"toolbar", m_toolBarSkins.Count()},       {"rebar", m_reBarSkins.Count()},
        {"statusbar", m_statusBarSkins.Count()},   {"controlbar", m_controlBarSkins.Count()},
        {"scrollbar", m_scrollBarSkins.Count()},
    };
}

std::string CSkinResourceManager::DescribeContents() const
{
    std::string text = std::to_string(m_fonts.Count()) + " fonts, " + std::to_string(m_colours.Count()) +
                       " colours, " + std::to_string(m_cursors.Count()) + " cursors, " +
                       std::to_string(m_images.Count()) + " images; records";
    // An empty store yields "0 fonts, 0 colours, 0 cursors, 0 images; records window 0 button 0"
    // and so on through "scrollbar 0".
    for (const auto& [kind, count] : RecordCounts())
        text += " " + std::string(kind) + " " + std::to_string(count);
    return text;
}
