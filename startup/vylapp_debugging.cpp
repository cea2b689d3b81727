/*
 * The application object's messages for developers and support: the
 * kernel's and the scheduler's state posted, the argument paths and the
 * allocator tested, messages forwarded to named objects, and a summary of
 * the installation put on the clipboard for a support request.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "vyl/atom.h"
#include "vyl/atom_format.h"
#include "vyl/attr_args.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/object.h"
#include "vyl/internal/packages.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/signedtext.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/systemclip.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/systimer.h"
#include "vyl/internal/through.h"
#include "vyl/internal/types.h"
#include "vyl/clock.h"
#include "vyl/schedule.h"
#include "vyl/string_object.h"
#include "vyl/systime.h"

#include "startup_internal.h"

namespace {

/* Parameter names join their patchers' names with this character. */
constexpr char k_pattr_separator = ':';

/* The object bound to name, when it is one: only a live object receives. */
t_object *named_object(t_symbol *name)
{
    return live_object(name ? name->s_thing : nullptr);
}

/* ---- The debugger ---- */

/* A trap without a debugger would end the application, so it is raised
   only while one is attached. */
bool debugger_attached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atol(line.c_str() + 10) != 0;
    return false;
}

void break_into_debugger()
{
    if (debugger_attached())
        std::raise(SIGTRAP);
}

void vylapp_debug(t_object *, long on)
{
    break_into_debugger();
    g_vyl_debug = on ? 1 : 0;
    post(on ? "turning on debugging" : "turning off debugging");
}

void vylapp_debugbreak(t_object *)
{
    break_into_debugger();
}

/* "crash" tests crash reporting; it ends the application only while
   debugging is on, so a stray message cannot. */
void vylapp_crash(t_object *)
{
    if (g_vyl_debug)
        std::abort();
    post("crash: turn debugging on first (vyl debug 1)");
}

/* A page written just before a protected one: the allocator's guard pages
   work when the write lands and nothing faults. */
void vylapp_mempagetest(t_object *)
{
    const long page = sysconf(_SC_PAGESIZE);
    void *block = mmap(nullptr, size_t(page) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        error("mempagetest: no memory");
        return;
    }
    char *bytes = static_cast<char *>(block);
    if (mprotect(bytes + page, size_t(page), PROT_NONE) == 0) {
        std::memset(bytes, 0x5a, size_t(page));
        post("mempagetest: guarded page holds");
    } else {
        error("mempagetest: the page could not be protected");
    }
    munmap(block, size_t(page) * 2);
}

/* ---- The kernel's and the scheduler's state ---- */

void vylapp_size(t_object *)
{
    post("%lld symbols in memory", static_cast<long long>(symtab_total()));
}

void vylapp_goto(t_object *, long month, long day, long year)
{
    t_datetime date = {};
    date.year = uint32_t(year);
    date.month = uint32_t(month);
    date.day = uint32_t(day);
    post("%llx", static_cast<unsigned long long>(systime_datetoseconds(&date)));
}

void vylapp_printsymvalue(t_object *, t_symbol *s)
{
    const auto thing = reinterpret_cast<uintptr_t>(s->s_thing);
    post("%s value %lx (%ld)", s->s_name, static_cast<unsigned long>(thing), static_cast<long>(thing));
}

void vylapp_printproperty(t_object *, t_symbol *classname, t_symbol *property)
{
    t_class *c = class_findbyname(gensym("box"), classname);
    t_object *attr = c ? class_attr_get(c, property) : nullptr;
    if (!attr)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_getvalueof(attr, &count, &atoms) != KERNEL_ERR_NONE)
        return;
    long length = 0;
    char *text = nullptr;
    atom_gettext(count, atoms, &length, &text, 0);
    post("property %s of %s is %s", property->s_name, classname->s_name, text ? text : "");
    sysmem_freeptr(text);
    sysmem_freeptr(atoms);
}

/* "test2floats" to "test5floats": the count is the selector's digit; a
   missing argument counts as 0. */
