#include "LoginPeer.h"

#include "common/Convert.h"

#include <json/json.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace peerlogin {

namespace {

struct Account {
    std::string account;
    std::string password;
    std::string phone;
    int status; // 0 or the status code the login answers (700, 701)
    std::string userId;
};

// The built-in test accounts; the passwords exist only on this test peer. The accounts of the
// settings file come after them.
const std::vector<Account>& builtInAccounts()
{
    static const std::vector<Account> accounts = {
        {"qv_alice", "Alice#2026", "13800000001", 0, "10001"},
        {"qv_bob", "Bob#2026", "13800000002", 700, "10002"},
        {"qv_carol", "Carol#2026", "13800000003", 701, "10003"},
    };
    return accounts;
}

std::mutex demoMutex;
std::vector<Account> demoAccounts;

// A copy: the accounts of a lookup stay valid whatever the settings do meanwhile.
std::vector<Account> accounts()
{
    std::vector<Account> all = builtInAccounts();
    std::lock_guard<std::mutex> lock(demoMutex);
    all.insert(all.end(), demoAccounts.begin(), demoAccounts.end());
    return all;
}

bool findAccount(const std::string& account, Account& out)
{
    for (const auto& a : accounts())
        if (!account.empty() && account == a.account)
            return out = a, true;
    return false;
}

bool findPhone(const std::string& phone, Account& out)
{
    for (const auto& a : accounts())
        if (!phone.empty() && phone == a.phone)
            return out = a, true;
    return false;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool parseBody(const std::string& body, Json::Value& out)
{
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(body);
    return Json::parseFromStream(builder, in, &out, &errors) && out.isObject();
}

std::string text(const Json::Value& object, const char* key)
{
    const Json::Value& v = object[key];
    return v.isString() ? v.asString() : std::string();
}

std::string write(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

peerkit::HttpReply fail(int code, const std::string& msg)
{
    Json::Value reply;
    reply["code"] = code;
    reply["msg"] = msg;
    return peerkit::HttpReply::json(write(reply));
}

std::string sessionToken(const Account& a)
{
    return std::string("st-") + a.userId;
}

peerkit::HttpReply loggedIn(const Account& a)
{
    Json::Value reply;
    reply["code"] = 0;
    reply["msg"] = "";
    Json::Value& data = reply["data"];
    data["token"] = sessionToken(a);
    data["userId"] = a.userId;
    data["ucId"] = std::string("uc") + a.userId;
    data["mobile"] = a.phone;
    data["account"] = a.account;
    data["interest"] = 0;
    data["status"] = a.status;
    data["privilegeIndex"] = "quote,f10";
    data["privilegeModel"] = "basic";
    data["logo"] = "";
    data["activities"].append(1); // the stock contest is open for every demo account
    return peerkit::HttpReply::json(write(reply));
}

} // namespace

common::Result parseDemoAccounts(const std::string& text, std::vector<DemoAccount>& out)
{
    std::vector<DemoAccount> found;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#') // a password may hold '#': whole-line comments only
            continue;
        const size_t equals = line.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (equals == std::string::npos)
            return common::Result::fail(where + "expected account = password[, phone]");
        DemoAccount a;
        a.account = trimmed(line.substr(0, equals));
        std::string rest = line.substr(equals + 1);
        const size_t comma = rest.find(',');
        a.password = trimmed(rest.substr(0, comma));
        if (comma != std::string::npos)
            a.phone = trimmed(rest.substr(comma + 1));
        if (a.account.empty() || a.password.empty())
            return common::Result::fail(where + "an account needs a name and a password");
        Account known;
        bool taken = findAccount(a.account, known);
        for (const auto& other : found)
            taken = taken || other.account == a.account;
        if (taken)
            return common::Result::fail(where + "the account \"" + a.account + "\" exists already");
        for (char c : a.phone)
            if (c < '0' || c > '9')
                return common::Result::fail(where + "a phone number has digits only");
        a.userId = std::to_string(20001 + found.size());
        found.push_back(a);
    }
    out = std::move(found);
    return common::Result::ok();
}

common::Result readDemoAccounts(const std::string& path, std::vector<DemoAccount>& out)
{
    std::ifstream in(path);
    if (!in) {
        out.clear();
        return common::Result::ok();
    }
    std::ostringstream text;
    text << in.rdbuf();
    common::Result result = parseDemoAccounts(text.str(), out);
    if (!result)
        result.message = path + ", " + result.message;
    return result;
}

void setDemoAccounts(std::vector<DemoAccount> accounts)
{
    std::vector<Account> converted;
    for (auto& a : accounts)
        converted.push_back({a.account, a.password, a.phone, 0, a.userId});
    std::lock_guard<std::mutex> lock(demoMutex);
    demoAccounts = std::move(converted);
}

void LoginPeerState::setSwitches(const LoginPeerSwitches& switches)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_switches = switches;
}

void LoginPeerState::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_switches = {};
    m_nextQr = 1;
    m_qrSteps.clear();
}

LoginPeerSwitches LoginPeerState::switches() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_switches;
}

std::string LoginPeerState::newQrCode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string uuid = "qr-" + std::to_string(m_nextQr++);
    m_qrSteps[uuid] = 0;
    return uuid;
}

std::string LoginPeerState::qrStep(const std::string& uuid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_qrSteps.find(uuid);
    if (it == m_qrSteps.end() || m_switches.qrExpire)
        return "EXPIRE";
    static const char* const road[] = {"NOSCAN", "SCAN", "LOGIN"};
    const int step = it->second < 2 ? it->second++ : 2;
    return road[step];
}

