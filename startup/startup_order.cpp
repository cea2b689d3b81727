/*
 * The order of the start-up and of the shutdown, in one place: the early
 * start-up (before the toolkit initialises the application: the kernel,
 * the core services, the application object), the main start-up (from the
 * application's initialisation: the interface classes, preferences, the
 * timer thread, the built-in classes) and the shutdown (after the
 * application's kernel object is gone).  Each step's work belongs to its
 * own subsystem; a step joins its list here at its place.
 *
 * Test programs run the same lists without the steps that read or write
 * the user's files, change the process's locale or start threads
 * (startup_application), so they see every class the application has.
 */
#include <clocale>
#include <cstdlib>
#include <iterator>
#include <sys/utsname.h>

#include "vyl/internal/jclue.h"
#include "vyl/legacycalls.h"
#include "vyl/vyl.h"

#include "vyl/internal/object_prototypes.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/avauthchecker.h"
#include "vyl/internal/boxcolor.h"
#include "vyl/internal/binop_names.h"
#include "vyl/internal/nametab.h"
#include "vyl/charset_convert.h"
#include "vyl/internal/classfactory.h"
#include "vyl/internal/console.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/fontinfo.h"
#include "vyl/internal/obfile.h"
#include "vyl/sysinfo.h"
#include "vyl/internal/toolfile.h"
#include "vyl/internal/userhistory.h"
#include "vyl/internal/vylpcre.h"
#include "vyl/defer.h"
#include "vyl/internal/dialogpaths.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/internals.h"
#include "vyl/internal/itm.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/snapshotlist.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/vylcache.h"
#include "vyl/internal/fontpanel.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/packages.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/project.h"
#include "vyl/internal/proxy.h"
#include "vyl/quittask.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/simpleprefs.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/swatches.h"
#include "vyl/internal/symobject.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/syscrypto.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/xpcoll.h"

#include "audio_engine.h"
#include "machoglue.h"
#include "standalone.h"
#include "startup_internal.h"
#include "vyl/defer.h"
#include "vyl/internal/types.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/globalsymbol.h"
#include "vyl/internal/yaml.h"
#include "vyl/internal/zip.h"
#include "vyl/internal/db.h"
#include "vyl/internal/vyldb.h"
#include "vyl/internal/class.h"
#include "vyl/internal/remote.h"

char g_vyl_safemode = 0;

