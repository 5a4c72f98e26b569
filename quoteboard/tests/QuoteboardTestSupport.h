// Small implementations of Quoteboard's neighbours in their real interface shapes: the column
// provider, the code-mark section, the language service, the data centre's code-property,
// sector and watch-list stores, a region node that records what a table tells its page, and a
// main window that records linkage. Plus the set-up every table test shares.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ChartbaseTestSupport.h"
#include "DrawMiniQuoteReport.h"
#include "QuoteboardModule.h"
#include "ScriptedDataCentre.h"
#include "config/IReportColCfg.h"
#include "config/IUserDataCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "datacenter/ISelfBlockManager.h"
#include "datacenter/ISystemBlockManager.h"
#include "holder/IRegionNode.h"
#include "lang/ILexipack.h"
#include "platform/commctrl.h"
#include "config/IMxStringTable.h"
#include "SundryBase.h"
#include "tools/IDataToFileMng.h"
#include "userkeep/UserLog.h"
#include "util/StringTableCfg.h"
#include "util/AppFolder.h"

namespace qbtest {

// The market goes into the id beside kind and code, so a record stored under one market should be
// asked for with the same one. The fixture's addSector relies on the default of 0.
inline common::CodeID stock(const std::string& code, int market = 0)
{
    return common::CodeID(common::KIND_STOCK, market, code);
}
// The market is fixed to MARKET_BK, so a test can rebuild from the code text alone the id under
// which the fixture's addSector stored a sector.
inline common::CodeID sector(const std::string& code)
{
    return common::CodeID(common::KIND_BLOCK, common::MARKET_BK, code);
}

// The configuration store's string table as the running client has it (the unit texts), so
// the number formatter does not look for the store on every call.
class UnitTable : public IMxStringTable {
public:
    int GetTextByName(const char*, char*, unsigned, const char*) override { return -1; }
    // Returns the bytes the text needs with its terminator, whether or not it was copied, so a
    // caller can ask for the size first with a null buffer. An unknown id gives -1.
    int GetTextById(int id, char* buffer, unsigned size, const char*) override
    {
        const char* text = id == 10012 ? "千" : id == 10013 ? "万" : id == 10014 ? "亿" : nullptr;
        if (!text)
            return -1;
        // The length is in bytes, not characters: "万" is three bytes in UTF-8, so need is 4. A
        // buffer of 3 stays untouched and the return value is still 4.
        const unsigned need = static_cast<unsigned>(std::strlen(text)) + 1;
        if (buffer && size >= need)
            std::memcpy(buffer, text, need);
        return static_cast<int>(need);
    }
};
inline void useUnitTable()
{
    // The table is static because setSection receives its address and TearDown does not take it
    // back; it has to outlive each fixture. Calling this again only installs the same object.
    static UnitTable table;
    GetStringTableCfg().setSection(&table);
}

// The column records of the default column document the tests use.
class TestColumns : public IMxReportColProp {
public:
    // Fills the map once from the list below. The ids have gaps (16, 21 and 29 are absent, for
    // example), and for those GetColumnProperty returns null unless a test adds them.
    TestColumns()
    {
        const std::pair<int, const char*> known[] = {
            {1, "序"},        {2, "箭"},         {3, "代码"},       {4, "名称"},
            {5, "昨收"},      {6, "开盘"},       {7, "最高"},       {8, "最低"},
            {9, "现价"},      {10, "总手"},      {11, "总金额"},    {12, "委买量"},
            {13, "委卖量"},   {14, "委买价"},    {15, "委卖价"},    {17, "现手"},
            {18, "内盘"},     {19, "外盘"},      {20, "涨速"},      {22, "均价"},
            {23, "涨跌"},     {24, "振幅"},      {25, "涨幅"},      {26, "委比"},
            {27, "委差"},     {28, "量比"},      {30, "盘后额"},    {31, "盘后量"},
            {32, "所属行业"}, {33, "存托标记"},  {10001, "买一价"}, {10006, "买一量"},
            {10011, "卖一价"}, {10016, "卖一量"}, {10021, "5日均量"}, {10022, "涨停价"},
            {10023, "跌停价"}, {10033, "换手率"}, {10034, "市盈率"}, {10035, "市净率"},
            {10037, "流通市值"}, {10038, "总市值"}, {10039, "编辑盯盘预警"},
            {20001, "上涨家数"}, {20002, "下跌家数"}, {20005, "涨停家数"}, {20006, "跌停家数"},
            {20017, "领涨股"}, {20018, "涨幅"}, {20019, "领跌股"}, {20020, "跌幅"},
            {20023, "代码"}, {20024, "代码"}, {21001, "利息"}, {21002, "全价"},
            {23001, "IOPV"}, {40001, "总股本"},
        };
        for (const auto& [id, name] : known) {
            // operator[] creates the record inside the map and the reference writes straight into
            // it, so nothing has to be stored back. snprintf cuts a caption that is too long and
            // still terminates it.
            TableColProperty& record = m_records[id];
            std::snprintf(record.name, sizeof record.name, "%s", name);
            record.id = id;
            // Only the name column differs in width: columns 3, 4 and 5 side by side take 60 + 80
            // + 60 = 200. Tests that work out positions from these widths depend on this.
            record.width = id == 4 ? 80 : 60;
        }
    }
    // A column record more (the finance captions of a test), of the shipped width where a
    // picture shows it.
    void add(int id, const char* name, int width = 60)
    {
        // An id already present keeps its record and gets a new name and width. Map nodes do not
        // move, so pointers handed out earlier by GetColumnProperty stay valid and see the change.
        TableColProperty& record = m_records[id];
        std::snprintf(record.name, sizeof record.name, "%s", name);
        record.id = id;
        record.width = width;
    }
    int Save() override { return 1; }
    int IsModified() override { return 0; }
    // The pointer leads into m_records, which stays the owner. Whatever a caller writes through it
    // lasts as long as this object and shows up at the next lookup.
    TableColProperty* GetColumnProperty(int id) override
    {
        auto found = m_records.find(id);
        return found == m_records.end() ? nullptr : &found->second;
    }
    InstrumentUnits* GetInstrumentUnits(const char*) override { return nullptr; }
    int GetColumnGroups(std::vector<std::string>*) override { return 0; }
    std::vector<TableColProperty*>* GetGroupColumns(const std::string&) override { return nullptr; }
    int GetGroupColumnMap(std::map<int, TableColProperty*>*, const std::string&) override { return 0; }
    std::string GetFinanceGroupName() override { return {}; }
    std::string GetDdeGroupName() override { return {}; }
    int GetTableGroups(const char*, std::vector<std::string>*) override { return 0; }
    int GetDefaultTableGroups(const char*, std::vector<std::string>*) override { return 0; }
    std::string GetColumnName(int) override { return {}; }
    int GetColumnCellMask(int) override { return 0; }
    int GetColumnWidth(int) override { return 0; }
    // Fails without touching the output pointer, so a caller must look at the result first.
    // SetDispColumns and AddDispGroup drop what they get, so a stored layout never comes back
    // through here.
    int GetDispColumns(const std::string&, const std::string&, std::vector<unsigned>**) override { return -1; }
    void SetDispColumns(const std::string&, const std::string&, const std::vector<unsigned>*) override {}
    bool AddDispGroup(const char*, const std::string&, const std::vector<unsigned>*) override { return false; }
    int DeleteDispGroup(const char*, const std::string&) override { return 0; }

private:
    std::map<int, TableColProperty> m_records;
};

// Code marks in a map keyed by code text. Tests plant marks with mark() or read the public map,
// while the code under test goes through FindMark, SetMark and RemoveMark on the same entries.
class TestMarks : public IMxUserDataCfg {
public:
    int Save() override { return 1; }
    int IsModified() override { return modified; }
    // The pointer is to the entry inside the map: it survives other marks being added, but not
    // RemoveMark for this code.
    MxCodeMark* FindMark(const std::string& code) override
    {
        auto found = marks.find(code);
        return found == marks.end() ? nullptr : &found->second;
    }
    // The result is the number of entries erased: 1 when the code had a mark, 0 when it had none.
    int RemoveMark(const std::string& code) override { return int(marks.erase(code)); }
    int SetMark(const MxCodeMark& mark) override
    {
        // Keyed by the text in the mark itself, so a second mark for the same code replaces the
        // first instead of adding one.
        marks[mark.code] = mark;
        return 1;
    }
    void Reload() override {}
    void mark(const common::CodeID& code, int type)
    {
        MxCodeMark one;
        one.type = type;
        std::snprintf(one.code, sizeof one.code, "%s", CodeIdToString(code).c_str());
        // The key is taken from the filled code field, as in SetMark, so both ways of setting a
        // mark meet in one entry. FindMark therefore needs the text in the form CodeIdToString
        // gives.
        marks[one.code] = one;
    }
    // What IsModified reports. It starts at 1 and no method here changes it, not even Save, so a
    // test that wants the unmodified case sets 0 itself.
    int modified = 1;
    std::map<std::string, MxCodeMark> marks;
};

// Texts by id, and bitmap 3156 as eleven coloured 16x16 squares on magenta.
class TestLexipack : public ILexipack {
public:
    void Release() override {}
    HICON GetIconFrom(HINSTANCE, UINT) override { return nullptr; }
    HICON GetIcon(UINT) override { return nullptr; }
    char* GetXmlFrom(HINSTANCE, UINT, int*) override { return nullptr; }
    char* GetXml(UINT, int*) override { return nullptr; }
    char* GetXmlTextFrom(HINSTANCE, UINT) override { return nullptr; }
    char* GetXmlText(UINT) override { return nullptr; }
    // The module handle is ignored, so a text is the same whether it is asked for by module or
    // not.
    std::string GetTextFrom(HINSTANCE, UINT id) override { return GetText(id); }
    std::string GetText(UINT id) override
    {
        switch (id) {
        case 4854: return "↑";
        case 4855: return "↓";
        case 4791: return "自选股导入";
        case 4609: return "自选股管理";
        // Ids without a text give an empty string, not an error, so a caption missing in a test
        // may simply be an id not listed here.
        default: return {};
        }
    }
    void FreeBuffer(void*, bool) override {}
    HANDLE GetImageFrom(HINSTANCE, UINT id, UINT type, int cx, int cy, UINT flags) override
    {
        return GetImage(id, type, cx, cy, flags);
    }
    // Size, type and flags are ignored and ids other than 3156 give null. Each call draws a new
    // bitmap and keeps no handle to it, so releasing it is up to the caller.
    HANDLE GetImage(UINT id, UINT, int, int, UINT) override
    {
        if (id != 3156)
            return nullptr;
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Made compatible with the screen, not with the memory DC: a fresh memory DC holds a
        // monochrome bitmap, and a bitmap compatible with it would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 16 * 11, 16);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, 16 * 11, 16};
        HBRUSH magenta = CreateSolidBrush(0xFF00FF);
        FillRect(dc, &all, magenta);
        DeleteObject(magenta);
        for (int i = 0; i < 11; ++i) {
            // Each 16-pixel cell keeps a magenta margin of 3 around a 10x10 square, as FillRect
            // leaves out the right and bottom edges. Cell 2 is filled from x = 35 up to, not
            // including, 45.
            RECT square{i * 16 + 3, 3, i * 16 + 13, 13};
            // The colour tells which cell was drawn: cell 0 is (40, 200, 60) and cell 10 is (240,
            // 50, 230). All channels stay within 0 to 255 for the eleven cells and none of the
            // colours equals the magenta ground.
            HBRUSH brush = CreateSolidBrush(RGB(40 + i * 20, 200 - i * 15, 60 + i * 17));
            FillRect(dc, &square, brush);
            DeleteObject(brush);
        }
        // The bitmap must be out of the DC before it is returned, since GDI lets a bitmap be
        // selected into only one DC at a time and the caller will want to select it.
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return bitmap;
    }
    HBITMAP GetPngBitmap(UINT, BOOL) override { return nullptr; }
    HMENU GetMenuFrom(HINSTANCE, UINT) override { return nullptr; }
    HMENU GetMenu(UINT) override { return nullptr; }
};

// The code properties and sectors of a small market, with finance data for some stocks.
class TestStores : public ICodePropertyMng, public ISystemBlockManager {
public:
    // The returned reference is to the object the map shares, so a test can go on filling fields
    // after the call and getCodeProperty will show them. Adding a code again puts a new object in
    // its place; holders of the old pointer keep the old one.
    common::CodeProperty& add(const common::CodeID& code, const std::string& name)
    {
        auto property = std::make_shared<common::CodeProperty>(code);
        property->shortName = name;
        m_properties[code] = property;
        return *property;
    }
    void addSector(const common::CodeID& sectorCode, const std::string& name,
                   const std::vector<common::CodeID>& members)
    {
        // The sector gets a property record like a stock, so its name can be found through
        // getCodeProperty. The members do not get one here; the fixture's addSector adds theirs
        // itself.
        add(sectorCode, name);
        // A second call for the same sector replaces its member list, while the loop below appends
        // the sector to each member's list once more.
        m_members[sectorCode] = members;
        for (const common::CodeID& member : members)
            m_stockSectors[member].push_back(sectorCode);
    }

