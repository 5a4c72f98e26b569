/*
 * Drives the push library from a hidden window whose two timers pace everything. StartPush binds
 * the library, hands it the server and identities and starts the timers. Each poll tick first
 * passes a waiting token answer to OnHttpResult, then reads one pushed text and shows it through
 * the centre. Each refresh tick sends the token request, whose answer arrives on the client's
 * worker thread and waits in AnswerSlot. The window must exist before StartPush, because the
 * timers are set on it.
 */
#include "programmes/DlgPushData.h"

#include "config/IMxInterfaceMng.h"
#include "config/IQuoteSysCfg.h"
#include "engine/ServiceLookup.h"
#include "engine/TradeLog.h"
#include "programmes/InfoCenter.h"
#include "tools/IAutoPushInfoCenter.h"

#include "common/JsonText.h"
#include "journaler/MxLogger.h"
#include "platform/dialogtemplate.h"

#include <json/json.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "util/TextUtil.h"

namespace trading {

namespace {

using SetConnectInfoFunction = int (*)(const char*, const char*, const char*, const char*, int);
using ReadPushInfoFunction = int (*)(char*, int*);

constexpr UINT kPushTemplateId = 1001;
constexpr int kDefaultHeartbeat = 30;
constexpr int kDefaultRefreshMinutes = 20;
// Pushed text is logged up to this many bytes.
constexpr size_t kLoggedBytes = 1024;

// Built on first use and kept for the life of the process, so the returned reference stays valid.
const platform::DialogTemplate& pushTemplate()
{
    static const platform::DialogTemplate t = [] {
        platform::DialogTemplate d;
        d.id = kPushTemplateId;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.cx = 186;
        d.cy = 95;
        d.caption = "Dialog";
        d.items = {
            {IDOK, "Button", "确定", 129, 7, 50, 14, BS_DEFPUSHBUTTON, 0},
            {IDCANCEL, "Button", "取消", 129, 24, 50, 14, BS_PUSHBUTTON, 0},
        };
        return d;
    }();
    return t;
}

// False when the service or its section is missing, or GetTokenTimes gives 0.
bool configuredTimes(int& heartbeat, int& refreshMinutes)
{
    auto* quoteConfig = static_cast<IMxInterfaceMng*>(lookUpService(prefstore::kQuoteConfigServiceId));
    IMxQuoteSys* section = quoteConfig ? quoteConfig->GetQuoteSys() : nullptr;
    return section && section->GetTokenTimes(&heartbeat, &refreshMinutes) != 0;
}

std::string configuredVersion()
{
    auto* quoteConfig = static_cast<IMxInterfaceMng*>(lookUpService(prefstore::kQuoteConfigServiceId));
    IMxQuoteSys* section = quoteConfig ? quoteConfig->GetQuoteSys() : nullptr;
    std::string url, product, version;
    if (section)
        section->GetFavorShareConfig(url, product, version);
    return version;
}

} // namespace

// Writes token only on success, so a caller's old value survives every false.
bool TokenOfAnswer(const std::string& answer, std::string& token)
{
    // Counts every brace, those inside quoted texts too, before any parsing is done.
    if (std::count(answer.begin(), answer.end(), '{') != std::count(answer.begin(), answer.end(), '}'))
        return false;
    // An answer nested deeper than the reader's limit is one that does not parse.
    Json::Value root;
    if (!common::parseJsonText(answer, root) || !root.isObject())
        return false;
    if (root.isMember("code")) {
        // A code that is not a number keeps the old token, like a non-zero one.
        const Json::Value& code = root["code"];
        // A code of 0 passes and 5 is refused, as is the text "0". The type test comes first
        // because asInt64 throws on values it can't convert.
        if (!code.isIntegral() || code.asInt64() != 0)
            return false;
    }
    // A missing "token" reads as null here, which the string test below turns away.
    const Json::Value& value = root["token"];
    if (!value.isString())
        return false;
    token = value.asString();
    return true;
}

// A given centre wins over the lookup. With none given and lookUp false, m_center stays null and
// poll logs and drops the texts.
CDlgPushData::CDlgPushData(IAutoPushInfoCenter* center, bool lookUp)
    : m_center(center ? center
                      : lookUp ? static_cast<IAutoPushInfoCenter*>(lookUpService(tools::kAutoPushInfoCenterServiceId))
                               : nullptr),
      m_timesSource(configuredTimes), m_http(std::make_unique<AsyncWinHttpHelper>(&m_answers))
{
    openHttp();
}

// Shared by the first opening and each reopening, so every session gets the same connect timeout.
void CDlgPushData::openHttp()
{
    m_http->Open();
    m_http->SetConnectTimeout(static_cast<int>(AsyncWinHttp::kConnectTimeoutMs));
}

// There is one slot: an answer not yet taken is replaced by the next. The lock is needed because
// the writer and take() run on different threads.
void CDlgPushData::AnswerSlot::OnHttpResult(const std::string& response, int kind, int success)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answer = Answer{response, kind, success != 0};
}

std::optional<CDlgPushData::AnswerSlot::Answer> CDlgPushData::AnswerSlot::take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::optional<Answer> answer = std::move(m_answer);
    // A moved-from optional still holds a value, so without this reset the same answer would be
    // delivered again at the next poll.
    m_answer.reset();
    return answer;
}

