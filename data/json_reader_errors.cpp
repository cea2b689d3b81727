/*
 * Words for a failed parse: what the reader was reading when it stopped
 * (chosen by its state, the mode of the innermost open container and the
 * last key), then the line, the column and the text just before the
 * failure.  Every text is cut to the size of the caller's buffer.
 */
#include <cstdio>
#include <cstring>

#include "vyl/internal/jsonreader.h"
#include "json_internal.h"

namespace {

using namespace vyl::json;

constexpr int kExcerptBefore = 64;

const char *mode_name(t_atom_long mode)
{
    static const char *const names[] = {"unknown", "done",  "dictionary", "key",    "string",
                                        "dictvalue", "value", "number",     "string", "array"};
    return mode >= 0 && mode < 10 ? names[mode] : names[0];
}

const char *key_text(const t_jsonreader *r)
{
    return r->r_key ? r->r_key->s_name : "<unknown>";
}

/* Descriptions that need neither the mode nor the key. */
const char *fixed_description(int32_t state)
{
    switch (state) {
    case kStart: return "parsing object, possible missing initial '{' character";
    case kObjectOpen: return "parsing object";
    case kArrayOpen: return "parsing array";
    case kKeyExpected: return "key expected, possible extra comma or missing '}'";
    case kCloseEmptyObject: return "'}' character unexpected (empty)";
    case kOpenObject: return "'{' character unexpected";
    case kCloseObject: return "'}' character unexpected";
    case kOpenArray: return "'[' character unexpected";
    case kCloseArray: return "']' character unexpected";
    case kCloseString: return "'\"' character unexpected";
    case kComma: return "',' character unexpected";
    case kColon: return "':' character unexpected";
    default: break;
    }
    if (state >= kUnicode1 && state <= kUnicode4)
        return "parsing unicode escape";
    if (state >= 10 && state <= kFals)
        return "parsing boolean";
    if (state >= 17 && state <= kNul)
        return "parsing null";
    if (is_number_state(state))
        return "parsing number";
    return nullptr;
}

int describe(const t_jsonreader *r, char *out, size_t size)
{
    const int32_t state = r->r_state;
    const t_atom_long mode = r->r_finalmode;
    const int key = JSONREADER_KEY_SHOWN;
    if (const char *fixed = fixed_description(state))
        return std::snprintf(out, size, "%s", fixed);
    switch (state) {
    case kString:
    case kEscape:
        return std::snprintf(out, size, "%s", mode == JSONREADER_MODE_KEY ? "parsing key, possible missing quote"
                                                                          : "parsing string, possible missing quote");
    case kOk:
        if (mode == JSONREADER_MODE_DICTVALUE)
            return std::snprintf(out, size, "',' or '}' character expected after value for key '%.*s'", key,
                                 key_text(r));
        return std::snprintf(out, size, "%s", mode == JSONREADER_MODE_ARRAY ? "',' or ']' character expected in array"
                                                                            : "',' or ']' or '}' character expected");
    case kColonExpected:
        return std::snprintf(out, size, "%s",
                             mode == JSONREADER_MODE_DICTVALUE || mode == JSONREADER_MODE_KEY
                                 ? "':' character expected after key"
                                 : "':' character expected");
    case kValueExpected:
        if (mode == JSONREADER_MODE_DICTVALUE)
            return std::snprintf(out, size, "value expected for key '%.*s'", key, key_text(r));
        return std::snprintf(out, size, "%s", mode == JSONREADER_MODE_ARRAY
                                                  ? "value expected in array, possible extra comma or missing ']'"
                                                  : "value expected, possible extra comma");
    case kError:
        if (mode == JSONREADER_MODE_DICTVALUE)
            return std::snprintf(out, size, "syntax error in value for key '%.*s'", key, key_text(r));
        return std::snprintf(out, size, "syntax error in %s", mode_name(mode));
    default:
        return std::snprintf(out, size, "state=%d", static_cast<int>(state));
    }
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/* The bytes up to and including the one at the failure, at most 65 of
   them, each run of blanks shown as one blank. */
void excerpt(const t_jsonreader *r, const char *text, char *out, size_t size)
{
    size_t n = 0;
    const t_atom_long last = r->r_position < r->r_length ? r->r_position : r->r_length - 1;
    const t_atom_long first = r->r_position < kExcerptBefore ? 0 : r->r_position - kExcerptBefore;
    bool in_blanks = false;
    for (t_atom_long i = first; text && i <= last && text[i] && n + 1 < size; ++i) {
        const bool blank = is_blank(text[i]);
        if (!(blank && in_blanks))
            out[n++] = blank ? ' ' : text[i];
        in_blanks = blank;
    }
    out[n] = '\0';
}

} // namespace

t_kernel_err jsonreader_statestring_sized(t_jsonreader *reader, char *out, size_t size)
{
    if (!reader || !out || !size)
        return -1;
    describe(reader, out, size);
    return 0;
}

t_kernel_err jsonreader_statestring(t_jsonreader *reader, char *out)
{
    return jsonreader_statestring_sized(reader, out, JSONREADER_ERRORSTRING_SIZE);
}

t_kernel_err jsonreader_errorstring_sized(t_jsonreader *reader, const char *text, char *out, size_t size)
{
    if (!reader || !out || !size)
        return -1;
    if (!reader->r_error) {
        std::snprintf(out, size, "error: none");
        return 0;
    }
    char state[JSONREADER_ERRORSTRING_SIZE];
    char shown[kExcerptBefore + 2];
    describe(reader, state, sizeof state);
    excerpt(reader, text, shown, sizeof shown);
    std::snprintf(out, size, "%s: line=%ld, char=%ld, text='...%s'", state, static_cast<long>(reader->r_line),
                  static_cast<long>(reader->r_column), shown);
    return 0;
}

t_kernel_err jsonreader_errorstring(t_jsonreader *reader, const char *text, char *out)
{
    return jsonreader_errorstring_sized(reader, text, out, JSONREADER_ERRORSTRING_SIZE);
}
