/*
 * The fields of a snapshot dictionary and its "fileref": reading and
 * setting them, the file id (the MD5 of the file's path name, origin and
 * position), and finding, testing and deleting the file a snapshot names.
 */
#include <string>

#include "snapshot_records.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/vyldb.h"
#include "vyl/path.h"
#include "vyl/typelist.h"

namespace vyl::snapshots {

// Reads and writes the entries of a snapshot dictionary through a few small lookups, which turn a
// null dictionary or a missing entry into a null dictionary or the empty symbol, so the getters
// need few tests of their own. The file functions build on one another: snapshot_getfilenameandvol
// resolves the "fileref" to a file name and path id, and both the existence test and the deletion
// go through it. snapshot_append_fileref writes the entries that those functions read later, with
// an id from snapshot_createfileid.
const Keys &keys()
{
    // Filled by position, so the order here must match the order of the fields in Keys; a symbol
    // added in only one of the two places would shift those after it. As a local static, the table
    // calls gensym at the first use and not while the program loads.
    static const Keys k{gensym("filetype"),     gensym("version"),          gensym("minorversion"),
                        gensym("name"),         gensym("origin"),           gensym("type"),
                        gensym("subtype"),      gensym("embed"),            gensym("snapshot_is_zipped"),
                        gensym("snapshot"),     gensym("snapshotlist"),     gensym("fileref"),
                        gensym("filename"),     gensym("filepath"),         gensym("filepos"),
                        gensym("snapshotfileid"), gensym("current_snapshot"), gensym("entries"),
                        gensym("momentary_snapshot"), gensym("")};
    return k;
}

// The array needs room for TYPELIST_MAX entries, as the callers' arrays have; the result is the
// number filled in.
short snapshot_types(t_fourcc *types)
{
    short count = 0;
    typelist_make(types, TYPELIST_SNAPSHOTS, &count);
    return count;
}

// The result still belongs to d: callers do not free it, and it is good only as long as d holds
// it.
t_dictionary *dictionary_at(t_dictionary *d, t_symbol *key)
{
    t_object *found = nullptr;
    if (!d || dictionary_getdictionary(d, key, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(found);
}

// The result is not null even when d is, so callers look at the first character of s_name and not
// at the pointer.
t_symbol *symbol_at(t_dictionary *d, t_symbol *key)
{
    t_symbol *s = nullptr;
    if (d && dictionary_getsym(d, key, &s) == KERNEL_ERR_NONE && s)
        return s;
    // "filepath" is a string object until the dictionary went through text.
    const char *text = nullptr;
    t_atom a;
    if (d && dictionary_getatom(d, key, &a) == KERNEL_ERR_NONE && a.a_type == ATOMTYPE_OBJ &&
        dictionary_entryisstring(d, key) && dictionary_getstring(d, key, &text) == KERNEL_ERR_NONE && text)
        return gensym(text);
    return keys().empty;
}

// Makes one path component out of a name: "a/b" becomes "a_b", "..kick" becomes "kick", and a
// null, empty or all-dots name becomes "snapshot".
std::string file_component(const char *name)
{
    std::string out;
    for (const char *c = name ? name : ""; *c; ++c)
        out += *c == '/' ? '_' : *c;
    out.erase(0, out.find_first_not_of('.'));
    if (out.size() > 200) {
        size_t cut = 200;
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to that
        // character's first byte and drops it whole. With a two-byte character at 199 and 200,
        // out[200] is such a byte and the cut becomes 199.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    return out.empty() ? "snapshot" : out;
}

} // namespace vyl::snapshots

using namespace vyl::snapshots;

t_symbol *snapshot_getname(t_dictionary *d)
{
    return symbol_at(d, keys().name);
}

t_symbol *snapshot_getorigin(t_dictionary *d)
{
    return symbol_at(d, keys().origin);
}

t_symbol *snapshot_gettype(t_dictionary *d)
{
    return symbol_at(d, keys().type);
}

t_symbol *snapshot_getsubtype(t_dictionary *d)
{
    return symbol_at(d, keys().subtype);
}

void snapshot_setname(t_dictionary *d, t_symbol *name)
{
    if (d && name)
        dictionary_appendsym(d, keys().name, name);
}

// A missing entry counts as 0, and a nonzero number comes back as 1.
char snapshot_getembed(t_dictionary *d)
{
    t_atom_long embed = 0;
    if (d)
        dictionary_getdeflong(d, keys().embed, &embed, 0);
    return embed ? 1 : 0;
}

t_symbol *snapshot_getfileid(t_dictionary *d)
{
    return symbol_at(dictionary_at(d, keys().fileref), keys().fileid);
}

void snapshot_getfilepathandname(t_dictionary *d, t_symbol **folder, t_symbol **filename)
{
    t_dictionary *ref = dictionary_at(d, keys().fileref);
    if (folder)
        *folder = symbol_at(ref, keys().filepath);
    if (filename)
        *filename = symbol_at(ref, keys().filename);
}

// Returns 0 when the file is found. Otherwise *filename is the empty symbol and *path keeps its
// old value; either pointer may be null.
long snapshot_getfilenameandvol(t_dictionary *d, t_symbol **filename, short *path)
{
    t_symbol *folder = nullptr, *name = nullptr;
    snapshot_getfilepathandname(d, &folder, &name);
    if (filename)
        *filename = keys().empty;
    if (!*name->s_name)
        return -1;
    // The folder the snapshot names comes first: a file of the same name
    // elsewhere on the search path is another snapshot's.
    char found[MAX_PATH_CHARS];
    t_pathid at = 0;
    const std::string joined = std::string(folder->s_name) + "/" + name->s_name;
    // Without a folder there is nothing to resolve, and the -1 leads straight to the search below.
    short err = *folder->s_name ? path_frompathname(joined.c_str(), &at, found) : short(-1);
    if (err != 0) {
        // The lookup above had this buffer for its output, so the search starts again from the
        // plain name.
        snprintf(found, sizeof found, "%s", name->s_name);
        t_fourcc types[TYPELIST_MAX];
        const short count = snapshot_types(types);
        t_fourcc type = 0;
        // This is the nonzero result of the folder lookup, not that of the search.
        if (locatefile_extended(found, &at, &type, types, count) != 0)
            return err;
    }
    if (filename)
        *filename = gensym(found);
    if (path)
        *path = at;
    return 0;
}

long snapshot_fileexists(t_dictionary *d)
{
    return d && snapshot_getfilenameandvol(d, nullptr, nullptr) == 0 ? 1 : 0;
}

void snapshot_deletefile(t_dictionary *d)
{
    t_symbol *name = nullptr;
    short path = 0;
    if (!d || snapshot_getfilenameandvol(d, &name, &path) != 0)
        return;
    char full[MAX_PATH_CHARS];
    // The full name is formed before the deletion; the database entry is removed only if the file
    // really went.
    const bool named = path_topotentialname(path, name->s_name, full, 0) == 0;
    if (path_deletefile(name->s_name, path) == 0 && named)
        vyldb_removefile(full);
}

void snapshot_append_fileref(t_dictionary *d, t_symbol *name, t_symbol *filename, t_symbol *folder, t_symbol *origin,
                             t_atom_long position)
{
    if (!d)
        return;
    const Keys &k = keys();
    t_symbol *folder_name = folder ? folder : k.empty;
    t_dictionary *ref = dictionary_new();
    dictionary_appendsym(ref, k.name, name ? name : k.empty);
    dictionary_appendsym(ref, k.filename, filename ? filename : k.empty);
    char conformed[2048] = "";
    if (path_nameconform(folder_name->s_name, conformed, PATH_STYLE_SYSTEM, PATH_TYPE_DATABASE) != 0)
        snprintf(conformed, sizeof conformed, "%s", folder_name->s_name);
    // Stored as a string object and not as a symbol, which is why symbol_at has a second way to
    // read an entry.
    dictionary_appendstring(ref, k.filepath, conformed);
    dictionary_appendlong(ref, k.filepos, position);
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    path_frompathname(folder_name->s_name, &path, rest);
    // The id depends on the path id the folder resolves to, not on the conformed text stored
    // above.
    dictionary_appendsym(ref, k.fileid,
                         snapshot_createfileid(filename ? filename->s_name : "", path, origin, position));
    // The new dictionary is not freed here, as it becomes part of d.
    dictionary_appenddictionary(d, k.fileref, &ref->d_ob);
}

// The parts are joined without separators before hashing: full name "P", origin "o" and position
// -1 give the text "Po-1". The same three values therefore give the same id, and a failed hash
// gives the empty symbol.
t_symbol *snapshot_createfileid(const char *filename, short path, t_symbol *origin, t_atom_long position)
{
    char full[2048] = "";
    path_topotentialname(path, filename ? filename : "", full, 0);
    std::string text = full;
    text += origin ? origin->s_name : "";
    text += std::to_string(position);
    if (text.size() > 2047)
        text.resize(2047);
    char *digest = nullptr;
    if (md5_hash(text.data(), static_cast<long>(text.size()), &digest) != KERNEL_ERR_NONE || !digest)
        return keys().empty;
    t_symbol *id = gensym(digest);
    sysmem_freeptr(digest);
    return id;
}
