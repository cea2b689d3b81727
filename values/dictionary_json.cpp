/*
 * Dictionaries as JSON: parsing text into a new dictionary or into an
 * existing one, writing the text into a handle, and reading and writing
 * JSON files in a folder of the path table.  The JSON reader and writer
 * and the files are the data and files layers' (vyl/values_hooks.h).
 */
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/values_hooks.h"
#include "vyl/internal/dictionary.h"

#include "dictionary_internal.h"

using namespace vyl::dictionary_detail;

namespace {

// The file type of written dictionaries, "JSON".
constexpr uint32_t kJsonFileType = 0x4A534F4E;

// Room for the description of a parse error.
constexpr long kParseErrorSize = 512; // the JSON reader's description size

// A parse of the text: the result atom, the parse result and, on failure,
// what went wrong.
struct Parse {
    t_atom result{};
    t_kernel_err err = -1;
    char error[kParseErrorSize] = "";

    explicit Parse(const char *text)
    {
        result.a_type = ATOMTYPE_NOTHING;
        result.a_w.w_long = 0;
        if (g_values_hooks.json_parse && text)
            err = g_values_hooks.json_parse(text, &result, error, sizeof error);
    }
    ~Parse()
    {
        if (t_object *left = object())
            object_free(left);
    }
    Parse(const Parse &) = delete;
    Parse &operator=(const Parse &) = delete;

    t_object *object() const { return result.a_type == ATOMTYPE_OBJ ? result.a_w.w_obj : nullptr; }

    // The parsed dictionary, handed to the caller; any other value is freed.
    t_dictionary *take_dictionary()
    {
        t_object *o = object();
        result.a_type = ATOMTYPE_NOTHING;
        if (is_dictionary(o))
            return reinterpret_cast<t_dictionary *>(o);
        if (o)
            object_free(o);
        return nullptr;
    }
};

// The JSON text of a dictionary, freed unless handed on.
struct Written {
    t_handle text = nullptr;
    t_kernel_err err = -1;

    explicit Written(t_dictionary *d)
    {
        if (g_values_hooks.json_write)
            err = g_values_hooks.json_write(reinterpret_cast<t_object *>(d), &text);
    }
    ~Written()
    {
        if (text)
            sysmem_freehandle(text);
    }
    Written(const Written &) = delete;
    Written &operator=(const Written &) = delete;

    // Hands the text to the caller, who then owns it.
    t_handle detach()
    {
        t_handle out = text;
        text = nullptr;
        return out;
    }
};

// Swaps the contents of two dictionaries; the caller holds target's lock.
// The new contents take the target's locking mode.
void exchange_contents(t_dictionary *target, t_dictionary *other)
{
    std::swap(target->d_table, other->d_table);
    std::swap(target->d_entries, other->d_entries);
    long readonly = target->d_locking ? 0 : 1;
    hashtab_readonly(target->d_table, readonly);
    linklist_readonly(target->d_entries, readonly);
}

// The text of a file: its bytes with a final NUL, a byte-order mark removed.
t_kernel_err read_text(const char *filename, short path, t_handle *text)
{
    if (!g_values_hooks.file_read)
        return KERNEL_ERR_GENERIC;
    if (t_kernel_err err = g_values_hooks.file_read(filename, path, text))
        return err;
    if (sysmem_nullterminatehandle(*text) != 0) {
        sysmem_freehandle(*text);
        return KERNEL_ERR_OUT_OF_MEM;
    }
    char *bytes = **text;
    if (std::strncmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        std::memmove(bytes, bytes + 3, std::strlen(bytes + 3) + 1);
    return 0;
}

void log_parse_error(const Parse &parse, const char *filename)
{
    cpost("dictionary_read error in %s:\n", filename);
    cpost("%s\n", parse.error);
}

} // namespace

t_dictionary *dictionary_fromjson(const char *text)
{
    if (!text)
        return nullptr;
    Parse parse(text);
    if (parse.err != 0)
        return nullptr;
    return parse.take_dictionary();
}

t_kernel_err dictionary_serializeblob(t_dictionary *d, t_handle *text)
{
    if (!d || !text)
        return -1;
    Written written(d);
    if (written.err == 0)
        *text = written.detach();
    return written.err;
}

t_kernel_err dictionary_deserializeblob(t_dictionary *d, long, const char *text)
{
    if (!d || !text)
        return -1;
    Parse parse(text);
    if (parse.err != 0)
        return parse.err;
    t_dictionary *parsed = parse.take_dictionary();
    if (!parsed)
        return parse.err;
    {
        Lock lock(d);
        exchange_contents(d, parsed);
    }
    object_free(parsed);
    return parse.err;
}

t_kernel_err dictionary_read(const char *filename, short path, t_dictionary **d)
{
    if (!d)
        return -1;
    *d = nullptr;
    if (!filename)
        return -1;
    t_handle text = nullptr;
    if (t_kernel_err err = read_text(filename, path, &text))
        return err;
    Parse parse(*text);
    if (!g_values_hooks.json_parse) {
        sysmem_freehandle(text);
        return -1;
    }
    if (parse.err != 0)
        log_parse_error(parse, filename);
    else
        *d = parse.take_dictionary();
    sysmem_freehandle(text);
    return parse.err;
}

t_kernel_err dictionary_write(t_dictionary *d, const char *filename, short path)
{
    if (!d || !filename)
        return -1;
    Written written(d);
    if (written.err != 0 || !written.text)
        return written.err ? written.err : -1;
    if (!g_values_hooks.file_write_text)
        return KERNEL_ERR_GENERIC;
    return g_values_hooks.file_write_text(filename, path, kJsonFileType, written.text);
}
