/*
 * Device files: a sequence of tagged blocks (a big-endian four-letter tag,
 * a little-endian 32-bit size, the data).  The 'ampf' block says what kind
 * of device it is; the 'ptch' block after it holds the patcher, as JSON
 * text or as a frozen device (a collective holding the patcher and every
 * file it uses).  The patcher is made inside the device-load context, and
 * starts its extension record with the device's file, folder and, when
 * frozen, collective and volume, so its files resolve inside the
 * collective.
 */
#include <cstring>

#include "loader_handoffs.h"
#include "loader_types.h"
#include "vyl/internal/device_load.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/xpcoll.h"
#include "vyl/linklist.h"

namespace {

using namespace vyl::loader;

constexpr unsigned long k_kind_block = vyl_fourcc("ampf");
constexpr unsigned long k_patcher_block = vyl_fourcc("ptch");

// sysfile_read takes the wanted length in count and gives back the number of bytes read, so both
// it and the error code are tested: a file that ends after 3 of 4 bytes counts as a failure.
bool read_exactly(t_filehandle file, void *bytes, t_ptr_size wanted)
{
    t_ptr_size count = wanted;
    return sysfile_read(file, &count, bytes) == KERNEL_ERR_NONE && count == wanted;
}

// The first byte goes into the top bits, so the bytes 61 6D 70 66 ("ampf") give 0x616D7066. Tags
// are compared as whole numbers with the vyl_fourcc constants.
bool read_tag(t_filehandle file, unsigned long *tag)
{
    unsigned char b[4];
    if (!read_exactly(file, b, 4))
        return false;
    *tag = (unsigned long)b[0] << 24 | (unsigned long)b[1] << 16 | (unsigned long)b[2] << 8 | b[3];
    return true;
}

// The byte order is the reverse of the tag's: 10 01 00 00 is 0x110, a block of 272 bytes. The size
// counts the data alone, not the 8 bytes of tag and size before it.
bool read_size(t_filehandle file, unsigned long *size)
{
    unsigned char b[4];
    if (!read_exactly(file, b, 4))
        return false;
    *size = (unsigned long)b[3] << 24 | (unsigned long)b[2] << 16 | (unsigned long)b[1] << 8 | b[0];
    return true;
}

/* The bytes from the file position to its end: a block claiming more is
   refused before anything is allocated for it. */
bool fits(t_filehandle file, unsigned long size)
{
    t_ptr_size at = 0, end = 0;
    // Testing at <= end first keeps the subtraction from wrapping. With the position at 12 and the
    // end at 20, a size of 8 passes and 9 is refused.
    return sysfile_getpos(file, &at) == KERNEL_ERR_NONE && sysfile_geteof(file, &end) == KERNEL_ERR_NONE && at <= end &&
           size <= end - at;
}

bool is_device_kind(unsigned long kind)
{
    return kind == vyl_fourcc("aaaa") || kind == vyl_fourcc("mmmm") || kind == vyl_fourcc("iiii");
}

// Notes the device's kind in the load's information and moves the file past the kind block. The
// search only goes forward, so in a file without that block it runs through the remaining blocks,
// and the search for the patcher block that follows finds nothing either.
void read_kind(t_filehandle file)
{
    unsigned long type = k_kind_block, size = 0;
    t_handle block = nullptr;
    if (loader_loadavyd_nextblock_oftype(file, &type, &size, &block) != 0)
        return;
    unsigned long kind = 0;
    // A block shorter than four bytes leaves kind at 0, which is_device_kind rejects, so nothing
    // is recorded.
    if (size >= 4) {
        const auto *b = reinterpret_cast<const unsigned char *>(*block);
        kind = (unsigned long)b[0] << 24 | (unsigned long)b[1] << 16 | (unsigned long)b[2] << 8 | b[3];
    }
    sysmem_freehandle(block);
    // The kind is recorded only while a device load is under way, because loader_loadavyd_tohandle
    // can also be called outside one. An unknown kind is left out but does not stop the load.
    if (is_device_kind(kind) && fileutils_is_lowload_avyd(nullptr))
        dictionary_appendlong(fileutils_get_avyd_info(), gensym("avydtype"), t_atom_long(kind));
}

/* A number of the document's "appversion", or its default when absent. */
long version_part(t_dictionary *version, const char *key, long fallback)
{
    t_atom_long value = fallback;
    if (version)
        dictionary_getlong(version, gensym(key), &value);
    return long(value);
}

/* The application may refuse a document saved by a version it does not
   accept: true when it answered non-zero. */
bool refused_by_version(const char *text, long size)
{
    t_jsonreader *reader = jsonreader_new();
    if (!reader)
        return false;
    t_atom parsed;
    // The atom gets a null object first, so that json_freeatoms below has a defined value to work
    // on even when the parse fails.
    atom_setobj(&parsed, nullptr);
    t_dictionary *version = nullptr;
    bool has_version = false;
    if (jsonreader_parse_len(reader, text, size, &parsed) == KERNEL_ERR_NONE && atomisdictionary(&parsed)) {
        t_object *patcher = nullptr, *found = nullptr;
        auto *document = static_cast<t_dictionary *>(atom_getobj(&parsed));
        if (dictionary_getdictionary(document, gensym("patcher"), &patcher) == KERNEL_ERR_NONE && patcher &&
            dictionary_getdictionary(reinterpret_cast<t_dictionary *>(patcher), gensym("appversion"), &found) ==
                KERNEL_ERR_NONE &&
            found) {
            version = reinterpret_cast<t_dictionary *>(found);
            has_version = true;
        }
    }
    // The load goes on unless the application objects: a text that does not parse, a document
    // without "appversion" or a missing application object all give false. An "appversion" holding
    // just a major of 6 is asked about as 6, 1, 8.
    bool refused = false;
    if (has_version)
        if (t_object *app = vylapp_get())
            refused =
                object_method(app, gensym("checkpatcherversion"),
                              reinterpret_cast<void *>(t_ptr_int(version_part(version, "major", 5))),
                              reinterpret_cast<void *>(t_ptr_int(version_part(version, "minor", 1))),
                              reinterpret_cast<void *>(t_ptr_int(version_part(version, "revision", 8)))) != nullptr;
    // version points into the parsed document, so the document is freed only after the application
    // has answered.
    json_freeatoms(1, &parsed);
    object_free(reader);
    return refused;
}

/* A frozen device: its collective mounted from a copy of the data and
   held by the caller; the main entry's text in *text. */
t_xpcoll *open_frozen(t_symbol *name, const char *data, long size, t_handle *text)
{
    // The collective reads from its own copy, since the caller's block is freed once the patcher
    // is made. When the file opens it owns the copy, and from then on closing the file replaces
    // freeing the handle.
    t_handle copy = sysmem_newhandle(size);
    t_filehandle file = nullptr;
    if (!copy)
        return nullptr;
    std::memcpy(*copy, data, size_t(size));
    if (sysfile_openhandle(copy, SYSFILE_OWNED, &file) != KERNEL_ERR_NONE) {
        sysmem_freehandle(copy);
        return nullptr;
    }
    t_xpcoll *x = xpcoll_opensysfile(name ? name->s_name : "", k_collective, file, 0, 0, nullptr);
    if (!x) {
        sysfile_close(file);
        return nullptr;
    }
    xpcoll_reference(x);
    t_filehandle entry = nullptr;
    // With no name, the volume's main entry is opened. If that fails *text stays null and the
    // collective is still returned, so that the caller can give back the reference taken above.
    if (xpcoll_openfile(nullptr, xpcoll_getvol(x), &entry, PATH_READ_PERM) == 0) {
        sysfile_readtohandle(entry, text);
        sysfile_close(entry);
    }
    return x;
}

} // namespace

