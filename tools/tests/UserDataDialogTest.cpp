// The "自定义信息管理" dialog headless: its look, the hidden formula box, the controls disabled
// during a transfer and left alone by a failed check, the status line.
#include <gtest/gtest.h>

#include "DialogProbes.h"
#include "GoldenImage.h"
#include "OwnerFixture.h"
#include "common/HttpHelper.h"
#include "handlers/UserDataHandlers.h"
#include "peerkit/HttpPeer.h"
#include "userdata/UserDefinedInfoMgr.h"

using namespace tools;
using tools_test::enabled;
using tools_test::press;
using tools_test::visible;

namespace {

// warmUpOnce is given only a type, so this form takes the owner alone and fills in an empty
// UserDataSetup.
struct UserDataOverOwner : CUserDefinedInfoMgr {
    explicit UserDataOverOwner(CWnd* owner) : CUserDefinedInfoMgr(UserDataSetup{}, owner) {}
};

} // namespace

struct UserDataDialogTest : tools_test::OwnerFixture {
    void SetUp() override
    {
        warmUpOnce<UserDataOverOwner>();
        OwnerFixture::SetUp();
        peerhandlers::addUserDataRoutes(peer);
        // Routes are added before the start; a peer that fails to start ends the set-up here,
        // before a test can ask for its base URL.
        ASSERT_TRUE(peer.start().success);
    }
    peerkit::HttpPeer peer;
};

TEST_F(UserDataDialogTest, TransferDisablesTheControlsUntilItsSummary)
{
    const std::string address = peer.baseUrl() + peerhandlers::informationCorePath;
    newsgrove::CInformationCore core(
        [address](const std::string& body, int, std::string& reply) {
            return HttpHelper::getInstance()->post(address, body, reply);
        },
        [] { return true; });
    UserDataSetup setup;
    setup.core = &core;
    setup.infoConnType = [] { return 4; };
    setup.customer = "C001";
    std::vector<std::string> boxes;
    HWND shown = nullptr;
    setup.box = [&](const std::string& text, unsigned) {
        // Records the upload button's state at the moment a message appears. The script sets shown
        // before its first press, so the handle is valid by then.
        boxes.push_back(text + (enabled(shown, kUserDataUploadButton) ? " (enabled)" : " (disabled)"));
    };
    // The setup holds a bare pointer to core. Because core is declared earlier, it is destroyed
    // after the dialog.
    CUserDefinedInfoMgr dialog(std::move(setup), ownerWnd());
    bool matched = false, formulasHidden = false;
    std::string status;
    owner->play({[&](HWND window) {
        shown = window;
        formulasHidden = !visible(window, kUserDataFormulasCheck);
        // The check for a chosen kind fails before any control is disabled, so this message is
        // recorded with " (enabled)".
        press(window, kUserDataDownloadButton); // nothing checked
        ::CheckDlgButton(window, kUserDataGroupsCheck, BST_CHECKED);
        // The golden image shows the groups box ticked, so rendering has to follow the tick.
        HBITMAP bitmap = platform::renderWindow(window, true);
        matched = quorvin_test::matchesGolden(bitmap, "userdata-dialog");
        ::DeleteObject(bitmap);
        press(window, kUserDataDownloadButton); // an empty server list: nothing to apply
        status = quorvin_test::itemText(window, kUserDataStatusText);
        // The summary appeared while the controls were disabled; they are usable again once the
        // press returns.
        EXPECT_TRUE(enabled(window, kUserDataDownloadButton));
        ::SendMessage(window, WM_COMMAND, IDCANCEL, 0);
    }});
    dialog.DoModal();
    EXPECT_TRUE(matched);
    EXPECT_TRUE(formulasHidden);
    EXPECT_EQ(boxes, (std::vector<std::string>{" 未选择下载数据类型！  (enabled)", "自选板块 下载成功！ (disabled)"}));
    EXPECT_EQ(status, "");
}
