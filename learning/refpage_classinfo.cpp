/*
 * The class-information provider: one object of the class
 * "classinfo_provider", made at start-up, keeps the class information of
 * each class (per namespace) built from the class's reference page on the
 * search path.  The file database's "update" empties the cache (on the
 * main thread), as does "invalidaterefcache"; a dictionary a caller
 * retained survives the emptying, since the cache only releases its own
 * hold.
 */
#include <map>
#include <utility>

#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/object.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/mess.h"
#include "vyl/internal/vyldb.h"
#include "vyl/path.h"
#include "vyl/path_names.h"
#include "vyl/sysfile.h"
#include "vyl/post.h"
#include "vyl/refpage.h"
#include "vyl/registration.h"

namespace {

constexpr t_ptr_size k_page_max = 4 << 20; // a page larger than this is no page

struct t_classinfo_provider {
    t_object ob;
    std::map<std::pair<t_symbol *, t_symbol *>, t_dictionary *> *cache;
    t_object *listener;
};

t_class *s_class = nullptr;
t_classinfo_provider *s_provider = nullptr;
t_symbol *s_paths[3] = {};

void invalidate(t_classinfo_provider *x)
{
    if (!x || !x->cache)
        return;
    auto cached = std::move(*x->cache);
    x->cache->clear();
    for (auto &entry : cached)
        object_release(entry.second);
}

void deferred_invalidate(t_classinfo_provider *x, t_symbol *, short, t_atom *)
{
    invalidate(x);
}

t_atom_long provider_notify(t_classinfo_provider *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (sender != x->listener || !x->listener)
        return 0;
    if (msg == gensym("free")) {
        x->listener = nullptr;
    } else if (msg == gensym("update") && !data) {
        defer(x, as_method(deferred_invalidate), nullptr, 0, nullptr);
    }
    return 0;
}

/* The database starts after the provider: it is listened to from the
   first lookup after it exists. */
void attach_listener(t_classinfo_provider *x)
{
    if (x->listener)
        return;
    t_object *listener = vyldb_getlistener();
    if (listener && object_attach_byptr_register(x, listener, _sym_(nobox)) == KERNEL_ERR_NONE)
        x->listener = listener;
}

void *provider_new()
{
    auto *x = static_cast<t_classinfo_provider *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->cache = new std::map<std::pair<t_symbol *, t_symbol *>, t_dictionary *>;
    x->listener = nullptr;
    attach_listener(x);
    return x;
}

void provider_free(t_classinfo_provider *x)
{
    if (x->listener)
        object_detach_byptr(x, x->listener);
    invalidate(x);
    delete x->cache;
}

/* The text of the page, read whole; empty when it cannot be read. */
std::string page_text(const char *name, short path)
{
    t_filehandle file = nullptr;
    if (path_opensysfile(name, path, &file, PATH_READ_PERM) != 0 || !file)
        return {};
    t_ptr_size size = 0;
    std::string text;
    if (sysfile_geteof(file, &size) == KERNEL_ERR_NONE && size > 0 && size <= k_page_max) {
        text.resize(size);
        if (sysfile_read(file, &size, &text[0]) != KERNEL_ERR_NONE)
            size = 0;
        text.resize(size);
    }
    sysfile_close(file);
    return text;
}

/* The class information of the class's page, or null; a page that is no
   page (or a section left out) costs one line in the system log. */
t_dictionary *build(t_symbol *classname)
{
    // An alias is documented on the page of the class it names.
    t_class *c = vyl::learning::registered_box_class(classname);
    t_symbol *documented = c && (c->c_flags & CLASS_FLAG_ALIAS) && c->c_filename ? c->c_filename : classname;
    t_symbol *page = object_refpage_objname2objname(documented);
    char name[1100] = "";
    std::snprintf(name, sizeof name, "%s.vylref.xml", page ? page->s_name : classname->s_name);
    t_pathid path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0)
        return nullptr;
    const std::string text = page_text(name, path);
    std::string error;
    t_dictionary *info = vyl::learning::refpage_build(text.data(), text.size(), classname, &error);
    if (!error.empty())
        cpost("reference page %s: %s", name, error.c_str());
    return info;
}

} // namespace

t_dictionary *refpage_subdictionary(t_dictionary *d, t_symbol *key)
{
    t_object *sub = nullptr;
    if (!d || !key || !dictionary_entryisdictionary(d, key) ||
        dictionary_getdictionary(d, key, &sub) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(sub);
}

void object_refpage_init(void)
{
    if (s_provider)
        return;
    if (!s_class) {
        s_class = class_new("classinfo_provider", as_method(provider_new),
                            as_method(provider_free), sizeof(t_classinfo_provider), nullptr, 0);
        class_addmethod(s_class, as_method(provider_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), s_class);
    }
    s_provider = static_cast<t_classinfo_provider *>(object_new(_sym_(nobox), gensym("classinfo_provider")));
}

void object_refpage_free(void)
{
    if (s_provider)
        object_free(s_provider);
    s_provider = nullptr;
    if (t_object *app = reinterpret_cast<t_object *>(gensym("vyl")->s_thing))
        if (zgetfn(app, gensym("killjargon")))
            object_method(app, gensym("killjargon"));
}

void object_refpage_invalidate_cache(void)
{
    invalidate(s_provider);
}

t_dictionary *object_refpage_get_class_info_fromclassname_ex(t_symbol *classnamespace, t_symbol *classname)
{
    if (!s_provider || !classname || !classname->s_name[0])
        return nullptr;
    if (!classnamespace || !classnamespace->s_name[0])
        classnamespace = _sym_(box);
    attach_listener(s_provider);
    const auto key = std::make_pair(classnamespace, classname);
    const auto found = s_provider->cache->find(key);
    if (found != s_provider->cache->end())
        return found->second;
    t_dictionary *info = build(classname);
    if (info)
        (*s_provider->cache)[key] = info;
    return info;
}

t_dictionary *object_refpage_get_class_info_fromclassname(t_symbol *classname)
{
    return object_refpage_get_class_info_fromclassname_ex(_sym_(box), classname);
}

t_dictionary *object_refpage_get_class_info(t_class *c)
{
    return c ? object_refpage_get_class_info_fromclassname(c->c_sym) : nullptr;
}

void object_refpage_setsourcepath(t_symbol *path)
{
    s_paths[0] = path;
}

void object_refpage_setdestinationpath(t_symbol *path)
{
    s_paths[1] = path;
}

void object_refpage_settestpath(t_symbol *path)
{
    s_paths[2] = path;
}

t_symbol *object_refpage_getsourcepath(void)
{
    return s_paths[0];
}

t_symbol *object_refpage_getdestinationpath(void)
{
    return s_paths[1];
}

t_symbol *object_refpage_gettestpath(void)
{
    return s_paths[2];
}
