/*
 * The preferences file and its life cycle: the preferences folder, the
 * built-in preferences of the application object's class and their
 * defaults, restoring "vylpreferences.vylpref" at start-up (keys that name
 * no preference yet become hidden saved ones, so a plug-in's preferences
 * survive a session without it), and saving.  A watcher on the application
 * object sets one queue element when a saved preference changes, so many
 * changes before the main thread's next pass give one write.  The file is
 * written through the dictionary's JSON form, which replaces the old file
 * through a temporary one.
 */
#include "vyl/internal/preferences.h"
#include "vyl/internal/translation.h"

#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dialogpaths.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/path.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/types.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/sysqelem.h"
#include "vyl/qelem.h"

#include "path_internal.h"
#include "preferences_internal.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Used both for reading and writing through the folder's path id and for building the full path in
// keep_unreadable.
constexpr const char *kPreferencesFile = "vylpreferences.vylpref";
constexpr const char *kPreferencesKey = "preferences";
// These keys are skipped when the file is applied. They therefore never become hidden preferences
// and drop out of the file at the next save, unless a preference of that name is defined.
constexpr const char *kObsoleteKeys[] = {"fallback_fontname", "objectpalette_bgcolor", "setmixerasyncmode",
                                         "politeautocompletion"};

t_object *s_watcher = nullptr;
// Owned here. It answers preferences_getatomforkey and is not updated by later changes.
t_dictionary *s_loaded = nullptr; // the file as read at start-up, until shutdown
std::vector<t_preferences_client> s_clients;

t_object *app()
{
    return static_cast<t_object *>(gensym("vyl")->s_thing);
}

t_symbol *sym_save()
{
    return gensym("save");
}

// Clients are called in the order they were added. A client must not add another one from inside
// its call, because growing the vector would invalidate this loop.
void tell_clients(long event, short path)
{
    for (t_preferences_client fn : s_clients)
        fn(event, path);
}

// ---- Built-in preferences whose setting does more than store ----

t_symbol *s_externaleditor = nullptr;

// Makes room for a single result in the getters below: a caller's buffer that holds at least one
// atom is reused, otherwise one is allocated for the caller to free. The count is 1 afterwards.
t_kernel_err one_atom(long *count, t_atom **atoms)
{
    if (!*atoms || *count < 1)
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    *count = 1;
    return KERNEL_ERR_NONE;
}

// The "Scheduler" values live in the scheduler: each preference reads and
// sets its value there, and ignores values below its least (1 for counts).
template <double (*Read)()>
t_kernel_err scheduler_float_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    one_atom(count, atoms);
    atom_setfloat(*atoms, Read());
    return KERNEL_ERR_NONE;
}

// A value below Least is dropped without an error and the old one stays. With Least 1, an interval
// of 0.5 is ignored; with Least 0, a refresh period of 0.5 goes through.
template <void (*Write)(double), int Least>
t_kernel_err scheduler_float_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count > 0 && atoms && atom_getfloat(atoms) >= Least)
        Write(atom_getfloat(atoms));
    return KERNEL_ERR_NONE;
}

// Takes the reading function as a template argument, so each preference gets its own plain
// function that can be installed as a getter.
template <t_atom_long (*Read)()>
t_kernel_err scheduler_long_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    one_atom(count, atoms);
    atom_setlong(*atoms, Read());
    return KERNEL_ERR_NONE;
}

// The throttles are exchanged: -1 only reads the old value.
template <void (*Exchange)(t_atom_long, t_atom_long *)>
t_atom_long read_throttle()
{
    // Starts at 0 so the result is defined even if the exchange writes nothing.
    t_atom_long old = 0;
    Exchange(-1, &old);
    return old;
}

template <void (*Exchange)(t_atom_long, t_atom_long *)>
t_kernel_err throttle_set(t_object *, t_object *, long count, t_atom *atoms)
{
    // Only values from 1 up get through. This also keeps a user's -1 from reaching Exchange, where
    // it would mean a read and not a new value.
    if (count > 0 && atoms && atom_getlong(atoms) >= 1)
        Exchange(atom_getlong(atoms), nullptr);
    return KERNEL_ERR_NONE;
}

