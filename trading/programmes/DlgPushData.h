// CDlgPushData: the hidden window that connects the information push library to the system.
// It binds the library by name once per process (CInfoPushCore), hands it the push server and
// the caller's identities, polls it every 200 ms and gives every pushed text to the tools
// plug-in's information push centre, which shows it. It also keeps the push token, refreshed
// from the answers of the token service.
#pragma once

#include "platform/afxwin.h"
#include "programmes/AsyncWinHttp.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class IAutoPushInfoCenter;

namespace trading {

class CDlgPushData : public CDialog {
public:
    static constexpr UINT_PTR kPollTimer = 100;
    static constexpr UINT_PTR kRefreshTimer = 200;
    static constexpr UINT kPollMs = 200;
    static constexpr int kTokenRequest = 4; // the kind of the token refresh request

    // The centre is looked up ("ZelTools.AutoPushInfoCenter") unless given.
    explicit CDlgPushData(IAutoPushInfoCenter* center = nullptr, bool lookUp = true);
    ~CDlgPushData() override;

    // Makes the hidden window from its template (the caption "Dialog", 确定 and 取消; never shown).
    BOOL CreateHidden();

    // Binds the library when it is not bound yet; without it nothing starts (false). Reads the
    // heartbeat (30 when not configured) and the refresh period in minutes (20), connects with
    // heartbeat / 100 and sets the poll and refresh timers.
    bool StartPush(const std::string& tokenUrl, const std::string& token, const std::string& host,
                   const std::string& port, const std::string& identity1, const std::string& identity2);

    void OnTimer(UINT_PTR id) override;
    // An answer of the token service: a balanced JSON object whose "code" is 0 or absent gives
    // the new token; anything else keeps the old one.
    void OnHttpResult(const std::string& answer, int tag, bool success);
    // The refresh: a GET of the refresh URL (the client opened again when a failure closed it); its
    // answer reaches OnHttpResult on this window's thread with the next poll. A client whose
    // request cannot start is closed and opened again.
    void RefreshToken();
    AsyncWinHttpHelper& HttpClient() { return *m_http; }
    // Hands a waiting answer of the HTTP client to OnHttpResult; true when there was one.
    bool TakeHttpAnswer();

    std::string Token() const { return m_token; }
    std::string RefreshUrl() const { return m_refreshUrl; }
    UINT RefreshMs() const { return m_refreshMs; }
    bool TimersSet() const { return m_pollTimer != 0 && m_refreshTimer != 0; }

    // Where the heartbeat and refresh period come from (the quote configuration's token times
    // unless set); false when not configured.
    using TimesSource = std::function<bool(int& heartbeat, int& refreshMinutes)>;
    void SetTimesSource(TimesSource source) { m_timesSource = std::move(source); }
    // The library's path: public/supportmodule/ZelPush.so of the install folder.
    static std::string LibraryPath();
    // Where this window loads the library from when it is not bound yet (LibraryPath()).
    void SetLibraryPath(std::string path) { m_libraryPath = std::move(path); }
    // Binds the library from the path once; true when it is bound.
    static bool BindLibrary(const std::string& path);

protected:
    void OnDestroy() override;

private:
    void poll();
    void openHttp();

    // Keeps the HTTP client's answer, told on its worker thread, for this window's thread.
    class AnswerSlot final : public IWinHttpNotify {
    public:
        void OnHttpResult(const std::string& response, int kind, int success) override;
        struct Answer {
            std::string text;
            int kind = 0;
            bool success = false;
        };
        std::optional<Answer> take();

    private:
        std::mutex m_lock;
        std::optional<Answer> m_answer;
    };

    IAutoPushInfoCenter* m_center = nullptr;
    TimesSource m_timesSource;
    std::string m_libraryPath = LibraryPath();
    std::string m_token;
    std::string m_refreshUrl;
    UINT m_refreshMs = 0;
    UINT_PTR m_pollTimer = 0;
    UINT_PTR m_refreshTimer = 0;
    AnswerSlot m_answers; // outlives the client, which tells it
    std::unique_ptr<AsyncWinHttpHelper> m_http;
};

// The answer's token when the answer takes one (see CDlgPushData::OnHttpResult).
bool TokenOfAnswer(const std::string& answer, std::string& token);

} // namespace trading