void vylapp_testfloats(t_object *, t_symbol *s, long argc, t_atom *argv)
{
    const long count = s->s_name[4] - '0';
    std::string line;
    char part[64];
    for (long k = 0; k < count; ++k) {
        std::snprintf(part, sizeof part, "%sf%ld=%f", k ? ", " : "", k + 1, k < argc ? atom_getfloat(argv + k) : 0.0);
        line += part;
    }
    post("%s", line.c_str());
}

void write_string(t_object *x, t_symbol *, short, t_atom *)
{
    cpost("%s\n", string_getptr(reinterpret_cast<t_string *>(x)));
}

/* Freeing an object purges the calls scheduled on it: none of these four
   is ever written. */
void vylapp_testschedulepurge(t_object *)
{
    struct Call {
        const char *text;
        long delay;
    };
    for (const Call &call : {Call{"hello", 1000000}, Call{"hello again", 1000000}, Call{"hello", 2000000},
                             Call{"again", 3000000}}) {
        t_string *text = string_new(call.text);
        schedule_delay(text, as_method(write_string), call.delay, nullptr, 0, nullptr);
        object_free(text);
    }
}

/* ---- The allocator benchmark ---- */

const char *thread_name()
{
    if (systhread_ismainthread())
        return "main";
    return systhread_istimerthread() ? "timer" : "unknown";
}

void membench_run(long from_clock)
{
    struct Pass {
        size_t smallest, largest;
    };
    constexpr size_t MiB = 1024 * 1024;
    constexpr Pass passes[] = {{1, 32750}, {32752, 65502}, {MiB, 2 * MiB}, {20 * MiB + 1, 21 * MiB}};
    constexpr int k_allocations = 10240;
    static const char *const ordinals[] = {"", "1. > ", "2. > ", "3. > "};
    std::minstd_rand random(0);
    const char *poll = systhread_ismainthread() && sched_isinpoll() ? " (isinpoll)" : "";
    for (int k = 0; k < 4; ++k) {
        cpost("entering %sgetbytes iteration in %s thread%s\n", ordinals[k], thread_name(), poll);
        std::uniform_int_distribution<size_t> sizes(passes[k].smallest, passes[k].largest);
        double most_new = 0, most_free = 0, total_new = 0, total_free = 0;
        size_t most_new_size = 0, most_free_size = 0;
        for (int n = 0; n < k_allocations; ++n) {
            const size_t size = sizes(random);
            const double start = systimer_gettime();
            char *block = sysmem_newptr(static_cast<t_ptr_size>(size));
            const double made = systimer_gettime();
            sysmem_freeptr(block);
            const double freed = systimer_gettime();
            if (made - start > most_new)
                most_new = made - start, most_new_size = size;
            if (freed - made > most_free)
                most_free = freed - made, most_free_size = size;
            total_new += made - start;
            total_free += freed - made;
        }
        cpost("largest allocation %f ms (%zu bytes), largest release %f ms (%zu bytes)\n", most_new, most_new_size,
              most_free, most_free_size);
        cpost("average allocation %f ms, average release %f ms%s\n", total_new / k_allocations,
              total_free / k_allocations, from_clock ? " (clock)" : "");
    }
}

t_clock *s_membench_clock = nullptr;

void membench_tick(t_object *)
{
    membench_run(1);
    object_free(s_membench_clock);
    s_membench_clock = nullptr;
}

void vylapp_membench(t_object *x)
{
    cpost(g_vyl_wantpreempt ? "membench: overdrive is on\n" : "membench: overdrive is off\n");
    // The clock's own run shows the timer thread's costs when overdrive is on.
    if (!s_membench_clock) {
        s_membench_clock = clock_new(x, as_method(membench_tick));
        clock_fdelay(s_membench_clock, 0);
    }
    membench_run(0);
}

/* ---- Dialogs, MIDI and the audio engine ---- */

void vylapp_testdialog(t_object *, t_symbol *prompt, t_symbol *text)
{
    char *answer = nullptr;
    const long button = jdialog_showtext(prompt->s_name, text->s_name, 0, &answer);
    if (answer) {
        post("result is %ld and text is %s", button, answer);
        sysmem_freeptr(answer);
    } else {
        post("result is %ld", button);
    }
}

void vylapp_midilist(t_object *)
{
    sysmidi_listinfo();
}

