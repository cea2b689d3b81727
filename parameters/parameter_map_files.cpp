/*
 * Mapping files (".vylmap", type 'vMap': the JSON of a dictionary holding
 * "parameter_map") and the "mappings" box, which switches mapping mode,
 * reads and writes mapping files and opens the Mappings window from
 * inside a patcher.  Loading a file is one undoable step that keeps only
 * the mappings whose parameter has a box; the window's classes come from
 * the interface library, found by name.
 */
#include <cstring>
#include <string>

#include "parameter_map_internal.h"
#include "vyl/defer.h"
#include "vyl/dialogs.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/locatefile.h"
#include "vyl/path.h"

namespace vyl::params {
namespace {

constexpr t_fourcc k_map_type = 0x764D6170; // 'vMap'
constexpr size_t k_name_bytes = 2048;

/* The JSON text of a dictionary; empty when it cannot be written. */
std::string json_of(t_dictionary *d)
{
    std::string out;
    t_jsonwriter *json = jsonwriter_new();
    t_handle text = nullptr;
    // Each step runs only if the one before succeeded, and both the handle and the memory it
    // points to are checked. A failure leaves the string empty, which parameter_map_savemappings
    // takes as an error.
    if (json && jsonwriter_writedictionary(json, &d->d_ob) == KERNEL_ERR_NONE &&
        jsonwriter_getoutput(json, &text) == KERNEL_ERR_NONE && text && *text)
        out = *text;
    if (json)
        object_free(json);
    return out;
}

bool posix_of(const char *name, short path, char *posix)
{
    return path_toabsolutesystempath(path, name, posix) == 0;
}

/* The folder and file a given name stands for, or the user's choice. */
bool save_target(const char *filename, char *posix)
{
    char name[MAX_PATH_CHARS] = "";
    short path = 0;
    // An absolute path that fits the buffer is used as given, without a lookup.
    if (filename && *filename == '/' && std::strlen(filename) < MAX_PATH_CHARS) {
        std::strcpy(posix, filename);
        return true;
    }
    if (filename && *filename) {
        t_pathid folder = 0;
        // Other names are split into folder and file. If that fails, the save dialog opens as if
        // no name had been given.
        if (path_frompathname(filename, &folder, name) == 0 && *name)
            return posix_of(name, folder, posix);
    }
    // Overwrites whatever the failed split left in name, so the dialog suggests a clean default.
    std::strcpy(name, "Untitled.vylmap");
    t_fourcc type = k_map_type;
    if (saveasdialog_extended(name, &path, &type, &k_map_type, 1) != 0)
        return false;
    return posix_of(name, path, posix);
}

// Finds the file to read: first an absolute path, then the search path, and last the open dialog.
// A given name that is not found therefore leads to the dialog and not to an error. False means
// that nothing was chosen.
bool load_source(const char *filename, char *name, short *path)
{
    t_fourcc type = 0;
    if (filename && *filename) {
        std::strncpy(name, filename, MAX_PATH_CHARS - 1);
        // strncpy writes no terminating zero when the name fills its limit, so one is set here, at
        // 2048 or at the last place in the buffer, whichever comes first.
        name[std::min(k_name_bytes, size_t(MAX_PATH_CHARS - 1))] = '\0';
        t_pathid found = 0;
        char file[MAX_PATH_CHARS];
        if (*name == '/' && path_frompathname(name, &found, file) == 0 && *file) {
            std::strcpy(name, file);
            *path = short(found);
            return true;
        }
        if (locatefile_extended(name, &found, &type, &k_map_type, 1) == 0) {
            *path = short(found);
            return true;
        }
    }
    *name = '\0';
    return open_dialog(name, path, &type, &k_map_type, 1) == 0;
}

} // namespace

} // namespace vyl::params

using namespace vyl::params;

// Writes the mappings of the top patcher, whichever patcher in the tree was given. A cancelled
// dialog returns -1 without a message; only a failure to write is reported.
long parameter_map_savemappings(t_object *patcher, const char *filename)
{
    t_object *top = patcher ? jpatcher_get_toppatcher(patcher) : nullptr;
    char posix[MAX_PATH_CHARS];
    if (!top || !save_target(filename, posix))
        return -1;
    t_dictionary *d = dictionary_new();
    parameter_map_appendtodictionary(top, d);
    std::string text = json_of(d);
    object_free(d);
    // Empty text is refused before the file is touched, so an existing mapping file is not
    // replaced by an empty one.
    if (text.empty() || sysfile_replace(posix, text.data(), text.size()) != KERNEL_ERR_NONE) {
        object_error(top, "could not write the mappings to %s", posix);
        return -1;
    }
    return 0;
}

