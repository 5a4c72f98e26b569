// A window host for the tools windows' tests: a main frame window of the test, and a record of
// every linkage, panel, program, sound, box and query the windows ask for.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WindowHost.h"
#include "common/LinkageParam.h"
#include "platform/afxwin.h"

namespace tools_test {

// A sample message of the given column, the same text in every test.
inline common::MessageItem sampleMessage(int columnId, const std::string& url = "",
                                         const std::string& code = "")
{
    common::MessageItem item;
    item.columnName = "公告";
    item.title = "贵州茅台发布年度报告";
    item.content = "公司2026年度营业收入同比增长12.3%，拟每10股派现250元。";
    item.columnId = columnId;
    item.url = url;
    item.stockExchangeCode = code;
    return item;
}

// A copy of what a linkage record held when it was sent. The values are copied out because a
// posted record is released as soon as it has been noted, so keeping its pointer would leave the
// tests reading a record that may be gone.
struct SentLinkage {
    int message = 0;
    int post = 0;
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<common::CodeID> codes;
    int release = 0;
};

// Installs its functions as the tools' window host for as long as it lives. They write into the
// vectors below, and a test changes the plain fields to steer the answers of the next calls. The
// object has to outlive the windows that use the host.
class RecordingHost {
public:
    // visibleFrame false: the frame only gives its place (on a display it would cover windows).
    explicit RecordingHost(bool visibleFrame = true)
    {
        // The window class belongs to the process, and registering the same name twice fails, so
        // the static initialiser does it for the first host and later hosts reuse the name.
        static const char* frameClass = [] {
            WNDCLASS description;
            description.lpfnWndProc = ::DefWindowProc;
            description.hbrBackground = HBRUSH(::GetStockObject(WHITE_BRUSH));
            description.lpszClassName = "ToolsTestMainFrame";
            ::RegisterClass(&description);
            return "ToolsTestMainFrame";
        }();
        frame = ::CreateWindowEx(0, frameClass, "main", WS_POPUP | (visibleFrame ? WS_VISIBLE : 0),
                                 200, 100, 1000, 700, nullptr, nullptr, nullptr, nullptr);
        tools::WindowHost host;
        // Looked up at the moment of the call, so a test can clear withFrame after construction
        // and let the windows run without a main frame.
        host.mainFrame = [this] { return withFrame ? frame : HWND(nullptr); };
        host.sendLinkage = [this](int message, CLinkageParam* record, int post) {
            SentLinkage sent;
            sent.message = message;
            sent.post = post;
            sent.params = record->GetParams();
            sent.codes = record->GetCodeIDs();
            sent.release = record->GetRelease();
            linkages.push_back(sent);
            // With post set the record belongs to the receiver, which this function stands for.
            // With post 0 the sender still owns it, and releasing it here would be one release too
            // many.
            if (post)
                record->Release(); // the receiver's part
            return true;
        };
        // The three values are joined with slashes, so panel "news", type 2 and owner "main" are
        // noted as "news/2/main".
        host.showPanel = [this](const std::string& panel, int type, const std::string& owner) {
            panels.push_back(panel + "/" + std::to_string(type) + "/" + owner);
        };
        host.toggleMaximize = [this] { ++toggles; };
        host.restartProgram = [this](const std::string& text) { restarts.push_back(text); };
        host.accountReadable = [this] { return accountReadable; };
        host.clientId = [] { return std::string("8001"); };
        host.edition = [this] { return edition; };
        host.startProgram = [this](const std::string& program, const std::string& commandLine) {
            programs.push_back(program + " " + commandLine);
            return true;
        };
        host.userCenterUrl = [this] { return userCenter; };
        // The reply is filled in even when soundAnswers is false, so a caller has to go by the
        // returned value and not by the text.
        host.httpGet = [this](const std::string& address, std::string& reply, long timeoutMs) {
            queries.push_back(address);
            timeouts.push_back(timeoutMs);
            reply = soundReply;
            return soundAnswers;
        };
        host.playSound = [this](const std::string& path, bool wait) {
            sounds.push_back(path + (wait ? " wait" : " nowait"));
        };
        // Answers OK at once without showing a box, which would otherwise wait for a user.
        host.messageBox = [this](const std::string& text, const std::string& caption, UINT) {
            boxes.push_back(caption + ":" + text);
            return IDOK;
        };
        host.settingsFolder = [] { return std::string("/settings/"); };
        tools::setWindowHost(host);
    }
    ~RecordingHost()
    {
        // The host goes first, because its functions hold this object and the frame. A test may
        // have destroyed the frame already, hence the IsWindow check.
        tools::resetWindowHost();
        if (::IsWindow(frame))
            ::DestroyWindow(frame);
    }
    // The installed functions hold the address of this object, and a copy would destroy the same
    // frame a second time.
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    std::string param(std::size_t linkage, const std::string& key) const
    {
        for (const auto& [name, value] : linkages.at(linkage).params)
            if (name == key)
                return value;
        return "<none>";
    }

    HWND frame = nullptr;
    bool withFrame = true;
    bool accountReadable = true;
    int edition = 0;
    std::string userCenter = "http://user.centre";
    std::string soundReply;
    bool soundAnswers = true;
    std::vector<SentLinkage> linkages;
    std::vector<std::string> panels, restarts, programs, queries, sounds, boxes;
    std::vector<long> timeouts;
    int toggles = 0;
};

} // namespace tools_test