/* "midi SELECTOR ARGS": the message goes on to the MIDI system "#SM" (the
   first line of every MIDI setup file is one). */
void vylapp_midi(t_object *, t_symbol *, long argc, t_atom *argv)
{
    t_object *midi = named_object(gensym("#SM"));
    if (t_symbol *selector = symbol_argument(argc, argv, 0); midi && selector)
        typedmess(midi, selector, static_cast<short>(argc - 1), argv + 1);
}

/* The audio engine's control object "dsp" exists once the engine is
   loaded; a signal object loads it. */
void vylapp_dspstatus(t_object *, t_symbol *, long, t_atom *)
{
    t_object *loader = nullptr;
    t_object *dsp = named_object(gensym("dsp"));
    if (!dsp) {
        loader = static_cast<t_object *>(object_new(gensym("box"), gensym("cycle~")));
        dsp = named_object(gensym("dsp"));
    }
    if (dsp)
        object_method(dsp, gensym("status"));
    if (loader)
        object_free(loader);
}

/* ---- Forwarding ---- */

void vylapp_sendtonamed(t_object *, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *name = symbol_argument(argc, argv, 0);
    t_symbol *selector = symbol_argument(argc, argv, 1);
    if (t_object *to = named_object(name); to && selector)
        typedmess(to, selector, static_cast<short>(argc - 2), argv + 2);
}

void vylapp_handleremotesend(t_object *, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *name = symbol_argument(argc, argv, 0);
    t_symbol *selector = symbol_argument(argc, argv, 1);
    t_object *bus = named_object(name);
    if (bus && selector && object_classname(bus) == gensym("through"))
        through_scheduler_sendit(reinterpret_cast<t_through *>(bus), nullptr, nullptr, 0, selector, argc - 2,
                                 argv + 2);
}

void vylapp_sendattr(t_object *x, t_symbol *attribute, t_symbol *receiver)
{
    t_object *to = named_object(receiver);
    long count = 0;
    t_atom *atoms = nullptr;
    if (!to || object_attr_getvalueof(x, attribute, &count, &atoms) != KERNEL_ERR_NONE)
        return;
    typedmess(to, attribute, static_cast<short>(count), atoms);
    sysmem_freeptr(atoms);
}

/* ---- Support information ---- */

/* A value of the application object (its attributes hold the built-in
   preferences too) into the dictionary, replacing an earlier one. */
void copy_setting(t_object *app, t_dictionary *info, const char *key, const char *attribute)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(app, gensym(attribute), &count, &atoms) == KERNEL_ERR_NONE && count == 1)
        dictionary_appendatom(info, gensym(key), atoms);
    else if (count > 1)
        dictionary_appendatoms(info, gensym(key), count, atoms);
    sysmem_freeptr(atoms);
}

void add_settings(t_object *app, t_dictionary *info)
{
    static const char *const settings[][2] = {
        {"eventinterval", "eventinterval"}, {"schedinterval", "setinterval"},
        {"pollthrottle", "setpollthrottle"}, {"queuethrottle", "setqueuethrottle"},
        {"sysqelemthrottle", "setsysqelemthrottle"}, {"refreshrate", "refreshrate"},
        {"schedslop", "setslop"}, {"eventprobing", "eventprobing"},
        {"mixercrossfade", "mixergbitmode"}, {"mixerlatency", "mixerlatency"},
        {"mixerramptime", "mixerramptime"}, {"videoengine", "videoengine"},
        {"glengine", "glengine"}};
    for (const auto &setting : settings)
        copy_setting(app, info, setting[0], setting[1]);
    dictionary_appendsym(info, gensym("overdrive"), gensym(g_vyl_wantpreempt ? "on" : "off"));
    dictionary_appendsym(info, gensym("mixerparallel"),
                         gensym(object_attr_getlong(app, gensym("mixerparallel")) ? "on" : "off"));
    if (t_dictionary *packages = packages_cloneinfo(1))
        dictionary_appenddictionary(info, gensym("packages"), reinterpret_cast<t_object *>(packages));
}

