// The plain HTTP GET of the watch-list warning settings: an address split into host, port and
// path, and one GET whose body comes back as GBK text. The exchange is a thin call of
// HttpHelper::get (lengths, chunks, names, IPv6 and TLS are libcurl's); a reply over 1 MiB or
// any failure answers an empty text with a log line, never a part of a reply.
#pragma once

#include <cstddef>
#include <string>

struct UrlParts {
    int port = 80;
    std::string host;
    std::string path; // without its leading "/"
};

// Drops everything up to the first "//"; without a ":" the host ends at the first "/" and the
// port is 443 for an "https://" address, else 80; with one, the port is the number after it.
// Always true.
bool SplitUrl(const std::string& address, UrlParts& parts);

inline constexpr std::size_t kPlainHttpBodyLimit = std::size_t(1) << 20;

// GET of path (with its leading "/" and query) from host ("name" or "name:port") on port:
// https for port 443, http otherwise. The body converted from UTF-8 to GBK; empty on failure.
std::string HttpGetText(const std::string& host, const std::string& path, int port);
