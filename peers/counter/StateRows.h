// The counter's state documents (JSON): a document read into its root object, lists of rows
// checked cell by cell before anything is taken from them, and the compact text written.
#pragma once

#include <json/json.h>

#include <cstring>
#include <exception>
#include <memory>
#include <string>

namespace counterpeer {

inline bool isNumber(const Json::Value& value)
{
    return value.isNumeric() && !value.isBool();
}

// The document's root object; false when the text is no JSON object.
inline bool readStateDocument(const std::string& text, Json::Value& root)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors) && root.isObject();
    } catch (const std::exception&) {
        return false;
    }
}

// A list of rows, each of these kinds of cells ('s' text, 'n' number, 'c' one character).
inline bool stateRows(const Json::Value& list, const char* kinds)
{
    if (!list.isArray())
        return false;
    for (const Json::Value& row : list) {
        if (!row.isArray() || row.size() != std::strlen(kinds))
            return false;
        for (Json::ArrayIndex at = 0; at < row.size(); ++at) {
            const char kind = kinds[at];
            if ((kind == 'n' && !isNumber(row[at])) || (kind != 'n' && !row[at].isString()) ||
                (kind == 'c' && row[at].asString().size() != 1))
                return false;
        }
    }
    return true;
}

// A list of that many whole numbers.
inline bool stateNumbers(const Json::Value& list, Json::ArrayIndex count)
{
    if (!list.isArray() || list.size() != count)
        return false;
    for (const Json::Value& number : list)
        if (!number.isInt())
            return false;
    return true;
}

inline std::string stateDocumentText(const Json::Value& root)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, root);
}

} // namespace counterpeer
