// The information centre's user data (POST "/information/core", JSON requests of the client's
// information-core service): files (50610 save, 50611 fetch), the watch-list group list (50630
// save "id-name," entries, id 0 for a new group; 50631 read) and one group's codes (50612 save
// "market:code:kind," entries, 50613 read), kept per customer number in the state folder's
// document "user-data.json", so a restart of the peers gives them back.
// Request 0 with no fields answers success (the client's connection probe).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "peerkit/HttpPeer.h"
#include "peerkit/PeerRegistry.h"
#include "peerkit/PeerState.h"

namespace peerhandlers {

constexpr const char* informationCorePath = "/information/core";
constexpr const char* kUserDataDocument = "user-data.json";

class UserDataState {
public:
    // The answer (UTF-8 JSON) to one request body.
    std::string answer(const std::string& request);
    // Answers that do not parse, for a test (empty: the real ones).
    void setBrokenAnswer(int functionNo, const std::string& body);
    std::map<int, std::string> groups(const std::string& customer) const;
    size_t requestCount(int functionNo) const;
    // Keeps the customers' data in that document of the state folder current now (none: memory
    // only): what it holds is taken at once and every change is written. A document that does
    // not read is put aside and the peer starts with no customer's data.
    void keep(const std::string& documentName = kUserDataDocument);

private:
    void save() const; // under m_mutex
    std::unique_ptr<peerkit::PeerStateDocument> m_document;
    struct Customer {
        std::map<std::string, std::string> files; // "name.ext" -> bytes
        std::map<int, std::string> groups;        // id -> name (UTF-8)
        std::map<int, std::string> codes;         // id -> "market:code:kind," text
        int nextId = 1;
    };
    mutable std::mutex m_mutex;
    std::map<std::string, Customer> m_customers;
    std::map<int, std::string> m_broken;
    std::map<int, size_t> m_counts;
};

std::shared_ptr<UserDataState> addUserDataRoutes(peerkit::HttpPeer& peer);
void registerUserDataPeer(peerkit::PeerRegistry& registry);

} // namespace peerhandlers
