/*
 * The application object: one object of the class "vyl", the thing of the
 * symbol "vyl", to which patchers and start-up files send messages
 * (";vyl loadbangsuspend", the comment lines of a start-up file, "showdoc"
 * from the loaders).  It carries the application's invisible state as
 * attributes (the front window, the font panel's font, the quitting flag,
 * the event pump's interval ...); the kernel object "vylapplication"
 * watches "eventinterval" and runs the quit.  A message it does not know
 * gets the kernel's "doesn't understand".  m_obj_init
 * makes it during the early start-up, with the creator "#N" and the
 * stand-in "vorlemdummy" of the video extension's object.
 */
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "vyl/internal/alerts.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/boxcolor.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/defer.h"
#include "vyl/internal/dialogs.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/fontpanel.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/legacy_creator.h"
#include "vyl/legacycalls.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/sysqelem.h"
#include "vyl/internal/systimer.h"
#include "vyl/qelem.h"

#include "vyl/internal/defaults.h"
#include "vyl/internal/fontinfo.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/vylworkspace.h"
#include "vyl/internal/translation.h"
#include "vyl/typelist.h"

#include "startup_internal.h"
#include "vyl/internal/nametab.h"
#include "vyl/internal/types.h"
#include "vyl/internal/xpcoll.h"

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
    t_symbol *vstscan; // "inscan" while plug-ins are being scanned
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
    {"vstscan", "symbol", 1, true, VYL_FIELD(vstscan), nullptr},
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

/* The receiver of a "get..." answer; null when nothing is bound to it. */
t_object *answer_receiver(t_symbol *name)
{
    return live_object(name && name != gensym("") ? name->s_thing : nullptr);
}

void answer_int(t_symbol *receiver, t_atom_long value)
{
    if (t_object *to = answer_receiver(receiver))
        object_method(to, gensym("int"), reinterpret_cast<void *>(value));
}

void answer_float(t_symbol *receiver, double value)
{
    if (t_object *to = answer_receiver(receiver)) {
        t_atom a;
        atom_setfloat(&a, value);
        object_method_typed(to, gensym("float"), 1, &a, nullptr);
    }
}

/* ---- Scheduler and timing ---- */

void vylapp_preempt(t_vyl *x, long on)
{
    object_attr_setlong(x, gensym("overdrive"), on ? 1 : 0);
}

void vylapp_lockoverdrive(t_vyl *, long state)
{
    vyl_lockoverdrive(state);
}

void vylapp_unlockoverdrive(t_vyl *, long)
{
    vyl_unlockoverdrive();
}

void vylapp_checkpreempt(t_vyl *, t_symbol *receiver)
{
    answer_int(receiver, g_vyl_wantpreempt);
}

void vylapp_interval(t_vyl *, double ms)
{
    if (ms < 1.0 || ms > 20.0)
        return;
    systimer_setinterval(ms);
    g_vyl_optionsdirty = 1;
}

void vylapp_sendinterval(t_vyl *, t_symbol *receiver)
{
    answer_float(receiver, systimer_getinterval());
}

void vylapp_geteventinterval(t_vyl *x, t_symbol *receiver)
{
    answer_int(receiver, x->eventinterval);
}

/* Old documents' font sizes are multiplied by this scale when read. */
void vylapp_getimportfontscale(t_vyl *, t_symbol *receiver)
{
    answer_float(receiver, fontinfo_getsize(1.0));
}

void vylapp_seteventinterval(t_vyl *x, long ms)
{
    if (ms >= 1)
        object_attr_setlong(x, gensym("eventinterval"), ms);
}

void vylapp_setslop(t_vyl *, double ms)
{
    if (ms >= 1.0)
        sched_setslop(nullptr, ms);
}

void vylapp_getslop(t_vyl *, t_symbol *receiver)
{
    answer_float(receiver, sched_getslop());
}

void vylapp_setpollthrottle(t_vyl *, long n)
{
    if (n >= 1)
        sched_setpollthrottle(n, nullptr);
}

void vylapp_getpollthrottle(t_vyl *, t_symbol *receiver)
{
    answer_int(receiver, sched_getpollthrottle());
}

void vylapp_setqueuethrottle(t_vyl *, long n)
{
    if (n >= 1)
        sched_setqueuethrottle(n, nullptr);
}

void vylapp_getqueuethrottle(t_vyl *, t_symbol *receiver)
{
    t_atom_long n = 0;
    sched_setqueuethrottle(-1, &n);
    answer_int(receiver, n);
}

void vylapp_setsysqelemthrottle(t_vyl *, long n)
{
    if (n >= 1)
        sysqelem_setthrottle(n, nullptr);
}