long parameter_map_loadmappings(t_object *patcher, const char *filename)
{
    t_object *top = patcher ? jpatcher_get_toppatcher(patcher) : nullptr;
    t_object *table = top ? map_table_of(top, true) : nullptr;
    t_object *controller = top ? jpatcher_get_controller(top) : nullptr;
    char name[MAX_PATH_CHARS];
    short path = 0;
    if (!table || !controller || !load_source(filename, name, &path))
        return -1;
    t_dictionary *read = nullptr;
    if (dictionary_read(name, path, &read) != KERNEL_ERR_NONE || !read) {
        object_error(top, "could not read the mappings of %s", name);
        return -1;
    }
    t_object *saved = nullptr;
    // Stays -1 when the file is a readable dictionary without a "parameter_map" entry; the current
    // mappings are then left as they were.
    long result = -1;
    if (dictionary_getdictionary(read, gensym("parameter_map"), &saved) == KERNEL_ERR_NONE && saved) {
        t_dictionary *state = dictionary_new();
        // The saved mappings still belong to the dictionary that was read. The state gets a clone,
        // since both dictionaries are freed below and would otherwise free the same entry twice.
        dictionary_appenddictionary(state, gensym("parameter_map"),
                                    reinterpret_cast<t_object *>(dictionary_clone(reinterpret_cast<t_dictionary *>(saved))));
        result = long(jpatchercontroller_mapping_state(controller, state));
        object_free(state);
        map_schedule_refresh(table);
    }
    object_free(read);
    return result;
}

namespace {
// Null until the interface library installs its function. Without it parameter_map_showmappings
// can still succeed if the window class is already registered.
void (*s_window_init)(void) = nullptr;
}

void parameter_map_set_window_class(void (*window_init)(void))
{
    s_window_init = window_init;
}

t_object *parameter_map_showmappings(t_object *patcher)
{
    t_object *table = map_table_of(patcher, true);
    t_object *top = table ? map_table_patcher(table) : nullptr;
    // Runs each time a window is requested, so the installed function must cope with being called
    // again.
    if (table && s_window_init)
        s_window_init(); // registers the classes with the first window
    if (!table || !class_findbyname(_sym_(nobox), gensym("parameter_map_window")))
        return nullptr;
    t_atom args[2];
    // The window's constructor receives the table first and the table's patcher second.
    atom_setobj(args, table);
    atom_setobj(args + 1, top);
    return static_cast<t_object *>(object_new_typed(_sym_(nobox), gensym("parameter_map_window"), 2, args));
}

/* ---- The "mappings" box ---- */