void vylapp_copysupportinfotoclipboard(t_object *x)
{
    auto *info = reinterpret_cast<t_dictionary *>(gensym("#vyl:supportinfo")->s_thing);
    if (!info)
        return;
    t_object *clipboard = static_cast<t_object *>(object_new(gensym("nobox"), gensym("clipboard")));
    if (!clipboard)
        return;
    add_settings(x, info);
    t_jsonwriter *writer = jsonwriter_new();
    t_handle text = nullptr;
    if (writer && jsonwriter_writedictionary(writer, reinterpret_cast<t_object *>(info)) == KERNEL_ERR_NONE &&
        jsonwriter_getoutput(writer, &text) == KERNEL_ERR_NONE && text && *text)
        systemclip_puttext_open(*text, static_cast<long>(std::strlen(*text)));
    if (writer)
        object_free(writer);
    object_free(clipboard);
}

/* ---- Calls for other code ---- */

t_kernel_err vylapp_dictionarytosignedtext(t_object *, t_dictionary *d, const char *key, char **text)
{
    return jcrypto_dictionarytosignedtext(d, key, key ? long(std::strlen(key)) : 0, text);
}

t_kernel_err vylapp_signedtexttodictionary(t_object *, const char *text, const char *key, t_dictionary **d)
{
    return jcrypto_signedtexttodictionary(text, key, key ? long(std::strlen(key)) : 0, d);
}

long vylapp_within_freeobject(t_object *)
{
    return within_freeobject();
}

long vylapp_getpattr_separator(t_object *)
{
    return k_pattr_separator;
}

void vylapp_nothing(t_object *) {}

} // namespace

t_object *live_object(t_object *thing)
{
    if (!thing || thing == reinterpret_cast<t_object *>(&g_vyl_newest))
        return nullptr;
    return object_isnogood(thing) ? nullptr : thing;
}

void vylapp_debuggingclass(t_class *c)
{
    class_addmethod(c, as_method(vylapp_debug), "debug", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(vylapp_debug), "dbug", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(vylapp_debugbreak), "debugbreak", 0);
    class_addmethod(c, as_method(+[](t_object *) { utils_report(); }), "counter", 0);
    class_addmethod(c, as_method(+[](t_object *) { utils_resetcount(); }), "reset", 0);
    class_addmethod(c, as_method(vylapp_size), "size", 0);
    class_addmethod(c, as_method(vylapp_goto), "goto", ATOMTYPE_LONG, ATOMTYPE_LONG, ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(+[](t_object *) { sched_takedump(); }), "takedump", 0);
    class_addmethod(c, as_method(+[](t_object *) { sched_printqueue(); }), "printqueue", 0);
    class_addmethod(c, as_method(vylapp_nothing), "printthreads", 0);
    class_addmethod(c, as_method(vylapp_printsymvalue), "printsymvalue", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_printproperty), "printproperty", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
    for (const char *name : {"test2floats", "test3floats", "test4floats", "test5floats"})
        class_addmethod(c, as_method(vylapp_testfloats), name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_testschedulepurge), "testschedulepurge", 0);
    class_addmethod(c, as_method(vylapp_membench), "membench", 0);
    class_addmethod(c, as_method(vylapp_testdialog), "testdialog", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_midilist), "midilist", 0);
    class_addmethod(c, as_method(vylapp_midi), "midi", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_dspstatus), "dspstatus", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_sendtonamed), "sendtonamed", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_handleremotesend), "handleremotesend", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_sendattr), "sendattr", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_copysupportinfotoclipboard), "copysupportinfotoclipboard", 0);
    class_addmethod(c, as_method(vylapp_dictionarytosignedtext), "dictionarytosignedtext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylapp_signedtexttodictionary), "signedtexttodictionary", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylapp_within_freeobject), "within_freeobject", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylapp_getpattr_separator), "getpattr_separator", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(vylapp_crash), "crash", 0);
    class_addmethod(c, as_method(vylapp_mempagetest), "mempagetest", 0);
    // The message debugger's commands are the menu's now.
    for (const char *name : {"traceenable", "tracedisable", "tracestep", "tracecontinue", "traceabort", "tracepause",
                             "traceautostep"})
        class_addmethod(c, as_method(vylapp_nothing), name, 0);
}