std::shared_ptr<LoginPeerState> setupLoginPeer(peerkit::HttpPeer& peer)
{
    auto state = std::make_shared<LoginPeerState>();

    peer.post("/announce/page", [state](const peerkit::HttpRequestView&) {
        Json::Value reply;
        reply["code"] = 0;
        reply["data"]["isDistributing"] = state->switches().announceDistributing ? 1 : 0;
        reply["data"]["canClose"] = 1;
        reply["data"]["pcImgUrl"] = "";
        return peerkit::HttpReply::json(write(reply));
    });

    peer.post("/account/login", [](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, Convert::gbk_2_utf8("请求格式错误"));
        Account a;
        if (!findAccount(text(body, "account"), a) || text(body, "password") != a.password)
            return fail(1001, Convert::gbk_2_utf8("账号或密码错误"));
        return loggedIn(a);
    });

    peer.post("/account/authCodeLogin", [](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, Convert::gbk_2_utf8("请求格式错误"));
        Account a;
        if (!findPhone(text(body, "phone"), a) || text(body, "code") != demoSmsCode)
            return fail(1002, Convert::gbk_2_utf8("验证码错误"));
        return loggedIn(a);
    });

    peer.post("/account/quoteToken", [](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, Convert::gbk_2_utf8("请求格式错误"));
        const std::string token = text(body, "token");
        bool known = false;
        for (const auto& a : accounts())
            known = known || token == sessionToken(a);
        if (!known)
            return fail(401, Convert::gbk_2_utf8("登录已失效"));
        Json::Value reply;
        reply["code"] = 0;
        reply["data"]["quoteToken"] = demoQuoteToken;
        reply["data"]["refresh"] = 0;
        return peerkit::HttpReply::json(write(reply));
    });

    peer.post("/account/authority", [](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, Convert::gbk_2_utf8("请求格式错误"));
        const std::string token = text(body, "token");
        for (const auto& a : accounts()) {
            if (token != sessionToken(a))
                continue;
            Json::Value reply;
            reply["code"] = 0;
            reply["data"]["privilegeIndex"] = "quote,f10";
            reply["data"]["privilegeModel"] = "basic";
            reply["data"]["activities"].append(1);
            return peerkit::HttpReply::json(write(reply));
        }
        return fail(401, Convert::gbk_2_utf8("登录已失效"));
    });

    peer.post("/account/sms", [state](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, Convert::gbk_2_utf8("请求格式错误"));
        const int answer = state->switches().smsAnswer;
        if (answer == 500)
            return fail(500, Convert::gbk_2_utf8("发送过于频繁，请稍后再试"));
        if (answer == 503)
            return fail(503, Convert::gbk_2_utf8("短信服务暂不可用"));
        if (answer == -1)
            return fail(-1, Convert::gbk_2_utf8("手机号码未注册"));
        Json::Value reply;
        reply["code"] = 0;
        reply["msg"] = Convert::gbk_2_utf8("验证码已发送");
        return peerkit::HttpReply::json(write(reply));
    });

    peer.post("/qrcode", [state](const peerkit::HttpRequestView& request) {
        // The image lives on this peer, at the address the client used.
        auto host = request.headers.find("Host");
        const std::string base =
            "http://" + (host == request.headers.end() ? std::string("127.0.0.1") : host->second);
        const std::string uuid = state->newQrCode();
        Json::Value reply;
        reply["code"] = 0;
        reply["data"]["uuid"] = uuid;
        reply["data"]["image"] = base + "/qrcode/image.png";
        return peerkit::HttpReply::json(write(reply));
    });

    peer.post("/qrcode/state", [state](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, Convert::gbk_2_utf8("请求格式错误"));
        const std::string uuid = text(body, "uuid");
        const std::string step = state->qrStep(uuid);
        Json::Value reply;
        reply["code"] = 0;
        reply["data"]["state"] = step;
        if (step == "LOGIN") {
            const Account& a = builtInAccounts()[0];
            Json::Value& user = reply["data"]["userResponse"];
            user["token"] = sessionToken(a);
            user["userid"] = a.userId;
            user["ucId"] = std::string("uc") + a.userId;
            user["mobile"] = a.phone;
            user["loginType"] = "3";
            user["isInterest"] = "0";
        }
        return peerkit::HttpReply::json(write(reply));
    });

    peer.get("/qrcode/image.png", [](const peerkit::HttpRequestView&) {
        // A 1x1 PNG stands for the code picture.
        static const unsigned char png[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
            0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
            0x9C, 0x63, 0x60, 0x60, 0x60, 0xF8, 0x0F, 0x00, 0x01, 0x04, 0x01, 0x00, 0x5F, 0xE5,
            0xC3, 0x4B, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        peerkit::HttpReply reply;
        reply.body.assign(reinterpret_cast<const char*>(png), sizeof png);
        reply.contentType = "image/png";
        return reply;
    });

    for (const char* page : {"/web/tuc/register.html", "/web/tuc/forget.html", "/web/tuc/complete.html", "/web/tuc/privacy.html"}) {
        peer.get(page, [page](const peerkit::HttpRequestView&) {
            peerkit::HttpReply reply;
            reply.contentType = "text/html; charset=utf-8";
            reply.body = std::string("<html><body><p>") + page + "</p></body></html>";
            return reply;
        });
    }

    // Test switches for the program's peer: {"sms":500,"qrExpire":true,"distributing":true}.
    peer.post("/login-test/switches", [state](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, "bad switches");
        LoginPeerSwitches s;
        s.smsAnswer = body["sms"].isInt() ? body["sms"].asInt() : 0;
        s.qrExpire = body["qrExpire"].isBool() && body["qrExpire"].asBool();
        s.announceDistributing = body["distributing"].isBool() && body["distributing"].asBool();
        state->setSwitches(s);
        return fail(0, "");
    });
    return state;
}

void registerLoginPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { setupLoginPeer(peer); });
}

} // namespace peerlogin
