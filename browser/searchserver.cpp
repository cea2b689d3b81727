/*
 * The search server: one object per run owning a hidden patcher in which a
 * "node.script" box runs the search script and a "searchserverhandler" box
 * hears what the script's outlets say.  When the script reports the port
 * it listens on, the server's "port" attribute changes and every object
 * attached to the server (the browser windows) hands it to its page.  A
 * start asked for while the file database scans waits for the scan's end.
 */
#include <cstddef>

#include "vyl/atom.h"
#include "vyl/attribute.h"
#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/internal/types.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/internal/vyldb.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/proxy.h"
#include "vyl/quittask.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

// Control enters at sidebarsearchserver_start, which makes the single server on first use and then
// either parks the request or hands the script its arguments. The script's outlets feed the
// handler box, whose "port" message writes the server's attribute, and the attribute's
// notification carries the number to attached objects. The shared state is s_server,
// s_start_pending and the listener field: the flag says a start is owed, and the listener is the
// object whose messages can bring it about. server_notify closes the loop by calling
// sidebarsearchserver_start again once the database has left state 1.
struct t_searchserver {
    t_object ob;
    t_object *patcher;
    t_object *scriptbox;
    t_object *listener; // the file database's, while a start waits
    t_atom_long port;
    t_atom_long status;
};

struct t_searchserverhandler {
    t_object ob;
    t_object *server;
    void *proxy;
    long inlet;
};

t_class *s_server_class = nullptr;
t_class *s_handler_class = nullptr;
t_searchserver *s_server = nullptr;
bool s_start_pending = false;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* ---- The receiver ---- */

void *handler_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<t_searchserverhandler *>(object_alloc(s_handler_class));
    // The proxy gives the box a second inlet, numbered 1, and proxy_getinlet later tells which
    // inlet a message came in by.
    if (x)
        x->proxy = proxy_new(x, 1, &x->inlet);
    return x;
}

void handler_free(t_searchserverhandler *x)
{
    if (x->proxy)
        object_free(x->proxy);
}

void handler_dumpin(t_searchserverhandler *, t_symbol *, long, t_atom *)
{
}

void handler_anything(t_searchserverhandler *x, t_symbol *s, long argc, t_atom *argv)
{
    // Inlet 1 is wired to the script's second outlet. Whatever arrives there ends in
    // handler_dumpin, so even a "port" message on that inlet does not reach the server.
    if (proxy_getinlet(&x->ob) == 1) {
        handler_dumpin(x, s, argc, argv);
        return;
    }
    // Without a server or an argument there is nothing to pass on. The value goes through the
    // attribute, not straight into the field, because attached objects learn of the change from
    // the attribute's notification.
    if (s == sym("port") && x->server && argc > 0)
        object_attr_setlong(x->server, sym("port"), atom_getlong(argv));
}

