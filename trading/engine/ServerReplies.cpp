#include "engine/ServerReplies.h"

#include "engine/LittleEndian.h"
#include "engine/LoginCiphers.h"

#include "Crateform.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace trading {
namespace {

void put16(std::string& out, size_t at, uint16_t value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>(value >> 8);
}

void put32(std::string& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

} // namespace

bool readLoginReply(const uint8_t* bytes, size_t length, bool wantsPayload, LoginReply& reply,
                    std::string& error)
{
    if (!bytes || length < 18) {
        error = "login reply shorter than its status";
        return false;
    }
    LoginReply read;
    read.status = static_cast<int16_t>(readLittle16(bytes + 16));
    if (wantsPayload && read.status == 0) {
        if (length < 24) {
            error = "login reply without its payload length";
            return false;
        }
        uint32_t size = readLittle32(bytes + 20);
        if (size > kMaxInfoPathBytes || size > length - 24) {
            error = "login reply payload of " + std::to_string(size) + " bytes in a reply of " +
                    std::to_string(length) + " (at most " + std::to_string(kMaxInfoPathBytes) + ")";
            return false;
        }
        read.hasPayload = true;
        read.payload.assign(reinterpret_cast<const char*>(bytes + 24), size);
    }
    reply = std::move(read);
    return true;
}

bool readInfoReply(const uint8_t* bytes, size_t length, std::string& text)
{
    if (!bytes || length <= 16)
        return false;
    const char* start = reinterpret_cast<const char*>(bytes + 16);
    size_t available = length - 16;
    text.assign(start, strnlen(start, available));
    return true;
}

bool readLevel2Reply(const uint8_t* bytes, size_t length, std::vector<Level2Row>& rows)
{
    if (!bytes || length < 24 || readLittle16(bytes) != 269)
        return false;
    uint32_t size = readLittle32(bytes + 20);
    if (size > 1000 || size > length - 24)
        return false;
    crateform::IPackService* service = getPackServiceInstance(0);
    if (!service)
        return false;
    crateform::IResultSet* set = service->Unpack(bytes + 24, static_cast<int>(size));
    if (!set)
        return false;
    std::vector<Level2Row> read;
    auto value = [set](const char* name, bool& present) -> std::string {
        for (int column = 0; column < set->GetColCount(); ++column)
            if (std::strcmp(set->GetColName(column), name) == 0) {
                present = true;
                return set->GetStrByIndex(column);
            }
        present = false;
        return {};
    };
    for (; !set->IsEOF(); set->Next()) {
        Level2Row row;
        bool present = false;
        row.errorInfo = value("error_info", present);
        row.hasError = present;
        row.errorNo = std::atoi(value("error_no", present).c_str());
        row.userNo = value("l_user_no", present);
        row.nickname = value("vc_User_Nickname", present);
        row.productName = value("vc_Product_Name", present);
        row.serviceName = value("vc_service_name", present);
        row.endDate = std::atoi(value("l_pro_end_date", present).c_str());
        row.date = std::atoi(value("l_date", present).c_str());
        std::string status = value("c_pro_status", present);
        row.status = status.empty() ? 0 : status[0];
        read.push_back(std::move(row));
    }
    service->Free(set);
    rows = std::move(read);
    return true;
}

std::string plainLoginPacket(int packetType, int flags, int marketNumber, const std::string& encodedPassword)
{
    std::string packet(156, '\0');
    put16(packet, 0, static_cast<uint16_t>(packetType));
    put32(packet, 4, static_cast<uint32_t>(marketNumber));
    put16(packet, 16, 17);
    put16(packet, 18, static_cast<uint16_t>(flags));
    if (flags & 4)
        packet[84] = '1';
    else if (packetType != 264)
        std::memcpy(&packet[84], encodedPassword.data(), std::min<size_t>(encodedPassword.size(), 64));
    return packet;
}

std::string authorisationText(const std::string& configured, const std::string& mac)
{
    size_t at = configured.find("%s");
    return at == std::string::npos ? configured : configured.substr(0, at) + mac + configured.substr(at + 2);
}

std::string encipheredLoginPacket(int packetType, int flags, int marketNumber, const std::string& text,
                                  const std::string& key)
{
    if (key.empty() || text.size() > 32767)
        return std::string();
    CMxBlowFish cipher(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()));
    if (!cipher.valid())
        return std::string();
    std::string packet(20 + text.size(), '\0');
    put16(packet, 0, static_cast<uint16_t>(packetType));
    packet[3] = 16;
    put32(packet, 4, static_cast<uint32_t>(marketNumber));
    put16(packet, 16, static_cast<uint16_t>(-static_cast<int>(text.size())));
    put16(packet, 18, static_cast<uint16_t>(flags));
    cipher.Encrypt(reinterpret_cast<uint8_t*>(&packet[20]), reinterpret_cast<const uint8_t*>(text.data()),
                   static_cast<int>(text.size()));
    return packet;
}

