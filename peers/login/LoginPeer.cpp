/*
 * Answers the HTTP requests of a test login service from a small list of accounts held in memory.
 * The account list is shared by the whole process: built-in entries first, then those handed to
 * setDemoAccounts, and lookups work on a copy taken under a lock. setupLoginPeer installs the
 * routes on one peer and creates the state object that holds its switches and QR codes; handlers
 * that need the state share ownership of it. Session tokens are computed from the user id, not
 * stored, so a handler recognises a token by computing it again for each account.
 */
#include "LoginPeer.h"

#include "common/Convert.h"

#include <json/json.h>

#include <qrencode.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include "common/JsonText.h"

namespace peerlogin {

namespace {

// The one form in which lookups see an account, wherever it came from. Accounts set through
// setDemoAccounts get status 0, so a nonzero status can only come from the built-in list.
struct Account {
    std::string account;
    std::string password;
    std::string phone;
    int status; // 0 or the status code the login answers (700, 701)
    std::string userId;
};

// The built-in test accounts; the passwords exist only on this test peer. The accounts of the
// settings file come after them. Neither list is ever destroyed: a peer still answering on its
// HTTP workers while the process exits reads them after the exit's destructors ran.
const std::vector<Account>& builtInAccounts()
{
    // Built once on first use and reached through a pointer, so no destructor is registered for
    // it. The order matters: the QR login falls back to the first entry, and the size of this list
    // is the index at which the settings accounts begin in accounts().
    static const auto* accounts = new std::vector<Account>{
        {"qv_alice", "Alice#2026", "13800000001", 0, "10001"},
        {"qv_bob", "Bob#2026", "13800000002", 700, "10002"},
        {"qv_carol", "Carol#2026", "13800000003", 701, "10003"},
    };
    return *accounts;
}

// Guards demoAccounts, which setDemoAccounts may replace while HTTP handlers look accounts up.
std::mutex demoMutex;
std::vector<Account>& demoAccounts = *new std::vector<Account>;

// A copy: the accounts of a lookup stay valid whatever the settings do meanwhile.
std::vector<Account> accounts()
{
    // The built-in list never changes after its construction, so it is copied before the lock is
    // taken. The built-in accounts stay in front; the QR login finds the first settings account by
    // that position.
    std::vector<Account> all = builtInAccounts();
    std::lock_guard<std::mutex> lock(demoMutex);
    all.insert(all.end(), demoAccounts.begin(), demoAccounts.end());
    return all;
}

// The first match wins. An empty name is refused outright, so a request without an account field
// cannot match. The match is copied into out because the list being searched is a temporary that
// is gone after the return; out is left alone when nothing matches.
bool findAccount(const std::string& account, Account& out)
{
    for (const auto& a : accounts())
        if (!account.empty() && account == a.account)
            return out = a, true;
    return false;
}

// Works as findAccount does, with one more reason for the check on empty: a settings account may
// have no phone, and an empty number in a request must not log it in. Phone numbers are not
// checked for duplicates when parsed, so of two accounts with one number the earlier in the list
// is found, a built-in one before any other.
bool findPhone(const std::string& phone, Account& out)
{
    for (const auto& a : accounts())
        if (!phone.empty() && phone == a.phone)
            return out = a, true;
    return false;
}

// Cuts blanks, tabs and carriage returns from both ends, so a file with Windows line ends parses
// like any other. For " ab " the first kept position is 1 and the last is 2, which gives a length
// of 2 - 1 + 1 = 2. Text of blanks only gives an empty string.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Valid JSON that is not an object, such as an array or a bare number, counts as a bad request.
// The handlers rely on this, because they go on to look up members by name, which JsonCpp allows
// on objects and null only.
bool parseBody(const std::string& body, Json::Value& out)
{
    return common::parseJsonText(body, out) && out.isObject();
}

// A member that is absent or not a string reads as empty text. Handlers therefore need no separate
// check for a missing field: the empty value fails their comparison later on.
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

// The error travels in the body's "code", not in an HTTP status set here. The switches route also
// uses it with code 0 and an empty message as its plain success reply.
peerkit::HttpReply fail(int code, const std::string& msg)
{
    Json::Value reply;
    reply["code"] = code;
    reply["msg"] = msg;
    return peerkit::HttpReply::json(write(reply));
}

// User 10001 always has the token "st-10001", so a token goes on working after a restart and needs
// no table. The fixed prefix also means that no account's token is empty.
std::string sessionToken(const Account& a)
{
    return std::string("st-") + a.userId;
}

// The reply shared by the password and the SMS-code login. An account with status 700 or 701 still
// gets code 0 and a token; its status is passed on in data for the client to act on. The privilege
// values are repeated in the /account/authority handler, so change both together.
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

// Collects the accounts in a local list and moves it into out only after the last line has passed,
// so a failure leaves out as it was. Line numbers count blank and comment lines too, so they agree
// with what an editor shows.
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
        // The first '=' ends the name and the first comma after it ends the password. A password
        // may therefore hold '=' but no comma: "ann = a=b, 139" gives the name "ann", the password
        // "a=b" and the phone "139".
        const size_t equals = line.find('=');
        const std::string where = "line " + std::to_string(number) + ": ";
        if (equals == std::string::npos)
            return common::Result::fail(where + "expected account = password[, phone]");
        DemoAccount a;
        a.account = trimmed(line.substr(0, equals));
        std::string rest = line.substr(equals + 1);
        const size_t comma = rest.find(',');
        // Without a comma the length passed is npos, and substr then takes the whole rest of the
        // line.
        a.password = trimmed(rest.substr(0, comma));
        if (comma != std::string::npos)
            a.phone = trimmed(rest.substr(comma + 1));
        if (a.account.empty() || a.password.empty())
            return common::Result::fail(where + "an account needs a name and a password");
        // A name must be new among the built-in accounts, the settings accounts in force at this
        // moment and the earlier lines of this text. Because the accounts in force count as well,
        // a text whose accounts were already passed to setDemoAccounts is refused as a duplicate.
        Account known;
        bool taken = findAccount(a.account, known);
        for (const auto& other : found)
            taken = taken || other.account == a.account;
        if (taken)
            return common::Result::fail(where + "the account \"" + a.account + "\" exists already");
        for (char c : a.phone)
            if (c < '0' || c > '9')
                return common::Result::fail(where + "a phone number has digits only");
        // Ids follow the order of the accepted accounts: the first gets 20001, the second 20002,
        // clear of the built-in 10001 to 10003. Moving a line in the file thus changes the ids,
        // and with them the session tokens.
        a.userId = std::to_string(20001 + found.size());
        found.push_back(a);
    }
    out = std::move(found);
    return common::Result::ok();
}