void handler_initclass()
{
    if (s_handler_class)
        return;
    t_class *c = class_new("searchserverhandler", as_method(handler_new), as_method(handler_free),
                           sizeof(t_searchserverhandler), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(handler_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(handler_dumpin), "dumpin", ATOMTYPE_GIMME, 0);
    class_register(sym("box"), c);
    s_handler_class = c;
}

/* ---- The server ---- */

t_object *script_object(t_searchserver *x)
{
    // Null when there is no box, when the box holds no object, or when the object is of another
    // class. sidebarsearchserver_start then gives up quietly.
    t_object *o = x->scriptbox ? jbox_get_object(x->scriptbox) : nullptr;
    return o && object_classname(o) == sym("node.script") ? o : nullptr;
}

void make_patcher(t_searchserver *x)
{
    // unibrowser_newpatcher frees the dictionary it is given, so nothing is released here, even on
    // failure.
    x->patcher = unibrowser_newpatcher(dictionary_sprintf("@noedit 1 @presentation 0 @toolbarid \"\""));
    if (!x->patcher)
        return;
    x->scriptbox = newobject_sprintf(x->patcher, "@vylclass newobj @text \"node.script wuzsearch.server.js\"");
    t_object *receiver = newobject_sprintf(x->patcher, "@vylclass newobj @text searchserverhandler");
    t_object *handler = receiver ? jbox_get_object(receiver) : nullptr;
    // The class name is checked before the cast, since a box with another object in it has no
    // server field to write.
    if (handler && object_classname(handler) == sym("searchserverhandler"))
        reinterpret_cast<t_searchserverhandler *>(handler)->server = &x->ob;
    if (x->scriptbox && receiver) {
        jpatcher_connectobj(x->patcher, x->scriptbox, 0, receiver, 0, 0, nullptr, 0);
        jpatcher_connectobj(x->patcher, x->scriptbox, 1, receiver, 1, 0, nullptr, 0);
    }
}

void stop_waiting(t_searchserver *x)
{
    // With no listener there is nothing to detach, so callers need not test first. s_start_pending
    // is left as it is.
    if (x->listener)
        object_detach_byptr(&x->ob, x->listener);
    x->listener = nullptr;
}

void *server_new()
{
    auto *x = static_cast<t_searchserver *>(object_alloc(s_server_class));
    if (!x)
        return nullptr;
    // This is the port the script is asked to use. A "port" message from the script overwrites it.
    x->port = 8080;
    make_patcher(x);
    return x;
}

void server_free(t_searchserver *x)
{
    // Waiting ends first, so that no scan message reaches a server that is half gone. Both patcher
    // fields are cleared before the patcher is freed, so nothing that runs meanwhile finds a stale
    // pointer.
    stop_waiting(x);
    if (t_object *patcher = x->patcher) {
        x->scriptbox = nullptr;
        x->patcher = nullptr;
        object_free(patcher);
    }
    if (s_server == x)
        s_server = nullptr;
}

/* The scan's end: a waiting start runs. */
t_kernel_err server_notify(t_searchserver *x, t_symbol *, t_symbol *msg, void *sender, void *)
{
    if (sender != x->listener)
        return KERNEL_ERR_NONE;
    // A listener that is being freed is only forgotten, not detached.
    if (msg == sym("free")) {
        x->listener = nullptr;
    } else if (msg == sym("update") && s_start_pending && vyldb_getstate() != 1) {
        // Detaching comes first, so further updates do not start the script again. If a new scan
        // has begun meanwhile, sidebarsearchserver_start attaches afresh.
        stop_waiting(x);
        sidebarsearchserver_start();
    }
    return KERNEL_ERR_NONE;
}

void free_at_quit(void *)
{
    if (s_server)
        object_free(&s_server->ob);
}

void server_initclass()
{
    if (s_server_class)
        return;
    handler_initclass();
    t_class *c = class_new("sidebarsearchserver", as_method(server_new), as_method(server_free),
                           sizeof(t_searchserver), nullptr, 0);
    class_addmethod(c, as_method(server_notify), "notify", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("port", sym("long"), 0, nullptr, nullptr, long(offsetof(t_searchserver, port))));
    class_addattr(c,
                  attr_offset_new("status", sym("long"), 0, nullptr, nullptr, long(offsetof(t_searchserver, status))));
    class_register(sym("nobox"), c);
    s_server_class = c;
}

/* Waits for the scan: the database tells its clients when rows changed. */
void wait_for_scan(t_searchserver *x)
{
    // Repeated starts during one scan only set the flag again and keep the first attachment, so
    // they end in a single start.
    s_start_pending = true;
    if (x->listener)
        return;
    if (t_object *listener = vyldb_getlistener()) {
        x->listener = listener;
        object_attach_byptr_register(&x->ob, listener, sym("nobox"));
    }
}

} // namespace

void sidebarsearchserver_sendport(t_object *server, t_object *webbox)
{
    // Callers pass their pointers untested, so a missing server or web box simply means nothing is
    // sent. Before the script has reported, the number sent is the initial 8080.
    if (!server || !webbox)
        return;
    t_atom port;
    atom_setlong(&port, object_attr_getlong(server, gensym("port")));
    object_method_typed(webbox, gensym("port"), 1, &port, nullptr);
}

// The result is borrowed: free_at_quit frees the server, and callers only attach to it.
t_object *sidebarsearchserver_getinstance(void)
{
    if (!s_server) {
        server_initclass();
        s_server = static_cast<t_searchserver *>(object_new(sym("nobox"), sym("sidebarsearchserver")));
        if (s_server)
            quittask_install(as_method(free_at_quit), nullptr);
    }
    return s_server ? &s_server->ob : nullptr;
}

void sidebarsearchserver_start(void)
{
    t_searchserver *x = reinterpret_cast<t_searchserver *>(sidebarsearchserver_getinstance());
    if (!x)
        return;
    if (vyldb_getstate() == 1) {
        wait_for_scan(x);
        return;
    }
    // The debt is cleared before the script is looked at, so a start that finds no script, or one
    // already running, is not tried again by a later update.
    s_start_pending = false;
    t_object *script = script_object(x);
    if (!script || object_attr_getlong(script, sym("running")))
        return;
    char native[MAX_PATH_CHARS] = "";
    path_nameconform(vyldb_getpath()->s_name, native, PATH_STYLE_NATIVE, PATH_TYPE_ABSOLUTE);
    t_atom args[5];
    atom_setsym(args, sym("start"));
    atom_setsym(args + 1, sym(native));
    atom_setlong(args + 2, x->port);
    atom_setsym(args + 3, sym("--from-vyl"));
    atom_setsym(args + 4, sym(""));
    object_attr_setlong(script, sym("autostart"), 1);
    // The attribute takes four atoms, skipping "start": path, port, flag and empty symbol. The
    // "script" message takes all five, for example start, the path, 8080, --from-vyl and the empty
    // symbol.
    object_attr_setvalueof(script, sym("args"), 4, args + 1);
    object_method_typed(script, sym("script"), 5, args, nullptr);
}
