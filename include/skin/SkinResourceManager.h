// The skin store: fonts, colours, cursors, images and animated pictures by name, the images of
// menu commands and one table of skin records per control kind. One store per process, made on
// first use; every skin source loaded adds to it. The store has no lock: loads run while a
// module starts, on its user-interface thread, and painting looks items up on that thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "skin/SkinDrawImage.h"
#include "skin/SkinFont.h"
#include "skin/SkinGifPlayer.h"
#include "skin/SkinRecords.h"
#include "skin/SkinTables.h"

class SkinXmlCursor;
class SkinXmlDocument;
class SkinZipArchive;

class CSkinResourceManager {
public:
    CSkinResourceManager();
    virtual ~CSkinResourceManager();
    CSkinResourceManager(const CSkinResourceManager&) = delete;
    CSkinResourceManager& operator=(const CSkinResourceManager&) = delete;

    // Item lookups; the store keeps ownership of everything it hands out.
    HFONT GetFont(const std::string& name);
    CSkinFont* GetFontItem(const std::string& name);
    // The desktop colour (GetSysColor(COLOR_BACKGROUND)) for an unknown name.
    COLORREF GetColor(const std::string& name);
    HCURSOR GetCursor(const std::string& name);
    // The shared image item, its pixels made present; null when missing.
    CSkinDrawImage* GetImage(const std::string& name);
    CSkinGifPlayer* GetGifPlayer(const std::string& name);
    // The image of the first command entry of that name.
    CSkinDrawImage* GetImageByName(const std::string& name);

    // Record lookups: the record of that id, else the kind's default record, else null.
    SkinFrameRecord* GetWindowSkin(const std::string& name);
    SkinButtonRecord* GetButtonSkin(const std::string& name);
    SkinStaticRecord* GetStaticSkin(const std::string& name);
    SkinCheckRecord* GetRadioButtonSkin(const std::string& name);
    SkinCheckRecord* GetCheckButtonSkin(const std::string& name);
    SkinGroupBoxRecord* GetGroupButtonSkin(const std::string& name);
    SkinEditRecord* GetEditSkin(const std::string& name);
    SkinComboBoxRecord* GetComboBoxSkin(const std::string& name);
    SkinSliderRecord* GetSliderSkin(const std::string& name);
    SkinProgressRecord* GetProgressSkin(const std::string& name);
    SkinTreeRecord* GetTreeSkin(const std::string& name);
    SkinTabCtrlRecord* GetTabCtrlSkin(const std::string& name);
    SkinListBoxRecord* GetListBoxSkin(const std::string& name);
    SkinSpinButtonRecord* GetSpinButtonSkin(const std::string& name);
    SkinHeaderRecord* GetHeaderSkin(const std::string& name);
    SkinListViewRecord* GetListViewSkin(const std::string& name);
    SkinMenuRecord* GetMenuSkin(const std::string& name);
    SkinMenuBarRecord* GetMenuBarSkin(const std::string& name);
    SkinIpAddressRecord* GetIPAddressSkin(const std::string& name);
    SkinHotKeyRecord* GetHotKeySkin(const std::string& name);
    SkinDateTimeRecord* GetDateTimeSkin(const std::string& name);
    SkinRichEditRecord* GetRichEditSkin(const std::string& name);
    SkinToolBarRecord* GetToolBarSkin(const std::string& name);
    SkinReBarRecord* GetReBarSkin(const std::string& name);
    SkinStatusBarRecord* GetStatusBarSkin(const std::string& name);
    SkinControlBarRecord* GetControlBarSkin(const std::string& name);
    SkinScrollBarRecord* GetScrollBarSkin(const std::string& name);

    // Kind 0 font, 1 colour (not the desktop colour), 2 cursor, 3 image; 1 or 0.
    int HasResourceItem(int kind, const std::string& name);
    int DeleteImage(const std::string& name);
    void AddCommandImage(const std::string& command, CSkinDrawImage* image);
    int RemoveCommandImage(const std::string& command);
    int GetCommandImageCount();
    void ShiftImageColours(int hue, int saturation, int brightness);
    // 0 when the first entry of the upper-cased path has the same kind, else appends it, 1.
    int AddLoadedSource(const std::string& path, int kind);
    void ReleaseAll();

    // Loading (folder, archive file, archive in memory).
    bool ScanSkinFolder(const std::string& folder);
    int LoadZipFile(const std::string& path, const std::string& password);
    void LoadZipFromMemory(const void* bytes, size_t length, const std::string& password);
    int LoadZipArchive(SkinZipArchive& archive);