extern "C" {

// Reads on from the file position to the next block of the type in *type, or takes the very next
// block when *type is 0. On success *type and *size describe the block found and the caller owns
// *data; on failure they are 0, 0 and null.
long loader_loadavyd_nextblock_oftype(t_filehandle file, unsigned long *type, unsigned long *size, t_handle *data)
{
    const unsigned long wanted = *type;
    *type = 0;
    *size = 0;
    *data = nullptr;
    unsigned long tag = 0, length = 0;
    if (!read_tag(file, &tag))
        return -1;
    for (;;) {
        if (!read_size(file, &length))
            return -1;
        if (wanted == 0 || wanted == tag)
            break;
        // The position is just after the size field, so moving on by length lands on the next tag.
        // For a 4-byte block that starts at 12, the data is at 20 and the next tag at 24.
        if (!fits(file, length) || sysfile_setpos(file, SYSFILE_FROMMARK, t_ptr_int(length)) != KERNEL_ERR_NONE ||
            !read_tag(file, &tag))
            return -1;
    }
    if (!fits(file, length))
        return -1;
    t_handle block = sysmem_newhandle(t_ptr_int(length));
    if (!block)
        return -1;
    if (!read_exactly(file, *block, length)) {
        sysmem_freehandle(block);
        return -1;
    }
    *type = tag;
    *size = length;
    *data = block;
    return 0;
}

// The kind block has to be read first, as both searches share one file position. On success the
// caller frees the handle.
long loader_loadavyd_tohandle(char *name, short path, t_handle *patcherdata)
{
    *patcherdata = nullptr;
    t_filehandle file = nullptr;
    if (!name || path_opensysfile(name, path, &file, PATH_READ_PERM) != 0)
        return -1;
    read_kind(file);
    unsigned long type = k_patcher_block, size = 0;
    const long err = loader_loadavyd_nextblock_oftype(file, &type, &size, patcherdata);
    sysfile_close(file);
    return err;
}

// Makes the patcher from JSON text or from a frozen device, told apart by the data itself. A
// prototype passed in stays the caller's, though a frozen device adds its volume and collective to
// it; without one, a table is made and freed here.
t_object *lowload_jpatcher_fromavyd_data(t_symbol *name, char *data, long size, t_hashtab *prototype)
{
    if (!data || size <= 0)
        return nullptr;
    t_handle text = nullptr;
    t_xpcoll *collective = nullptr;
    t_fourcc sniffed = 0;
    if (fileformat_sniffdata(data, t_ptr_size(size), &sniffed, nullptr, 0) && sniffed == k_collective) {
        collective = open_frozen(name, data, size, &text);
        if (!collective || !text) {
            xpcoll_dereference(collective);
            if (text)
                sysmem_freehandle(text);
            return nullptr;
        }
        // From here data points into text, so text must live until the patcher has been made.
        data = *text;
        size = long(sysmem_handlesize(text));
    }
    t_object *patcher = nullptr;
    if (!refused_by_version(data, size)) {
        t_hashtab *table = prototype ? prototype : hashtab_new(0);
        if (collective) {
            hashtab_storelong(table, gensym("vol"), xpcoll_getvol(collective));
            hashtab_storeflags(table, gensym("collective"), &collective->c_ob, OBJ_FLAG_REF);
            if (t_dictionary *info = fileutils_get_avyd_info()) {
                dictionary_appendobject_flags(info, gensym("collective"), &collective->c_ob, OBJ_FLAG_REF);
                dictionary_appendlong(info, gensym("frozen"), 1);
            }
        }
        jpatcher_bulk_load_begin();
        // The table in force before is put back after the load, so a load around this one carries
        // on with its own.
        t_hashtab *previous = jpatcher_setnextobexprototype(table);
        patcher = lowload_jpatcher_frombuffer(data, size);
        jpatcher_setnextobexprototype(previous);
        jpatcher_bulk_load_end();
        if (table != prototype)
            object_free(table);
    }
    // Gives back the reference open_frozen took, also when the version was refused.
    xpcoll_dereference(collective);
    if (text)
        sysmem_freehandle(text);
    return patcher;
}

} // extern "C"