void vylapp_getsysqelemthrottle(t_vyl *, t_symbol *receiver)
{
    t_atom_long n = 0;
    sysqelem_setthrottle(-1, &n);
    answer_int(receiver, n);
}

/* A rate per second; one of 0 or below would make no period (or a negative
   one, which holds redraws back), so it is ignored. */
void vylapp_refreshrate(t_vyl *, double rate)
{
    if (!(rate > 0))
        return;
    sysqelem_setrefreshperiod(1000.0 / rate);
}

void vylapp_getrefreshrate(t_vyl *, t_symbol *receiver)
{
    const double period = sysqelem_getrefreshperiod();
    answer_float(receiver, period == 0 ? 0.0 : 1000.0 / period);
}

void vylapp_enablerefresh(t_vyl *, long on)
{
    g_vyl_flush = on ? 1 : 0;
}

void vylapp_getenablerefresh(t_vyl *, t_symbol *receiver)
{
    answer_int(receiver, g_vyl_flush);
}

void vylapp_stopscheduler(t_vyl *, t_symbol *, long, t_atom *)
{
    sched_stop();
}

void vylapp_resume(t_vyl *, t_symbol *, long, t_atom *)
{
    sched_restart();
}

/* Both answer the integer 0, so a message box that sends them gets it. */
t_kernel_err answer_zero(t_atom *rv)
{
    if (rv)
        atom_setlong(rv, 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err vylapp_loadbangsuspend(t_vyl *, t_symbol *, long, t_atom *, t_atom *rv)
{
    loadbang_suspend();
    return answer_zero(rv);
}

t_kernel_err vylapp_loadbangresume(t_vyl *, t_symbol *, long, t_atom *, t_atom *rv)
{
    loadbang_resume();
    return answer_zero(rv);
}

void vylapp_settime(t_vyl *, double ms)
{
    systimer_settime(ms);
}

void vylapp_optionsdirty(t_vyl *)
{
    g_vyl_optionsdirty = 1;
}

/* Old scheduler messages, accepted without effect. */
void vylapp_ignored(t_vyl *, long) {}

void add_timing_methods(t_class *c)
{
    class_addmethod(c, as_method(vylapp_preempt), "preempt", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_lockoverdrive), "lockoverdrive", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylapp_unlockoverdrive), "unlockoverdrive", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylapp_checkpreempt), "checkpreempt", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_interval), "interval", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(vylapp_sendinterval), "sendinterval", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_geteventinterval), "geteventinterval", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_seteventinterval), "seteventinterval", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_getimportfontscale), "getimportfontscale", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_setslop), "setslop", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(vylapp_getslop), "getslop", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_setpollthrottle), "setpollthrottle", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_getpollthrottle), "getpollthrottle", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_setqueuethrottle), "setqueuethrottle", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_getqueuethrottle), "getqueuethrottle", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_setsysqelemthrottle), "setsysqelemthrottle", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_getsysqelemthrottle), "getsysqelemthrottle", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_refreshrate), "refreshrate", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(vylapp_getrefreshrate), "getrefreshrate", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_enablerefresh), "enablerefresh", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_getenablerefresh), "getenablerefresh", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_stopscheduler), "stopscheduler", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_resume), "resume", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_loadbangsuspend), "loadbangsuspend", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(vylapp_loadbangresume), "loadbangresume", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(vylapp_settime), "set", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(vylapp_optionsdirty), "optionsdirty", 0);
    class_addmethod(c, as_method(vylapp_ignored), "start", 0);
    class_addmethod(c, as_method(vylapp_ignored), "stop", ATOMTYPE_DEFLONG, 0);
    for (const char *name : {"int", "write", "granularity"})
        class_addmethod(c, as_method(vylapp_ignored), name, ATOMTYPE_LONG, 0);
}

/* ---- The quit sequence and the window-wide commands ---- */

/* Asks the windows to close, and ends the application when none refuses:
   the window class's "closeall" answers non-zero when an owner cancelled
   its save question.  A quit asked for while one runs (from a save
   question's nested loop) is ignored. */