    const std::string& GetSkinFolder() const { return m_skinFolder; }
    void SetSkinFolder(const std::string& folder) { m_skinFolder = folder; }
    COLORREF GetCommonBorderColor() const { return m_commonBorderColour; }
    COLORREF GetCommonBackgroundColor() const { return m_commonBackgroundColour; }
    const std::string& GetCommonScrollBarImage() const { return m_commonScrollBarImage; }

    // Section readers, called by the document reader with the cursor at the control item.
    void ReadWindowSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadButtonSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadStaticSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadRadioButtonSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadCheckButtonSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadEditSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadGroupBoxSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadListBoxSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadComboBoxSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadSliderSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadProgressSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadSpinButtonSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadHeaderSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadListViewSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadMenuSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadMenuBarSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadTreeSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadTabCtrlSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadIpAddressSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadHotKeySection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadDateTimeSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadRichEditSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadStatusBarSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadToolBarSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadReBarSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadControlBarSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadScrollBarSection(SkinXmlCursor& xml, const SkinLayoutPos& position, const std::string& id);
    void ReadCommonWindowSection(SkinXmlCursor& xml);

    // Skin elements of a control item (cursor inside the item).
    void ReadSkinElements(SkinXmlCursor& xml, SkinElementList& elements);
    std::unique_ptr<DirectUIItemInfo> ReadTextElement(SkinXmlCursor& xml);
    std::unique_ptr<DirectUIItemInfo> ReadImageElement(SkinXmlCursor& xml);
    std::unique_ptr<DirectUIItemInfo> ReadLineElement(SkinXmlCursor& xml);
    std::unique_ptr<DirectUIItemInfo> ReadRectangleElement(SkinXmlCursor& xml);
    std::unique_ptr<DirectUIItemInfo> ReadAnimateElement(SkinXmlCursor& xml);
    std::unique_ptr<DirectUIItemInfo> ReadEventItemElement(SkinXmlCursor& xml);
    std::unique_ptr<DirectUIItemInfo> ReadDrawItemElement(SkinXmlCursor& xml);

    // The tables, for the document reader and the engine.
    SkinList<std::unique_ptr<CSkinFont>>& Fonts() { return m_fonts; }
    SkinList<COLORREF>& Colours() { return m_colours; }
    SkinList<std::unique_ptr<SkinCursorItem>>& Cursors() { return m_cursors; }
    SkinList<std::unique_ptr<CSkinGifPlayer>>& GifPlayers() { return m_gifPlayers; }
    SkinHashTable<CSkinDrawImage>& Images() { return m_images; }
    SkinList<CSkinDrawImage*>& CommandImages() { return m_commandImages; }
    SkinList<std::unique_ptr<SkinMenuBarRecord>>& MenuBarSkins() { return m_menuBarSkins; }
    SkinList<std::unique_ptr<SkinMenuRecord>>& MenuSkins() { return m_menuSkins; }
    SkinList<std::unique_ptr<SkinHeaderRecord>>& HeaderSkins() { return m_headerSkins; }
    SkinList<std::unique_ptr<SkinSpinButtonRecord>>& SpinButtonSkins() { return m_spinButtonSkins; }

    void SetCommonValues(const std::string& scrollBarImage, COLORREF border, COLORREF background);

    // The number of records of each control kind, by the kind's name in the description, and
    // of the items (fonts, colours, cursors, images); for the load's log line and its checks.
    std::vector<std::pair<const char*, size_t>> RecordCounts() const;
    std::string DescribeContents() const;

private:
    template <class Record>
    void fileRecord(SkinHashTable<Record>& table, const std::string& id, std::unique_ptr<Record> record);
    template <class Record>
    void fileRecord(SkinList<std::unique_ptr<Record>>& table, const std::string& id, std::unique_ptr<Record> record);
    COLORREF readColour(SkinXmlCursor& xml, const char* name, COLORREF whenEmpty);
    void readElementKinds(SkinXmlCursor& xml, SkinElementList& elements, const char* const* kinds, size_t count);

