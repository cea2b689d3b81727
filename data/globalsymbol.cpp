/*
 * Global symbols.  One table maps the key "name_classname" to its global
 * symbol; a global symbol is registered under a unique name in "nobox" so
 * that clients can attach to it, and lives while it is referenced or bound.
 *
 * Everything that changes the table, the counts or a client's attachment
 * happens inside one critical region: attaching inside it means a client
 * cannot miss a binding made between its reference and its attachment, and
 * detaching inside it means the global symbol cannot be freed by another
 * thread while the client is being detached.  Notifications also go out
 * inside the region, so that no global symbol is freed under a notifier.
 */
#include "vyl/internal/globalsymbol.h"

#include <mutex>
#include <string>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/critical.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct Names {
    t_critical region = nullptr;
    t_hashtab *table = nullptr; /* key -> global symbol, a reference */
    t_class *cls = nullptr;
    t_symbol *binding = nullptr;
    t_symbol *unbinding = nullptr;
};

Names s_names;
std::once_flag s_names_once;

void globalsymbol_free(t_globalsymbol *x);

void make_names()
{
    critical_new(&s_names.region);
    s_names.table = hashtab_new(0);
    if (s_names.table)
        hashtab_flags(s_names.table, OBJ_FLAG_REF);
    s_names.binding = gensym("globalsymbol_binding");
    s_names.unbinding = gensym("globalsymbol_unbinding");
    t_class *c = class_new("globalsymbol", nullptr, as_method(globalsymbol_free), sizeof(t_globalsymbol), nullptr,
                           0);
    if (c)
        class_addmethod(c, as_method(globalsymbol_getname), "getname", ATOMTYPE_CANT, 0);
    s_names.cls = c;
}

Names &names()
{
    std::call_once(s_names_once, make_names);
    return s_names;
}

t_symbol *key_of(t_symbol *name, t_symbol *classname)
{
    return gensym((std::string(name->s_name) + "_" + classname->s_name).c_str());
}

bool is_empty(const char *text)
{
    return !text || !*text;
}

/* Holds the region for one scope. */
class Region {
public:
    Region() : region_(names().region) { critical_enter(region_); }
    ~Region() { critical_exit(region_); }
    Region(const Region &) = delete;
    Region &operator=(const Region &) = delete;

private:
    t_critical region_;
};

t_globalsymbol *find(t_symbol *key)
{
    t_object *found = nullptr;
    if (!names().table || hashtab_lookup(names().table, key, &found))
        return nullptr;
    return reinterpret_cast<t_globalsymbol *>(found);
}

t_globalsymbol *make(t_symbol *name, t_symbol *classname, t_object *bound)
{
    Names &n = names();
    if (!n.cls || !n.table)
        return nullptr;
    auto *x = static_cast<t_globalsymbol *>(object_alloc(n.cls));
    if (!x)
        return nullptr;
    x->g_name = name;
    x->g_classname = classname;
    x->g_refcount = 0;
    x->g_object = bound;
    object_register(_sym_(nobox), symbol_unique(), x);
    hashtab_store(n.table, key_of(name, classname), reinterpret_cast<t_object *>(x));
    return x;
}

void free_when_unused(t_globalsymbol *x)
{
    if (x->g_refcount <= 0 && !x->g_object)
        object_free(x);
}

void globalsymbol_free(t_globalsymbol *x)
{
    Region hold;
    if (find(key_of(x->g_name, x->g_classname)) == x)
        hashtab_chuckkey(names().table, key_of(x->g_name, x->g_classname));
}

} // namespace

void globalsymbol_initclass(void)
{
    names();
}

void *globalsymbol_reference(t_object *client, const char *name, const char *classname)
{
    if (is_empty(name) || is_empty(classname))
        return nullptr;
    t_symbol *n = gensym(name);
    t_symbol *c = gensym(classname);
    Region hold;
    t_globalsymbol *x = find(key_of(n, c));
    if (!x)
        x = make(n, c, nullptr);
    // Two name and class pairs can share one key text; a reference to the
    // other pair's global symbol could never be given back.
    if (!x || x->g_classname != c)
        return nullptr;
    ++x->g_refcount;
    if (client)
        object_attach_byptr(client, x);
    return x->g_object;
}

void globalsymbol_dereference(t_object *client, const char *name, const char *classname)
{
    if (is_empty(name) || is_empty(classname))
        return;
    t_symbol *n = gensym(name);
    t_symbol *c = gensym(classname);
    Region hold;
    t_globalsymbol *x = find(key_of(n, c));
    if (!x || x->g_classname != c || x->g_refcount <= 0)
        return;
    if (client)
        object_detach_byptr(client, x);
    --x->g_refcount;
    free_when_unused(x);
}

t_kernel_err globalsymbol_bind(t_object *x, const char *name)
{
    if (!x || is_empty(name))
        return -1;
    t_symbol *n = gensym(name);
    t_symbol *c = object_classname(x);
    if (!c)
        return -1;
    Region hold;
    t_globalsymbol *g = find(key_of(n, c));
    if (!g)
        return make(n, c, x) ? 0 : -1;
    if (g->g_classname != c) {
        object_error(x, "%s: already bound to a %s", n->s_name, g->g_classname->s_name);
        return -1;
    }
    g->g_object = x;
    object_notify(g, names().binding, x);
    return 0;
}

void globalsymbol_unbind(t_object *x, const char *name)
{
    if (!x || is_empty(name))
        return;
    t_symbol *n = gensym(name);
    t_symbol *c = object_classname(x);
    if (!c)
        return;
    Region hold;
    t_globalsymbol *g = find(key_of(n, c));
    // Only the object bound now may unbind: an object that was replaced by
    // a later binding must not take that binding away.
    if (!g || g->g_classname != c || g->g_object != x)
        return;
    object_notify(g, names().unbinding, x);
    g->g_object = nullptr;
    free_when_unused(g);
}

void globalsymbol_notify(t_object *x, const char *name, t_symbol *message, void *data)
{
    if (!x || is_empty(name) || !message)
        return;
    t_symbol *c = object_classname(x);
    if (!c)
        return;
    Region hold;
    t_globalsymbol *g = find(key_of(gensym(name), c));
    if (g && g->g_classname == c)
        object_notify(g, message, data);
}

t_symbol *globalsymbol_getname(t_globalsymbol *x)
{
    return x ? x->g_name : nullptr;
}
