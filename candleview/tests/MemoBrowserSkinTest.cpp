// The memo browser in the skin: the dialog and its buttons are skinned, the two push-like mode
// buttons with their vertical captions are not (the skin's radio painter drew one line of text,
// so only "时" and "代" were left of them).
#include <gtest/gtest.h>

#include "MemoBrowser.h"
#include "MemoRecords.h"
#include "platform/winctrl.h"
#include "skin/SkinBase.h"
#include "skin/VeneerApi.h"

namespace {

TEST(MemoBrowserSkin, ModeButtonsKeepTheirVerticalCaptionsInTheSkinnedBrowser)
{
    ASSERT_EQ(Veneer_LoadSkinResourceFromFolder("skin\\ZelSkins"), 1);
    drawing::CDialogBrowseMemo browser(nullptr, drawing::SharedMemos::Instance(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(browser.CreateModeless());
    using Browser = drawing::CDialogBrowseMemo;
    EXPECT_NE(CSkinBase::FromWindow(browser.m_hWnd), nullptr) << "the browser is skinned";
    for (int id : {Browser::kNewId, Browser::kEditId, Browser::kDeleteId})
        EXPECT_NE(CSkinBase::FromWindow(::GetDlgItem(browser.m_hWnd, id)), nullptr) << "button " << id;
    for (int id : {Browser::kTimeModeId, Browser::kCodeModeId}) {
        HWND button = ::GetDlgItem(browser.m_hWnd, id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(CSkinBase::FromWindow(button), nullptr) << "mode button " << id;
        EXPECT_TRUE(::GetWindowLong(button, GWL_STYLE) & BS_PUSHLIKE) << "mode button " << id;
    }
    browser.DestroyWindow();
    UnstallVeneer();
}

} // namespace
