// Fuzzes the reading of a page process's message: arbitrary bytes read as
// the serialised GVariant "av" of a message, turned into values and back.
// Besides the memory checkers: what comes back out is a message that reads
// as the same values again, equal in normal form to its own second trip.
#include <cstddef>
#include <cstdint>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    GBytes *bytes = g_bytes_new(data, size);
    GVariant *message = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE("av"), bytes, FALSE));
    g_bytes_unref(bytes);
    GVariant *once = web_value_trip(message);
    GVariant *twice = web_value_trip(once);
    GVariant *once_normal = g_variant_get_normal_form(once);
    GVariant *twice_normal = g_variant_get_normal_form(twice);
    require(g_variant_equal(once_normal, twice_normal));
    require(vyl::web::value_from_message(once) == vyl::web::value_from_message(twice));
    for (GVariant *v : {message, once, twice, once_normal, twice_normal})
        g_variant_unref(v);
    return 0;
}
