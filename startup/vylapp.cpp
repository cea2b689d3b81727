/*
 * The application object: one object of the class "vyl", the thing of the
 * symbol "vyl", to which patchers and start-up files send messages
 * (";vyl loadbangsuspend", the comment lines of a start-up file, "showdoc"
 * from the loaders).  It carries the application's invisible state as
 * attributes (the front window, the font panel's font, the quitting flag,
 * the event pump's interval ...); the kernel object "vylapplication"
 * watches "eventinterval" and runs the quit.  Messages not known yet are
 * accepted and ignored, as the application grows into them.
 */
#include <cstddef>
#include <initializer_list>

#include "vyl/filekind.h"
#include "vyl/internal/loader.h"

#include "vyl/internal/appshell.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/path_startup.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/preferences.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_vyl {
    t_object ob;
    t_object *activewindow;
    t_object *activenonfloatingwindow;
    t_atom_long eventinterval;
    t_symbol *fontpanelfontname;
    double fontpanelfontsize;
    double mixerlatency;
    double mixerramptime;
    double fontpanelfontcolor[4];
    t_atom_long locked;
    char fontpanelfontface;
    char mixerparallel;
    char mixerasyncmode;
    char mixergbitmode;
    char openvylzip;
    char scrollbarmode;
    char arrowkeysscrollpatcher;
    char nativefontpanel;
    char quitting;
    char isruntime;
    char islib;
    t_symbol *vylurlproxy;
    t_symbol *buildstate;
    char disablevirtualmidisources;
    char disablevirtualmididestinations;
};

t_class *s_class = nullptr;
t_vyl *s_app = nullptr;

struct AttrRow {
    const char *name;
    const char *type;
    long size;        // 1: a single value
    bool user_locked; // not settable by users
    long offset;
    const char *default_text; // null: none
};

#define VYL_FIELD(f) static_cast<long>(offsetof(t_vyl, f))
const AttrRow k_attributes[] = {
    {"activewindow", "object", 1, true, VYL_FIELD(activewindow), nullptr},
    {"activenonfloatingwindow", "object", 1, true, VYL_FIELD(activenonfloatingwindow), nullptr},
    {"fontpanelfontname", "symbol", 1, true, VYL_FIELD(fontpanelfontname), "Arial"},
    {"fontpanelfontsize", "float64", 1, true, VYL_FIELD(fontpanelfontsize), "12"},
    {"fontpanelfontface", "char", 1, true, VYL_FIELD(fontpanelfontface), "0"},
    {"fontpanelfontcolor", "float64", 4, true, VYL_FIELD(fontpanelfontcolor), "0. 0. 0. 1."},
    {"quitting", "char", 1, true, VYL_FIELD(quitting), "0"},
    {"eventinterval", "long", 1, false, VYL_FIELD(eventinterval), nullptr},
    {"mixerlatency", "float64", 1, false, VYL_FIELD(mixerlatency), nullptr},
    {"mixerramptime", "float64", 1, false, VYL_FIELD(mixerramptime), nullptr},
    {"mixerparallel", "char", 1, false, VYL_FIELD(mixerparallel), nullptr},
    {"mixerasyncmode", "char", 1, false, VYL_FIELD(mixerasyncmode), nullptr},
    {"mixergbitmode", "char", 1, false, VYL_FIELD(mixergbitmode), nullptr},
    {"openvylzip", "char", 1, false, VYL_FIELD(openvylzip), nullptr},
    {"scrollbarmode", "char", 1, false, VYL_FIELD(scrollbarmode), nullptr},
    {"arrowkeysscrollpatcher", "char", 1, false, VYL_FIELD(arrowkeysscrollpatcher), nullptr},
    {"nativefontpanel", "char", 1, false, VYL_FIELD(nativefontpanel), nullptr},
    {"vylurlproxy", "symbol", 1, false, VYL_FIELD(vylurlproxy), nullptr},
    {"isruntime", "char", 1, false, VYL_FIELD(isruntime), nullptr},
    {"islib", "char", 1, false, VYL_FIELD(islib), nullptr},
    {"locked", "long", 1, false, VYL_FIELD(locked), nullptr},
    {"disablevirtualmidisources", "char", 1, false, VYL_FIELD(disablevirtualmidisources), nullptr},
    {"disablevirtualmididestinations", "char", 1, false, VYL_FIELD(disablevirtualmididestinations), nullptr},
};
#undef VYL_FIELD