double read_slop()
{
    return sched_getslop();
}
void write_slop(double ms)
{
    sched_setslop(nullptr, ms);
}
// A refresh period of 0 would flush on every pass: only positive ones count.
double read_refresh()
{
    return sysqelem_getrefreshperiod();
}
void write_refresh(double ms)
{
    // The setter's limit for this preference is 0, which lets 0 itself pass, so the test for a
    // positive period has to be made here.
    if (ms > 0)
        sysqelem_setrefreshperiod(ms);
}
// The event interval is the application object's; values below 1 become 1.
t_atom_long read_eventinterval()
{
    // 2 stands in while there is no application object to ask.
    return app() ? object_attr_getlong(app(), gensym("eventinterval")) : 2;
}

t_kernel_err eventinterval_set(t_object *, t_object *, long count, t_atom *atoms)
{
    // Unlike the other scheduler values, a small one is raised and not ignored: 0 or -5 is stored
    // as 1.
    if (count > 0 && atoms && app())
        object_attr_setlong(app(), gensym("eventinterval"), std::max<t_atom_long>(1, atom_getlong(atoms)));
    return KERNEL_ERR_NONE;
}

char s_overdrive = 0;

/* Event probing makes every outlet keep its last output, which the probe
   of a cord shows. */
char s_eventprobing = 0;

// Called by option_set after s_eventprobing has been stored, so the outlets follow the option at
// once.
void preferences_eventprobing(t_object *, char on)
{
    outlet_cache_setenabled(on);
}

void preferences_preempt(t_object *owner, char on)
{
    // Without the hook only the option's byte changes.
    if (g_files_hooks.overdrive)
        g_files_hooks.overdrive(owner, on);
}

// An editor chosen as a path to an application keeps only the application's name.
t_symbol *editor_name(t_symbol *value)
{
    // A null symbol is treated as empty text. A name without a slash is returned as it is, even
    // with a dot in it.
    std::string s = value ? value->s_name : "";
    size_t slash = s.find_last_of('/');
    if (slash == std::string::npos)
        return gensym(s.c_str());
    // Trailing slashes are removed first, or the last path part would be empty.
    // "/Applications/Edit.app/" becomes "/Applications/Edit.app", whose last slash is at 13; the
    // part after it is "Edit.app", and cutting at the dot leaves "Edit". The slash position is
    // found anew each time because the old one may lie beyond the shortened text.
    while (!s.empty() && s.back() == '/') {
        s.pop_back();
        slash = s.find_last_of('/');
    }
    std::string last = slash == std::string::npos ? s : s.substr(slash + 1);
    size_t dot = last.find_last_of('.');
    // A dot at position 0 is part of the name and not the start of an extension, so ".edit" stays
    // whole.
    if (dot != std::string::npos && dot > 0)
        last.erase(dot);
    return gensym(last.c_str());
}

t_kernel_err externaleditor_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    one_atom(count, atoms);
    // The pointer is null until an editor is first set, and the atom must hold a real symbol.
    atom_setsym(*atoms, s_externaleditor ? s_externaleditor : gensym(""));
    return KERNEL_ERR_NONE;
}

t_kernel_err externaleditor_set(t_object *, t_object *, long count, t_atom *atoms)
{
    // The value is reduced before it is stored, so reading it back, and saving it, gives the bare
    // name and not the chosen path.
    if (count > 0 && atoms)
        s_externaleditor = editor_name(atom_getsym(atoms));
    return KERNEL_ERR_NONE;
}

// The file's values are the start's: only a later change is told.
bool s_restoring = false;

