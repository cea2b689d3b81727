/*
 * The project's dictionary: what "serialize" writes into "<name>.vylproj"
 * (or under "project" in a device patcher's document) and "deserialize"
 * reads back, key by key in a fixed order.  A file is outside input: a key
 * of the wrong type is skipped whole with "project NAME: KEY ignored", an
 * item name that is not a plain file name is skipped the same way, and
 * folders are looked up without making any.  Item folders are written
 * both absolute and relative to the project folder; items try the
 * absolute folder first, search-path entries the relative one.
 */
#include <cstring>
#include <string>

#include "project_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/path_relative.h"

namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// The top-level keys project_serialize writes. project_deserialize copies a key that is not listed
// here into contents->unknown, so a key added to project_serialize belongs in this list too, or it
// is treated as a foreign one. "layout" is written as an empty dictionary and has no reader here,
// but being listed keeps it out of the unknown keys.
const char *const k_known_keys[] = {"name",         "version",        "creationdate",      "modificationdate",
                                    "viewrect",     "autoorganize",   "hideprojectwindow", "showdependencies",
                                    "autolocalize", "browsertext",    "contents",          "layout",
                                    "searchpath",   "detailsvisible", "avydtype",          "readonly",
                                    "devpathtype",  "devpath",        "sortmode",          "viewmode"};

void ignored(t_project *x, const char *key)
{
    object_error(&x->ob, "project %s: %s ignored", x->name ? x->name->s_name : "", key);
}

/* A number entry: false when absent, or (posted) of another type. */
bool read_number(t_project *x, t_dictionary *d, const char *key, t_atom_long &out)
{
    // Absence is silent and leaves out untouched, so callers set their default before the call.
    if (!dictionary_hasentry(d, sym(key)))
        return false;
    long count = 0;
    t_atom *atoms = nullptr;
    // One atom exactly: a list of two numbers is refused like a text, and posted.
    if (dictionary_getatoms(d, sym(key), &count, &atoms) == KERNEL_ERR_NONE && count == 1 &&
        (atoms[0].a_type == ATOMTYPE_LONG || atoms[0].a_type == ATOMTYPE_FLOAT)) {
        out = atom_getlong(atoms);
        return true;
    }
    ignored(x, key);
    return false;
}

// The field keeps its value when the key is absent or of another type; a number becomes 0 or 1, so
// 5 is stored as 1.
void read_flag(t_project *x, t_dictionary *d, const char *key, char &field)
{
    t_atom_long value = 0;
    if (read_number(x, d, key, value))
        field = value != 0;
}

/* A dictionary entry: null when absent, or (posted) of another type. */
t_dictionary *read_dictionary(t_project *x, t_dictionary *d, const char *key)
{
    if (!dictionary_hasentry(d, sym(key)))
        return nullptr;
    t_object *sub = nullptr;
    // The result still belongs to d: callers read from it and do not free it.
    if (dictionary_entryisdictionary(d, sym(key)) && dictionary_getdictionary(d, sym(key), &sub) == KERNEL_ERR_NONE)
        return reinterpret_cast<t_dictionary *>(sub);
    ignored(x, key);
    return nullptr;
}

// All or nothing: the first four atoms are checked before one is stored, so a bad third number
// cannot leave a rectangle half old and half new. Atoms after the fourth are ignored.
void read_viewrect(t_project *x, t_dictionary *d)
{
    if (!dictionary_hasentry(d, sym("viewrect")))
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    bool numbers = dictionary_getatoms(d, sym("viewrect"), &count, &atoms) == KERNEL_ERR_NONE && count >= 4;
    for (long i = 0; numbers && i < 4; ++i)
        numbers = atoms[i].a_type == ATOMTYPE_LONG || atoms[i].a_type == ATOMTYPE_FLOAT;
    if (!numbers) {
        ignored(x, "viewrect");
        return;
    }
    for (long i = 0; i < 4; ++i)
        x->viewrect[i] = atom_getfloat(atoms + i);
}

void read_date(t_project *x, t_dictionary *d, const char *key, t_datetime &date)
{
    t_atom_long seconds = 0;
    // The range test comes before the cast: -1 would otherwise turn into 4294967295 and pass for a
    // date. A number outside 32 bits leaves the date as it was, without a post.
    if (read_number(x, d, key, seconds) && seconds >= 0 && seconds <= 0xffffffffLL)
        systime_secondstodate(static_cast<uint32_t>(seconds), &date);
}

