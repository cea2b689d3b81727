/*
 * The "jsonreader" class: making, freeing and registering readers.  The
 * parse itself lives in json_parse.cpp, the failure descriptions in
 * json_reader_errors.cpp.
 */
#include "vyl/internal/jsonreader.h"

#include <cstring>

#include "vyl/internal/object.h"
#include "vyl/internal/types.h"
#include "json_internal.h"

namespace {

/* Made on first use; the first use may come from any thread. */
t_class *reader_class()
{
    static t_class *const c = vyl::json::register_raw_class(
        "jsonreader", as_method(jsonreader_new), as_method(jsonreader_free), sizeof(t_jsonreader),
        {{as_method(jsonreader_parse), "parse"},
         {as_method(jsonreader_parse_len), "parse_len"},
         {as_method(jsonreader_errorstring), "errorstring"}});
    return c;
}

} // namespace

void jsonreader_initclass(void)
{
    reader_class();
}

t_jsonreader *jsonreader_new(void)
{
    t_class *c = reader_class();
    if (!c)
        return nullptr;
    auto *reader = static_cast<t_jsonreader *>(object_alloc(c));
    if (!reader)
        return nullptr;
    reader->r_state = vyl::json::kStart;
    reader->r_finalmode = -1;
    return reader;
}

void jsonreader_free(t_jsonreader *reader)
{
    /* A parse always releases its work area before it returns, so a reader
       holds nothing of its own between parses. */
    (void)reader;
}

t_kernel_err jsonreader_parse(t_jsonreader *reader, const char *text, t_atom *result)
{
    if (!reader || !text || !result)
        return -1;
    return jsonreader_parse_len(reader, text, static_cast<t_atom_long>(std::strlen(text)), result);
}

const char *json_skipobject(const char *text)
{
    return json_skipsection(text, '{', '}');
}