t_kernel_err webport_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    one_atom(count, atoms);
    atom_setlong(*atoms, g_files_hooks.web_port_get ? g_files_hooks.web_port_get() : 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err webport_set(t_object *, t_object *, long count, t_atom *atoms)
{
    // Both hooks are needed: one to compare with the present port, the other to change it. If
    // either is absent the value is dropped.
    if (count < 1 || !atoms || !g_files_hooks.web_port_set || !g_files_hooks.web_port_get)
        return KERNEL_ERR_NONE;
    const long port = static_cast<long>(atom_getlong(atoms));
    // Setting the present port again is not a change, so no restart message is posted for it.
    if (port == g_files_hooks.web_port_get())
        return KERNEL_ERR_NONE;
    // While the file is being applied the port is handed on silently; the message is only for a
    // change made during the session.
    if (!s_restoring)
        post("jweb: Remote Debugging Port will update on Vyl restart");
    g_files_hooks.web_port_set(port);
    return KERNEL_ERR_NONE;
}

t_symbol *urlproxy_now()
{
    // Empty at the start, so without the hook the result is the empty symbol.
    char address[2048] = "";
    if (g_files_hooks.web_proxy_get)
        g_files_hooks.web_proxy_get(address, sizeof address);
    return gensym(address);
}

t_kernel_err urlproxy_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    one_atom(count, atoms);
    atom_setsym(*atoms, urlproxy_now());
    return KERNEL_ERR_NONE;
}

/* The application object keeps the address; a later change also goes to
   the proxy file, or the preference would read back the old address and
   the next save would keep that one.  The file's own value at the start
   leaves the proxy file as it is (it may have been changed since). */
t_kernel_err urlproxy_set(t_object *, t_object *, long count, t_atom *atoms)
{
    // No value, or one that is not a symbol, clears the address.
    t_symbol *address = count > 0 && atoms && atom_gettype(atoms) == ATOMTYPE_SYM ? atom_getsym(atoms) : gensym("");
    if (t_object *a = app())
        object_attr_setsym(a, gensym("vylurlproxy"), address);
    // Comparing pointers is enough because both sides are interned symbols. An address equal to
    // the present one is not written again.
    if (!s_restoring && g_files_hooks.web_proxy_set && address != urlproxy_now())
        g_files_hooks.web_proxy_set(address->s_name);
    return KERNEL_ERR_NONE;
}

t_symbol *s_glengine = nullptr;

t_kernel_err glengine_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    one_atom(count, atoms);
    atom_setsym(*atoms, s_glengine ? s_glengine : gensym(""));
    return KERNEL_ERR_NONE;
}

/* The video extension reads the engine when it starts, so with its window
   class loaded a new engine needs a restart. */
t_kernel_err glengine_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_NONE;
    // Stored before the question below, because answering it may relaunch the program.
    s_glengine = atom_getsym(atoms);
    // Only looks whether the class is loaded already; if it is not, the new engine is taken
    // without asking.
    if (class_getifloaded(gensym("vorlem"), gensym("qiv_window")))
        preferences_askrestart("Restart Vyl to change Open GL engine", "Restart Vyl to change Open GL engine.");
    return KERNEL_ERR_NONE;
}

/* The default folders of new projects (0) and device projects (1): the
   project layer keeps them, and a folder set here may be changed to the
   one it will use. */
t_symbol *s_projectsfolder[2] = {nullptr, nullptr};

// Device is the index into s_projectsfolder and must be 0 or 1. With the hook present the project
// layer answers; the symbol kept here is used only without it.
template <long Device>
t_kernel_err projectsfolder_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    char text[MAX_PATH_CHARS] = "";
    if (g_files_hooks.project_defaultfoldername)
        g_files_hooks.project_defaultfoldername(text, Device, 0);
    else if (s_projectsfolder[Device])
        strncpy_zero(text, s_projectsfolder[Device]->s_name, MAX_PATH_CHARS);
    one_atom(count, atoms);
    atom_setsym(*atoms, gensym(text));
    return KERNEL_ERR_NONE;
}

template <long Device>
t_kernel_err projectsfolder_set(t_object *, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms || !atom_getsym(atoms))
        return KERNEL_ERR_NONE;
    // The hook may rewrite the text, so it gets a writable buffer of full path size instead of the
    // symbol's own characters.
    char text[MAX_PATH_CHARS];
    strncpy_zero(text, atom_getsym(atoms)->s_name, MAX_PATH_CHARS);
    if (g_files_hooks.project_defaultfoldername)
        g_files_hooks.project_defaultfoldername(text, Device, 1);
    // Interned after the hook has run, so the folder kept is the one the project layer settled on.
    // Without the hook it is the folder as given.
    s_projectsfolder[Device] = gensym(text);
    return KERNEL_ERR_NONE;
}