// The arguments are not used. lowload_type calls this before its own recursion check, nesting
// count and post-load step, so none of those surround a device load.
t_object *loader_devicefile(const char *name, short path, short, t_atom *)
{
    t_dictionary *info = dictionary_new();
    if (!info || !name)
        return nullptr;
    t_symbol *file = gensym(name);
    dictionary_appendsym(info, gensym("name"), file);
    t_object *patcher = nullptr;
    {
        // The inner block ends the context before info, which it was given, is freed.
        vyl::EventScope device(EVENTCONTEXT_CLASS_LOADING, EVENTCONTEXT_VARIANT_AVYD, 0, info);
        t_handle block = nullptr;
        char copy[MAX_PATH_CHARS];
        std::snprintf(copy, sizeof copy, "%s", name);
        if (loader_loadavyd_tohandle(copy, path, &block) == 0) {
            t_hashtab *prototype = hashtab_new(0);
            hashtab_storelong(prototype, gensym("###pluginvol###"), path);
            hashtab_storesym(prototype, gensym("###pluginfilename###"), file);
            hashtab_storelong(prototype, gensym("##attributedefiner##"), 0);
            patcher = lowload_jpatcher_fromavyd_data(file, *block, long(sysmem_handlesize(block)), prototype);
            object_free(prototype);
        }
        // The block is freed after the load, because the patcher was read straight from it.
        if (block)
            sysmem_freehandle(block);
    }
    object_free(info);
    return patcher;
}
