/*
 * Dictionaries as JSON: parsing text into a new dictionary or into an
 * existing one, writing the text into a handle, and reading and writing
 * JSON files in a folder of the path table.  Each call makes its own JSON
 * reader or writer and frees it, as a reader serves one text only.
 */
#include <cstring>

#include "vyl/atom.h"
#include "vyl/fileformat.h"
#include "vyl/jsonreader.h"
#include "vyl/jsonwriter.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/path.h"
#include "vyl/post.h"
#include "vyl/sysfile.h"

#include "dictionary_internal.h"

using namespace vyl::dictionary_detail;

namespace {

// A reader's parse of the text: the result atom and the parse result.
struct Parse {
    t_jsonreader *reader = nullptr;
    t_atom result{};
    t_kernel_err err = -1;

    explicit Parse(const char *text)
    {
        result.a_type = ATOMTYPE_NOTHING;
        result.a_w.w_long = 0;
        reader = jsonreader_new();
        if (reader && text)
            err = jsonreader_parse(reader, text, &result);
    }
    ~Parse()
    {
        if (t_object *left = object())
            object_free(left);
        if (reader)
            object_free(reader);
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

// The writer's text of a dictionary; the writer keeps owning the handle.
struct Written {
    t_jsonwriter *writer = nullptr;
    t_handle text = nullptr;
    t_kernel_err err = -1;

    explicit Written(t_dictionary *d)
    {
        writer = jsonwriter_new();
        if (!writer)
            return;
        err = jsonwriter_writedictionary(writer, reinterpret_cast<t_object *>(d));
        if (err == 0)
            jsonwriter_getoutput(writer, &text);
    }
    ~Written()
    {
        if (writer)
            object_free(writer);
    }
    Written(const Written &) = delete;
    Written &operator=(const Written &) = delete;

    // Hands the text to the caller, who then owns it.
    t_handle detach()
    {
        jsonwriter_detachoutput(writer, 1);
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
    t_filehandle file = nullptr;
    if (short err = path_opensysfile(filename, path, &file, PATH_READ_PERM))
        return err;
    t_kernel_err err = sysfile_readtohandle(file, text);
    sysfile_close(file);
    if (err != 0)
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

void log_parse_error(const Parse &parse, const char *filename, const char *text)
{
    char description[JSONREADER_ERRORSTRING_SIZE];
    description[0] = '\0';
    jsonreader_errorstring_sized(parse.reader, text, description, sizeof description);
    cpost("dictionary_read error in %s:\n", filename);
    cpost("%s\n", description);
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
    if (!parse.reader) {
        sysmem_freehandle(text);
        return -1;
    }
    if (parse.err != 0)
        log_parse_error(parse, filename, *text);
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
    t_filehandle file = nullptr;
    if (short err = path_createsysfile(filename, path, vyl_fourcc("JSON"), &file)) {
        error("error %s writing %s", number_text(err).c_str(), filename);
        return err;
    }
    t_kernel_err err = sysfile_writetextfile(file, written.text, TEXT_LB_UNIX);
    sysfile_close(file);
    return err;
}