// One row of the table of built-in options. Its value is both the default and the live byte:
// definition hands out its address, so rows must neither move nor be copied for use.
struct OptionDefinition {
    const char *name;
    const char *label;
    const char *category;
    char value;
    long flags;
};

// The bytes behind the built-in options, read by any thread.
OptionDefinition s_options[] = {
    {"startuptour", "Show Tour on Startup", "Interface", 1, PREFERENCES_FLAGS_INVISIBLE},
    {"autocompletionspace", "Space Bar Accepts Autocompletion", "Interface", 1, 0},
    {"checkforupdates", "Check for updates automatically", "Interface", 1, 0},
    {"restorewindows", "Restore Windows on Launch", "Interface", 1, 0},
    {"useexternaleditor", "Always use External Text Editor", "Interface", 0, 0},
    {"autofixwidth", "Auto Fix Width", "Patching", 1, PREFERENCES_FLAGS_INVISIBLE},
    {"segpatchcords", "Segmented Patch Cords", "Patching", 0, 0},
    {"assistance", "Assistance Bubbles", "Patching", 1, 0},
    {"layoutbubbles", "Layout Bubbles", "Patching", 0, 0},
    {"autoconnectusesmouseposition", "Autoconnect Positions by Mouse", "Patching", 0, 0},
    {"patchingmechanics", "Enable Patching Mechanics", "Patching", 1, 0},
    {"autoboxedit_patching", "Typing Edits Selected Box", "Patching", 0, 0},
    {"selecttextonclick_patching", "Edit Box Text on Click", "Patching", 0, 0},
    {"showpatcherstyle", "Show Patcher Style", "Patching", 0, PREFERENCES_FLAGS_INVISIBLE},
    {"prioritizepatchlines", "Prioritize Patch Cords", "Patching", 0, 0},
    {"constrainduplicates", "Keep Duplicated Objects in View", "Patching", 0, 0},
    {"vylatstartup", "Vyl Console at Startup", "Windows", 1, PREFERENCES_FLAGS_INVISIBLE},
    {"filebrowseratstartup", "File Browser at Startup", "Browser", 0, PREFERENCES_FLAGS_INVISIBLE},
    {"helpinlockedpatchers", "Help In Locked Patchers", "Assistance", 0, PREFERENCES_FLAGS_INVISIBLE},
    {"probeenable", "Probing", "Debugging", 0, PREFERENCES_FLAGS_INVISIBLE},
    {"disableschedstop", "Disable Scheduler Stopping", "Debugging", 0, PREFERENCES_FLAGS_INVISIBLE},
    {"imprint_setdefaults", "Import Patches Using Default Values", "Files and Folders", 0,
     PREFERENCES_FLAGS_INVISIBLE},
    {"savesingletons", "Add Patchers to Search Path on Save", "Files and Folders", 1, 0},
    // Native code inside a document runs only when the user asked for it.
    {"loadcollectiveexternals", "Load Externals Stored in Collectives", "Files and Folders", 0, 0},
};

// One row of the table of built-in value preferences. Null methods leave the value in the
// attribute itself; a null style sets no "style".
struct ValueDefinition {
    const char *name;
    const char *type;
    const char *label;
    const char *style;
    const char *category;
    method get;
    method set;
};