    common::Result init() override { return common::Result::ok(); }
    common::Result getCodeProperty(const common::CodeID& code, common::PtrCodeProperty& property) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_properties.find(code);
        if (found == m_properties.end())
            return common::Result::fail("unknown");
        // Only the pointer is copied under the lock; the caller then shares the property object
        // with the store and with other callers.
        property = found->second;
        return common::Result::ok();
    }
    common::Result getExitRightInfo(const common::CodeID& code, std::vector<common::ExcludeRightInfo>& infos) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = exRights.find(code);
        if (found == exRights.end())
            return common::Result::fail("none");
        infos = found->second;
        return common::Result::ok();
    }
    // Requests these tests have no data for fail, while the list requests further down succeed and
    // leave the vector as it came. A caller thus meets both "not available" and "available but
    // empty".
    common::Result getChipDistribution(const CostDistributionRequest&, CostDistributionData&) override { return common::Result::fail("none"); }
    common::Result getDepthData(const common::CodeID&, DepthData&) override { return common::Result::fail("none"); }
    common::Result getStockFinanceData(const common::CodeID& code, common::PtrFinanceData& data) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = finance.find(code);
        if (found == finance.end())
            return common::Result::fail("none");
        data = found->second;
        return common::Result::ok();
    }
    common::Result getStockCodeProperty(std::vector<common::PtrCodeProperty>&) override { return common::Result::ok(); }
    common::Result getIndexCodeProperty(std::vector<common::PtrCodeProperty>&) override { return common::Result::ok(); }
    common::Result getFundCodeProperty(std::vector<common::PtrCodeProperty>&) override { return common::Result::ok(); }
    common::Result getBondCodeProperty(std::vector<common::PtrCodeProperty>&) override { return common::Result::ok(); }
    common::Result getSysBlockCodeProperty(std::vector<common::PtrCodeProperty>&) override { return common::Result::ok(); }
    common::Result findCodeIDs(const std::string&, std::vector<common::CodeID>&) override { return common::Result::fail("none"); }
    common::Result findCodeID(const std::string&, common::CodeID&) override { return common::Result::fail("none"); }

    // Reads the public industry map, which a test fills by hand. Membership given through
    // addSector does not make a sector the industry of its stocks.
    common::Result getStockBusinessBlockInfo(const common::CodeID& stock, common::CodeID& out) override
    {
        auto found = industry.find(stock);
        if (found == industry.end())
            return common::Result::fail("none");
        out = found->second;
        return common::Result::ok();
    }
    // Appends to out and succeeds even for a stock in no sector, unlike getBlockStock, which
    // replaces out and fails for an unknown sector. With one entry in out and a stock in two
    // sectors, out ends with three.
    common::Result getStockBlockInfo(const common::CodeID& stock, std::vector<common::CodeID>& out) override
    {
        auto found = m_stockSectors.find(stock);
        if (found != m_stockSectors.end())
            out.insert(out.end(), found->second.begin(), found->second.end());
        return common::Result::ok();
    }
    // A type missing from lists fails, whereas a type entered with an empty vector succeeds with
    // an empty result, so a test can set up either case.
    common::Result getBlockList(int type, std::vector<common::CodeID>& out) override
    {
        auto found = lists.find(type);
        if (found == lists.end())
            return common::Result::fail("找不到板块！");
        out = found->second;
        return common::Result::ok();
    }
    common::Result getBlockStock(const common::CodeID& sectorCode, std::vector<common::CodeID>& out) override
    {
        auto found = m_members.find(sectorCode);
        if (found == m_members.end())
            return common::Result::fail("no sector");
        out = found->second;
        return common::Result::ok();
    }
    common::Result getAllBlocks(std::vector<common::CodeID>&) override { return common::Result::ok(); }
    common::Result reserved() override { return common::Result::ok(); }
    // Listeners are a set: registering one twice still means one call per change, and a single
    // unregister removes it.
    void registerCallBacker(ISystemBlockCallBacker* listener) override { sectorListeners.insert(listener); }
    void unregisterCallBacker(ISystemBlockCallBacker* listener) override { sectorListeners.erase(listener); }
    // The sector lists changed, as the manager tells it (on this thread).
    void tellSectorListeners()
    {
        // Runs over a copy, so a listener may register or unregister from inside its callback
        // without upsetting the loop. One that is removed during the round is still called, and so
        // must live until the loop ends.
        for (ISystemBlockCallBacker* listener : std::set<ISystemBlockCallBacker*>(sectorListeners))
            listener->onSystemBlockChanged();
    }

    std::set<ISystemBlockCallBacker*> sectorListeners;
    std::map<common::CodeID, common::PtrFinanceData> finance;
    std::map<common::CodeID, std::vector<common::ExcludeRightInfo>> exRights;
    std::map<common::CodeID, common::CodeID> industry;
    std::map<int, std::vector<common::CodeID>> lists; // system sector lists by type