common::Result readDemoAccounts(const std::string& path, std::vector<DemoAccount>& out)
{
    std::ifstream in(path);
    // A file that cannot be opened empties out and succeeds, unlike a bad line, which fails and
    // leaves out untouched.
    if (!in) {
        out.clear();
        return common::Result::ok();
    }
    std::ostringstream text;
    text << in.rdbuf();
    // A parse error already names its line; the path is put before it so that the message tells
    // which file to mend.
    common::Result result = parseDemoAccounts(text.str(), out);
    if (!result)
        result.message = path + ", " + result.message;
    return result;
}

// Replaces the former list as a whole; it does not add to it. The conversion runs before the lock
// is taken, so lookups wait only for the move. A token of an account that is no longer in the list
// stops being recognised at once.
void setDemoAccounts(std::vector<DemoAccount> accounts)
{
    std::vector<Account> converted;
    for (auto& a : accounts)
        converted.push_back({a.account, a.password, a.phone, 0, a.userId});
    std::lock_guard<std::mutex> lock(demoMutex);
    demoAccounts = std::move(converted);
}

// Recomputes the token of each account and compares, so it accepts exactly the tokens that
// loggedIn and the QR login hand out for the accounts in force.
std::string userOfSessionToken(const std::string& token)
{
    for (const auto& a : accounts())
        if (!token.empty() && token == sessionToken(a))
            return a.userId;
    return {};
}

void LoginPeerState::setSwitches(const LoginPeerSwitches& switches)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_switches = switches;
}