void read_text(t_project *x, t_dictionary *d, const char *key, t_symbol *&field)
{
    if (!dictionary_hasentry(d, sym(key)))
        return;
    t_symbol *text = project_dictionary_text(d, key);
    // project_dictionary_text gives null for an empty string as well as for a wrong type. The
    // second test tells them apart: an empty string clears the field, another type is posted and
    // the field stays.
    if (text || dictionary_entryisstring(d, sym(key)))
        field = text ? text : sym("");
    else
        ignored(x, key);
}

// The name in the file never replaces x->name. A device project takes its name from the symbol its
// owner holds, and keeps the old one with a warning when there is none; for other projects a
// differing name is only posted. Comparing the pointers is enough because symbols are interned.
void read_name(t_project *x, t_dictionary *d)
{
    if (x->owner && project_is_device(x)) {
        t_symbol *device = nullptr;
        if (object_obex_lookupsym(x->owner, sym("##devicename##"), &device) != KERNEL_ERR_NONE || !device ||
            !device->s_name[0])
            object_warn(&x->ob, "missing device name");
        else
            x->name = device;
        return;
    }
    t_symbol *name = project_dictionary_text(d, "name");
    if (name && name != x->name)
        object_warn(&x->ob, "project '%s' has been renamed to '%s'", name->s_name, x->name ? x->name->s_name : "");
}

/* An item name is a file name: no folder part, not "." or "..". */
bool plain_file_name(const char *name)
{
    short kind = 0;
    // The backslash is tested on its own, so a name such as "..\x" is refused whatever
    // path_namehasseparators counts as a separator.
    return name[0] && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
           !path_namehasseparators(name, &kind) && !std::strchr(name, '\\');
}

/* An item's recorded folder: the absolute folder first, then the one
   relative to the project folder; 0 when neither names a folder. */
t_pathid singleton_folder(t_project *x, t_dictionary *item)
{
    t_object *found = nullptr;
    if (!dictionary_entryisdictionary(item, sym("singleton")) ||
        dictionary_getdictionary(item, sym("singleton"), &found) != KERNEL_ERR_NONE)
        return 0;
    auto *singleton = reinterpret_cast<t_dictionary *>(found);
    char file[MAX_PATH_CHARS];
    t_pathid folder = 0;
    // Three things must hold for a match: the name resolves, no file part is left over, and the id
    // is negative, as folder ids are here. A bootpath that fails any of them, say after the
    // project moved to another disk, falls through to the relative form.
    if (t_symbol *boot = project_dictionary_text(singleton, "bootpath"))
        if (path_frompathname(boot->s_name, &folder, file) == 0 && !file[0] && folder < 0)
            return folder;
    t_symbol *relative = project_dictionary_text(singleton, "projectrelativepath");
    if (relative && project_has_path(x) &&
        path_fromrelativepath(project_getprojectfolder(x), relative->s_name, file, &folder, 0) == 0 && !file[0] &&
        folder < 0)
        return folder;
    return 0;
}

// Files one item of the contents. The category it was listed under is not passed in; name, kind
// and folder are what the new dataspec is made from. An item already in the project under that
// name is updated or replaced rather than doubled.
void read_item(t_project *x, t_symbol *key, t_dictionary *entry)
{
    t_symbol *name = project_dictionary_text_of(key->s_name);
    if (!name || !plain_file_name(name->s_name)) {
        ignored(x, key->s_name);
        return;
    }
    // Zero is the default because item_dictionary writes these two keys only when they are set.
    t_atom_long local = 0, toplevel = 0;
    read_number(x, entry, "local", local);
    read_number(x, entry, "toplevel", toplevel);
    t_symbol *kind = project_dictionary_text(entry, "kind");
    const t_pathid folder = singleton_folder(x, entry);
    t_dataspec *existing = nullptr;
    if (!project_itemname_is_unique(x, name, &existing)) {
        // An item that is present keeps its kind and folder and takes just the flags from the
        // file. A missing one is removed first, so that the new dataspec, with the folder recorded
        // in the file, can take its name.
        if (!existing->missing) {
            existing->isexplicit = 1;
            existing->local = local != 0;
            existing->toplevel = toplevel != 0;
            return;
        }
        project_delete_dataspec(x, existing, 1);
    }
    t_dataspec *item = project_create_dataspec(x, name, kind, 1, local != 0, toplevel != 0, folder);
    if (!item)
        return;
    // Until the add succeeds the dataspec belongs to this function, which is why a refused one is
    // deleted here; afterwards it is the project's.
    if (project_add_dataspec(x, item) != 0) {
        object_error(&x->ob, "project: error adding dataspec for %s (invalid data type)", name->s_name);
        delete item;
        return;
    }
    project_schedule_open(x, item);
}

