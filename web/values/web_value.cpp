/*
 * The GVariant form of the values passed between the application and its
 * pages' processes (web_value.h).
 */
#include "web_value.h"

#include <cstring>

namespace vyl::web {

namespace {

// Lists and dictionaries convert their items through this, so nesting is followed by recursion.
// The results are floating, and the container or builder that receives one takes it over.
GVariant *to_variant(const Value &value);

// Serves text values and dictionary keys alike, since g_variant_new_string accepts nothing but
// valid UTF-8.
GVariant *text_variant(const std::string &text)
{
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) &&
        std::memchr(text.data(), 0, text.size()) == nullptr)
        return g_variant_new_string(text.c_str());
    gchar *valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    // An embedded NUL ends a GVariant string: what follows it is cut.
    GVariant *made = g_variant_new_string(valid);
    g_free(valid);
    return made;
}

// A GVariant array holds elements of one type, so each item is boxed in a "v". Naming the type up
// front lets an empty list end as a valid empty "av".
GVariant *list_variant(const ValueList &list)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
    for (const Value &item : list)
        g_variant_builder_add_value(&builder, g_variant_new_variant(to_variant(item)));
    return g_variant_builder_end(&builder);
}

// Entries are appended as they come, so order and repeated keys survive the trip.
GVariant *dictionary_variant(const ValueDictionary &dictionary)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    for (const auto &[key, item] : dictionary)
        g_variant_builder_add_value(&builder, g_variant_new_dict_entry(text_variant(key), g_variant_new_variant(to_variant(item))));
    return g_variant_builder_end(&builder);
}

GVariant *to_variant(const Value &value)
{
    switch (value.type()) {
    case Value::Type::null:
        // An "mv" holding nothing; from_variant has no branch for it and reaches its final null.
        return g_variant_new_maybe(G_VARIANT_TYPE_VARIANT, nullptr);
    case Value::Type::boolean:
        return g_variant_new_boolean(value.as_boolean());
    case Value::Type::integer:
        return g_variant_new_int32(value.as_integer());
    case Value::Type::real:
        return g_variant_new_double(value.as_real());
    case Value::Type::text:
        return text_variant(value.as_text());
    case Value::Type::bytes: {
        const ValueBytes &bytes = value.as_bytes();
        // The bytes are copied, so the variant does not depend on the value's lifetime.
        return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.data(), bytes.size(), 1);
    }
    case Value::Type::dictionary:
        return dictionary_variant(value.as_dictionary());
    case Value::Type::list:
        return list_variant(value.as_list());
    }
    return g_variant_new_maybe(G_VARIANT_TYPE_VARIANT, nullptr);
}

// The depth is the number of lists and dictionaries around the variant; the "v" boxes between them
// do not count.
Value from_variant(GVariant *variant, int depth);

// The value a "v" holds.
Value from_boxed(GVariant *boxed, int depth)
{
    // This returns a reference of our own, dropped once from_variant has copied the contents out.
    GVariant *inner = g_variant_get_variant(boxed);
    Value value = from_variant(inner, depth);
    g_variant_unref(inner);
    return value;
}

Value list_from(GVariant *variant, int depth)
{
    ValueList list;
    const gsize count = g_variant_n_children(variant);
    list.reserve(count);
    for (gsize i = 0; i < count; i++) {
        GVariant *boxed = g_variant_get_child_value(variant, i);
        list.push_back(from_boxed(boxed, depth + 1));
        g_variant_unref(boxed);
    }
    return Value::list(std::move(list));
}

Value dictionary_from(GVariant *variant, int depth)
{
    ValueDictionary dictionary;
    const gsize count = g_variant_n_children(variant);
    for (gsize i = 0; i < count; i++) {
        GVariant *entry = g_variant_get_child_value(variant, i);
        GVariant *key = g_variant_get_child_value(entry, 0);
        GVariant *boxed = g_variant_get_child_value(entry, 1);
        // The key's characters belong to its variant, so they are copied into the pair before the
        // unrefs below.
        dictionary.emplace_back(g_variant_get_string(key, nullptr), from_boxed(boxed, depth + 1));
        g_variant_unref(boxed);
        g_variant_unref(key);
        g_variant_unref(entry);
    }
    return Value::dictionary(std::move(dictionary));
}

Value from_variant(GVariant *variant, int depth)
{
    const GVariantType *type = g_variant_get_type(variant);
    if (g_variant_type_equal(type, G_VARIANT_TYPE_BOOLEAN))
        return Value::boolean(g_variant_get_boolean(variant));
    if (g_variant_type_equal(type, G_VARIANT_TYPE_INT32))
        return Value::integer(g_variant_get_int32(variant));
    if (g_variant_type_equal(type, G_VARIANT_TYPE_DOUBLE))
        return Value::real(g_variant_get_double(variant));
    if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING))
        return Value::text(g_variant_get_string(variant, nullptr));
    if (g_variant_type_equal(type, G_VARIANT_TYPE_BYTESTRING)) {
        gsize size = 0;
        const auto *bytes = static_cast<const std::uint8_t *>(g_variant_get_fixed_array(variant, &size, 1));
        // An empty array gives a null pointer and size 0, which makes an empty range and so empty
        // bytes, not null.
        return Value::bytes(ValueBytes(bytes, bytes + size));
    }
    // Only containers are cut, as the plain types have returned above. The message's own list is
    // at depth 0, so containers at depths 0 to 63 are read, 64 levels in all, and one at depth 64
    // becomes null while its siblings are kept.
    if (depth >= kValueMaxDepth)
        return Value();
    if (g_variant_type_equal(type, G_VARIANT_TYPE("av")))
        return list_from(variant, depth);
    if (g_variant_type_equal(type, G_VARIANT_TYPE_VARDICT))
        return dictionary_from(variant, depth);
    return Value(); // "mv" and every type this system does not send
}

} // namespace

// The caller must sink the result or hand it to a call that does.
GVariant *value_list_to_variant(const ValueList &list)
{
    return list_variant(list);
}

// The arguments stay the caller's: no reference is dropped here, and the value returned shares no
// memory with them.
Value value_from_message(GVariant *arguments)
{
    if (!arguments || !g_variant_is_of_type(arguments, G_VARIANT_TYPE("av")))
        return Value();
    return list_from(arguments, 0);
}

} // namespace vyl::web