// Codes issued before the reset answer EXPIRE until their number is issued again, because
// numbering restarts at 1. A clock set by setClock also stays in place.
void LoginPeerState::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_switches = {};
    m_nextQr = 1;
    m_qrCodes.clear();
}

LoginPeerSwitches LoginPeerState::switches() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_switches;
}

void LoginPeerState::setQrScanAtOnce(bool atOnce)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_qrScanAtOnce = atOnce;
}

void LoginPeerState::setClock(std::function<uint64_t()> nowMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(nowMs);
}

// Reads m_clock without locking, so the caller must hold m_mutex. A clock installed by a test runs
// under that lock and must not call back into this object, since the mutex is not recursive.
uint64_t LoginPeerState::now() const
{
    if (m_clock)
        return m_clock();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// The number is taken and the code stored under one lock, so two requests at the same time get
// different codes. The issue time is the start of the scan pause that qrStep measures.
std::string LoginPeerState::newQrCode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string uuid = "qr-" + std::to_string(m_nextQr++);
    m_qrCodes[uuid] = QrCode{0, now(), 0};
    return uuid;
}

// Time moves a code only when somebody asks for its state; no timer runs. An unknown code and the
// qrExpire switch both answer EXPIRE, and the switch leaves the stored step alone, so a code goes
// on from where it was once the switch is off.
std::string LoginPeerState::qrStep(const std::string& uuid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_qrCodes.find(uuid);
    if (it == m_qrCodes.end() || m_switches.qrExpire)
        return "EXPIRE";
    static const char* const road[] = {"NOSCAN", "SCAN", "LOGIN"};
    QrCode& code = it->second;
    if (m_qrScanAtOnce) {
        // Answers the present step and then advances: the first request gets NOSCAN, the second
        // SCAN, the third and all later ones LOGIN. The clock plays no part in this mode.
        const int step = code.step < 2 ? code.step++ : 2;
        return road[step];
    }
    const uint64_t at = now();
    // One request moves a code by one step at most, and the confirm pause runs from the request
    // that saw the scan. A code issued at 0 and first asked about at 10000 answers SCAN, and LOGIN
    // from 11500 on; with frequent requests the steps come at about 3000 and 4500.
    if (code.step == 0 && at >= code.issuedMs + kQrScanAfterMs) {
        code.step = 1;
        code.scannedMs = at;
    } else if (code.step == 1 && at >= code.scannedMs + kQrConfirmAfterMs) {
        code.step = 2;
    }
    return road[code.step];
}

std::string LoginPeerState::qrText(const std::string& uuid) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_qrCodes.count(uuid) ? uuid : std::string();
}

namespace {

// Writes the highest byte first, the order PNG requires: 258 becomes the bytes 00 00 01 02. The
// cast to char keeps the low eight bits of each shifted value.
void putU32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

// The length field counts the data alone, while the checksum covers the four type letters and the
// data. That is why the two are joined before crc32 runs. An empty data string is valid and gives
// the closing chunk.
void pngChunk(std::string& png, const char* type, const std::string& data)
{
    putU32(png, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    putU32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                            static_cast<uInt>(typed.size()))));
}

} // namespace

// The text is read up to its first zero byte, and version 0 lets the library pick the smallest
// size that holds it. scale must be at least 1, because the pixel loops divide by it. An empty
// string is returned when encoding or packing fails.
std::string qrCodePng(const std::string& text, int scale)
{
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!code)
        return {};
    // A code of 21 modules becomes 21 + 8 = 29 modules with the margin, or 145 pixels a side at
    // scale 5.
    const int quiet = 4, modules = code->width + 2 * quiet;
    const int side = modules * scale;
    // Rows of 8-bit grey pixels, each behind its filter byte 0.
    std::string rows;
    // Each row takes one byte more than its pixels, for the filter byte in front.
    rows.reserve(size_t(side) * size_t(side + 1));
    for (int y = 0; y < side; ++y) {
        rows.push_back('\0');
        const int my = y / scale - quiet;
        for (int x = 0; x < side; ++x) {
            // With scale 5, pixels 0 to 19 map to modules -4 to -1, which are margin, and pixel 20
            // is the first of module 0. The range checks must come before the read of data,
            // because margin positions lie outside that array. The lowest bit of a data byte tells
            // whether the module is dark.
            const int mx = x / scale - quiet;
            const bool dark = mx >= 0 && my >= 0 && mx < code->width && my < code->width &&
                              (code->data[my * code->width + mx] & 1);
            rows.push_back(dark ? '\0' : '\xff');
        }
    }
    QRcode_free(code);
    // compressBound gives the worst-case size for the buffer. compress2 then stores the real size
    // in packedSize, and the buffer is cut to it so that no unused bytes end up in the image
    // chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()), 9) != Z_OK)
        return {};
    packed.resize(packedSize);
    // The length is given because a string built from a literal with zero bytes would stop at the
    // first one; the header bytes below need it for the same reason.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putU32(header, static_cast<uint32_t>(side));
    putU32(header, static_cast<uint32_t>(side));
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8-bit grey, no interlace
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IDAT", packed);
    pngChunk(png, "IEND", "");
    return png;
}