namespace {

/* What a run of the lists may touch beyond the process's memory. */
enum class Reach { classes_only, whole_application };

struct Step {
    const char *name;
    void (*run)(bool whole); /* whole: the application's run, not a test program's */
};

/* A step of another subsystem that this system does not have. */
void absent(bool) {}

bool s_safemode_asked = false;
void (*s_step_listener)(const char *list, const char *step) = nullptr;
t_atom_long s_plug_options[3] = {};

/* The operators are known to the object-name table by their long names,
   under which their help and reference pages are found. */
void enter_operator_names()
{
    binop_names_walk(
        [](const char *classname, const char *longname, void *) {
            nametab_add(gensym(classname), gensym(longname), _sym_(nothing), _sym_(nothing));
        },
        nullptr);
}

void log_preferred_language()
{
    t_symbol *code = nullptr;
    t_symbol *name = nullptr;
    translation_getpreferredlanguage(&code, &name);
    cpost("code: %s, name %s\n", code->s_name, name->s_name);
}

void run_list(const char *list, const Step *steps, size_t count, Reach reach)
{
    for (size_t k = 0; k < count; ++k) {
        if (s_step_listener)
            s_step_listener(list, steps[k].name);
        steps[k].run(reach == Reach::whole_application);
    }
}

/* ---- The early start-up ---- */

void log_start(bool whole)
{
    if (whole)
        cpost("Vyl is starting: %s\n", startup_versiontext());
}

void install_pump_hooks(bool whole)
{
    if (!whole)
        return;
    sched_set_triggerschedpollmethod(vylapplication_triggerschedpoll);
    sched_set_triggerscheddequeuemethod(vylapplication_triggerscheddequeue);
    sysqelem_set_triggersysqelemdequeuemethod(vylapplication_triggersysqelemdequeue);
}

/* English, in UTF-8: a machine without the English locale still reads and
   writes UTF-8. */
void use_english_locale(bool whole)
{
    if (!whole)
        return;
    unsetenv("LANG");
    if (!std::setlocale(LC_ALL, "en_US.UTF-8"))
        std::setlocale(LC_ALL, "C.UTF-8");
}

void add_target_flags(bool whole)
{
    if (whole)
        g_vyl_target_flags |= VYL_EDITION_APPPATHS | VYL_EDITION_SUPPORT;
}

/* Shift, Option and Control held at launch, or asked for on the command
   line. */
void detect_safemode(bool whole)
{
    if (!whole)
        return;
    constexpr long all = MODIFIER_SHIFT | MODIFIER_OPTION | MODIFIER_CONTROL;
    if (s_safemode_asked || (jkeyboard_getcurrentmodifiers() & all) == all) {
        g_vyl_safemode = 1;
        cpost("Vyl: safemode enabled\n");
    }
}

void bind_interface_library(bool whole)
{
    if (whole)
        machoglue_init();
}

void default_plug_options(bool)
{
    plug_setoptions(1, 1, 0);
}

/* The application's name first, before anything may ask for it; then the
   symbol table, the heaps, the object system and the global scheduler. */
void start_kernel(bool whole)
{
    sysinfo_acquire();
    if (whole)
        systhread_init();
    startup_kernel();
    defer_init();
}

void start_collectives(bool)
{
    xpcoll_init();
}

void start_core_classes(bool)
{
    xmltree_init();
    dictobj_initclass();
    project_init();
    yaml_initclass(); // the "dict" object reads and writes YAML files through it
    zip_initclass();  // packages are installed from archives through it
    sqlite_initclass(); // the database interface runs its SQL through it
    charset_init();
    jsonreader_initclass();
    jsonwriter_initclass();
    fileformat_init();
    remotevylpathsync_initclass(); // the search path kept in step with a peer
    object_refpage_init(); // the class information of the reference pages
    searchhandler_initclass(); // a search page's lists become actions
}

void set_program_version(bool)
{
    get_vylversion(single_check());
}

void start_translation(bool whole)
{
    if (whole)
        translation_init();
}

void make_application_object(bool)
{
    m_obj_init();
}

void make_event_notifier(bool)
{
    global_eventnotifier_init();
}

void preload_preferences(bool whole)
{
    modifierkeys_initpreferences();
    if (whole)
        preferences_preload();
}

/* The start-up event context stays open until the main start-up ends. */
void open_startup_context(bool)
{
    eventcontext_startup();
    eventcontext_begin(EVENTCONTEXT_CLASS_STARTUP, EVENTCONTEXT_VARIANT_NONE, 0, nullptr);
}

void read_translation_paths(bool whole)
{
    if (!whole)
        return;
    translation_initpaths();
    simpleprefs_init();
}

const Step kEarly[] = {
    {"log_start", log_start},
    {"install_pump_hooks", install_pump_hooks},
    {"locale", use_english_locale},
    {"target_flags", add_target_flags},
    {"detect_safemode", detect_safemode},
    {"path_getappfileref", absent}, // the path start-up reads it with the folders
    {"gestalt", absent},
    {"resource_file", absent},
    {"machoglue_init", bind_interface_library},
    {"plug_setoptions", default_plug_options},
    {"kernel", start_kernel},
    {"core_classes", start_core_classes},
    {"get_vylversion", set_program_version},
    {"translation_init", start_translation},
    {"m_obj_init", make_application_object},
    {"global_eventnotifier_init", make_event_notifier},
    {"preferences_preload", preload_preferences},
    {"eventcontext_startup", open_startup_context},
    {"translation_initpaths", read_translation_paths},
};

/* ---- The main start-up ---- */

/* The search path, so that loaded patchers find abstractions by name, and
   the examples copy, the temporary folder and the path cache: once the
   scheduler's services exist. */
void start_paths(bool whole)
{
    if (whole)
        startup_paths();
}

/* The legacy font table and font map of old documents, and the text
   layer's regular-expression class. */
void start_font_tables(bool)
{
    fontinfo_init();
    fontmap_init();
    vylpcre_init();
}

/* The path start-up waits for the scheduler's services. */
void start_scheduler(bool whole)
{
    sched_init();
    sched_ui_init();
    start_paths(whole);
}

void read_dialog_folders(bool whole)
{
    if (whole)
        fileutils_init();
}

void read_box_colours(bool whole)
{
    if (whole)
        boxcolor_init();
}

/* Every interface class, in their order; the parameter hub and mapping
   classes with the patcher's hooks into them; the object-name table, to
   which "#N" hands unknown names. */
void start_patcher_classes(bool)
{
    jpatcher_api_init();
    parameter_init();
    // Files of snapshots deleted by an undoable edit wait in the cache.
    snapshot_set_holding_parent(vylcache_getpath);
    classfactory_init();
}

void start_preferences(bool whole)
{
    if (whole)
        preferences_startup();
}

void start_crypto(bool whole)
{
    if (whole)
        syscrypto_init();
}

void start_musical_time(bool)
{
    itm_initclass();
}

void start_single_copy(bool)
{
    onecopy_init();
}

void load_init_folders(bool whole)
{
    if (!whole)
        return;
    startup_load("init");
    startup_load_from_packages("init");
}

void start_proxies(bool)
{
    proxy_initclass();
}

/* The installs and removals queued at the last run. */
void start_packages(bool whole)
{
    if (whole)
        packages_startup();
}

void load_extensions(bool whole)
{
    if (whole)
        startup_load("extensions");
}

/* The interface definition file: colours, commands, menus. */
void start_interface(bool whole)
{
    if (whole)
        interface_init();
    else
        jmenu_init();
}

void load_package_extensions(bool whole)
{
    if (whole)
        startup_load_from_packages("extensions");
}

void start_defaults(bool whole)
{
    if (whole)
        defaults_startup();
}

/* After the packages are known: their object prototypes. */
void start_prototypes(bool whole)
{
    if (whole)
        prototype_init5();
}

/* The MIDI system: its class, its object, and in the application's run its
   drivers, each with its setup file read. */
void start_midi(bool whole)
{
    sysmidi_initclass();
    sysmidi_ui_initclass();
    sysmidi_createinstance();
    if (whole)
        sysmidi_initdrivers();
}

void start_timer_thread(bool whole)
{
    if (whole)
        sched_start();
}

/* The built-in object classes, with the files layer's byte streams and
   file objects. */
void start_builtin_classes(bool)
{
    internals_initclass();
    toolfile_initclass();
    obfile_init();
    enter_operator_names();
}

void start_global_symbols(bool)
{
    globalsymbol_initclass();
}

void defer_open_application_collective(void *, t_symbol *, short, t_atom *)
{
    single_checkappforfiles();
}

/* A stand-alone application opens its collective once the start-up has
   returned, instead of the normal start. */
void check_standalone(bool whole)
{
    if (!whole || !single_open())
        return;
    defer_low(nullptr, as_method(defer_open_application_collective), nullptr, 0, nullptr);
    eventcontext_end();
}

/* The database layer, once the search path, the packages and the
   extensions are loaded. */
void start_database(bool)
{
    db_init();
    vyldb_startup();
}

/* The audio engine library is the installation's: test programs run
   without it. */
void load_audio_engine(bool whole)
{
    if (whole)
        ad_load();
}

void finish_normal_start(bool whole)
{
    if (whole && single_check())
        return;
    jclue_initclass();
    if (jclue_startup_wanted())
        object_method(gensym("vyl")->s_thing, gensym("showclue"));
    if (whole)
        vyldb_new();
    vylupdatechecker_init();
    avauthchecker_init();
    eventreporter_init();
    if (whole)
        log_preferred_language();
    eventcontext_end();
}

const Step kMain[] = {
    {"path_copyexamples", absent}, // the path start-up runs once the scheduler does (sched_init)
    {"xpcoll_init", start_collectives},
    {"fontinfo_init", start_font_tables},
    {"sched_init", start_scheduler},
    {"fileutils_init", read_dialog_folders},
    {"boxcolor_init", read_box_colours},
    {"jpatcher_api_init", start_patcher_classes},
    {"preferences_startup", start_preferences},
    {"syscrypto_init", start_crypto},
    {"itm_initclass", start_musical_time},
    {"onecopy_init", start_single_copy},
    {"startup_load_init", load_init_folders},
    {"sysmidi_initclass", start_midi},
    {"ad_load", load_audio_engine},
    {"proxy_initclass", start_proxies},
    {"packages_startup", start_packages},
    {"startup_load_extensions", load_extensions},
    {"db_init", start_database},
    {"interface_init", start_interface},
    {"startup_load_from_packages_extensions", load_package_extensions},
    {"defaults_startup", start_defaults},
    {"sched_start", start_timer_thread},
    {"prototype_init5", start_prototypes},
    {"internals_initclass", start_builtin_classes},
    {"globalsymbol_initclass", start_global_symbols},
    {"single_check", check_standalone},
    {"normal_start", finish_normal_start},
};

/* ---- The shutdown ---- */

void shut_object_system(bool)
{
    obex_shutdown();
}

/* Preferences and settings saved and freed: the typed-text history, the
   dialog folders, the search-path slots (whose edits are kept until now;
   only an edition that keeps a slot file writes them), the recent files,
   the colour swatches, the font lists. */
void save_settings(bool)
{
    preferences_shutdown();
    fontpanel_shutdown();
    userhistory_save();
    defaults_shutdown();
    fileutils_saveprefs();
    path_saveprefpaths();
    recent_save();
    swatches_shutdown();
}

void close_scheduler(bool)
{
    sched_close();
}

/* The temporary windows go, then the temporary files. */
void close_temporaries(bool)
{
    jwind_close_temporaries();
    path_deletetempfiles();
}

void run_quit_tasks(bool)
{
    quittask_exec();
}

void free_threads_and_console(bool)
{
    systhread_shutdown();
    vylwindow_shutdown();
}

void free_projects(bool)
{
    project_shutdown();
}

void free_file_types(bool)
{
    fileformat_shutdown();
}

void release_audio_engine(bool)
{
    ad_release();
}

void free_refpages(bool)
{
    object_refpage_free();
}

void close_browser_communicator(bool)
{
    unibrowser_communicator_shutdown();
}

void close_interface_library(bool)
{
    machoglue_close();
}

void log_quit(bool)
{
    cpost("Vyl is quitting\n");
}

const Step kShutdown[] = {
    {"obex_shutdown", shut_object_system},
    {"object_refpage_free", free_refpages},
    {"unibrowser_communicator_shutdown", close_browser_communicator},
    {"project_shutdown", free_projects},
    {"preferences_shutdown", save_settings},
    {"sched_close", close_scheduler},
    {"jwind_close_temporaries", close_temporaries},
    {"quittask_exec", run_quit_tasks},
    {"systhread_shutdown", free_threads_and_console},
    {"xpcoll_close", free_file_types},
    {"release_audio_library", release_audio_engine},
    {"machoglue_close", close_interface_library},
    {"log_quit", log_quit},
};

} // namespace

