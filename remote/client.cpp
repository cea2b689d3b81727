/*
 * The client side of remote calls: the handle of an object in a peer
 * (class "remoteobject"), the six calls on it, and the one-time
 * registration of the remote classes.  Every call makes a fresh
 * connection, sends one request and reads one response.
 */
#include <cstring>
#include <string>

#include "remote_internal.h"
#include "transport.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

struct _remoteobject {
    t_object ob;
    t_symbol *url;
    t_atom_long id;
};

namespace {

t_class *s_class = nullptr;

void *remoteobject_alloc()
{
    return object_alloc(s_class);
}

void remoteobject_detach(t_remoteobject *x)
{
    x->id = 0;
}

/* A response read for one request. */
struct Response {
    t_kernel_err err = KERNEL_ERR_GENERIC;
    long argc = 0;
    t_atom *argv = nullptr;
    long contentlength = 0;
    char *content = nullptr;

    ~Response()
    {
        sysmem_freeptr(argv);
        sysmem_freeptr(content);
    }
    t_atom_long code() const { return atom_getlong(argv); }
};

/* Sends selector with lead (the id or the namespace and class) before the
   atoms, and reads the response; its err is 0 only when the response has
   the right selector and at least needed atoms. */
void exchange(t_remoteobject *x, const char *selector, long leadc, const t_atom *lead, long argc, t_atom *argv,
              t_atom_long flags, long contentlength, char *content, long needed, Response *out)
{
    t_object *connection = remoteobject_createconnection(x);
    if (!connection)
        return;
    long count = leadc + (argv ? argc : 0);
    auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(count * sizeof(t_atom))));
    t_kernel_err err = KERNEL_ERR_GENERIC;
    if (atoms) {
        std::memcpy(atoms, lead, static_cast<size_t>(leadc) * sizeof(t_atom));
        if (argv && argc > 0)
            std::memcpy(atoms + leadc, argv, static_cast<size_t>(argc) * sizeof(t_atom));
        err = vylremote_sendmessage(connection, gensym(selector), count, atoms, flags, contentlength, content);
        sysmem_freeptr(atoms);
    }
    t_symbol *answered = nullptr;
    if (!err)
        err = vylremote_readmessage(connection, &answered, &out->argc, &out->argv, nullptr, &out->contentlength,
                                    &out->content);
    object_free(connection);
    std::string expected = std::string(selector) + "_response";
    if (!err && (!answered || expected != answered->s_name || out->argc < needed))
        err = KERNEL_ERR_GENERIC;
    out->err = err;
}

/* A call on the handle's object: its id and a symbol (a selector or an
   attribute name) lead the atoms; false when the handle cannot call. */
bool exchange_on(t_remoteobject *x, const char *selector, t_symbol *name, long argc, t_atom *argv,
                 t_atom_long flags, long contentlength, char *content, Response *out)
{
    if (!x || !x->id || !name)
        return false;
    t_atom lead[2];
    atom_setlong(lead, x->id);
    atom_setsym(lead + 1, name);
    exchange(x, selector, 2, lead, argc, argv, flags, contentlength, content, 1, out);
    return true;
}

t_remoteobject *remoteobject_new(const char *url)
{
    vylremote_init();
    auto *x = static_cast<t_remoteobject *>(object_new(gensym("nobox"), gensym("remoteobject")));
    if (x)
        x->url = gensym(url ? url : "");
    return x;
}

/* new and get: the handle with its id, or null (and the handle freed). */
t_remoteobject *take_id(t_remoteobject *x, const Response &r)
{
    if (r.err || r.code() != 0) {
        object_free(x);
        return nullptr;
    }
    x->id = atom_getlong(r.argv + 1);
    return x;
}

/* The object a method returned, re-made here from its class name and content. */
t_kernel_err remake_object(const Response &r, t_atom *rv)
{
    t_symbol *classname = atom_getsym(r.argv + 1);
    // No arguments: a zero count and no atoms for the containers that take
    // them, nothing for those that take none.
    t_object *made = static_cast<t_object *>(object_new(gensym("nobox"), classname, 0L, nullptr));
    if (!made)
        return KERNEL_ERR_GENERIC;
    auto answer = reinterpret_cast<t_ptr_int>(object_method(made, gensym("deserializeblob"),
                                                            reinterpret_cast<void *>(r.contentlength), r.content));
    if (answer) {
        object_free(made);
        return static_cast<t_kernel_err>(answer);
    }
    atom_setobj(rv, made);
    return KERNEL_ERR_NONE;
}

void remoteobject_free(t_remoteobject *x)
{
    if (!x->id)
        return;
    t_atom id;
    atom_setlong(&id, x->id);
    Response r;
    exchange(x, "object_free", 1, &id, 0, nullptr, 0, 0, nullptr, 1, &r);
}

} // namespace