namespace {

// The demo's head picture of every account: a 108-pixel round portrait (PNG).
const std::string& headPicture()
{
    // The picture contains zero bytes, so its length has to be passed along and must agree with
    // the literal. The string is built on the first request and shared by all later ones.
    static const std::string bytes(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x6c"
    "\x00\x00\x00\x6c\x08\x06\x00\x00\x00\x8f\x66\x57\xcd\x00\x00\x01\xca\x49\x44\x41"
    "\x54\x78\xda\xed\xdd\xdd\x49\x04\x41\x10\x85\xd1\x8e\xcd\xdc\xcc\xcc\x1c\x7c\x37"
    "\x08\x11\x11\x94\x7d\x10\x7c\x92\xfd\x9b\xed\xba\x55\xe7\x83\x4e\xa0\x0e\xb3\xb0"
    "\x4c\x77\xcf\x5a\x52\x85\x9e\x9e\x5f\xbf\x4d\xa1\x10\xc6\xbd\x96\x69\x16\x07\x02"
    "\xd8\x04\x0a\x5c\x20\x12\xbc\x70\x28\x70\xa1\x50\xe0\x82\xb1\x46\xa2\x25\x43\x8d"
    "\x83\xeb\x84\xd5\x1e\xad\x23\x56\x4b\xb4\xce\x50\xed\xe0\x26\x61\xc5\xa3\x4d\xc4"
    "\x8a\x45\x9b\x8c\x15\x87\x06\x2b\x0c\x0d\x54\x10\x18\xa4\x20\xb4\x4a\x43\xfa\x7a"
    "\x7b\x81\x56\x15\xeb\x84\x73\xee\x82\xb6\x11\xec\x12\xa8\x0a\x70\x63\xb1\x6e\x81"
    "\xda\x0d\x07\x0b\x5a\x5d\xb0\x23\xb0\x76\xa0\xc1\x82\x06\xac\x1d\x58\x37\xac\xf6"
    "\x68\xc0\x80\x6d\xc7\x7a\x34\x9a\xa7\xcb\x53\x06\x2c\x1e\xac\xc3\x1f\xe5\x51\x7f"
    "\xa4\x81\x01\x2b\x85\xd5\xee\x67\xd1\x13\x16\x04\x96\xf6\x0a\x65\xfc\xab\x17\x60"
    "\xc0\x80\x01\x03\xb6\x7d\xdf\x46\x77\x2c\x60\xc0\xb2\x76\x46\xa5\x61\x01\x03\x56"
    "\x63\xa3\x68\x57\xac\x43\xc0\x2a\xed\xe8\xed\x86\x05\x0d\x56\xcd\x83\x0e\x1d\xa0"
    "\x46\x81\xa5\xed\xad\x07\x16\x74\x7a\x05\x98\x33\x64\xc0\x80\x59\xc0\x80\x01\xeb"
    "\x7d\xa4\xd6\x70\x6d\xc2\x39\x64\xbd\x7f\x7c\x02\xab\x06\x76\x42\xb9\x76\x01\x2b"
    "\x0e\x54\x19\xb0\xdd\x76\xed\x23\xa1\x76\xc3\xb5\x3a\x0c\xf1\x48\xa8\x5d\x70\x2d"
    "\x8e\x1c\xed\x84\x7a\x24\x5c\x8b\x03\x7d\x95\xb0\x8e\x46\x8b\x07\xab\x88\x75\x24"
    "\x5a\xf4\xc1\xf4\xca\x58\x47\xa0\xc5\x5e\xfb\x90\x00\x75\x04\x5c\xec\xe5\x2a\x13"
    "\xc1\x62\xaf\x2e\x4a\xc4\xba\x07\xda\xda\xdd\x34\xac\x5b\xd0\x56\x95\xa6\x61\x5d"
    "\x83\xb6\x2a\x05\xac\xe9\x35\xb2\x9d\xb0\x2e\x41\x5b\x55\x9b\x86\x75\x0e\xda\xaa"
    "\x1e\xb0\x06\x1f\x1a\xe8\x8c\xf5\x1f\xda\x4a\x09\x58\xf8\x07\x73\xa6\x81\xad\xd4"
    "\xa6\x60\xfd\x45\x5b\xe9\x4d\x02\x5b\x9d\x02\x05\x0d\x16\x34\x58\x2d\xe1\xd6\xd4"
    "\x60\x81\x03\x35\x1d\x8e\x4a\x00\x9e\xe9\x87\xc0\x99\x76\x71\x40\xd3\x2c\x84\x6a"
    "\x0a\x92\x24\x49\x92\x24\x49\x92\x24\x49\x92\x24\xfd\xf6\x03\xe5\xf7\xe4\xaf\x8e"
    "\x67\x30\xfe\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        515);
    return bytes;
}

} // namespace

// Handlers that use the switches or the QR codes capture the shared pointer by value. The state
// therefore lives as long as the routes do, even if the caller drops the returned pointer.
std::shared_ptr<LoginPeerState> setupLoginPeer(peerkit::HttpPeer& peer)
{
    auto state = std::make_shared<LoginPeerState>();

    // The user information of the account whose session token the request carries.
    peer.post(userInfoPath, [](const peerkit::HttpRequestView& request) {
        // A request without the header skips every account and ends in the 401 below, the same
        // answer an unknown token gets.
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

    // The switch is read at each request, so a change takes effect without installing the routes
    // again.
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
        // findAccount has to run first, since it fills in the account whose password is then
        // compared. An unknown name and a wrong password give the same reply.
        if (!findAccount(text(body, "account"), a) || text(body, "password") != a.password)
            return fail(1001, Convert::gbk_2_utf8("账号或密码错误"));
        return loggedIn(a);
    });

    peer.post("/account/authCodeLogin", [](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, Convert::gbk_2_utf8("请求格式错误"));
        Account a;
        // The code is compared with the one fixed demo code. Asking for an SMS beforehand is not
        // required, because the SMS route stores nothing.
        if (!findPhone(text(body, "phone"), a) || text(body, "code") != demoSmsCode)
            return fail(1002, Convert::gbk_2_utf8("验证码错误"));
        return loggedIn(a);
    });