// The doubled parentheses in some rows keep the comma between template arguments from being read
// as one between arguments of as_method.
const ValueDefinition kValues[] = {
    {"export_dpi", "long", "Export Image Resolution (DPI)", "enum", "Interface", nullptr, nullptr},
    {"crashrecovery", "symbol", "Recover Edits After Crash", "enum", "Interface", nullptr, nullptr},
    {"externaleditor", "symbol", "External Text Editor", "application", "Interface", as_method(externaleditor_get),
     as_method(externaleditor_set)},
    {"jwebremotedebuggingport", "long", "Remote Debugging Port", nullptr, "Web", as_method(webport_get),
     as_method(webport_set)},
    {"refreshrate", "float64", "Refresh Rate (ms)", nullptr, "Scheduler",
     as_method((scheduler_float_get<read_refresh>)), as_method((scheduler_float_set<write_refresh, 0>))},
    {"setinterval", "float64", "Scheduler Interval (ms)", nullptr, "Scheduler",
     as_method((scheduler_float_get<systimer_getinterval>)), as_method((scheduler_float_set<systimer_setinterval, 1>))},
    {"seteventinterval", "long", "Event Interval (ms)", nullptr, "Scheduler",
     as_method(scheduler_long_get<read_eventinterval>), as_method(eventinterval_set)},
    {"setslop", "float64", "Scheduler Slop (ms)", nullptr, "Scheduler", as_method((scheduler_float_get<read_slop>)),
     as_method((scheduler_float_set<write_slop, 1>))},
    {"setpollthrottle", "long", "Poll Throttle", nullptr, "Scheduler",
     as_method((scheduler_long_get<read_throttle<sched_setpollthrottle>>)),
     as_method((throttle_set<sched_setpollthrottle>))},
    {"setqueuethrottle", "long", "Queue Throttle", nullptr, "Scheduler",
     as_method((scheduler_long_get<read_throttle<sched_setqueuethrottle>>)),
     as_method((throttle_set<sched_setqueuethrottle>))},
    {"setsysqelemthrottle", "long", "Redraw Queue Throttle", nullptr, "Scheduler",
     as_method((scheduler_long_get<read_throttle<sysqelem_setthrottle>>)),
     as_method((throttle_set<sysqelem_setthrottle>))},
    {"wiggletime", "long", "Patch Cord Wiggle Time (ms)", nullptr, "Patching", nullptr, nullptr},
    {"wheelzoomfactor", "float32", "Mouse Wheel Zoom Sensitivity", nullptr, "Patching", nullptr, nullptr},
    {"defaultprojectsfolder", "symbol", "Default Folder for Projects", "filefolder", "Files and Folders",
     as_method(projectsfolder_get<0>), as_method(projectsfolder_set<0>)},
    {"defaultv4sdevicesfolder", "symbol", "Default Folder for Vyl for Sorn Device Projects", "filefolder",
     "Files and Folders", as_method(projectsfolder_get<1>), as_method(projectsfolder_set<1>)},
    {"vylurlproxyname", "symbol", "URL Proxy", nullptr, "Files and Folders", as_method(urlproxy_get),
     as_method(urlproxy_set)},
    {"videoengine", "symbol", "Video Engine", "enum", "Vorlem", nullptr, nullptr},
    {"defaultcachesize", "float64", "Default Cache Size", nullptr, "Vorlem", nullptr, nullptr},
    {"glengine", "symbol", "OpenGL Engine", "enum", "Vorlem", as_method(glengine_get), as_method(glengine_set)},
    {"defaultglcontext", "symbol", "Default GL Context", nullptr, "Vorlem", nullptr, nullptr},
};

// Passes the addresses of its own parameters, because the function takes its arguments by pointer.
void vylapp_setdialogpath(t_object *, t_symbol *key, t_symbol *pathname)
{
    fileutils_setdialogpath(&key, &pathname);
}

// The values are one text with blanks between them, deliberately unquoted, so that "72 96 150 300"
// is parsed as four entries. The attribute must exist already.
void set_enumvals(t_class *c, const char *name, const char *values)
{
    class_attr_addattr_parse(c, name, "enumvals", _sym_(symbol), 0, values);
}

// ---- The file ----

bool is_obsolete(t_symbol *key)
{
    // Each name is interned and compared by pointer, as the key is a symbol too.
    return std::any_of(std::begin(kObsoleteKeys), std::end(kObsoleteKeys),
                       [key](const char *name) { return key == gensym(name); });
}

// A key no preference has yet: kept as a hidden saved preference of the class.
void keep_unknown(t_object *owner, t_symbol *key)
{
    // The attribute has type atom and no methods of its own, so it can hold whatever the file has
    // under this key. If the owner defines the preference later, preferences_define finds this
    // attribute and takes its value over.
    t_class *c = object_class(owner);
    class_addattr(c, attribute_new(key->s_name, _sym_(atom), 0, nullptr, nullptr));
    class_attr_addattr_parse(c, key->s_name, "save", _sym_(long), 0, "1");
    class_attr_addattr_parse(c, key->s_name, "invisible", _sym_(long), 0, "1");
}