void add_attributes(t_class *c)
{
    for (const AttrRow &row : k_attributes) {
        long flags = row.user_locked ? ATTR_SET_OPAQUE_USER : 0;
        t_symbol *type = gensym(row.type);
        t_object *attr = row.size == 1 ? attr_offset_new(row.name, type, flags, nullptr, nullptr, row.offset)
                                       : attr_offset_array_new(row.name, type, row.size, flags, nullptr, nullptr,
                                                               0, row.offset);
        class_addattr(c, attr);
        class_attr_addattr_parse(c, row.name, "invisible", _sym_(long), 0, "1");
        if (row.default_text)
            class_attr_addattr_parse(c, row.name, "default", type, 0, row.default_text);
    }
    for (const char *name : {"disablevirtualmidisources", "disablevirtualmididestinations"})
        class_attr_addattr_parse(c, name, "documented", _sym_(long), 0, "1");
}

t_vyl *vyl_new()
{
    auto *x = static_cast<t_vyl *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->eventinterval = 2;
    x->fontpanelfontname = gensym("Arial");
    x->fontpanelfontsize = 12;
    x->mixerlatency = 30.0;
    x->mixerramptime = 10.0;
    x->fontpanelfontcolor[3] = 1.0;
    x->locked = 1;
    x->openvylzip = 1;
    x->scrollbarmode = 2;
    x->isruntime = 1;
    x->vylurlproxy = gensym("");
    x->buildstate = gensym("production");
    return x;
}

void vylapp_loadbangsuspend(t_vyl *)
{
    loadbang_suspend();
}

void vylapp_loadbangresume(t_vyl *)
{
    loadbang_resume();
}

void vylapp_showdoc(t_vyl *, t_symbol *file)
{
    error("%s: reference pages are not available yet", file ? file->s_name : "");
}

/* The receiver of a "get..." answer; null when nothing is bound to it. */
t_object *answer_receiver(t_symbol *name)
{
    return name && name != gensym("") ? name->s_thing : nullptr;
}

void vylapp_geteventinterval(t_vyl *x, t_symbol *receiver)
{
    if (t_object *to = answer_receiver(receiver))
        object_method(to, gensym("int"), reinterpret_cast<void *>(x->eventinterval));
}

void vylapp_seteventinterval(t_vyl *x, long ms)
{
    if (ms < 1) {
        error("vyl: seteventinterval: %ld is below 1 ms", ms);
        return;
    }
    object_attr_setlong(x, gensym("eventinterval"), ms);
}

/* The least quit: no window asks to stay open yet, so the quit goes
   straight to the kernel object, which ends the application. */
void vylapp_quit(t_vyl *x)
{
    x->quitting = 1;
    g_vyl_quit = 1;
    if (t_object *kernel_app = gensym("vylapplication")->s_thing)
        object_method(kernel_app, gensym("quit"), reinterpret_cast<void *>(1));
}

void vylapp_anything(t_vyl *, t_symbol *, long, t_atom *) {}

} // namespace

void vylapp_initclass(void)
{
    if (s_app)
        return;
    t_class *c = class_new("vyl", nullptr, nullptr, sizeof(t_vyl), nullptr, 0);
    class_addmethod(c, as_method(vylapp_loadbangsuspend), "loadbangsuspend", 0);
    class_addmethod(c, as_method(vylapp_loadbangresume), "loadbangresume", 0);
    class_addmethod(c, as_method(vylapp_showdoc), "showdoc", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_geteventinterval), "geteventinterval", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_seteventinterval), "seteventinterval", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_quit), "quit", 0);
    class_addmethod(c, as_method(vylapp_anything), "anything", ATOMTYPE_GIMME, 0);
    add_attributes(c);
    preferences_vylclass(c); // the built-in preferences are attributes of this class
    path_vylclass(c);        // "setsearchpath", "paths" and the other messages of the path lists
    filekind_vylclass(c);    // "definekind" and "dumpkinds"
    class_register(_sym_(nobox), c);
    s_class = c;
    s_app = vyl_new();
    gensym("vyl")->s_thing = &s_app->ob;
    object_register(_sym_(nobox), symbol_unique(), s_app);
    gensym("g_vyl_newest")->s_thing = reinterpret_cast<t_object *>(&g_vyl_newest);
}

t_object *vylapp_get(void)
{
    return s_app ? &s_app->ob : nullptr;
}
