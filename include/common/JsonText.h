// One JSON document from outside the program (a server reply, a request body, a file). jsoncpp
// throws where a document nests deeper than its stack limit; here that is simply a document
// that does not parse, and the value is left empty.
#pragma once

#include <json/json.h>

#include <exception>
#include <memory>
#include <string>

namespace common {

struct JsonReadOptions {
    bool allowComments = true;
    bool failIfExtra = false; // text after the document makes it no document
};

inline bool parseJsonText(const char* begin, const char* end, Json::Value& root,
                          const JsonReadOptions& options = {})
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["allowComments"] = options.allowComments;
    builder["failIfExtra"] = options.failIfExtra;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    root = Json::Value();
    try {
        if (reader->parse(begin, end, &root, &errors))
            return true;
    } catch (const std::exception&) {
    }
    root = Json::Value();
    return false;
}

inline bool parseJsonText(const std::string& text, Json::Value& root,
                          const JsonReadOptions& options = {})
{
    return parseJsonText(text.data(), text.data() + text.size(), root, options);
}

} // namespace common
