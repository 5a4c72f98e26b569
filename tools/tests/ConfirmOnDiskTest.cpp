// What "确定" confirmed is on disk when it returns, on every page of "系统设置" and in the other
// settings dialogs with a "确定", as the client shows them: a client killed right after keeps
// it. A file that cannot be written says so at "确定", keeps the dialog open with the user's
// change and the earlier file whole, and the next "确定" writes it.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "datacenter/MessageRecords.h"
#include "OwnerFixture.h"
#include "SettingsWarmUp.h"
#include "WindowHostRecorder.h"
#include "config/IColorCfg.h"
#include "config/IFontCfg.h"
#include "config/IKLineTabCfg.h"
#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "platform/commctrl.h"
#include "platform/sys/FileSystem.h"
#include "settings/AppearanceSetPage.h"
#include "settings/CommonTechSetPage.h"
#include "settings/FontScaleSettingDlg.h"
#include "settings/SystemParamSetPage.h"
#include "settings/SystemSetSheet.h"
#include "settings/TechUnionNewSaveAsDlg.h"
#include "settings/TechUnionSetPage.h"
#include "trade/IndependentTradeDlg.h"
#include "storage/CConfigBase.h"
#include "storage/SharedStorages.h"
#include "util/AppFolder.h"
#include "SundryServices.h"

using namespace tools;
using prefstore::StorageId;