private:
    std::mutex m_lock;
    std::map<common::CodeID, common::PtrCodeProperty> m_properties;
    std::map<common::CodeID, std::vector<common::CodeID>> m_members;
    std::map<common::CodeID, std::vector<common::CodeID>> m_stockSectors;
};

// Watch-list groups in memory, with a watch-alert cache.
class TestWatchLists : public ISelfBlockManager {
public:
    // A vector, not a map, so that groups come back in the order they were added. Names are not
    // checked for duplicates; the lookups by name stop at the first match.
    std::vector<std::pair<std::string, std::vector<common::CodeID>>> groups;
    std::map<common::CodeID, int> alerts;
    int refreshedState = 1;
    // Each coverStockList call in order, including calls that name a group which does not exist.
    std::vector<std::pair<std::string, std::vector<common::CodeID>>> covered;
    std::vector<std::string> switched; // "old>new:count"
    // Only reported through getGroupUpperLimit; addGroup and coverStockList here do not apply it.
    int upperLimit = 0;
    std::string refuseAdd; // non-empty: addGroup fails with this message

    // The pointer is into groups, so it must not be kept across addGroup or delGroup, which can
    // move the elements.
    std::vector<common::CodeID>* find(const std::string& name)
    {
        for (auto& [group, codes] : groups)
            if (group == name)
                return &codes;
        return nullptr;
    }

