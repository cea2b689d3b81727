// Fuzzes the reading of a page process's message: arbitrary bytes read as
// the serialised GVariant "av" of a message, turned into values and back.
// Besides the memory checkers: what comes back out is a message that reads
// as the same values again, its second trip printing as its first (the
// printed form, where a NaN is equal to itself).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "web_value.h"

namespace {

using vyl::fuzz::require;
using vyl::web::Value;

// The values of a message, written out again.
GVariant *web_value_trip(GVariant *message)
{
    const Value values = vyl::web::value_from_message(message);
    return g_variant_ref_sink(
        vyl::web::value_list_to_variant(values.type() == Value::Type::list ? values.as_list() : vyl::web::ValueList{}));
}

std::string web_value_printed(GVariant *variant)
{
    GVariant *normal = g_variant_get_normal_form(variant);
    gchar *text = g_variant_print(normal, TRUE);
    std::string printed = text;
    g_free(text);
    g_variant_unref(normal);
    return printed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    GBytes *bytes = g_bytes_new(data, size);
    GVariant *message = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE("av"), bytes, FALSE));
    g_bytes_unref(bytes);
    GVariant *once = web_value_trip(message);
    GVariant *twice = web_value_trip(once);
    require(web_value_printed(once) == web_value_printed(twice));
    for (GVariant *v : {message, once, twice})
        g_variant_unref(v);
    return 0;
}