    std::string m_skinFolder;
    COLORREF m_commonBorderColour = 0;
    COLORREF m_commonBackgroundColour;
    std::string m_commonScrollBarImage;
    SkinList<std::unique_ptr<CSkinFont>> m_fonts;
    SkinList<COLORREF> m_colours;
    SkinList<std::unique_ptr<SkinCursorItem>> m_cursors;
    SkinList<std::unique_ptr<CSkinGifPlayer>> m_gifPlayers;
    SkinList<CSkinDrawImage*> m_commandImages;
    SkinHashTable<CSkinDrawImage> m_images;
    SkinHashTable<SkinFrameRecord> m_windowSkins;
    SkinHashTable<SkinButtonRecord> m_buttonSkins;
    SkinHashTable<SkinStaticRecord> m_staticSkins;
    SkinHashTable<SkinCheckRecord> m_radioButtonSkins;
    SkinHashTable<SkinCheckRecord> m_checkButtonSkins;
    SkinHashTable<SkinGroupBoxRecord> m_groupButtonSkins;
    SkinHashTable<SkinEditRecord> m_editSkins;
    SkinHashTable<SkinComboBoxRecord> m_comboBoxSkins;
    SkinList<std::unique_ptr<SkinSliderRecord>> m_sliderSkins;
    SkinList<std::unique_ptr<SkinProgressRecord>> m_progressSkins;
    SkinList<std::unique_ptr<SkinTreeRecord>> m_treeSkins;
    SkinList<std::unique_ptr<SkinTabCtrlRecord>> m_tabCtrlSkins;
    SkinList<std::unique_ptr<SkinListBoxRecord>> m_listBoxSkins;
    SkinList<std::unique_ptr<SkinSpinButtonRecord>> m_spinButtonSkins;
    SkinList<std::unique_ptr<SkinHeaderRecord>> m_headerSkins;
    SkinList<std::unique_ptr<SkinListViewRecord>> m_listViewSkins;
    SkinList<std::unique_ptr<SkinMenuRecord>> m_menuSkins;
    SkinList<std::unique_ptr<SkinMenuBarRecord>> m_menuBarSkins;
    SkinList<std::unique_ptr<SkinIpAddressRecord>> m_ipAddressSkins;
    SkinList<std::unique_ptr<SkinHotKeyRecord>> m_hotKeySkins;
    SkinList<std::unique_ptr<SkinDateTimeRecord>> m_dateTimeSkins;
    SkinList<std::unique_ptr<SkinRichEditRecord>> m_richEditSkins;
    SkinList<std::unique_ptr<SkinToolBarRecord>> m_toolBarSkins;
    SkinList<std::unique_ptr<SkinReBarRecord>> m_reBarSkins;
    SkinList<std::unique_ptr<SkinStatusBarRecord>> m_statusBarSkins;
    SkinList<std::unique_ptr<SkinControlBarRecord>> m_controlBarSkins;
    SkinList<std::unique_ptr<SkinScrollBarRecord>> m_scrollBarSkins;
    std::vector<std::pair<std::string, int>> m_loadedSources;
};

template <class Record>
inline void CSkinResourceManager::fileRecord(SkinHashTable<Record>& table, const std::string& id,
                                      std::unique_ptr<Record> record)
{
    table.Take(id); // the last definition of an id wins
    table.Add(id, std::move(record));
}

template <class Record>
inline void CSkinResourceManager::fileRecord(SkinList<std::unique_ptr<Record>>& table,
                                      const std::string& id, std::unique_ptr<Record> record)
{
    table.Remove(id);
    table.Append(id, std::move(record));
}

// The process's store, made on first use; Release destroys it (a later call makes a new one).
CSkinResourceManager* GetSkinResourceManager();
void ReleaseSkinResourceManager();

// The document reader: fonts, colours, cursors, images, command images and the control list.
// With an archive, image items name archive entries; without, files of the skin folder.
void LoadThemeXml(CSkinResourceManager* store, const SkinXmlDocument& document,
                  const SkinZipArchive* archive);

// Value syntaxes shared by the description's sections.
COLORREF ParseRgbColor(const std::string& text);
void ParseIntQuad(const std::string& text, int& a, int& b, int& c, int& d);
void ParseIntPair(const std::string& text, int& a, int& b);
int SkinAtoi(const std::string& text);
void ParseStateMask(const std::string& text, DirectUIItemInfo& description);

// The file of a description value inside the skin folder ("\" read as "/"): false, with a log
// line, for an absolute name or one with a ".." part, which could reach outside the folder.
bool ResolveSkinFile(const std::string& folder, const std::string& value, std::string& path);

// The skin path rules: absolute means a leading "/" once "\" became "/".
bool IsAbsoluteSkinPath(const std::string& path);