    std::set<ISelfBlockCallBacker*> listeners;
    void registerCallBacker(ISelfBlockCallBacker* listener) override { listeners.insert(listener); }
    void unregisterCallBacker(ISelfBlockCallBacker* listener) override { listeners.erase(listener); }
    common::Result syncFromServer(const std::string&) override { return common::Result::ok(); }
    common::Result getGroupList(std::vector<std::string>& names) override
    {
        for (const auto& [group, codes] : groups)
            names.push_back(group);
        return common::Result::ok();
    }
    // An unknown group and an empty one both give 0; isGroupExist tells them apart.
    int getGroupStockCount(const std::string& name) override
    {
        auto* codes = find(name);
        return codes ? int(codes->size()) : 0;
    }
    common::Result getGroupStocks(const std::string& name, std::vector<common::CodeID>& out) override
    {
        auto* codes = find(name);
        if (codes == nullptr)
            return common::Result::fail("no group");
        out = *codes;
        return common::Result::ok();
    }
    common::Result getAllSelfStocks(std::vector<common::CodeID>&) override { return {}; }
    common::Result addGroup(const std::string& name) override
    {
        if (!refuseAdd.empty())
            return common::Result::fail(refuseAdd);
        groups.push_back({name, {}});
        return common::Result::ok();
    }
    common::Result delGroup(const std::string& name) override
    {
        for (auto it = groups.begin(); it != groups.end(); ++it)
            if (it->first == name) {
                // erase makes the iterator invalid, so the return has to follow at once. Only the
                // first group of that name goes.
                groups.erase(it);
                return common::Result::ok();
            }
        return common::Result::fail("no group");
    }
    common::Result renameGroup(const std::string&, const std::string&) override { return {}; }
    common::Result addStockToGroup(const std::string&, const std::vector<common::CodeID>&) override { return {}; }
    common::Result addOneStockToGroup(const std::string&, const common::CodeID&) override { return {}; }
    common::Result delFocusPlate(const std::string&, const common::CodeID&) override { return {}; }
    common::Result addFocusPlate(const std::string&, const common::CodeID&, int&) override { return {}; }
    common::Result deleteStockFromGroup(const std::string& name, const std::vector<common::CodeID>& codes) override
    {
        auto* held = find(name);
        if (held == nullptr)
            return common::Result::fail("no group");
        // Takes out every occurrence of each code and keeps the order of the rest: a group A, B, A
        // from which A is deleted becomes B. Codes that are not in the group change nothing.
        for (const common::CodeID& code : codes)
            held->erase(std::remove(held->begin(), held->end(), code), held->end());
        return common::Result::ok();
    }
    common::Result deleteOneStockFromGroup(const std::string&, const common::CodeID&) override { return {}; }
    // Succeeds even when the group is unknown; in that case the call is recorded in covered but no
    // group is created.
    common::Result coverStockList(const std::string& name, const std::vector<common::CodeID>& codes, bool) override
    {
        covered.push_back({name, codes});
        if (auto* held = find(name))
            *held = codes;
        return common::Result::ok();
    }
    common::Result importSelfBlock(const std::string&, const std::string&, int) override { return {}; }
    common::Result reservedA(const std::string&, const std::string&) override { return {}; }
    common::Result exportSelfBlock(const std::string&, const std::string&) override { return {}; }
    common::Result reservedB(const std::string&) override { return {}; }
    bool isSelfStock(const common::CodeID& code) override
    {
        for (const auto& [group, codes] : groups)
            if (std::find(codes.begin(), codes.end(), code) != codes.end())
                return true;
        return false;
    }
    bool isGroupExist(const std::string& name) override { return find(name) != nullptr; }
    common::Result getCachedDingPanState(const common::CodeID&, int&) override { return {}; }
    // Appends one state for each row found in the cache and fails if even one is missing. For
    // three rows with the middle one uncached, states gets two entries, so it can be matched to
    // the rows by position only when the result is ok.
    common::Result getCachedDingPanStates(const std::list<common::TableQuote>& rows, std::list<int>& states) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        bool all = true;
        for (const common::TableQuote& row : rows) {
            auto found = alerts.find(row.code);
            if (found == alerts.end())
                all = false;
            else
                states.push_back(found->second);
        }
        return all ? common::Result::ok() : common::Result::fail("[..]没有获取到盯盘状态！");
    }
    common::Result getCodesDingPanStates(const std::vector<common::CodeID>&, std::list<int>&) override { return {}; }
    common::Result queryCachedDingPanState(const common::TableQuote&, int&) override { return {}; }
    common::Result getStockDingPanState(const std::string&, const common::CodeID&, int&, int&) override { return {}; }
    // Hands out refreshedState and stores it in the cache too, so after a refresh of each missing
    // code getCachedDingPanStates succeeds for the same rows.
    void refreshStockDingPanState(const common::CodeID& code, int& state) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        state = refreshedState;
        alerts[code] = state;
    }
    bool isStockInGroup(const common::CodeID&, const std::string&) override { return false; }
    bool isStockInAnyGroup(const common::CodeID&) override { return false; }
    int getGroupUpperLimit() override { return upperLimit; }
    // Only notes the request and leaves groups as they are: moving three codes from A to B is
    // recorded as "A>B:3".
    void switchCodeGroup(const std::string& from, const std::string& to, const std::list<common::CodeID>& codes) override
    {
        switched.push_back(from + ">" + to + ":" + std::to_string(codes.size()));
    }
    std::vector<SelfGroupInfo> getGroupListWithNumber() override
    {
        std::vector<SelfGroupInfo> out;
        for (const auto& [group, codes] : groups) {
            SelfGroupInfo info;
            info.groupName = group;
            info.stockNumber = int(codes.size());
            out.push_back(info);
        }
        return out;
    }
    void deleteStockFromAllGroups(const common::CodeID&) override {}
    common::Result getStockDingPanData(const common::CodeID&, StockDingPanData&) override { return {}; }
    void updateStockDingPanData(const common::CodeID&) override {}

