// CMxScrollNews: slot 20 on the system storage (asked each time). Nothing is cached.
#pragma once

#include "config/IScrollNewsCfg.h"
#include "sections/CStorageSection.h"

namespace prefstore {

// Simple settings are one-line calls that pair a path, relative to the root the helpers prepend,
// with an attribute name. Calls that walk nodes or read the INI file have their bodies in the
// source file.
class CMxScrollNews final : public CStorageSection<IMxScrollNews> {
public:
    CMxScrollNews(); // the shared system storage and the program's dynnews.ini
    // The storage is borrowed: it is never deleted here and must outlive this object. m_shared
    // keeps its false, so a null storage means defaults and failure results, not the shared
    // storage.
    CMxScrollNews(CConfigBase* storage, std::string newsFile)
        : m_storage(storage), m_newsFile(std::move(newsFile)) {}
    virtual ~CMxScrollNews() = default;

    // 2147483647, the largest 32-bit int, is the default handed to the lookup and the result when
    // there is no storage. It marks an unset value apart from a stored 0 or -1, so callers must
    // test for it before using the number.
    int GetShowIndex() override { return integer("/Status/ShowIndex", "value", 2147483647); }
    // A fixed answer; the storage is not asked.
    int Reserved3() override { return 0; }
    int Reserved4() override { return 0; }
    int GetAlter() override { return integer("/Status/Alter", "value", 2147483647); }
    int GetShowKeyBoard() override { return integer("/Status/ShowKeyBoard", "value", 2147483647); }
    int GetShowTwoIndex() override { return integer("/Status/ShowTwoIndex", "value", 2147483647); }
    int GetShowThirdIndex() override { return integer("/Status/ShowThirdIndex", "value", 2147483647); }
    int GetShowFourthIndex() override { return integer("/Status/ShowFourthIndex", "value", 2147483647); }
    int GetOpenIndexSetting() override { return integer("/Status/OpenIndexSetting", "value", 2147483647); }
    int GetShowIndexCheckBox() override { return integer("/Status/ShowIndexCheckBox", "value", 2147483647); }
    int GetScrollFixed() override { return integer("/ScrollNewsBar/ScrollFixed", "value", 2147483647); }
    int GetScrollMultiLine() override { return integer("/ScrollNewsBar/ScrollMultiLine", "value", 2147483647); }
    int GetShowScrollAlone() override { return integer("/ScrollNewsBar/ShowScrollAlone", "value", 2147483647); }
    int GetIndexPanelLeftOffset() override { return integer("/Status/IndexPanelLeftOffset", "value", 2147483647); }
    std::string GetStatusName() override;
    // A different entry from GetScrollSpeed: this is scrollSpeed under Status, that one
    // ScrollSpeed under ScrollNewsBar. Element names are case-sensitive, so the spelling matters.
    int GetIndexScrollSpeed() override { return integer("/Status/scrollSpeed", "value", 2147483647); }
    int GetStockNames(std::vector<std::string>& out) override;
    int GetUpDownRate() override { return integer("/Status/UpDownRate", "value", 2147483647); }
    // The result only tells whether the element was found, 1 or 0; the figures themselves are in
    // out.
    int GetTotal(StatusValueFormat& out) override { return format("/Status/Total", out); }
    int GetShowNewPrice() override { return integer("/Status/ShowNewPirce", "value", 2147483647); }
    int GetUpDown() override { return integer("/Status/UpDown", "value", 2147483647); }
    int GetTotalCount(StatusValueFormat& out) override { return format("/Status/TotalCount", out); }
    int GetIndexWidth() override { return integer("/Status/IndexWidth", "value", 2147483647); }
    int GetScrollSpeed() override { return integer("/ScrollNewsBar/ScrollSpeed", "value", 2147483647); }
    int GetScrollDirection() override { return integer("/ScrollNewsBar/ScrollDirection", "value", 2147483647); }
    int GetHorizonScrollWay() override { return integer("/ScrollNewsBar/HorizonScrollWay", "value", 2147483647); }
    int GetVerticalScrollWay() override { return integer("/ScrollNewsBar/VerticalScrollWay", "value", 2147483647); }
    int GetClickWay() override { return integer("/ScrollNewsBar/clickWay", "value", 2147483647); }
    void GetDynamicNews(std::vector<std::string>& out) override;
    // Appends one code per stock and returns the resulting size of out, or -1 when the list is
    // absent. The code types are not returned, so the output cannot be passed back to SetFirstList
    // as it is.
    int GetFirstListCodes(std::vector<std::string>& out) override { return listCodes("FirstList", out); }
    int GetSecondListCodes(std::vector<std::string>& out) override { return listCodes("SecondList", out); }
    int GetThirdListCodes(std::vector<std::string>& out) override { return listCodes("ThirdList", out); }
    int GetFourthListCodes(std::vector<std::string>& out) override { return listCodes("FourthList", out); }
    // Reads the attribute sitedisplay instead of value. setInteger writes value only, so it could
    // not serve as the counterpart of this call.
    int GetCommStatusSiteDisplay() override { return integer("/Status/CommStatus", "sitedisplay", 2147483647); }
    // This setter and the integer setters after it use the same path as their getters. Both sides
    // must change together, or a written value is no longer read back. Without a storage the
    // result is 0.
    int SetShowThirdIndex(int value) override { return setInteger("/Status/ShowThirdIndex", value); }
    int SetShowFourthIndex(int value) override { return setInteger("/Status/ShowFourthIndex", value); }
    int SetScrollFixed(int value) override { return setInteger("/ScrollNewsBar/ScrollFixed", value); }
    int SetScrollMultiLine(int value) override { return setInteger("/ScrollNewsBar/ScrollMultiLine", value); }
    int SetIndexScrollSpeed(int value) override { return setInteger("/Status/scrollSpeed", value); }
    int SetScrollSpeed(int value) override { return setInteger("/ScrollNewsBar/ScrollSpeed", value); }
    int SetScrollDirection(int value) override { return setInteger("/ScrollNewsBar/ScrollDirection", value); }
    int SetHorizonScrollWay(int value) override { return setInteger("/ScrollNewsBar/HorizonScrollWay", value); }
    int SetVerticalScrollWay(int value) override { return setInteger("/ScrollNewsBar/VerticalScrollWay", value); }
    int SetClickWay(int value) override { return setInteger("/ScrollNewsBar/clickWay", value); }
    // Takes code and code type in turn and replaces the whole list in the user layer: four strings
    // store two stocks.
    int SetFirstList(const std::vector<std::string>& pairs) override { return setList("FirstList", pairs); }
    int SetSecondList(const std::vector<std::string>& pairs) override { return setList("SecondList", pairs); }
    int SetThirdList(const std::vector<std::string>& pairs) override { return setList("ThirdList", pairs); }
    int SetFourthList(const std::vector<std::string>& pairs) override { return setList("FourthList", pairs); }
    // The default is 0 here, so an unset mode cannot be told from a stored 0.
    int GetDateTimeMode() override { return integer("/Status/DateTime", "mode", 0); }

    // The news items of an INI file: Title, Content, url per section, in file order.
    static void ReadDynamicNews(const std::string& path, std::vector<std::string>& out);

protected:
    // The helpers call this on each access and must handle null.
    CConfigBase* Storage() override;

private:
    int integer(const char* key, const char* attribute, int defaultValue);
    int setInteger(const char* key, int value);
    int format(const char* key, StatusValueFormat& out);
    int listCodes(const char* list, std::vector<std::string>& out);
    int setList(const char* list, const std::vector<std::string>& pairs);

    CConfigBase* m_storage = nullptr; // null: the shared system storage
    std::string m_newsFile;
    // This flag alone selects the storage; m_storage is not looked at while it is true.
    bool m_shared = false;
};

} // namespace prefstore