std::string infoRequestPacket(int marketNumber)
{
    std::string packet(28, '\0');
    put16(packet, 0, 259);
    put32(packet, 4, static_cast<uint32_t>(marketNumber));
    return packet;
}

std::string level2Message(uint8_t sequence, const std::string& packedFields)
{
    std::string message(20, '\0');
    put16(message, 0, 269);
    message[2] = static_cast<char>(sequence);
    put32(message, 4, 3);
    put16(message, 16, static_cast<uint16_t>(-static_cast<int>(packedFields.size())));
    put16(message, 18, 4);
    return message + packedFields;
}

std::string pushMessage(const std::string& userId)
{
    std::string escaped;
    for (char c : userId) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    std::string text = "{\"action\":101,\"userId\":\"" + escaped + "\"}";
    if (text.size() > 255)
        text.resize(255);
    std::string message(9, '\0');
    message[0] = 1;
    put32(message, 1, 101);
    put32(message, 5, static_cast<uint32_t>(text.size()));
    return message + text;
}

std::vector<IniSection> readIniText(const std::string& text)
{
    std::vector<IniSection> sections;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            sections.emplace_back(trim(line.substr(1, line.size() - 2)), std::vector<std::pair<std::string, std::string>>{});
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string::npos || sections.empty())
            continue;
        sections.back().second.emplace_back(trim(line.substr(0, equals)), trim(line.substr(equals + 1)));
    }
    return sections;
}

std::string writeIniText(const std::vector<IniSection>& sections)
{
    std::string out;
    for (const auto& [name, keys] : sections) {
        out += "[" + name + "]\r\n";
        for (const auto& [key, value] : keys)
            out += key + "=" + value + "\r\n";
    }
    return out;
}

std::vector<IniSection> infoTreeSections(const std::vector<IniSection>& sections)
{
    static const char* const excluded[] = {"实时解盘", "用户权限", "用户分组", "标题按钮",
                                           "行情服务器地址", "外部超连接设置", "交易所信息"};
    std::vector<IniSection> kept;
    for (const auto& [name, keys] : sections) {
        bool skip = name.find("资讯路径") != std::string::npos;
        for (const char* other : excluded)
            skip = skip || name == other;
        if (skip)
            continue;
        IniSection section{name, {}};
        for (const auto& entry : keys)
            if (!entry.second.empty())
                section.second.push_back(entry);
        kept.push_back(std::move(section));
    }
    return kept;
}

bool daysBetween(int from, int to, int& days)
{
    auto toDays = [](int date, std::chrono::sys_days& out) {
        std::chrono::year_month_day ymd{std::chrono::year(date / 10000),
                                        std::chrono::month(static_cast<unsigned>(date / 100 % 100)),
                                        std::chrono::day(static_cast<unsigned>(date % 100))};
        if (date <= 0 || !ymd.ok())
            return false;
        out = std::chrono::sys_days(ymd);
        return true;
    };
    std::chrono::sys_days start, end;
    if (!toDays(from, start) || !toDays(to, end))
        return false;
    days = static_cast<int>((end - start).count());
    return true;
}

} // namespace trading