private:
    std::mutex m_lock;
};

class TestUserLog : public IUserLog {
public:
    void record(const std::string& eventName, const std::vector<std::string>& values, int flag,
                const std::string& text) override
    {
        // The braces fill Record by position, so the order here has to follow the order of its
        // fields.
        m_records.push_back({eventName, values, flag, text});
    }
    std::vector<Record> recentRecords() const override { return m_records; }

private:
    std::vector<Record> m_records;
};

// The holder's side of one region: records what the table tells the page. Invalidations may
// come from the table task's thread.
class TestRegion : public IRegionNode {
public:
    // One message as the page would get it, with the parameters copied as text. NotifyLayer adds
    // to layer; SendLinkageMsg and PostLinkageMsg both add to posted, so a test sees their common
    // order but not which of the two was used.
    struct Notice {
        UINT message;
        std::map<std::string, std::string> values;
    };
    std::vector<Notice> layer;
    std::vector<Notice> posted;
    std::vector<common::CodeID> codeList;
    std::vector<common::CodeID> selected;
    HWND host = nullptr;

    int invalidations()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_invalidations;
    }

    std::string GetLayerName() override { return "layer"; }
    HWND GetHostWnd() override { return host; }
    int AcceptText(const std::string&) override { return 0; }
    int ZoomRegion(IDrawBase*, int on) override
    {
        zooms.push_back(on);
        return 0;
    }
    std::vector<int> zooms;
    // A null rectangle counts as an invalidation but adds nothing to the dirty list, so the count
    // can be higher than the number of rectangles takeDirty returns.
    int InvalidateRegion(const RECT* rect, int) override
    {
        std::function<void()> paint;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_invalidations;
            if (rect != nullptr)
                m_dirty.push_back(*rect);
            // The callback is copied under the lock and run after it is released. It may call
            // invalidations, takeDirty or InvalidateRegion itself, and with this non-recursive
            // mutex still held that would deadlock.
            paint = onInvalidate;
        }
        if (paint)
            paint();
        return 1;
    }
    // Runs at every invalidation, as a host that paints at once would (set before the work).
    std::function<void()> onInvalidate;
    // The rectangles asked to be repainted since the last call.
    std::vector<RECT> takeDirty()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Takes the list and leaves an empty one in a single step under the lock, so a rectangle
        // arriving from another thread lands either in this result or in the next.
        return std::exchange(m_dirty, {});
    }
    int SetRegionCursor(int) override { return 0; }
    int SetLayerParam(const std::string&, const std::string&) override { return 0; }
    IRequestCollector* CreateRequestCollector() override { return nullptr; }
    int RegisterSubscriptionUnion(const std::string&, void*) override { return 0; }
    void NotifyLayer(UINT message, IDrawBaseParam* param) override { layer.push_back(copy(message, param)); }
    void SendLinkageMsg(UINT message, IDrawBaseParam* param, const std::string&, int,
                        const std::string& owner, int) override
    {
        posted.push_back(copy(message, param, owner));
    }
    void PostLinkageMsg(UINT message, IDrawBaseParam* param, const std::string&, int,
                        const std::string& owner, int) override
    {
        posted.push_back(copy(message, param, owner));
    }
    void* GetOwnerObject() override { return nullptr; }
    void SetCodeList(const std::vector<common::CodeID>& codes) override { codeList = codes; }
    // Replaces out and returns the count. The list is whatever SetCodeList last stored or a test
    // put in codeList directly.
    int GetCodeList(std::vector<common::CodeID>& out) override
    {
        out = codeList;
        return int(out.size());
    }
    int SelectCodeIndex(int, int) override { return 0; }
    int SelectCode(const common::CodeID& code, int) override
    {
        selected.push_back(code);
        return 1;
    }
    void CaptureMouse(ICaptureSink*) override {}
    void ReleaseMouse() override {}
    void UpdateSeparators() override {}