namespace {

std::string printed(CMyXmlDocument* document)
{
    if (!document)
        return std::string();
    TiXmlPrinter printer;
    document->Accept(&printer);
    return printer.Str();
}

// The user overlay of the storage as its file holds it, read by a storage of its own.
std::string userFileOnDisk(StorageId id)
{
    CConfigBase stored;
    stored.Init(0, "", prefstore::sharedStorage(id)->UserFilePath(), 1);
    return printed(stored.GetDocument(LAYER_USER));
}

// The user overlay of the storage as the client holds it in memory.
std::string userOverlayInMemory(StorageId id)
{
    return printed(prefstore::sharedStorage(id)->GetDocument(LAYER_USER));
}

std::string fontScaleFile()
{
    std::string bytes;
    platform::sys::readWholeFile(GetAppDir() + "system/kwosetting/FontSetting.ini", bytes);
    return bytes;
}

bool formulaKnown(const std::string& name, int kind, formula::ExpPropery& found)
{
    found = {};
    found.name = name;
    found.kind = uint8_t(kind);
    return true;
}

struct ConfirmFixture : tools_test::OwnerFixture {
    void SetUp() override
    {
        tools_test::warmUpSettingsSheet();
        warmUpOnce<CFontScaleSettingDlg>();
        warmUpOnce<CTechUnionNewSaveAsDlg>();
        OwnerFixture::SetUp();
        host = std::make_unique<tools_test::RecordingHost>(false);
        host->edition = 9;
        IMxInterfaceMng* config = configuration();
        ASSERT_NE(config, nullptr);
        colours = config->GetColor();
        kline = config->GetKLineTab();
        system = config->GetQuoteSys();
        fonts = config->GetFont();
        ASSERT_TRUE(colours && kline && system && fonts);
        inUse = colours->GetCurrentScheme();
        background = colours->GetColorProperty(3, inUse)->colour;
        exitPrompt = system->IsExitNotify();
        level = fonts->GetScaleLevel();
        for (int kind : {1, 2})
            templates[kind - 1] = readTemplates(kind);
        indicators = readIndicators();
        std::vector<formula::ExpPropery> known;
        for (const TechIndex& record : indicators) {
            formula::ExpPropery f;
            f.name = record.name;
            f.description = record.index_name;
            f.kind = uint8_t(record.index_type);
            known.push_back(f);
        }
        formula::ExpPropery added;
        added.name = "ZZDISK";
        added.description = "落盘指标";
        added.kind = 1;
        known.push_back(added);
        CCommonTechSetPage::readFormulas = [known](std::vector<formula::ExpPropery>& out) {
            out = known;
            return true;
        };
        CTechUnionSetPage::lookupFormula = &formulaKnown;
        CTechUnionSetPage::askName = [](CWnd*, const std::vector<std::string>&, std::string& name) {
            name = "落盘组合";
            return true;
        };
        CTechUnionNewSaveAsDlg::lookupFormula = &formulaKnown;
        CTechUnionNewSaveAsDlg::formulasAvailable = [] { return true; };
    }
    void TearDown() override
    {
        restoreStored();
        CCommonTechSetPage::readFormulas = nullptr;
        CTechUnionSetPage::askName = nullptr;
        host.reset();
        OwnerFixture::TearDown();
    }
    void restoreStored()
    {
        platform::sys::failWritesForTests(0);
        colours->SetSchemeColor(inUse, 3, background);
        colours->Save();
        system->SetExitNotify(exitPrompt);
        system->Save();
        fonts->SetScaleLevel(level);
        fonts->Save();
        for (int kind : {1, 2}) {
            std::vector<TechTemplete*> pointers;
            for (TechTemplete& t : templates[kind - 1])
                pointers.push_back(&t);
            kline->SaveTempleteList(0, kind, &pointers);
        }
        std::vector<TechIndex*> pointers;
        for (TechIndex& record : indicators)
            pointers.push_back(&record);
        kline->SaveIndexList(0, 2, &pointers);
        kline->Save();
    }
    std::vector<TechTemplete> readTemplates(int kind)
    {
        std::vector<TechTemplete*> records;
        kline->GetTempleteList(0, kind, &records);
        std::vector<TechTemplete> out;
        for (TechTemplete* r : records)
            out.push_back(*r);
        return out;
    }
    std::vector<TechIndex> readIndicators()
    {
        std::vector<TechIndex*> records;
        kline->GetIndexList(0, 2, &records);
        std::vector<TechIndex> out;
        for (TechIndex* r : records)
            out.push_back(*r);
        return out;
    }
    static HWND page(HWND sheet, int key)
    {
        return static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(sheet))->Page(key)->m_hWnd;
    }
    static void press(HWND window, int id) { ::SendMessage(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    std::unique_ptr<tools_test::RecordingHost> host;
    IMxColor* colours = nullptr;
    IMxKLineTab* kline = nullptr;
    IMxQuoteSys* system = nullptr;
    IMxFont* fonts = nullptr;
    std::string inUse;
    COLORREF background = 0;
    int exitPrompt = 0, level = 0;
    std::vector<TechTemplete> templates[2];
    std::vector<TechIndex> indicators;
};

// One window with a "确定": how it opens (the steps played on it), the user's change, its
// "确定", and what of the files shows the change.
struct Confirmed {
    const char* name;
    std::function<INT_PTR(ConfirmFixture&)> open;
    std::function<void(ConfirmFixture&, HWND)> change;
    std::function<void(HWND)> ok;
    std::function<bool(ConfirmFixture&)> changedInMemory;
    // The file's text (compared before, meanwhile and after).
    std::function<std::string()> onDisk;
    // The file's text as it must read once the change is written (empty: any other than before).
    std::function<std::string()> expectedOnDisk;
    const char* unsavedNamed; // in the box of a failed write
};

INT_PTR runSheet(ConfirmFixture& f, int key) { return runSystemSettings(key, f.ownerWnd()); }
void okSheet(HWND sheet) { ::SendMessage(sheet, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

std::vector<Confirmed> windowsWithAnOk()
{
    const auto overlay = [](StorageId id) { return [id] { return userFileOnDisk(id); }; };
    const auto memory = [](StorageId id) { return [id] { return userOverlayInMemory(id); }; };
    return {
        {"外观: a colour of the scheme in use", [](ConfirmFixture& f) { return runSheet(f, kAppearancePageKey); },
         [](ConfirmFixture&, HWND sheet) {
             auto* shown = static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(sheet));
             auto* appearance = static_cast<CAppearanceSetPage*>(shown->Page(kAppearancePageKey));
             // The first colour ("背景") is selected; a click on the palette's red swatch.
             ::SendMessage(appearance->Palette().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8 + 82 + 4, 12));
         },
         okSheet, [](ConfirmFixture& f) { return f.colours->GetColorProperty(3, f.inUse)->colour == RGB(255, 0, 0); },
         overlay(StorageId::Colour), memory(StorageId::Colour), "配色方案"},
        {"外观: a colour, confirmed with Enter", [](ConfirmFixture& f) { return runSheet(f, kAppearancePageKey); },
         [](ConfirmFixture&, HWND sheet) {
             auto* shown = static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(sheet));
             auto* appearance = static_cast<CAppearanceSetPage*>(shown->Page(kAppearancePageKey));
             ::SendMessage(appearance->Palette().m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8 + 82 + 4, 12));
         },
         [](HWND sheet) {
             auto* shown = static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(sheet));
             CPropertyPageBase* appearance = shown->Page(kAppearancePageKey);
             MSG enter{};
             enter.hwnd = ::GetDlgItem(appearance->m_hWnd, kColourListId);
             enter.message = WM_KEYDOWN;
             enter.wParam = VK_RETURN;
             appearance->PreTranslateMessage(&enter);
         },
         [](ConfirmFixture& f) { return f.colours->GetColorProperty(3, f.inUse)->colour == RGB(255, 0, 0); },
         overlay(StorageId::Colour), memory(StorageId::Colour), "配色方案"},
        {"定义常用指标: one more indicator", [](ConfirmFixture& f) { return runSheet(f, kCommonTechPageKey); },
         [](ConfirmFixture&, HWND sheet) {
             auto* shown = static_cast<CSystemSetSheet*>(CWnd::FromHandlePermanent(sheet));
             auto* indicators = static_cast<CCommonTechSetPage*>(shown->Page(kCommonTechPageKey));
             for (int row = 0; row < indicators->AllList().GetItemCount(); ++row)
                 if (std::string(indicators->AllList().GetItemText(row, 0)) == "ZZDISK-落盘指标")
                     indicators->AllList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
             ConfirmFixture::press(indicators->m_hWnd, kAddIndicatorId);
         },
         okSheet,
         [](ConfirmFixture& f) {
             for (const TechIndex& record : f.readIndicators())
                 if (std::string(record.name) == "ZZDISK")
                     return true;
             return false;
         },
         overlay(StorageId::KLine), memory(StorageId::KLine), "常用指标"},
        {"指标组合设置: a template saved as", [](ConfirmFixture& f) { return runSheet(f, kTechUnionPageKey); },
         [](ConfirmFixture&, HWND sheet) {
             HWND templates = ConfirmFixture::page(sheet, kTechUnionPageKey);
             ::CheckDlgButton(templates, kTimeSharingChartId, BST_UNCHECKED);
             ::CheckDlgButton(templates, kKLineChartId, BST_CHECKED);
             ConfirmFixture::press(templates, kKLineChartId);
             HWND combo = ::GetDlgItem(templates, kTemplateComboId);
             ::SendMessage(combo, CB_SETCURSEL, 1, 0);
             ::SendMessage(templates, WM_COMMAND, MAKEWPARAM(kTemplateComboId, CBN_SELCHANGE), LPARAM(combo));
             ConfirmFixture::press(templates, kTemplateSaveAsId);
         },
         okSheet,
         [](ConfirmFixture& f) {
             const std::vector<TechTemplete> now = f.readTemplates(2);
             return !now.empty() && std::string(now.back().name) == "落盘组合";
         },
         overlay(StorageId::KLine), memory(StorageId::KLine), "指标组合模板"},
        {"参数设置: the closing prompt", [](ConfirmFixture& f) { return runSheet(f, kSystemParamPageKey); },
         [](ConfirmFixture&, HWND sheet) {
             HWND params = ConfirmFixture::page(sheet, kSystemParamPageKey);
             ::CheckDlgButton(params, kExitPromptId, ::IsDlgButtonChecked(params, kExitPromptId) ? BST_UNCHECKED : BST_CHECKED);
             ConfirmFixture::press(params, kExitPromptId);
         },
         okSheet, [](ConfirmFixture& f) { return f.system->IsExitNotify() != f.exitPrompt; },
         overlay(StorageId::System), memory(StorageId::System), "系统参数"},
        {"字体放大: the largest fonts",
         [](ConfirmFixture& f) {
             CFontScaleSettingDlg dialog(f.ownerWnd());
             return dialog.DoModal();
         },
         [](ConfirmFixture& f, HWND dialog) {
             const int other = f.level == 2 ? kFontScaleNormalId : kFontScaleLargestId;
             ::SendMessage(::GetDlgItem(dialog, other), BM_CLICK, 0, 0);
         },
         [](HWND dialog) { ConfirmFixture::press(dialog, kFontScaleOkId); },
         [](ConfirmFixture& f) { return f.fonts->GetScaleLevel() != f.level; }, &fontScaleFile, nullptr, "字体放大"},
        {"保存模板: a template of the chart",
         [](ConfirmFixture& f) {
             CTechUnionNewSaveAsDlg dialog(f.ownerWnd());
             dialog.m_kind = 2;
             dialog.m_indicators = {"MACD,1", "KDJ,1"};
             return dialog.DoModal();
         },
         [](ConfirmFixture&, HWND dialog) { ::SetDlgItemText(dialog, kTemplateNameEditId, "落盘模板"); },
         [](HWND dialog) { ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); },
         [](ConfirmFixture& f) {
             const std::vector<TechTemplete> now = f.readTemplates(2);
             return !now.empty() && std::string(now.back().name) == "落盘模板";
         },
         overlay(StorageId::KLine), memory(StorageId::KLine), "落盘模板"},
    };
}

} // namespace