// Sends the file's values through the ordinary attribute setters, so they get the same checks as a
// user's change. Keys are handled one by one, and one without a readable value is passed over.
void apply_entry(t_object *owner, t_dictionary *entry)
{
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(entry, &count, &keys) != KERNEL_ERR_NONE)
        return;
    for (long i = 0; i < count; ++i) {
        t_symbol *key = keys[i];
        if (is_obsolete(key))
            continue;
        // The attribute has to exist before the value is set below, or the value of an unknown key
        // would be lost and the next save would leave it out.
        if (!object_attr_get(owner, key))
            keep_unknown(owner, key);
        long ac = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(entry, key, &ac, &av) == KERNEL_ERR_NONE && ac > 0)
            object_attr_setvalueof(owner, key, ac, av);
    }
    dictionary_freekeys(entry, count, keys);
}

// Reads the file and applies its "preferences" entry; the dictionary is kept.
bool restore(short path)
{
    t_dictionary *d = nullptr;
    t_dictionary *entry = nullptr;
    // Fails when the file is absent, cannot be read or has no "preferences" entry. Nothing has
    // been changed at that point, and a dictionary kept earlier stays.
    if (!vyl::files::read_settings(kPreferencesFile, kPreferencesKey, path, &d, &entry))
        return false;
    // Raised only around the setters, which read it to tell start-up values from later changes. It
    // must be lowered again, or a new proxy address would no longer reach the proxy file.
    s_restoring = true;
    apply_entry(app(), entry);
    s_restoring = false;
    if (s_loaded)
        object_free(s_loaded);
    // Keeping the whole dictionary also keeps the entry, which lies inside it; only the outer one
    // is ever freed.
    s_loaded = d;
    return true;
}

// A file that exists but could not be restored is moved aside before the
// next save replaces it, so what the user had there is not lost.
void keep_unreadable()
{
    const std::string file = vyl::files::preferences_folder() + "/" + kPreferencesFile;
    std::error_code ec;
    // No file at all is the normal first start and is not reported.
    if (!std::filesystem::is_regular_file(file, ec))
        return;
    // Zero means the file was moved. Otherwise the result is a negated error number, so it is
    // negated again for the message.
    if (t_kernel_err err = sysfile_setaside(file.c_str()))
        error("%s could not be read and could not be kept: %s", kPreferencesFile, std::strerror(int(-err)));
    else
        error("%s could not be read; it is kept as %s.bad", kPreferencesFile, kPreferencesFile);
}

// The names of the attributes whose "save" is set, in alphabetical order. A failing query gives an
// empty list.
std::vector<t_symbol *> saved_names(t_object *owner)
{
    long count = 0;
    t_symbol **names = nullptr;
    std::vector<t_symbol *> saved;
    if (object_attr_getnames(owner, &count, &names) != KERNEL_ERR_NONE)
        return saved;
    // Options defined with PREFERENCES_FLAGS_DONTSAVE have "save" 0 and are left out here, while
    // hidden ones with "save" 1 stay in.
    for (long i = 0; i < count; ++i)
        if (object_attr_attr_getlong(owner, names[i], sym_save()))
            saved.push_back(names[i]);
    // Only the array of names is released; the symbols in it stay valid for the list.
    sysmem_freeptr(names);
    // A stable order keeps the file readable and its changes small.
    std::sort(saved.begin(), saved.end(),
              [](t_symbol *a, t_symbol *b) { return std::string(a->s_name) < std::string(b->s_name); });
    return saved;
}

// Reads the present values through the attributes' getters, so those kept elsewhere, such as the
// scheduler's, are saved as they are now. The result goes to write_settings, which takes it over.
t_dictionary *build_entry(t_object *owner)
{
    t_dictionary *entry = dictionary_new();
    for (t_symbol *name : saved_names(owner)) {
        long count = 0;
        t_atom *atoms = nullptr;
        // A value that cannot be read, or that has no atoms, gets no key at all.
        bool got = object_attr_getvalueof(owner, name, &count, &atoms) == KERNEL_ERR_NONE;
        if (got && count == 1) // one atom is saved as a plain value, several as an array
            dictionary_appendatom(entry, name, atoms);
        else if (got && count > 1)
            dictionary_appendatoms(entry, name, count, atoms);
        sysmem_freeptr(atoms);
    }
    return entry;
}

// ---- The watcher ----