private:
    // Reads the parameters out at the time of the call, so a notice does not depend on the
    // sender's object afterwards. A null param gives a notice without values.
    static Notice copy(UINT message, IDrawBaseParam* param, const std::string& owner = {})
    {
        Notice notice{message, {}};
        if (param != nullptr) {
            POSITION at = param->GetStartPosition();
            while (at != nullptr) {
                std::string key, value;
                // Fills key and value and moves the position on; it becomes null after the last
                // pair, which ends the loop.
                param->GetNextAssoc(at, key, value);
                notice.values[key] = value;
            }
        }
        if (!owner.empty())
            notice.values["@owner"] = owner;
        return notice;
    }
    // Guards the count and the dirty list, which the table task's thread may change while a test
    // reads them.
    std::mutex m_lock;
    int m_invalidations = 0;
    std::vector<RECT> m_dirty;
};

// The tools service: records each call.
// The exporter: what it was given, and the save request.
class TestExporter : public IDataToFileMng {
public:
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> rows;
    HWND window = nullptr;
    RECT rect{0, 0, 0, 0};
    int formats = 0;
    std::string name;
    void SetTitleRow(const std::vector<std::string>&) override {}
    void SetHeadRow(const std::vector<std::string>& texts) override { head = texts; }
    // Rows pile up over successive exports, whereas SetHeadRow replaces the heading; a test that
    // exports twice has to clear rows in between.
    void AddRow(const std::vector<std::string>& texts) override { rows.push_back(texts); }
    void AddColumn(const std::string&, const std::vector<std::string>&) override {}
    // Copies the handle out of the caller's variable, so a test can still look at it when that
    // variable is gone. A null pointer clears it, and SetCaptureRect treats its rectangle the same
    // way.
    void SetCaptureWindow(HWND* w) override { window = w != nullptr ? *w : nullptr; }
    void SetCaptureRect(RECT* r) override { rect = r != nullptr ? *r : RECT{0, 0, 0, 0}; }
    // Reports success without writing a file; a test checks formats and name instead.
    bool SaveAs(int f, const std::string& n) override
    {
        formats = f;
        name = n;
        return true;
    }
};