/* The keys of a dictionary in their order (a new block, freed here). */
template <typename Visit>
void each_key(t_dictionary *d, Visit visit)
{
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != KERNEL_ERR_NONE)
        return;
    // A return inside visit ends that key alone; the loop goes on with the next one.
    for (long i = 0; i < count; ++i)
        visit(keys[i]);
    dictionary_freekeys(d, count, keys);
}

/* The database form of a folder's name ("~/..." under the home folder)
   and, unless under the product's root, its form relative to the project
   folder. */
void append_folder(t_project *x, t_dictionary *d, t_pathid folder)
{
    char absolute[MAX_PATH_CHARS], database[MAX_PATH_CHARS];
    // A folder without a path name adds nothing, which callers can see from an empty dictionary.
    if (!project_folder_pathname(folder, absolute))
        return;
    // When no database form can be made, the absolute name is stored instead; both buffers have
    // the same size, so the copy fits.
    if (path_nameconform(absolute, database, PATH_STYLE_SYSTEM, PATH_TYPE_DATABASE) != 0 || !database[0])
        std::strcpy(database, absolute);
    dictionary_appendstring(d, sym("bootpath"), database);
    char relative[MAX_PATH_CHARS];
    // The prefix is looked for in the database form, while the relative name is worked out from
    // the absolute one, since a database name may start with "~" instead of a real folder.
    if (project_has_path(x) && std::strncmp(database, "Wuz:/", 5) != 0 && std::strncmp(database, "wuz:/", 5) != 0 &&
        path_torelativepath(project_getprojectfolder(x), absolute, relative) == 0)
        dictionary_appendstring(d, sym("projectrelativepath"), relative);
}

// Returns a new dictionary that the caller owns. Flags that are off are left out, and read_item
// takes their absence as 0.
t_dictionary *item_dictionary(t_project *x, t_dataspec *item)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, sym("kind"), item->kind);
    if (item->local)
        dictionary_appendlong(d, sym("local"), 1);
    if (item->toplevel)
        dictionary_appendlong(d, sym("toplevel"), 1);
    if (item->path) {
        t_dictionary *singleton = dictionary_new();
        append_folder(x, singleton, item->path);
        // An empty singleton is freed here because nothing takes it over; a filled one goes into
        // d.
        if (dictionary_getentrycount(singleton))
            dictionary_appenddictionary(d, sym("singleton"), reinterpret_cast<t_object *>(singleton));
        else
            object_free(singleton);
    }
    return d;
}

t_dictionary *entry_dictionary(t_project *x, const t_searchpathentry &entry)
{
    // An entry with a kept dictionary is written back from that, not from its fields. The clone
    // leaves the entry its own copy when the result is put into the search path.
    if (entry.kept)
        return dictionary_clone(entry.kept);
    t_dictionary *d = dictionary_new();
    append_folder(x, d, entry.folder);
    dictionary_appendsym(d, sym("label"), entry.label ? entry.label : sym(""));
    dictionary_appendlong(d, sym("recursive"), entry.recursive);
    dictionary_appendlong(d, sym("enabled"), entry.enabled);
    dictionary_appendlong(d, sym("includeincollective"), entry.includeincollective);
    return d;
}

void append_long(t_dictionary *d, const char *key, t_atom_long value)
{
    dictionary_appendlong(d, sym(key), value);
}

// Compares pointers, not text: gensym gives the same symbol for the same name.
bool known_key(t_symbol *key)
{
    for (const char *known : k_known_keys)
        if (key == sym(known))
            return true;
    return false;
}

} // namespace

// Makes a symbol from text found in a file; null for null or empty text. Pure ASCII is used as it
// stands. The first byte of 0x80 or more sends the whole text through vylstring_conform once, and
// if that returns non-zero with a buffer, the converted text is used and the buffer freed;
// otherwise the raw bytes become the symbol.
t_symbol *project_dictionary_text_of(const char *text)
{
    if (!text || !text[0])
        return nullptr;
    for (const char *at = text; *at; ++at)
        if (static_cast<unsigned char>(*at) >= 0x80) {
            char *conformed = nullptr;
            long length = 0;
            if (vylstring_conform(text, static_cast<long>(std::strlen(text)), &conformed, &length) != 0 && conformed) {
                t_symbol *s = gensym(conformed);
                sysmem_freeptr(conformed);
                return s;
            }
            break;
        }
    return gensym(text);
}

// Null covers several cases: no dictionary, no such key, a dictionary or atom array under it, no
// string to be had, or an empty string. A caller that must tell empty from wrong, like read_text,
// has to ask again.
t_symbol *project_dictionary_text(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    if (!d || !dictionary_hasentry(d, sym(key)) || dictionary_entryisdictionary(d, sym(key)) ||
        dictionary_entryisatomarray(d, sym(key)) || dictionary_getstring(d, sym(key), &text) != KERNEL_ERR_NONE)
        return nullptr;
    return project_dictionary_text_of(text);
}

