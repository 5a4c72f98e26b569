/*
 * Turns the news server's JSON replies into lists of news items with GBK texts. The three readers
 * check the outer layout of their reply, find the array in it and leave the elements to
 * parseNewsArray. That function fills a private list and swaps it into the caller's at the very
 * end, so a refused reply leaves the caller's list untouched.
 */
#include "info/NewsReplies.h"
#include "common/JsonText.h"

#include <json/json.h>

#include <cstdio>
#include <memory>

#include "announce/BracePaired.h"
#include "common/Convert.h"

namespace feedstore::info {

namespace {

const char* kJsonFailure = "json解析失败！";

bool parse(const std::string& reply, Json::Value& root)
{
    common::JsonReadOptions options;
    // Text after the end of the JSON value makes the reply invalid instead of being ignored.
    options.failIfExtra = true;
    return common::parseJsonText(reply, root, options);
}

// The entries of the array. A key an element lacks (or holds as no text) keeps the previous
// element's text; an element whose texts are no UTF-8 is left out, and a reply that loses more
// than half of its elements that way, or holds an element that is no object, is refused.
bool parseNewsArray(const Json::Value& array, std::vector<NewsItem>& out)
{
    std::vector<NewsItem> read;
    read.reserve(array.size());
    NewsItem working;
    Json::ArrayIndex unreadable = 0;
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        const Json::Value& element = array[i];
        if (!element.isObject())
            return false;
        // Works on a copy, so that an element dropped halfway through its fields leaves nothing
        // behind in working. If the first element has title A, the second is unreadable and the
        // third has no title, the third gets A.
        NewsItem next = working;
        bool readable = true;
        auto take = [&](const char* key, std::string& field) {
            const Json::Value& value = element[key];
            if (!value.isString())
                return;
            std::string gbk;
            if (Convert::utf8_2_gbk(value.asString(), gbk))
                field = std::move(gbk);
            else
                readable = false;
        };
        take("secCode", next.secCode);
        take("informationTitle", next.title);
        take("sourceAddress", next.link);
        take("releaseTime", next.releaseTime);
        if (!readable) {
            ++unreadable;
            continue;
        }
        working = next;
        read.push_back(std::move(next));
    }
    // Exactly half may be lost: of 4 elements 2 unreadable ones pass and 3 are refused, and a
    // single unreadable element refuses a list of one. An empty array passes and gives an empty
    // list.
    if (unreadable * 2 > array.size())
        return false;
    out.swap(read);
    return true;
}

} // namespace

std::string quotedReply(const std::string& reply)
{
    return reply.size() > 1024 ? reply.substr(0, 1024) : reply;
}

common::Result readNewsListReply(const std::string& reply, std::vector<NewsItem>& out)
{
    Json::Value root;
    // The tests run left to right, and isObject() has to come before the lookup of "data", since
    // jsoncpp does not allow looking up a key in an array or a plain value.
    if (!util::isBracePaired(reply) || !parse(reply, root) || !root.isObject() ||
        !root["data"].isArray() || !parseNewsArray(root["data"], out))
        return common::Result::fail(kJsonFailure);
    return common::Result::ok();
}

common::Result readSelfGroupReply(const std::string& reply, std::vector<NewsItem>& out)
{
    Json::Value root;
    // Unlike the other two readers, this one goes straight to the parser without the brace check.
    if (!parse(reply, root) || !root.isObject() || !root["data"].isArray() ||
        !parseNewsArray(root["data"], out))
        return common::Result::fail(kJsonFailure);
    return common::Result::ok();
}

common::Result readHotNewsReply(const std::string& reply, std::vector<NewsItem>& out)
{
    Json::Value root;
    if (!util::isBracePaired(reply) || !parse(reply, root) || !root.isObject())
        return common::Result::fail(kJsonFailure);
    const Json::Value& success = root["success"];
    // Only an explicit false counts as a refusal by the server; when "success" is missing or is no
    // boolean, the entries decide. An error code that is no integer is reported as 0, and a
    // message that is no text or cannot be converted as empty.
    if (success.isBool() && !success.asBool()) {
        int code = root["errorCode"].isInt() ? root["errorCode"].asInt() : 0;
        std::string message;
        if (root["message"].isString() && !Convert::utf8_2_gbk(root["message"].asString(), message))
            message.clear();
        char text[64];
        std::snprintf(text, sizeof text, "%d", code);
        return common::Result::fail(std::string("获取热点情报资讯失败！errorCode[") + text +
                                    "],message[" + message + "]");
    }
    const Json::Value& body = root["body"];
    if (!body.isObject() || !body["listData"].isArray() || !parseNewsArray(body["listData"], out))
        return common::Result::fail(kJsonFailure);
    return common::Result::ok();
}

} // namespace feedstore::info