// Each overridden command leaves a short text in calls, in the order made, and reports a fixed
// result, so no dialog opens and a test can compare the whole list.
class TestSundry : public CSundryBase {
public:
    std::vector<std::string> calls;
    TestExporter exporter;
    // Hands out the address of a member: the object stays owned here, and each request gets the
    // same exporter with what earlier exports left in it.
    IDataToFileMng* GetDataOutputMng() override { return &exporter; }
    int ShowRelatedInfo(const common::CodeID&) override
    {
        calls.push_back("related");
        return 0;
    }
    int ShowStockBlocks(const common::CodeID&) override
    {
        calls.push_back("blocks");
        return 0;
    }
    // The text shows whether a parent window was passed: "manage over" with one, "manage" without.
    // ShowSelfStockImport does the same.
    void ManageSelfBlocks(CWnd* parent) override { calls.push_back(parent ? "manage over" : "manage"); }
    bool BatchAddSelfBlock(const std::vector<common::CodeProperty*>& codes, CWnd*) override
    {
        // Only the number of codes is kept, so three codes give "add:3". Nothing reaches the
        // groups of TestWatchLists.
        calls.push_back("add:" + std::to_string(codes.size()));
        return true;
    }
    bool ShowSelfStockImport(CWnd* parent) override
    {
        calls.push_back(parent ? "import over" : "import");
        return true;
    }
};

// One font section for the whole test program: drawn widgets (the tab strips) keep the fonts
// they read first for the life of the process, as they do with the configuration's section.
inline chartbase_test::TestFontSection& processFonts()
{
    // Allocated and never deleted, so no destructor runs at exit and widgets that still refer to
    // the section while the process shuts down find it alive.
    static chartbase_test::TestFontSection* fonts = new chartbase_test::TestFontSection();
    return *fonts;
}

// The skin engine's entries, present when the engine is in the process (as the library's own
// calls find them).
extern "C" {
// A weak declaration lets the program link without the skin engine; the address is then null. Both
// functions must therefore be compared with nullptr before they are called, as loadSkin and
// unloadSkin do.
__attribute__((weak)) int Veneer_LoadSkinResourceFromFolder(const char* folder);
__attribute__((weak)) int UnstallVeneer();
}