bool wants_saved_change(t_symbol *msg, void *data)
{
    if (msg != _sym_(attr_modified) || !data || !app())
        return false;
    t_symbol *name = attr_getname(static_cast<t_object *>(data));
    return name && object_attr_attr_getlong(app(), name, sym_save());
}

void make_watcher()
{
    // Does nothing when a watcher exists or there is no object to watch, so calling it again makes
    // no second one.
    if (!s_watcher && app())
        s_watcher = vyl::files::watcher_new(app(), wants_saved_change, preferences_savenow);
}

void free_watcher()
{
    vyl::files::watcher_free(s_watcher, app());
    s_watcher = nullptr;
}

} // namespace

namespace vyl::files {

// Takes ownership of entry whatever the outcome: it is freed at once on failure, or otherwise
// together with the file dictionary it was put into. The caller must not use it afterwards.
t_kernel_err write_settings(t_dictionary *entry, const char *key, const char *name, short path)
{
    t_dictionary *file = dictionary_new();
    if (!file || !entry) {
        object_free(file);
        object_free(entry);
        return KERNEL_ERR_OUT_OF_MEM;
    }
    dictionary_appenddictionary(file, gensym(key), reinterpret_cast<t_object *>(entry));
    t_kernel_err err = dictionary_write(file, name, path);
    object_free(file);
    return err;
}

// On success the caller owns *file and must free only that, since *entry is part of it. On failure
// both outputs are left untouched.
bool read_settings(const char *name, const char *key, short path, t_dictionary **file, t_dictionary **entry)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != KERNEL_ERR_NONE || !d)
        return false;
    t_object *found = nullptr;
    if (dictionary_getdictionary(d, gensym(key), &found) != KERNEL_ERR_NONE || !found) {
        object_free(d);
        return false;
    }
    *file = d;
    *entry = reinterpret_cast<t_dictionary *>(found);
    return true;
}

} // namespace vyl::files