void wind_quit(t_vyl *x)
{
    static bool reentrant = false;
    if (reentrant)
        return;
    reentrant = true;
    if (g_msg_debug_intraceloop) {
        advise_explain(str_tr("Quitting is not possible now"),
                       str_tr("Before you can quit, you need to finish debugging"), str_tr("OK"), nullptr, nullptr);
    } else {
        object_attr_setchar(x, gensym("quitting"), 1);
        // The workspace keeps what is open now, before the windows close.
        t_object *workspace = vylworkspace_getglobal();
        vylworkspace_notifymightquit(workspace);
        t_class *windows = class_findbyname(_sym_(nobox), gensym("jwind"));
        method closeall = windows ? class_method(windows, gensym("closeall")) : nullptr;
        if (closeall && closeall(nullptr) != nullptr) {
            object_attr_setchar(x, gensym("quitting"), 0);
            vylworkspace_notifyquitcancelled(workspace);
        } else {
            vylworkspace_notifywillquit(workspace);
            g_vyl_quit = 1;
            if (t_object *kernel_app = gensym("vylapplication")->s_thing)
                object_method(kernel_app, gensym("quit"), reinterpret_cast<void *>(1));
        }
    }
    reentrant = false;
}

void vyl_doquit(t_vyl *x, t_symbol *, short, t_atom *)
{
    wind_quit(x);
}

/* Every quit request (the system's, the menu's, a patcher's) waits for the
   end of the main queue, so the message that asked finishes first. */
void vylapp_quit(t_vyl *x, t_symbol *, long, t_atom *)
{
    defer_low(x, as_method(vyl_doquit), nullptr, 0, nullptr);
}

void vylapp_quitnow(t_vyl *x, t_symbol *, long, t_atom *)
{
    wind_quit(x);
}

/* A window command chosen from a menu names its item; the menu bar hears
   which one. */
void pass_item_on(long argc, t_atom *argv)
{
    if (argc > 0)
        interface_menubar_process(static_cast<long>(atom_getlong(argv)));
}

void vylapp_closeall(t_vyl *, t_symbol *, long argc, t_atom *argv)
{
    jwind_closeall();
    pass_item_on(argc, argv);
}

/* The window's patcher is its owner's (the view's). */
long wind_clean(t_object *owner, void *, t_jwind *)
{
    if (t_object *patcher = object_attr_getobj(owner, _sym_(patcher)))
        object_attr_setchar(patcher, _sym_(dirty), 0);
    return 0;
}

void vylapp_clean(t_vyl *)
{
    jwind_iterate(wind_clean, nullptr);
}

/* A refresh frees nothing, but a window may go while one repaints, so the
   walk takes its windows first and checks each is still listed. */
void vyl_refreshall(t_vyl *, t_symbol *, short, t_atom *)
{
    std::vector<t_object *> windows;
    for (long i = jwind_getcount() - 1; i >= 0; --i)
        if (t_object *w = jwind_getat(i))
            windows.push_back(w);
    for (t_object *w : windows)
        for (long i = jwind_getcount() - 1; i >= 0; --i)
            if (jwind_getat(i) == w) {
                object_method_typed(w, gensym("refresh"), 0, nullptr, nullptr);
                break;
            }
}

void vylapp_refresh(t_vyl *x)
{
    defer(x, as_method(vyl_refreshall), nullptr, 0, nullptr);
}

bool s_vyl_cursor = false; // hidden by "hidecursor"

void vylapp_hidecursor(t_vyl *)
{
    if (s_vyl_cursor)
        return;
    s_vyl_cursor = true;
    if (g_appshell_hooks.cursor_visible)
        g_appshell_hooks.cursor_visible(0);
}

void vylapp_showcursor(t_vyl *)
{
    if (!s_vyl_cursor)
        return;
    s_vyl_cursor = false;
    if (g_appshell_hooks.cursor_visible)
        g_appshell_hooks.cursor_visible(1);
}

void vylapp_minimizeall(t_vyl *, t_symbol *, long argc, t_atom *argv)
{
    jwind_minimizeall();
    pass_item_on(argc, argv);
}

/* There is no front process to become here: every window comes above the
   other applications' windows, in its own order. */
void vylapp_bringalltofront(t_vyl *, t_symbol *, long argc, t_atom *argv)
{
    jwind_bringalltofront();
    pass_item_on(argc, argv);
}

/* Subwindows are never hidden as a group; only the item is passed on. */
void vylapp_hidesubs(t_vyl *, t_symbol *, long argc, t_atom *argv)
{
    pass_item_on(argc, argv);
}

void pointer_to(int x, int y)
{
    if (g_appshell_hooks.move_pointer)
        g_appshell_hooks.move_pointer(x, y);
}

void vylapp_movecursor(t_vyl *, long x, long y)
{
    const uint32_t packed = (static_cast<uint32_t>(x & 0xFFFF) << 16) | static_cast<uint32_t>(y & 0xFFFF);
    movecursor(static_cast<int32_t>(packed));
}

void vylapp_pupdate(t_vyl *, long x, long y)
{
    pointer_to(static_cast<int>(x), static_cast<int>(y));
}