// The shared set-up: sections and stores installed, scripted routers for the wrappers.
class QuoteboardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts without a skin: the chart library loads the install folder's skin
        // when its tip (built by a report member of the fixture) is the first to start it, and
        // what a dialog's frame looks like must not hang on which test ran first.
        unloadSkin();
        // The application object outlives the test but colours is a member of the fixture, so
        // TearDown has to set these pointers back to null before the members are destroyed.
        CChartbaseApp::Get().SetSections(&colours, &fonts);
        // The cache is not part of the fixture and lasts from test to test, so it is emptied here
        // and again in TearDown to keep one test's drawing tools out of the next.
        DrawTool::EmptyCache();
        useUnitTable();
        quoteboard::ModuleHandles& handles = quoteboard::Handles();
        // Assigning a default object first clears what an earlier test may have set in handles not
        // named below. The same is done for the stores.
        handles = quoteboard::ModuleHandles();
        handles.columns = &columns;
        handles.codeMarks = &marks;
        handles.language = &language;
        handles.color = &colours;
        routers = std::make_shared<candletest::ScriptedRouters>();
        quoteboard::DataStores& s = quoteboard::Stores();
        s = quoteboard::DataStores();
        s.properties = &stores;
        // One object serves both interfaces, so a sector added to stores is seen as a code
        // property and as a sector with members.
        s.sectors = &stores;
        s.watchLists = &watchLists;
        s.userLog = &userLog;
        // Both faces share the one ScriptedRouters object, so what a test scripts through routers
        // applies to history and real-time requests alike.
        s.routers.history = std::make_shared<candletest::HistoryFace>(routers);
        s.routers.realTime = std::make_shared<candletest::RealTimeFace>(routers);
    }
    void TearDown() override
    {
        // The global handles and stores point at members of this fixture, which are destroyed
        // after TearDown. Resetting them here keeps later code from reaching dead objects.
        quoteboard::Handles() = quoteboard::ModuleHandles();
        quoteboard::Stores() = quoteboard::DataStores();
        CChartbaseApp::Get().SetSections(nullptr, nullptr);
        DrawTool::EmptyCache();
        unloadSkin();
    }

    // The install folder's skin, loaded as the library loads it; false where no skin engine is
    // in the process.
    static bool loadSkin()
    {
        if (Veneer_LoadSkinResourceFromFolder == nullptr)
            return false;
        // The path is joined without a separator, so it relies on GetAppDir returning text that
        // ends in one.
        const std::string folder = GetAppDir() + "skin/ZelSkins";
        return Veneer_LoadSkinResourceFromFolder(folder.c_str()) != 0;
    }
    static void unloadSkin()
    {
        if (UnstallVeneer != nullptr)
            UnstallVeneer();
    }

    // A sector of n listed stocks 600000, 600001, ... named 股票0 ...
    std::vector<common::CodeID> addSector(const std::string& code, int n)
    {
        // The codes start at 600000 on each call: n = 3 gives 600000, 600001 and 600002. Two
        // sectors built in one test therefore share their first stocks, which then belong to both,
        // and the second call gives those stocks new property objects.
        std::vector<common::CodeID> members;
        for (int i = 0; i < n; ++i) {
            char text[16];
            std::snprintf(text, sizeof text, "%06d", 600000 + i);
            members.push_back(stock(text));
            stores.add(members.back(), "股票" + std::to_string(i));
        }
        stores.addSector(sector(code), "板块" + code, members);
        return members;
    }

    chartbase_test::TestColorSection colours;
    // A reference to the section of the whole process, not a copy, so a font a test changes here
    // stays changed for the tests after it.
    chartbase_test::TestFontSection& fonts = processFonts();
    TestColumns columns;
    TestMarks marks;
    TestLexipack language;
    TestStores stores;
    TestWatchLists watchLists;
    TestUserLog userLog;
    std::shared_ptr<candletest::ScriptedRouters> routers;
};

// A created table in a region of the given size.
inline std::unique_ptr<CDrawMiniQuoteReport> makeTable(CDrawBaseParam& param, TestRegion* region,
                                                        RECT rect = RECT{0, 0, 600, 30 + 22 * 31})
{
    auto table = std::make_unique<CDrawMiniQuoteReport>();
    // The region is set before Create and SetRect so that anything these tell the page has a
    // receiver. The table gets a plain pointer, so the region should outlive it; declare it first
    // in a test.
    table->SetRegionNode(region);
    table->Create(&param);
    table->SetRect(rect);
    return table;
}

// A page of records for these codes, prices rising by row.
inline std::vector<QuoteTableEntry> page(const std::vector<common::CodeID>& codes)
{
    std::vector<QuoteTableEntry> rows;
    for (size_t i = 0; i < codes.size(); ++i) {
        QuoteTableEntry e;
        e.quote.code = codes[i];
        e.quote.previousClose = 10000;
        // Close and latest are chosen to agree with the ratio below: row 3 has 10030 against
        // 10000, a rise of 0.3 percent, and a ratio of 0.3. Row 0 is unchanged.
        e.quote.latest = 10000 + double(i) * 10;
        e.quote.changeRatio = double(i) / 10;
        // Volume also rises by one per row (100003 for row 3), so price, ratio and volume all sort
        // the rows in the order of codes, and a descending sort reverses them.
        e.quote.volume = 100000 + i;
        rows.push_back(e);
    }
    return rows;
}

} // namespace qbtest