void CDlgPushData::RefreshToken()
{
    // A failed request closed the session; without opening it again no refresh would be sent.
    if (!m_http->HasSession())
        openHttp();
    m_http->SetKind(kTokenRequest);
    // A request that can't start is not repeated here. The fresh session serves the next refresh
    // tick, and the current token stays in use until then.
    if (!m_http->Get(m_refreshUrl)) {
        m_http->Close();
        openHttp();
    }
}

bool CDlgPushData::TakeHttpAnswer()
{
    std::optional<AnswerSlot::Answer> answer = m_answers.take();
    if (!answer)
        return false;
    OnHttpResult(answer->text, answer->kind, answer->success);
    return true;
}

// Destroyed here, while the object is still a CDlgPushData, so that the virtual OnDestroy can
// still reach this class and stop the timers.
CDlgPushData::~CDlgPushData()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CDlgPushData::CreateHidden()
{
    return CreateIndirect(pushTemplate(), nullptr);
}

std::string CDlgPushData::LibraryPath()
{
    return journaler::installFolder() + "/public/supportmodule/ZelPush.so";
}

// After the first success the path is ignored, for the whole process. A failed load leaves module
// null, so a later call tries again.
bool CDlgPushData::BindLibrary(const std::string& path)
{
    CInfoPushCore& core = CInfoPushCore::instance();
    if (core.module)
        return true;
    // RTLD_NOW makes an unresolved symbol fail here rather than in a later call.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        MXLOG_INFO(tradeLogger(), "push library %s not loaded: %s", path.c_str(), ::dlerror());
        return false;
    }
    core.module = module;
    // dlsym gives null for a name the library lacks, and binding still succeeds. Users of these
    // pointers must therefore test them, as StartPush and poll do.
    core.setConnectInfo = ::dlsym(module, "SetConnectInfo");
    core.closeConnect = ::dlsym(module, "CloseConnect");
    core.readPushInfo = ::dlsym(module, "ReadPushInfo");
    return true;
}

bool CDlgPushData::StartPush(const std::string& tokenUrl, const std::string& token, const std::string& host,
                             const std::string& port, const std::string& identity1, const std::string& identity2)
{
    if (!BindLibrary(m_libraryPath))
        return false;
    int heartbeat = kDefaultHeartbeat;
    int refreshMinutes = kDefaultRefreshMinutes;
    if (!m_timesSource || !m_timesSource(heartbeat, refreshMinutes)) {
        // The source may have changed either value before it returned false, so both are set
        // again.
        heartbeat = kDefaultHeartbeat;
        refreshMinutes = kDefaultRefreshMinutes;
    }
    // The version is joined with '&', so tokenUrl must already contain its query part.
    m_refreshUrl = tokenUrl + "&versionNum=" + configuredVersion();
    m_token = token;
    if (auto setConnect = reinterpret_cast<SetConnectInfoFunction>(CInfoPushCore::instance().setConnectInfo))
        setConnect(host.c_str(), port.c_str(), identity1.c_str(), identity2.c_str(), heartbeat / 100);
    // At least one minute: 20 gives 1200000 ms, while 0 or a negative period gives 60000 ms.
    m_refreshMs = static_cast<UINT>(std::max(refreshMinutes, 1)) * 60000u;
    if (GetSafeHwnd()) {
        m_pollTimer = SetTimer(kPollTimer, kPollMs, nullptr);
        m_refreshTimer = SetTimer(kRefreshTimer, m_refreshMs, nullptr);
    }
    return true;
}

void CDlgPushData::poll()
{
    auto read = reinterpret_cast<ReadPushInfoFunction>(CInfoPushCore::instance().readPushInfo);
    if (!read)
        return;
    // The library is read in two steps: a null buffer asks for the length, then a second call
    // fills the buffer. Zero means success in both.
    int length = 0;
    if (read(nullptr, &length) != 0 || length <= 0)
        return;
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    if (read(buffer.data(), &length) != 0)
        return;
    // The second call may change length, so it is held within the buffer. With 10 bytes announced
    // the buffer has 11, and a returned 50 is cut to 10.
    length = std::clamp(length, 0, static_cast<int>(buffer.size()) - 1);
    const std::string text(buffer.data(), static_cast<size_t>(length));
    const std::string logged = GbkPrefix(text, kLoggedBytes); // never half a character
    // A pushed text is what happened, not a fault: one line at the info level tells of it (the
    // centre that shows it logs it no more).
    if (text.empty())
        return;
    MXLOG_INFO(tradeLogger(), "strData------strData:%s", logged.c_str());
    if (!m_center) {
        MXLOG_INFO(tradeLogger(), "information push centre missing; the pushed text is dropped");
        return;
    }
    m_center->ShowMessage(text.c_str(), length);
}

void CDlgPushData::OnTimer(UINT_PTR id)
{
    // The token answer is taken before the push read, as poll can return early when nothing was
    // pushed.
    if (id == kPollTimer) {
        TakeHttpAnswer();
        poll();
        return;
    }
    if (id == kRefreshTimer) {
        RefreshToken();
        return;
    }
    CDialog::OnTimer(id);
}

void CDlgPushData::OnHttpResult(const std::string& answer, int, bool success)
{
    std::string token;
    if (success && TokenOfAnswer(answer, token))
        m_token = token;
}

void CDlgPushData::OnDestroy()
{
    // Timers are stopped while the window still exists. Clearing the ids makes TimersSet false
    // afterwards.
    if (m_pollTimer)
        KillTimer(kPollTimer);
    if (m_refreshTimer)
        KillTimer(kRefreshTimer);
    m_pollTimer = m_refreshTimer = 0;
    CDialog::OnDestroy();
}

} // namespace trading