void vylapp_favoritefont(t_vyl *, t_symbol *name)
{
    fontpanel_addfavorite(name);
}

void add_window_methods(t_class *c)
{
    class_addmethod(c, as_method(vylapp_favoritefont), "favoritefont", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_minimizeall), "minimizeall", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_bringalltofront), "bringalltofront", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_hidesubs), "hidesubs", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_movecursor), "movecursor", ATOMTYPE_DEFLONG, ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(vylapp_pupdate), "pupdate", ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_quit), "quit", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_quitnow), "quitnow", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_closeall), "closeall", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_clean), "clean", 0);
    class_addmethod(c, as_method(vylapp_refresh), "refresh", 0);
    class_addmethod(c, as_method(vylapp_hidecursor), "hidecursor", 0);
    class_addmethod(c, as_method(vylapp_showcursor), "showcursor", 0);
}

/* "dumpxpcolls 1": each collective's directory goes to the system log as
   it is read. */
void vylapp_dumpxpcolls(t_vyl *, long on)
{
    xpcoll_setdebug(on);
}

/* A document from a newer major version may still work: it is loaded,
   with a warning; the answer is 0, so nothing is refused. */
void *vylapp_checkpatcherversion(t_vyl *, t_atom_long major)
{
    const long own = vylversion();
    const long own_major = (own >> 8) & 0xf;
    if (major <= own_major)
        return nullptr;
    post("warning: this document was saved by version %ld of the program,", long(major));
    post("which is newer than this version (%ld.%ld.%ld).", own_major, (own >> 4) & 0xf, own & 0xf);
    post("The document may still work, but some of its functionality");
    post("may not be backward-compatible.");
    post("The newest version is available at %s/download", k_maker_address);
    return nullptr;
}

/* "objectfile" and the help-category messages fill the object-name table;
   start-up files in "init" send them. */
void vylapp_nametab(t_vyl *, t_symbol *s, long argc, t_atom *argv)
{
    nametab_appmessage(s, argc, argv);
}

/* "setdefaultstylecolor <attribute> <value...>": one value of the global style. */
void vylapp_setdefaultstylecolor(t_vyl *, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || atom_gettype(argv) != ATOMTYPE_SYM)
        return;
    style_setdefaultvalue(atom_getsym(argv), argc - 1, argv + 1);
}

void vylapp_resetdefaultstyle(t_vyl *)
{
    style_resetdefault();
}

/* ---- Files and dialogs ---- */

void vylapp_testing_dialogsuppress(t_vyl *, long on)
{
    dialog_setsuppress(on);
}

void vylapp_setdlgtofilepath(t_vyl *, long on)
{
    dialog_setdlgtofilepath(on);
}

void vylapp_getsetdlgtofilepath(t_vyl *, t_symbol *receiver)
{
    if (t_object *to = answer_receiver(receiver))
        object_method(to, gensym("int"), reinterpret_cast<void *>(dialog_getdlgtofilepath()));
}

/* ---- The stand-in of the video extension's object ---- */

struct t_vorlemdummy {
    t_object ob;
    char initialized;
};

t_class *s_vorlemdummy_class = nullptr;

/* The object the video extension bound to "vorlem", when it is not x. */
t_object *vorlem_other(t_vorlemdummy *x)
{
    t_object *bound = gensym("vorlem")->s_thing;
    return bound && bound != &x->ob ? bound : nullptr;
}

/* Loads the extension through its "qiv.matrix" class the first time,
   then passes every message on to the object the extension bound. */
void vorlemdummy_anything(t_vorlemdummy *x, t_symbol *s, long argc, t_atom *argv)
{
    if (!x->initialized) {
        char name[MAX_PATH_CHARS] = "qiv.matrix";
        t_fourcc types[TYPELIST_MAX];
        short count = 0;
        typelist_make(types, TYPELIST_EXTERNALS, &count);
        t_pathid path = 0;
        t_fourcc type = 0;
        if (locatefile_extended(name, &path, &type, types, count) != 0)
            return;
        t_object *matrix = static_cast<t_object *>(object_new_typed(_sym_(box), gensym("qiv.matrix"), 0, nullptr));
        if (!matrix || !vorlem_other(x)) {
            error("vorlemdummy: could not initialize Vorlem");
            if (matrix)
                object_free(matrix);
            return;
        }
        x->initialized = 1;
        object_free(matrix);
    }
    if (t_object *other = vorlem_other(x))
        object_method_typed(other, s, argc, argv, nullptr);
}

