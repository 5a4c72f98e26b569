// The web process extension of the client's pages: in every frame of a service origin it
// defines the 21 page functions on window, each turning a call into a page message to the
// client (sent without waiting), and it answers the client's reply with the page's alert.
// Frames of other origins get no functions. The calls return undefined and never throw.
#include <webkit2/webkit-web-extension.h>

#include <string>
#include <vector>

#include "protocol/PageProtocol.h"
#include "protocol/PageWire.h"

namespace {

std::vector<std::string>& serviceOrigins()
{
    static std::vector<std::string> origins;
    return origins;
}

WebKitWebExtension* g_extension = nullptr;

// The page's main frame, kept on the page as its window object is made (the page's own getter
// of it is deprecated).
constexpr const char* kMainFrameKey = "quorvin-main-frame";

struct Binding {
    std::string function;
    std::string frameAddress;
    guint64 page = 0;
};

void pageFunctionCalled(GPtrArray* arguments, gpointer data)
{
    auto* binding = static_cast<Binding*>(data);
    std::vector<pageproto::CallArgument> read;
    JSCContext* context = jsc_context_get_current();
    for (guint i = 0; arguments && i < arguments->len; ++i) {
        auto* value = static_cast<JSCValue*>(g_ptr_array_index(arguments, i));
        pageproto::CallArgument argument;
        gchar* text = jsc_value_to_string(value);
        argument.text = text ? text : "";
        g_free(text);
        argument.number = jsc_value_to_int32(value);
        read.push_back(argument);
    }
    // A value whose conversion threw leaves no exception behind: the call never throws.
    if (context)
        jsc_context_clear_exception(context);
    pageproto::PageMessage message;
    if (!pageproto::buildMessage(binding->function, read, message))
        return;
    WebKitWebPage* page = g_extension ? webkit_web_extension_get_page(g_extension, binding->page) : nullptr;
    if (!page)
        return;
    WebKitUserMessage* user = webkit_user_message_new(
        message.name.c_str(), pageproto::encodeParameters(binding->frameAddress, message.entries));
    webkit_web_page_send_message_to_view(page, user, nullptr, nullptr, nullptr);
}

void windowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer)
{
    if (webkit_frame_is_main_frame(frame))
        g_object_set_data_full(G_OBJECT(page), kMainFrameKey, g_object_ref(frame), g_object_unref);
    const char* address = webkit_frame_get_uri(frame);
    if (!address || !pageproto::isServiceOrigin(address, serviceOrigins()))
        return;
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    JSCValue* window = jsc_context_get_global_object(context);
    for (const std::string& name : pageproto::pageFunctions()) {
        auto* binding = new Binding{name, address, webkit_web_page_get_id(page)};
        JSCValue* function = jsc_value_new_function_variadic(
            context, name.c_str(), G_CALLBACK(pageFunctionCalled), binding,
            [](gpointer data) { delete static_cast<Binding*>(data); }, G_TYPE_NONE);
        jsc_value_object_set_property(window, name.c_str(), function);
        g_object_unref(function);
    }
    g_object_unref(window);
    g_object_unref(context);
}

gboolean replyReceived(WebKitWebPage* page, WebKitUserMessage* message, gpointer)
{
    if (std::string(webkit_user_message_get_name(message)) != pageproto::kChangeCodeReply)
        return FALSE;
    std::string frame, error;
    std::vector<pageproto::Entry> entries;
    if (!pageproto::decodeParameters(webkit_user_message_get_parameters(message), frame, entries, error) ||
        entries.size() != 2)
        return FALSE;
    auto* main = static_cast<WebKitFrame*>(g_object_get_data(G_OBJECT(page), kMainFrameKey));
    if (!main)
        return TRUE;
    JSCContext* context = webkit_frame_get_js_context(main);
    JSCValue* result = jsc_context_evaluate_with_source_uri(context, pageproto::kReplyAlert, -1,
                                                            webkit_frame_get_uri(main), 0);
    if (result)
        g_object_unref(result);
    jsc_context_clear_exception(context);
    g_object_unref(context);
    return TRUE;
}

void pageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer)
{
    g_signal_connect(page, "user-message-received", G_CALLBACK(replyReceived), nullptr);
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                              const GVariant* data)
{
    g_extension = extension;
    serviceOrigins().clear();
    if (data && g_variant_is_of_type(const_cast<GVariant*>(data), G_VARIANT_TYPE_STRING_ARRAY)) {
        gsize count = 0;
        const gchar** origins = g_variant_get_strv(const_cast<GVariant*>(data), &count);
        for (gsize i = 0; i < count; ++i)
            serviceOrigins().push_back(origins[i]);
        g_free(origins);
    }
    g_signal_connect(extension, "page-created", G_CALLBACK(pageCreated), nullptr);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(windowObjectCleared), nullptr);
}
