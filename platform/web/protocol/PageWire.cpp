/*
 * Turns a page message's frame address and entries into one GVariant and back, so that a message
 * keeps its order and its entry kinds across the process border. Serialised input passes through
 * decodeBytes, which checks its form and hands the value to decodeParameters for the type checks.
 * Both decoders report a refusal through their result and error text, and leave no entries behind
 * then.
 */
#include "PageWire.h"

namespace pageproto {

GVariant* encodeParameters(const std::string& frameAddress, const std::vector<Entry>& entries)
{
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("av"));
    for (const Entry& entry : entries) {
        GVariant* value = entry.kind == Entry::Text     ? g_variant_new_string(entry.text.c_str())
                          : entry.kind == Entry::Number ? g_variant_new_int32(entry.number)
                                                        : g_variant_new_tuple(nullptr, 0);
        // The builder takes over the floating value, and g_variant_new below takes over the
        // finished list, so neither needs an unref here.
        g_variant_builder_add(&list, "v", value);
    }
    return g_variant_new("(s@av)", frameAddress.c_str(), g_variant_builder_end(&list));
}

bool decodeParameters(GVariant* parameters, std::string& frameAddress,
                      std::vector<Entry>& entries, std::string& error)
{
    entries.clear();
    frameAddress.clear();
    // The type is checked first because g_variant_get needs a value that matches its format
    // string.
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sav)"))) {
        error = parameters ? std::string("parameters of type ") + g_variant_get_type_string(parameters)
                           : "no parameters";
        return false;
    }
    const char* frame = nullptr;
    GVariant* list = nullptr;
    // "&s" lends a pointer into the variant, hence the copy into frameAddress; "@av" gives a
    // reference that is released after the loop.
    g_variant_get(parameters, "(&s@av)", &frame, &list);
    frameAddress = frame ? frame : "";
    bool good = true;
    GVariantIter iter;
    g_variant_iter_init(&iter, list);
    while (GVariant* boxed = g_variant_iter_next_value(&iter)) {
        GVariant* value = g_variant_get_variant(boxed);
        Entry entry;
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
            entry.kind = Entry::Text;
            entry.text = g_variant_get_string(value, nullptr);
        } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
            entry.kind = Entry::Number;
            entry.number = g_variant_get_int32(value);
        } else if (!g_variant_is_of_type(value, G_VARIANT_TYPE_UNIT)) {
            error = std::string("an entry of type ") + g_variant_get_type_string(value);
            good = false;
        }
        // Both references are dropped before the break, so a refused entry leaks nothing.
        g_variant_unref(value);
        g_variant_unref(boxed);
        if (!good)
            break;
        entries.push_back(entry);
    }
    g_variant_unref(list);
    if (!good)
        entries.clear();
    return good;
}

bool decodeBytes(const void* data, size_t size, std::string& frameAddress,
                 std::vector<Entry>& entries, std::string& error)
{
    GBytes* bytes = g_bytes_new(data, size);
    GVariant* parameters = g_variant_new_from_bytes(G_VARIANT_TYPE("(sav)"), bytes, FALSE);
    g_bytes_unref(bytes);
    // Sinking the floating value gives this function one reference of its own, released on either
    // path below.
    g_variant_ref_sink(parameters);
    // Untrusted bytes: GVariant reads any bytes as some value (bad offsets give empty ones),
    // so only bytes in the one normal form that the sender writes are taken.
    if (!g_variant_is_normal_form(parameters)) {
        g_variant_unref(parameters);
        entries.clear();
        frameAddress.clear();
        error = "parameters not in normal form";
        return false;
    }
    bool good = decodeParameters(parameters, frameAddress, entries, error);
    g_variant_unref(parameters);
    return good;
}

} // namespace pageproto