TEST_F(ConfirmFixture, WhatOkConfirmedIsOnDiskWhenItReturns)
{
    for (const Confirmed& window : windowsWithAnOk()) {
        SCOPED_TRACE(window.name);
        const std::string before = window.onDisk();
        owner->play({[&](HWND shown) {
            window.change(*this, shown);
            window.ok(shown);
        }});
        ASSERT_EQ(window.open(*this), IDOK);
        EXPECT_TRUE(window.changedInMemory(*this));
        const std::string after = window.onDisk();
        EXPECT_TRUE(after != before) << "confirmed but only in memory: a kill now loses it";
        if (window.expectedOnDisk)
            EXPECT_TRUE(after == window.expectedOnDisk()) << "the file does not hold what the client holds";
        else
            EXPECT_NE(after.find("font=" + std::to_string(fonts->GetScaleLevel())), std::string::npos) << after;
        restoreStored(); // the next window starts from the stored state again
    }
}

TEST_F(ConfirmFixture, AWriteThatFailsSaysSoAtOkKeepsTheWindowOpenAndTheNextOkWritesIt)
{
    for (const Confirmed& window : windowsWithAnOk()) {
        SCOPED_TRACE(window.name);
        const std::string before = window.onDisk();
        quorvin_test::BoxResponder boxes({IDOK, IDOK, IDOK});
        bool stillOpen = false;
        std::string meanwhile;
        owner->play({[&](HWND shown) {
                         platform::sys::failWritesForTests(ENOSPC);
                         window.change(*this, shown);
                         window.ok(shown);
                     },
                     [&](HWND shown) {
                         stillOpen = ::IsWindow(shown) && ::IsWindowVisible(shown);
                         meanwhile = window.onDisk();
                         platform::sys::failWritesForTests(0);
                         window.ok(shown);
                     }});
        const INT_PTR result = window.open(*this);
        platform::sys::failWritesForTests(0);
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(stillOpen) << "closed as if saved";
        EXPECT_TRUE(meanwhile == before) << "the earlier file is not whole";
        ASSERT_FALSE(boxes.boxes.empty()) << "a failed write said nothing";
        for (const auto& box : boxes.boxes) {
            EXPECT_NE(box.text.find(window.unsavedNamed), std::string::npos) << box.text;
            EXPECT_NE(box.text.find("磁盘空间已满"), std::string::npos) << box.text;
        }
        EXPECT_TRUE(window.changedInMemory(*this));
        EXPECT_TRUE(window.onDisk() != before) << "the second OK did not write";
        restoreStored();
    }
}