    peer.post("/account/quoteToken", [](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, Convert::gbk_2_utf8("请求格式错误"));
        // A missing token reads as empty and matches no account, because real tokens start with
        // "st-". All accounts receive the same quote token.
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

    // Lets a client that already holds a session token fetch its privileges again. The values must
    // stay equal to those in loggedIn, or the rights would change between login and refresh.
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
        // Only 500, 503 and -1 produce an error; any other value of the switch, 0 included,
        // answers that the code was sent. The phone number in the request is not looked at.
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
        // The image address is built from the Host header, so it works under whatever name or port
        // the client reached the peer. Without that header it falls back to the local address
        // without a port.
        const std::string base =
            "http://" + (host == request.headers.end() ? std::string("127.0.0.1") : host->second);
        const std::string uuid = state->newQrCode();
        Json::Value reply;
        reply["code"] = 0;
        reply["data"]["uuid"] = uuid;
        reply["data"]["image"] = base + "/qrcode/image.png?uuid=" + uuid;
        return peerkit::HttpReply::json(write(reply));
    });

    peer.post("/qrcode/state", [state](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, Convert::gbk_2_utf8("请求格式错误"));
        const std::string uuid = text(body, "uuid");
        // Asking for the state is what moves the code on, so each poll counts. An unknown uuid is
        // not an error reply: it comes back with code 0 and the state EXPIRE.
        const std::string step = state->qrStep(uuid);
        Json::Value reply;
        reply["code"] = 0;
        reply["data"]["state"] = step;
        if (step == "LOGIN") {
            // The phone that scanned it holds the demo account (the first of the settings
            // file, else the first built-in one).
            std::vector<Account> all = accounts();
            // With three built-in accounts, index 3 is the first one from the settings, if there
            // is one. all is a local copy, and a refers into it, so it must stay in scope until
            // the reply is filled.
            const Account& a = all.size() > builtInAccounts().size() ? all[builtInAccounts().size()] : all[0];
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

    peer.get("/qrcode/image.png", [state](const peerkit::HttpRequestView& request) {
        // The picture of the code: a QR code of its uuid, as a phone reads it.
        auto uuid = request.query.find("uuid");
        // A request without a uuid and one with a uuid never issued both end up with empty text
        // and get the 404. The expire switch does not matter here: the picture of an issued code
        // is still served.
        const std::string text = uuid == request.query.end() ? std::string() : state->qrText(uuid->second);
        peerkit::HttpReply reply;
        if (text.empty()) {
            reply.status = 404;
            reply.body = write(Json::Value("no such code"));
            return reply;
        }
        reply.body = qrCodePng(text);
        reply.contentType = "image/png";
        return reply;
    });

    for (const char* page : {"/web/tuc/register.html", "/web/tuc/forget.html", "/web/tuc/complete.html", "/web/tuc/privacy.html"}) {
        // page is captured as a pointer, which stays valid because it points to a string literal.
        // The handler turns it into a std::string before comparing, since comparing two pointers
        // would not compare the text.
        peer.get(page, [page](const peerkit::HttpRequestView&) {
            peerkit::HttpReply reply;
            reply.contentType = "text/html; charset=utf-8";
            // A coloured block in a fixed place (screenshots find the page by it), a field to
            // type into, and on the privacy page the buttons of the system HTML control.
            reply.body = std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                                     "<body style=\"margin:0;background:#ffffff\">"
                                     "<div id=\"block\" style=\"position:absolute;left:20px;top:20px;"
                                     "width:160px;height:90px;background:#1e90ff\"></div>"
                                     "<p style=\"position:absolute;left:20px;top:120px\">") +
                         page + "</p><input id=\"field\" style=\"position:absolute;left:20px;top:170px\">" +
                         (std::string(page) == "/web/tuc/privacy.html"
                              ? "<button id=\"ButtonOK\" style=\"position:absolute;left:20px;top:210px\">OK</button>"
                                "<button id=\"ButtonCancel\" style=\"position:absolute;left:90px;top:210px\">Cancel</button>"
                              : "") +
                         "</body></html>";
            return reply;
        });
    }

    // Test switches for the program's peer: {"sms":500,"qrExpire":true,"distributing":true,
    // "qrScanAtOnce":true}.
    peer.post("/login-test/switches", [state](const peerkit::HttpRequestView& request) {
        Json::Value body;
        if (!parseBody(request.body, body))
            return fail(400, "bad switches");
        // Each request sets all the switches: a field that is absent or of the wrong type goes
        // back to its off value instead of keeping the former one. To change one switch, send the
        // others along.
        LoginPeerSwitches s;
        s.smsAnswer = body["sms"].isInt() ? body["sms"].asInt() : 0;
        s.qrExpire = body["qrExpire"].isBool() && body["qrExpire"].asBool();
        s.announceDistributing = body["distributing"].isBool() && body["distributing"].asBool();
        state->setSwitches(s);
        state->setQrScanAtOnce(body["qrScanAtOnce"].isBool() && body["qrScanAtOnce"].asBool());
        return fail(0, "");
    });
    return state;
}

// Gives each HTTP peer its own switches and QR codes, whereas the accounts are common to all peers
// of the process. The returned pointer is dropped here; the handlers keep the state alive.
void registerLoginPeer(peerkit::PeerRegistry& registry)
{
    registry.addHttp([](peerkit::HttpPeer& peer) { setupLoginPeer(peer); });
}

} // namespace peerlogin