namespace vyl::remote {

void client_register()
{
    if (s_class)
        return;
    t_class *c = class_new("remoteobject", as_method(remoteobject_alloc), as_method(remoteobject_free), sizeof(t_remoteobject), nullptr,
                           0);
    class_addmethod(c, as_method(remoteobject_detach), "detach", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}

} // namespace vyl::remote

extern "C" {

void vylremote_init(void)
{
    if (class_findbyname(gensym("nobox"), gensym("remoteobject")))
        return;
    vyl::remote::tcpconnection_register();
    vyl::remote::namedpipe_register();
    vyl::remote::server_register();
    vyl::remote::client_register();
}

t_object *remoteobject_createconnection(t_remoteobject *x)
{
    if (!x)
        return nullptr;
    vylremote_init();
    auto *connection = static_cast<t_object *>(object_new(gensym("nobox"), gensym("tcpconnection")));
    if (!connection)
        return nullptr;
    vylremote_cpost(0, "remoteobject_createconnection: calling connect\n");
    if (object_method(connection, gensym("connect"), x->url)) {
        object_free(connection);
        return nullptr;
    }
    return connection;
}

t_remoteobject *remote_object_new_typed_flags(const char *url, t_symbol *name_space, t_symbol *classname,
                                              long argc, t_atom *argv, t_atom_long flags, long contentlength,
                                              char *content)
{
    t_remoteobject *x = remoteobject_new(url);
    if (!x || !name_space || !classname) {
        if (x)
            object_free(x);
        return nullptr;
    }
    t_atom lead[2];
    atom_setsym(lead, name_space);
    atom_setsym(lead + 1, classname);
    Response r;
    exchange(x, "object_new_typed", 2, lead, argc, argv, flags, contentlength, content, 2, &r);
    return take_id(x, r);
}

t_remoteobject *remote_object_new_typed(const char *url, t_symbol *name_space, t_symbol *classname, long argc,
                                        t_atom *argv, long contentlength, char *content)
{
    return remote_object_new_typed_flags(url, name_space, classname, argc, argv, 0, contentlength, content);
}

t_remoteobject *remote_object_get_flags(const char *url, t_symbol *name, t_atom_long flags, long contentlength,
                                        char *content)
{
    t_remoteobject *x = remoteobject_new(url);
    if (!x || !name) {
        if (x)
            object_free(x);
        return nullptr;
    }
    t_atom lead;
    atom_setsym(&lead, name);
    Response r;
    exchange(x, "object_get", 1, &lead, 0, nullptr, flags, contentlength, content, 2, &r);
    return take_id(x, r);
}

t_remoteobject *remote_object_get(const char *url, t_symbol *name, long contentlength, char *content)
{
    return remote_object_get_flags(url, name, 0, contentlength, content);
}

t_kernel_err remote_object_method_typed_flags(t_remoteobject *x, t_symbol *s, long argc, t_atom *argv, t_atom *rv,
                                              t_atom_long flags, long contentlength, char *content)
{
    if (rv)
        rv->a_type = ATOMTYPE_NOTHING;
    Response r;
    if (!exchange_on(x, "object_method_typed", s, argc, argv, flags, contentlength, content, &r) || r.err)
        return r.err;
    auto result = static_cast<t_kernel_err>(r.code());
    if (!rv || r.argc < 2)
        return result;
    if (r.contentlength > 0 && atom_gettype(r.argv + 1) == ATOMTYPE_SYM && atom_getsym(r.argv + 1)->s_name[0]) {
        t_kernel_err made = remake_object(r, rv);
        return made ? made : result;
    }
    *rv = r.argv[1];
    return result;
}

t_kernel_err remote_object_method_typed(t_remoteobject *x, t_symbol *s, long argc, t_atom *argv, t_atom *rv,
                                        long contentlength, char *content)
{
    return remote_object_method_typed_flags(x, s, argc, argv, rv, 0, contentlength, content);
}

t_kernel_err remote_object_attr_setvalueof_flags(t_remoteobject *x, t_symbol *attrname, long argc, t_atom *argv,
                                                 t_atom_long flags, long contentlength, char *content)
{
    Response r;
    if (!exchange_on(x, "object_attr_setvalueof", attrname, argc, argv, flags, contentlength, content, &r))
        return KERNEL_ERR_GENERIC;
    return r.err ? r.err : static_cast<t_kernel_err>(r.code());
}

t_kernel_err remote_object_attr_setvalueof(t_remoteobject *x, t_symbol *attrname, long argc, t_atom *argv,
                                           long contentlength, char *content)
{
    return remote_object_attr_setvalueof_flags(x, attrname, argc, argv, 0, contentlength, content);
}

t_kernel_err remote_object_attr_getvalueof_flags(t_remoteobject *x, t_symbol *attrname, long *argc, t_atom **argv,
                                                 t_atom_long flags, long contentlength, char *content)
{
    if (!argc || !argv)
        return KERNEL_ERR_GENERIC;
    *argc = 0;
    *argv = nullptr;
    Response r;
    if (!exchange_on(x, "object_attr_getvalueof", attrname, 0, nullptr, flags, contentlength, content, &r) || r.err)
        return r.err;
    long count = r.argc - 1;
    if (count > 0) {
        *argv = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(count * sizeof(t_atom))));
        if (!*argv)
            return KERNEL_ERR_OUT_OF_MEMORY;
        std::memcpy(*argv, r.argv + 1, static_cast<size_t>(count) * sizeof(t_atom));
        *argc = count;
    }
    return static_cast<t_kernel_err>(r.code());
}

t_kernel_err remote_object_attr_getvalueof(t_remoteobject *x, t_symbol *attrname, long *argc, t_atom **argv,
                                           long contentlength, char *content)
{
    return remote_object_attr_getvalueof_flags(x, attrname, argc, argv, 0, contentlength, content);
}

} // extern "C"
