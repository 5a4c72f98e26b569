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

namespace {

// The demo's head picture of every account: a 108-pixel round portrait (PNG).
const std::string& headPicture()
{
    static const std::string bytes(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x6c"
    "\x00\x00\x00\x6c\x08\x06\x00\x00\x00\x8f\x66\x57\xcd\x00\x00\x02\x0e\x49\x44\x41"
    "\x54\x78\xda\xed\xdd\xc9\x71\xc3\x30\x10\x44\x51\x84\xe6\xe0\x14\x9a\x63\x70\x00"
    "\x0a\x83\x17\xfb\xe0\x93\x4b\xd4\x42\x19\x24\x7b\xf9\x5d\x85\x00\x34\xaf\x70\x10"
    "\x81\x19\x8c\x41\x08\x21\xab\xf9\xb8\x7c\x7d\xbf\xb3\xa8\x9c\x30\x0e\x88\x21\x40"
    "\x00\x06\x20\x81\x67\x0e\x05\x9c\x29\x54\x3d\x9c\x2b\x54\x1d\x5c\x0a\x54\x05\x5c"
    "\x2a\x56\x1c\x5a\x3a\x54\x14\x5c\x1b\x96\x2d\x5a\x2b\x94\x25\x1c\x50\x46\x68\x00"
    "\x19\xa1\x01\x63\x84\x06\x88\x11\x1a\x10\x46\x68\x00\x18\xa1\x51\x78\x23\x34\x0a"
    "\x6e\x86\x46\xb1\x8d\xc0\x28\xb4\x11\x1a\x05\x36\x43\x53\xfe\xd1\xcb\xf5\xf3\xe1"
    "\xaa\x03\x73\x44\x72\xc2\x8b\xc6\x7a\x17\x4a\x1d\x2e\x12\x6c\x16\x96\x22\x5a\x14"
    "\xd6\x6c\x28\x55\xb8\x08\xb0\xbd\xb1\x94\xd0\xd8\x5d\x4d\xbb\xac\x09\xcb\x7e\x97"
    "\x35\x62\x59\xa3\x01\x66\x04\xd6\x8c\x65\x89\x06\x18\x60\x80\xed\x05\x06\x96\x19"
    "\x1a\x60\x80\x01\x06\x18\x60\x95\x9f\xa2\xec\x3f\x55\x01\x06\x18\x60\x80\x01\x56"
    "\x71\xb2\x1c\x77\x12\x9d\x7a\x6f\x23\xf6\xbe\x07\x60\x80\x71\xbc\x02\x18\x60\xf2"
    "\xb7\x7a\xc1\x32\x03\x6b\xbc\x84\x03\x18\x60\x5c\x24\x05\x8c\xab\xda\x99\x60\xc9"
    "\xcd\x10\xb1\x60\x89\xed\x46\x15\x60\x29\x0d\x7d\x95\x60\x75\x6d\xb5\x14\xc5\xb0"
    "\x0f\x9a\xc2\x98\xf5\x40\x53\x1c\xc0\x58\x80\x01\x06\x98\xf3\xe0\x15\xbb\xff\x5f"
    "\xcb\xb2\x69\xc5\x4d\xc9\x49\x03\x72\x07\xf4\x9c\x78\x33\x19\xc9\x09\xcf\x6b\x88"
    "\xca\x41\x50\xca\x70\x16\x3d\x62\x67\x41\xa9\xc1\xc9\x77\x60\xaa\x40\xa9\xc0\x49"
    "\x83\xa9\x62\x9d\x89\x26\x3b\x49\x40\x1d\xeb\x0c\x34\xd9\x39\x1d\x2e\x58\x47\xa3"
    "\xc9\x4d\xc3\x71\x83\x3a\x12\x4e\x6e\xd6\x94\x3b\xd6\xde\x68\x72\x13\xdd\x00\x33"
    "\x9a\x97\x98\x82\xb5\x17\x9a\xd4\x54\xd2\x34\xac\xd9\x68\x52\x33\x7f\x53\xb1\x66"
    "\xa2\xc9\x4c\xd6\x4e\xc7\x9a\x81\x26\x35\xbb\x1e\x30\xa3\x97\x21\x5a\xb0\xfe\x83"
    "\x26\xf5\xfe\x0a\x60\x27\x62\x6d\x45\x6b\xc3\xda\x8a\x26\xf7\x7e\x18\x60\x22\x60"
    "\xaf\xa0\xb5\x62\xbd\x8a\x26\xf7\x0e\x26\x60\x62\x58\xcf\xd0\x00\x13\xc4\xba\x87"
    "\xd6\x8e\x75\x0f\x4d\xf6\xb5\x74\xb0\x6e\xc1\x86\x62\x00\x5b\x07\x1b\xca\x01\xec"
    "\x2f\xd8\x70\x08\x58\xbf\x6b\xb8\x05\x28\xc3\x80\x05\x1c\x50\xa0\x81\x55\x01\x37"
    "\xda\x02\x14\x70\x40\x01\x07\x94\x05\x1e\x02\xe2\x80\x54\x58\x18\x91\xca\x11\x42"
    "\xd6\xf3\x03\xd9\x42\xfc\x4a\x72\x14\x26\x7c\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
    "\x42\x60\x82",
        583);
    return bytes;
}

} // namespace

std::shared_ptr<LoginPeerState> setupLoginPeer(peerkit::HttpPeer& peer)
{
    auto state = std::make_shared<LoginPeerState>();

    // The user information of the account whose session token the request carries.
    peer.post(userInfoPath, [](const peerkit::HttpRequestView& request) {
        auto token = request.headers.find("X-User-Token");
        for (const auto& a : accounts()) {
            if (token == request.headers.end() || token->second != sessionToken(a))
                continue;
            auto host = request.headers.find("Host");
            Json::Value reply;
            reply["code"] = 0;
            reply["msg"] = "";
            reply["data"]["nickName"] = a.account;
            reply["data"]["mphone"] = a.phone;
            reply["data"]["headPic"] = host == request.headers.end()
                                           ? std::string()
                                           : "http://" + host->second + headPicturePath;
            return peerkit::HttpReply::json(write(reply));
        }
        return fail(401, Convert::gbk_2_utf8("登录已失效"));
    });
    peer.get(headPicturePath, [](const peerkit::HttpRequestView&) {
        peerkit::HttpReply reply;
        reply.body = headPicture();
        reply.contentType = "image/png";
        return reply;
    });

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