const char *startup_platformname()
{
    return "linux";
}

std::string startup_osversiontext()
{
    struct utsname names = {};
    if (uname(&names) != 0)
        return "";
    return std::string(names.sysname) + " " + names.release;
}

void startup_setsteplistener(void (*listener)(const char *list, const char *step))
{
    s_step_listener = listener;
}

void startup_requestsafemode(void)
{
    s_safemode_asked = true;
}

t_atom_long *plug_setoptions(t_atom_long audio, t_atom_long midi, t_atom_long extra)
{
    s_plug_options[0] = audio;
    s_plug_options[1] = midi;
    s_plug_options[2] = extra;
    return &s_plug_options[2];
}

void plug_getoptions(t_atom_long *audio, t_atom_long *midi, t_atom_long *extra)
{
    if (audio)
        *audio = s_plug_options[0];
    if (midi)
        *midi = s_plug_options[1];
    if (extra)
        *extra = s_plug_options[2];
}

void vfs_init(void) {}

void vfs_idle(void)
{
    sched_dequeue();
}

void vyl_early_startup(void)
{
    run_list("early", kEarly, std::size(kEarly), Reach::whole_application);
}

long vyl_startup(void)
{
    run_list("main", kMain, std::size(kMain), Reach::whole_application);
    return 0;
}

void vyl_shutdown(void)
{
    run_list("shutdown", kShutdown, std::size(kShutdown), Reach::whole_application);
}

void startup_application(void)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    run_list("early", kEarly, std::size(kEarly), Reach::classes_only);
    run_list("main", kMain, std::size(kMain), Reach::classes_only);
}