namespace {

// The object header has to come first, since the kernel treats a pointer to the box as a pointer
// to its t_object. The patcher is the one that holds the box, which may be a subpatcher; top_of
// climbs from there.
struct MappingsBox {
    t_object ob;
    t_object *patcher;
    t_symbol *file;
};

t_class *s_box_class = nullptr;

t_object *top_of(MappingsBox *x)
{
    return x->patcher ? jpatcher_get_toppatcher(x->patcher) : nullptr;
}

// Serves both the "midi" and "key" messages: the message name itself is the source type. "midi 1"
// switches learning of MIDI controls on and "midi 0" switches it off; a missing or non-numeric
// argument is ignored.
void box_mode(MappingsBox *x, t_symbol *s, long argc, t_atom *argv)
{
    if (argc < 1 || (atom_gettype(argv) != ATOMTYPE_LONG && atom_gettype(argv) != ATOMTYPE_FLOAT))
        return;
    parameter_map_mappingenabled(top_of(x), s, atom_getlong(argv) != 0);
}

// Null stands for a missing, non-symbol or empty name, and makes the load and save functions ask
// the user. The returned text belongs to the symbol, so it outlives the atoms it came from.
const char *name_argument(long argc, t_atom *argv)
{
    t_symbol *s = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : nullptr;
    return s && s->s_name[0] ? s->s_name : nullptr;
}

void box_doread(MappingsBox *x, t_symbol *, short argc, t_atom *argv)
{
    parameter_map_loadmappings(top_of(x), name_argument(argc, argv));
}

void box_dowrite(MappingsBox *x, t_symbol *, short argc, t_atom *argv)
{
    parameter_map_savemappings(top_of(x), name_argument(argc, argv));
}

// The message may arrive on another thread, while file dialogs belong on the main one, so the work
// is deferred; box_write does the same.
void box_read(MappingsBox *x, t_symbol *s, long argc, t_atom *argv)
{
    defer(x, as_method(box_doread), s, short(argc), argv);
}

void box_write(MappingsBox *x, t_symbol *s, long argc, t_atom *argv)
{
    defer(x, as_method(box_dowrite), s, short(argc), argv);
}

/* The window lives in the table's extension record. */
void box_doopen(MappingsBox *x)
{
    t_object *top = top_of(x);
    t_object *table = top ? map_table_of(top, true) : nullptr;
    if (!table)
        return;
    t_object *window = nullptr;
    // The table is shared by the whole patcher tree, so boxes in different subpatchers find the
    // same window here instead of each opening their own.
    if (object_obex_lookup(table, gensym("##mappingswindow##"), &window) != KERNEL_ERR_NONE || !window) {
        window = parameter_map_showmappings(top);
        if (!window)
            return;
        object_obex_store(table, gensym("##mappingswindow##"), window);
    }
    // A window that already has a view is only brought up again; a view is made when there is
    // none.
    t_object *view = static_cast<t_object *>(object_method(window, gensym("getpatcherview")));
    if (!view)
        view = static_cast<t_object *>(object_method(window, gensym("makepatcherview"), nullptr));
    if (view)
        object_method(view, gensym("vis"));
}

void box_open(MappingsBox *x)
{
    // Queued, so that the double-click that asked for the window is finished before the window is
    // built.
    defer_low(x, as_method(box_doopen), nullptr, 0, nullptr);
}

// Setting the attribute also loads the file. An empty or non-symbol value is stored as the empty
// symbol and loads nothing, so clearing the attribute leaves the current mappings in place.
t_kernel_err box_set_file(MappingsBox *x, t_object *, long argc, t_atom *argv)
{
    t_symbol *s = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : gensym("");
    x->file = s;
    if (s->s_name[0]) {
        t_atom a;
        atom_setsym(&a, s);
        // The attribute can be set from box_new while the patcher is still being built. Queueing
        // puts the load after that, when the boxes its mappings refer to can exist.
        defer_low(x, as_method(box_doread), nullptr, 1, &a);
    }
    return KERNEL_ERR_NONE;
}

void *box_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<MappingsBox *>(object_alloc(s_box_class));
    if (!x)
        return nullptr;
    // The patcher bound to #P is the one being built, and is only dependable during construction,
    // so it is kept now for later messages.
    x->patcher = reinterpret_cast<t_object *>(_sym_(pound_P)->s_thing);
    // Must come before the attribute arguments are processed, or it would wipe out a file given
    // there.
    x->file = gensym("");
    attr_args_process(x, short(argc), argv);
    return x;
}

} // namespace

void vyl::params::map_box_init()
{
    // The class is registered once; later calls return here.
    if (s_box_class)
        return;
    t_class *c = class_new("mappings", as_method(box_new), nullptr, sizeof(MappingsBox), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(box_mode), "midi", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(box_mode), "key", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(box_read), "read", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(box_write), "write", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(box_open), "open", 0);
    // ATOMTYPE_CANT keeps "dblclick" from being sent by a patch cord; a patch uses "open", which
    // runs the same method.
    class_addmethod(c, as_method(box_open), "dblclick", ATOMTYPE_CANT, 0);
    t_object *file = attr_offset_new("file", gensym("symbol"), 0, nullptr, as_method(box_set_file),
                                     offsetof(MappingsBox, file));
    class_addattr(c, file);
    class_attr_addattr_parse(c, "file", "style", gensym("symbol"), 0, "file");
    class_attr_addattr_parse(c, "file", "label", gensym("symbol"), 0, "\"Mappings File\"");
    // The file name is saved with the patcher, so reopening it sets the attribute and loads the
    // mappings again through box_set_file.
    class_attr_addattr_parse(c, "file", "save", gensym("long"), 0, "1");
    class_register(_sym_(box), c);
    s_box_class = c;
}
