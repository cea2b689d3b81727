/*
 * The cache folder and its index.  Every use rewrites the index at once,
 * and once more on the main thread's next pass, through the cache object's
 * clock and queue element, so that a use from a clock's callback is also
 * on disk when the main thread has run.
 */
#include "vyl/vylcache.h"

#include <cstdint>
#include <string>

#include "vyl/clock.h"
#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/path_folder.h"
#include "vyl/pathobject.h"
#include "vyl/preferences.h"
#include "vyl/qelem.h"
#include "vyl/systime.h"

namespace {

constexpr const char *kIndexName = "cacheinfo.json";

struct Cache {
    t_object ob;
    t_clock *clock;
    t_qelem *writer;
};

Cache *s_cache = nullptr;
short s_folder = 0;
t_dictionary *s_index = nullptr;

void write_index()
{
    if (s_index && s_folder)
        dictionary_write(s_index, kIndexName, s_folder);
}

void write_later(Cache *x)
{
    qelem_set(x->writer);
}

void write_now(Cache *)
{
    write_index();
}

void *cache_new()
{
    static t_class *c = [] {
        t_class *made = class_new("vylcache", as_method(cache_new), nullptr, sizeof(Cache), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<Cache *>(object_alloc(c));
    if (x) {
        x->clock = clock_new(x, as_method(write_later));
        x->writer = qelem_new(x, as_method(write_now));
    }
    return x;
}

std::string full_name(short path, const char *filename)
{
    char full[MAX_PATH_CHARS] = {};
    return filename && path_topathname(path, filename, full) == 0 ? full : "";
}

bool modification_date(short path, const char *filename, t_atom_long &date)
{
    uint64_t modified = 0;
    if (!filename || path_getfilemoddate(filename, path, &modified) != 0)
        return false;
    date = static_cast<t_atom_long>(modified);
    return true;
}

} // namespace

void vylcache_init(void)
{
    if (s_folder)
        return;
    if (!s_cache)
        s_cache = static_cast<Cache *>(cache_new());
    short prefs = 0;
    if (preferences_path(nullptr, 1, &prefs) != 0 || !prefs)
        return;
    short folder = 0;
    if (path_getpath(prefs, "Cache", &folder) != 0 && path_createfolder(prefs, "Cache", &folder) != 0)
        return;
    s_folder = folder;
    if (!s_index && dictionary_read(kIndexName, s_folder, &s_index) != KERNEL_ERR_NONE)
        s_index = nullptr;
    if (!s_index)
        s_index = dictionary_new();
}

short vylcache_getpath(void)
{
    vylcache_init();
    return s_folder;
}

long vylcache_checkfile(char *key, short path, char *filename)
{
    vylcache_init();
    t_dictionary *entry = nullptr;
    if (!s_index || !key || dictionary_getdictionary(s_index, gensym(key), reinterpret_cast<t_object **>(&entry)) !=
                                KERNEL_ERR_NONE || !entry)
        return 0;
    if (!path)
        return 1;
    t_atom_long recorded = 0;
    t_symbol *source = nullptr;
    if (dictionary_getlong(entry, gensym("modified"), &recorded) != KERNEL_ERR_NONE ||
        dictionary_getsym(entry, gensym("path"), &source) != KERNEL_ERR_NONE || !source)
        return 0;
    t_atom_long now = 0;
    if (!modification_date(path, filename, now) || now != recorded)
        return 0;
    return full_name(path, filename) == source->s_name ? 1 : 0;
}

void vylcache_usefile(char *key, short path, char *filename)
{
    vylcache_init();
    if (!s_index || !key)
        return;
    t_dictionary *entry = nullptr;
    const bool known = dictionary_getdictionary(s_index, gensym(key), reinterpret_cast<t_object **>(&entry)) ==
                           KERNEL_ERR_NONE &&
                       entry;
    if (!known)
        entry = dictionary_new();
    dictionary_appendlong(entry, gensym("last_accessed"), static_cast<t_atom_long>(systime_seconds()));
    if (path && filename) {
        const std::string full = full_name(path, filename);
        if (!full.empty())
            dictionary_appendsym(entry, gensym("path"), gensym(full.c_str()));
        t_atom_long modified = 0;
        if (modification_date(path, filename, modified))
            dictionary_appendlong(entry, gensym("modified"), modified);
    }
    if (!known)
        dictionary_appenddictionary(s_index, gensym(key), reinterpret_cast<t_object *>(entry));
    write_index();
    if (s_cache)
        clock_delay(s_cache->clock, 0);
}