// The independent trade window has no "确定": what the user chose there is stored when it closes,
// and is on disk then; a file that cannot be written is said at once.
TEST_F(ConfirmFixture, TheIndependentTradeChoiceIsOnDiskWhenTheWindowCloses)
{
    const TradeSetServices services = TradeSetServices::client();
    ASSERT_TRUE(services.storeChosen && services.loadChosen);
    std::string defaultName;
    const std::vector<TradeChoice> before = services.loadChosen(1, defaultName);
    const std::string stored = userFileOnDisk(StorageId::System);
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "a full disk" : "written");
        quorvin_test::BoxResponder boxes({IDOK});
        platform::sys::failWritesForTests(full ? ENOSPC : 0);
        services.storeChosen(1, {{"落盘交易", "trade/disk.exe", 7}}, "落盘交易");
        platform::sys::failWritesForTests(0);
        if (full) {
            EXPECT_EQ(userFileOnDisk(StorageId::System), stored);
            ASSERT_EQ(boxes.boxes.size(), 1u) << "a failed write said nothing";
            EXPECT_NE(boxes.boxes[0].text.find("独立交易"), std::string::npos) << boxes.boxes[0].text;
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_NE(userFileOnDisk(StorageId::System), stored) << "chosen but only in memory";
            EXPECT_EQ(userFileOnDisk(StorageId::System), userOverlayInMemory(StorageId::System));
        }
    }
    services.storeChosen(1, before, defaultName);
}