t_dictionary *project_serialize_contents(t_project *x, long withouttoplevel)
{
    t_dictionary *contents = dictionary_new();
    for (vyl::projects::Category &cat : x->contents->categories) {
        t_dictionary *items = nullptr;
        for (t_dataspec *item : cat.order) {
            if (!item->isexplicit || item->path == PROJECT_DEVICEFOLDER || (withouttoplevel && item->toplevel))
                continue;
            // Made at the first item that is kept, so a category with nothing to save gets no key.
            if (!items)
                items = dictionary_new();
            dictionary_appenddictionary(items, item->name, reinterpret_cast<t_object *>(item_dictionary(x, item)));
        }
        if (items)
            dictionary_appenddictionary(contents, cat.ref->name, reinterpret_cast<t_object *>(items));
    }
    return contents;
}

// The keys are running numbers that give the entries their order.
t_dictionary *project_serialize_searchpath(t_project *x)
{
    t_dictionary *searchpath = dictionary_new();
    long saved = 0;
    for (const auto &entry : x->contents->searchpath) {
        // The project's own entry is not saved, because project_deserialize adds it again by
        // itself. An entry without a path is saved only if it has a kept dictionary.
        if (entry->self || (entry->path == project_sym_none() && !entry->kept))
            continue;
        // The number goes up only for entries written: with the own entry first and two others
        // after it, the keys are "0" and "1", without a gap.
        const std::string key = std::to_string(saved++);
        dictionary_appenddictionary(searchpath, sym(key.c_str()),
                                    reinterpret_cast<t_object *>(entry_dictionary(x, *entry)));
    }
    return searchpath;
}

void project_deserialize_contents(t_project *x, t_dictionary *contents)
{
    each_key(contents, [&](t_symbol *key) {
        // An unknown category is only warned about; its items are still read, since read_item does
        // not depend on the category's name.
        if (!project_category_named(key->s_name))
            object_warn(&x->ob, "invalid category %s in project %s", key->s_name, x->name ? x->name->s_name : "");
        t_dictionary *items = read_dictionary(x, contents, key->s_name);
        if (!items)
            return;
        each_key(items, [&](t_symbol *name) {
            if (t_dictionary *entry = read_dictionary(x, items, name->s_name))
                read_item(x, name, entry);
        });
    });
}

void project_deserialize_searchpath(t_project *x, t_dictionary *searchpath)
{
    each_key(searchpath, [&](t_symbol *key) {
        if (t_dictionary *entry = read_dictionary(x, searchpath, key->s_name))
            project_searchpath_getproperties(x, entry);
    });
}

// Returns a new dictionary that the caller owns, or null when the object is not a project. What is
// left out here must match a default on reading: a device's name comes from its owner, and an
// absent "browsertext" reads as empty.
extern "C" t_dictionary *project_serialize(t_object *project)
{
    t_project *x = project_of(project);
    t_dictionary *d = x ? dictionary_new() : nullptr;
    if (!d)
        return nullptr;
    if (!project_is_device(x))
        dictionary_appendsym(d, sym("name"), x->name);
    append_long(d, "version", 1);
    append_long(d, "creationdate", systime_datetoseconds(&x->creationdate));
    append_long(d, "modificationdate", systime_datetoseconds(&x->modificationdate));
    t_atom rect[4];
    for (long i = 0; i < 4; ++i)
        atom_setfloat(rect + i, x->viewrect[i]);
    dictionary_appendatoms(d, sym("viewrect"), 4, rect);
    append_long(d, "autoorganize", x->autoorganize);
    append_long(d, "hideprojectwindow", x->hideprojectwindow);
    append_long(d, "showdependencies", x->showdependencies);
    append_long(d, "autolocalize", x->autolocalize);
    if (x->browsertext && x->browsertext->s_name[0])
        dictionary_appendsym(d, sym("browsertext"), x->browsertext);
    dictionary_appenddictionary(d, sym("contents"), reinterpret_cast<t_object *>(project_serialize_contents(x, 0)));
    dictionary_appenddictionary(d, sym("layout"), reinterpret_cast<t_object *>(dictionary_new()));
    dictionary_appenddictionary(d, sym("searchpath"), reinterpret_cast<t_object *>(project_serialize_searchpath(x)));
    append_long(d, "detailsvisible", x->detailsvisible);
    append_long(d, "avydtype", x->avydtype);
    append_long(d, "readonly", x->readonly);
    append_long(d, "devpathtype", x->devpathtype);
    dictionary_appendsym(d, sym("devpath"), x->devpath);
    append_long(d, "sortmode", x->sortmode);
    append_long(d, "viewmode", x->viewmode);
    return d;
}