void vorlemdummy_initclass()
{
    t_class *c = class_new("vorlemdummy", nullptr, nullptr, sizeof(t_vorlemdummy), nullptr, 0);
    class_addmethod(c, as_method(vorlemdummy_anything), "anything", ATOMTYPE_GIMME, 0);
    class_register(_sym_(nobox), c);
    s_vorlemdummy_class = c;
}

/* ---- Class, instance and start-up ---- */

/* The support-information dictionary, bound as "#vyl:supportinfo". */
void vyl_initsupportinfo()
{
    t_dictionary *info = dictionary_new();
    dictionary_appendsym(info, gensym("version"), gensym(startup_versiontext()));
    dictionary_appendsym(info, gensym("platform"), gensym(startup_platformname()));
    dictionary_appendsym(info, gensym("arch"), gensym("x64"));
    dictionary_appendsym(info, gensym("osversion"), gensym(startup_osversiontext().c_str()));
    gensym("#vyl:supportinfo")->s_thing = reinterpret_cast<t_object *>(info);
}

void vyl_initclass()
{
    t_class *c = class_new("vyl", nullptr, nullptr, sizeof(t_vyl), nullptr, 0);
    add_timing_methods(c);
    class_addmethod(c, as_method(vylapp_dumpxpcolls), "dumpxpcolls", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_checkpatcherversion), "checkpatcherversion", ATOMTYPE_CANT, 0);
    add_window_methods(c);
    vylapp_documentsclass(c);
    vylapp_extrasclass(c);
    vylapp_externalsclass(c);
    vylapp_snippetsclass(c);
    vylapp_remoteclass(c);
    vylapp_debuggingclass(c);
    vylapp_documentationclass(c);
    for (const char *name : {"objectfile", "classnamehelpcategory", "texthelpcategory", "taghelpcategory",
                             "generalhelpcategory", "categoryhelp"})
        class_addmethod(c, as_method(vylapp_nametab), name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_setdefaultstylecolor), "setdefaultstylecolor", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_resetdefaultstyle), "resetdefaultstyle", 0);
    class_addmethod(c, as_method(recent_recentfile), "recentfile", ATOMTYPE_SYM, ATOMTYPE_SYM, ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(recent_recentfile), "recentproject", ATOMTYPE_SYM, ATOMTYPE_SYM, ATOMTYPE_DEFLONG,
                    0);
    class_addmethod(c, as_method(vylapp_testing_dialogsuppress), "testing_dialogsuppress", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_setdlgtofilepath), "setdlgtofilepath", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vylapp_getsetdlgtofilepath), "getsetdlgtofilepath", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vyl_set_maxdeferredpaintrects), "setmaxdeferredpaintrects", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(vyl_set_enablefontfallback), "enablefontfallback", ATOMTYPE_LONG, 0);
    add_attributes(c);
    preferences_vylclass(c); // the built-in preferences are attributes of this class
    path_vylclass(c);        // "setsearchpath", "paths" and the other messages of the path lists
    filekind_vylclass(c);    // "definekind" and "dumpkinds"
    fileformat_vylclass(c);  // "fileformat", "definesniffer" and "formats"
    fontmap_vylclass(c);
    defaults_vylclass(c);
    interface_vylclass(c); // menu enabling, the Window menu, key commands
    boxcolor_vylclass(c);  // "boxcolor" and "getboxcolor" of the old box palette
    class_register(_sym_(nobox), c);
    s_class = c;
    gensym("name+password")->s_thing = reinterpret_cast<t_object *>(jdialog_getnameandpassword);
    gensym("name+password+remember")->s_thing = reinterpret_cast<t_object *>(jdialog_getnameandpasswordandremember);
    vyl_initsupportinfo();
    vorlemdummy_initclass();
}

} // namespace

void m_obj_init(void)
{
    if (s_app)
        return;
    legacy_creator_init(); // binds the object creator "#N"
    vyl_initclass();
    s_app = vyl_new();
    gensym("vyl")->s_thing = &s_app->ob;
    object_register(_sym_(nobox), symbol_unique(), s_app);
    gensym("g_vyl_newest")->s_thing = reinterpret_cast<t_object *>(&g_vyl_newest);
    preferences_defaults();
    t_object *vorlem = gensym("vorlem")->s_thing;
    if (!vorlem)
        vorlem = static_cast<t_object *>(object_alloc(s_vorlemdummy_class));
    gensym("vorlem")->s_thing = vorlem;
    gensym("qiv")->s_thing = vorlem;
}

void vylapp_initclass(void)
{
    m_obj_init();
}

t_object *vylapp_get(void)
{
    return s_app ? &s_app->ob : nullptr;
}
