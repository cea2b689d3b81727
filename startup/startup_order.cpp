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
#include <sys/utsname.h>

#include "vyl/vyl.h"

#include "vyl/internal/appshell.h"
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
#include "vyl/internal/vylpcre.h"
#include "vyl/defer.h"
#include "vyl/internal/dialogpaths.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/internals.h"
#include "vyl/internal/itm.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/packages.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/proxy.h"
#include "vyl/quittask.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/simpleprefs.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symobject.h"
#include "vyl/internal/systhread.h"
#include "vyl/internal/syscrypto.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/translation.h"

#include "startup_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/globalsymbol.h"
#include "vyl/internal/yaml.h"
#include "vyl/internal/zip.h"
#include "vyl/internal/class.h"

char g_vyl_safemode = 0;

namespace {

/* What a run of the lists may touch beyond the process's memory. */
enum class Reach { classes_only, whole_application };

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

/* The files layer's classes and tables: byte streams, file objects and the
   legacy font table and font map of old documents; then the text layer's
   regular-expression class. */
void start_file_objects()
{
    toolfile_initclass();
    obfile_init();
    fontinfo_init();
    fontmap_init();
    vylpcre_init();
}

void install_pump_hooks()
{
    sched_set_triggerschedpollmethod(vylapplication_triggerschedpoll);
    sched_set_triggerscheddequeuemethod(vylapplication_triggerscheddequeue);
    sysqelem_set_triggersysqelemdequeuemethod(vylapplication_triggersysqelemdequeue);
}

void use_english_locale()
{
    unsetenv("LANG");
    std::setlocale(LC_ALL, "en_US.UTF-8");
}

/* Shift, Option and Control held at launch. */
void detect_safemode()
{
    constexpr long all = MODIFIER_SHIFT | MODIFIER_OPTION | MODIFIER_CONTROL;
    if ((jkeyboard_getcurrentmodifiers() & all) == all) {
        g_vyl_safemode = 1;
        cpost("Vyl: safemode enabled\n");
    }
}

void log_preferred_language()
{
    t_symbol *code = nullptr;
    t_symbol *name = nullptr;
    translation_getpreferredlanguage(&code, &name);
    cpost("code: %s, name %s\n", code->s_name, name->s_name);
}

/* The system's folder of that name, then that of every enabled package. */
void load_startup_folders(const char *name)
{
    startup_load(name);
    startup_load_from_packages(name);
}

void early_startup(Reach reach)
{
    bool whole = reach == Reach::whole_application;
    sysinfo_acquire(); // the application's name, before anything may ask for it
    if (whole) {
        cpost("Vyl is starting: %s\n", startup_versiontext());
        install_pump_hooks();
        use_english_locale();
        g_vyl_target_flags |= VYL_EDITION_APPPATHS | VYL_EDITION_SUPPORT;
        detect_safemode();
        systhread_init();
    }
    startup_kernel(); // symbol table, heaps, the object system and the global scheduler
    defer_init();
    xmltree_init();
    dictobj_initclass();
    yaml_initclass(); // the "dict" object reads and writes YAML files through it
    zip_initclass();  // packages are installed from archives through it
    charset_init();
    jsonreader_initclass();
    jsonwriter_initclass();
    fileformat_init();
    if (whole)
        translation_init();
    m_obj_init();
    modifierkeys_initpreferences();
    if (whole)
        preferences_preload();
    eventcontext_startup();
    eventcontext_begin(EVENTCONTEXT_CLASS_STARTUP, EVENTCONTEXT_VARIANT_NONE, 0, nullptr);
    if (whole) {
        translation_initpaths();
        simpleprefs_init();
    }
}

void main_startup(Reach reach)
{
    bool whole = reach == Reach::whole_application;
    sched_init();
    sched_ui_init();
    if (whole)
        startup_paths(); // the search path, so that loaded patchers find abstractions by name
    if (whole)
        fileutils_init();
    jpatcher_api_init(); // every interface class, in their order
    parameter_init(); // the hub and mapping classes, and the patcher's hooks into them
    classfactory_init(); // the object-name table; "#N" hands unknown names to the factory
    start_file_objects();
    if (whole) {
        preferences_startup();
        syscrypto_init();
    }
    itm_initclass(); // musical time: the timeline classes and the global timeline
    if (whole)
        load_startup_folders("init");
    proxy_initclass();
    if (whole) {
        packages_startup(); // the installs and removals queued at the last run
        startup_load("extensions");
    }
    if (whole)
        interface_init(); // the interface definition file: colours, commands, menus
    else
        jmenu_init();
    if (whole)
        startup_load_from_packages("extensions");
    if (whole) {
        defaults_startup();
        sched_start();
    }
    internals_initclass(); // the built-in object classes
    enter_operator_names();
    globalsymbol_initclass();
    eventreporter_init();
    if (whole)
        log_preferred_language();
    eventcontext_end();
}

} // namespace

const char *startup_platformname()
{
    return "linux";
}

const char *startup_versiontext()
{
    return "Version 6.0 (64-bit linux)";
}

std::string startup_osversiontext()
{
    struct utsname names = {};
    if (uname(&names) != 0)
        return "";
    return std::string(names.sysname) + " " + names.release;
}

void vyl_early_startup(void)
{
    early_startup(Reach::whole_application);
}

long vyl_startup(void)
{
    main_startup(Reach::whole_application);
    return 0;
}

void vyl_shutdown(void)
{
    obex_shutdown();
    preferences_shutdown();
    defaults_shutdown();
    fileutils_saveprefs();
    recent_save();
    sched_close();
    path_deletetempfiles();
    quittask_exec();
    systhread_shutdown();
    vylwindow_shutdown();
    fileformat_shutdown();
    cpost("Vyl is quitting\n");
}

void startup_application(void)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    early_startup(Reach::classes_only);
    main_startup(Reach::classes_only);
}