// Turns the preferences folder, or a folder called name inside it, into a path id. A null or empty
// name means the preferences folder itself. Returns 0 on success, -1 if there is no such folder,
// or the error of the path lookup; path may be null when only the check matters.
short preferences_path(const char *name, long create, short *path)
{
    std::string folder = vyl::files::preferences_folder();
    if (name && *name)
        folder += std::string("/") + name;
    if (create) {
        // The error is ignored because the folder test below decides: a folder that was already
        // there is fine, and one that could not be made ends in -1.
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    if (!vyl::files::is_folder(folder))
        return -1;
    char filename[MAX_PATH_CHARS] = "";
    t_pathid id = 0;
    if (short err = path_frompathname(folder.c_str(), &id, filename))
        return err;
    // Written only on success, so a caller's value survives a failure.
    if (path)
        *path = id;
    return 0;
}

// Defines the built-in preferences on the application object's class. The values come first
// because the enumvals are attached to attributes by name.
void preferences_vylclass(t_class *c)
{
    if (!c)
        return;
    for (const ValueDefinition &v : kValues)
        preferences_class_define(c, v.name, v.type, v.label, v.style, v.category, 0, v.get, v.set, 0);
    set_enumvals(c, "export_dpi", "72 96 150 300");
    set_enumvals(c, "crashrecovery", "Ask Always Never");
    set_enumvals(c, "videoengine", "qt ridudo avf");
    set_enumvals(c, "glengine", "gl2");
    // The loop must go by reference: &o.value has to be the byte in the table itself, not in a
    // copy that ends with the loop step.
    for (OptionDefinition &o : s_options)
        preferences_class_defineoption(c, o.name, o.label, o.category, &o.value, nullptr, o.flags);
    // These two have their own bytes outside the table because each needs a notifier.
    preferences_class_defineoption(c, "overdrive", "Overdrive", "Scheduler", &s_overdrive, preferences_preempt, 0);
    preferences_class_defineoption(c, "eventprobing", "Event Probing", "Debugging", &s_eventprobing,
                                   preferences_eventprobing, PREFERENCES_FLAGS_INVISIBLE);
    // The lines of the remembered dialog folders' file are messages to this class.
    class_addmethod(c, as_method(vylapp_setdialogpath), "setdialogpath", ATOMTYPE_SYM, ATOMTYPE_SYM, 0);
    vyl::files::preferences_window_initclass(c);
}

// Used when no file could be restored. Preferences not named here keep the values they have, such
// as the options' bytes from their table.
void preferences_defaults(void)
{
    preferences_setlong("export_dpi", 72);
    preferences_setlong("wiggletime", 350);
    preferences_setlong("wheelzoomfactor", 75);
    preferences_setchar("autocompletionspace", 1);
    preferences_setsym("crashrecovery", gensym("Ask"));
    preferences_setsym("videoengine", gensym("avf"));
    // One atom serves for both fractional values, which go through preferences_setatoms. The
    // refresh period of 33.333333 ms makes about 30 passes a second.
    t_atom size;
    atom_setfloat(&size, 0.5);
    preferences_setatoms("defaultcachesize", 1, &size);
    atom_setfloat(&size, 33.333333);
    preferences_setatoms("refreshrate", 1, &size);
    preferences_setsym("glengine", gensym("gl2"));
    preferences_setsym("defaultglcontext", gensym(""));
}

// Asks whether to restart now and posts the warning whatever the answer is. Only the answer 1
// relaunches, so without the dialog hook, where the answer counts as 0, the warning is all that
// happens.
void preferences_askrestart(const char *explanation, const char *warning)
{
    const short answer = g_files_hooks.advise_explain
                             ? g_files_hooks.advise_explain(str_tr("Restart Vyl?"), str_tr(explanation), str_tr("OK"),
                                                            str_tr("Cancel"), nullptr)
                             : 0;
    object_warn(nullptr, "%s", str_tr(warning));
    if (answer == 1 && g_files_hooks.relaunch)
        g_files_hooks.relaunch();
}

void preferences_preload(void)
{
    translation_initpreferences();
}

// Needs the application object and its class to be in place. The order is restore, then tell the
// clients, then watch.
void preferences_startup(void)
{
    short path = 0;
    // Without a usable folder start-up ends here: no defaults are set, no client is told and no
    // changes are watched.
    if (preferences_path("", 1, &path) != 0)
        return;
    if (!restore(path)) {
        // Has to come before anything is saved, since a save replaces the file under the same
        // name.
        keep_unreadable();
        preferences_defaults();
    }
    tell_clients(PREFERENCES_EVENT_LOADED, path);
    // Made last, so the values just restored or defaulted do not themselves ask for the file to be
    // written.
    make_watcher();
}

// Writes at once, without waiting for the queue; the watcher also uses it as its action. Without
// an application object or a folder it does nothing, and the clients are not told.
void preferences_savenow(void)
{
    t_object *owner = app();
    short path = 0;
    if (!owner || preferences_path("", 1, &path) != 0)
        return;
    vyl::files::write_settings(build_entry(owner), kPreferencesKey, kPreferencesFile, path);
    // Sent after the write, whether or not it succeeded, so clients can store their own settings
    // in the same folder.
    tell_clients(PREFERENCES_EVENT_SAVED, path);
}

// The watcher goes first, as the save below covers pending changes. The start-up dictionary is
// freed last, so clients told of this save can still query it.
void preferences_shutdown(void)
{
    free_watcher();
    preferences_savenow();
    if (s_loaded)
        object_free(s_loaded);
    s_loaded = nullptr;
}

// A null or already added function is ignored, so each client is called once per event. One added
// after start-up does not get the earlier loaded event.
void preferences_addclient(t_preferences_client fn)
{
    if (fn && std::find(s_clients.begin(), s_clients.end(), fn) == s_clients.end())
        s_clients.push_back(fn);
}

// Looks in the file as it was read at start-up, not in the present values. It therefore fails when
// the defaults were used instead, and again after shutdown.
t_kernel_err preferences_getatomforkey(t_symbol *key, t_atom *atom)
{
    t_object *entry = nullptr;
    if (!s_loaded || !key || !atom ||
        dictionary_getdictionary(s_loaded, gensym(kPreferencesKey), &entry) != KERNEL_ERR_NONE || !entry)
        return KERNEL_ERR_GENERIC;
    return dictionary_getatom(reinterpret_cast<t_dictionary *>(entry), key, atom);
}