// Applies a dictionary to an existing project. Most fields keep their value when their key is
// absent, but browsertext, readonly, devpathtype, devpath and the search path are reset first. The
// order matters: the project's folder is settled before the search path, and the search path
// before the contents.
extern "C" void project_deserialize(t_object *project, t_dictionary *d)
{
    t_project *x = project_of(project);
    if (!x || !d)
        return;
    // The old value is put back at the end rather than 0, so a read started inside another one
    // does not end the outer one's reading state.
    const char reading = x->reading;
    x->reading = 1;
    read_name(x, d);
    if (!x->name || !x->name->s_name[0])
        object_warn(&x->ob, "project has invalid name (project_deserialize()): what went wrong?");
    // A file without a version counts as version 1. A newer one is warned about and then read all
    // the same.
    t_atom_long version = 1;
    if (read_number(x, d, "version", version) && version > 1)
        object_warn(&x->ob, "project %s created with a newer version of Vyl", x->name ? x->name->s_name : "");
    read_date(x, d, "creationdate", x->creationdate);
    read_date(x, d, "modificationdate", x->modificationdate);
    read_viewrect(x, d);
    read_flag(x, d, "hideprojectwindow", x->hideprojectwindow);
    read_flag(x, d, "showdependencies", x->showdependencies);
    read_flag(x, d, "autolocalize", x->autolocalize);
    read_flag(x, d, "detailsvisible", x->detailsvisible);
    x->browsertext = sym("");
    read_text(x, d, "browsertext", x->browsertext);
    t_atom_long value = 0;
    // The device type is taken from the file only while the project has none; once set, the key is
    // not even looked at. A number other than the three known types is dropped without a post.
    if (x->avydtype == 0 && read_number(x, d, "avydtype", value) &&
        (value == k_device_audio || value == k_device_midi || value == k_device_instrument))
        x->avydtype = static_cast<uint32_t>(value);
    // Without a usable "readonly" key the project ends up read-only.
    x->readonly = 1;
    read_flag(x, d, "readonly", x->readonly);
    t_atom_long type = 0;
    read_number(x, d, "devpathtype", type);
    t_symbol *devpath = sym(".");
    read_text(x, d, "devpath", devpath);
    project_set_devpathtype(x, type);
    project_set_devpath(x, devpath, 0);
    if (!project_is_device(x)) {
        object_attr_setdisabled(&x->ob, sym("devpathtype"), 1);
        object_attr_setdisabled(&x->ob, sym("devpath"), 1);
    }
    // Asked for only now that devpathtype and devpath are both set, and before the entries whose
    // relative folders start from the project folder.
    x->path = project_getprojectfolder(x);
    if (read_number(x, d, "autoorganize", value))
        x->autoorganize = x->savedautoorganize = value != 0;
    // Cleared even when the file has no "searchpath", which then leaves just the project's own
    // entry. That entry is added after those of the file, and the path cache is rebuilt before the
    // items are read.
    project_searchpath_clear(x);
    if (t_dictionary *searchpath = read_dictionary(x, d, "searchpath"))
        project_deserialize_searchpath(x, searchpath);
    project_searchpath_addself(x);
    project_pathcache_rebuild(x);
    if (t_dictionary *contents = read_dictionary(x, d, "contents"))
        project_deserialize_contents(x, contents);
    // A value outside 0 to 2 leaves the current mode without a post. In mode 0 the window's own
    // items can be moved by dragging.
    if (read_number(x, d, "sortmode", value) && value >= 0 && value <= 2)
        x->sortmode = value;
    if (read_number(x, d, "viewmode", value))
        x->viewmode = static_cast<char>(value & 0xff);
    // Comes after the contents and "autoorganize" have been read; a frozen device is left out.
    if (!project_is_frozendevice(x, nullptr))
        project_organize_setup(x, 1);
    if (x->contents->unknown)
        object_free(x->contents->unknown);
    // Started afresh on each read, so unknown keys from an earlier dictionary do not linger.
    x->contents->unknown = dictionary_new();
    each_key(d, [&](t_symbol *key) {
        // A list of one key, ended by null, so each unknown entry is copied by itself with its
        // type unchanged.
        t_symbol *only[] = {key, nullptr};
        if (!known_key(key))
            dictionary_copyentries(d, x->contents->unknown, only);
    });
    x->reading = reading;
}
