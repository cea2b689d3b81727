/*
 * Colour themes: ".vyltheme" files holding the same "colors" array as the
 * interface definition file plus the default colours of the global style
 * ("styledefaults").  Loading one redefines its colours; saving writes the
 * current table sorted by id.  At start-up the themes of the interfaces
 * folder's "themes" subfolder and of the packages' interfaces folders are
 * listed once (for the "colortheme" preference's choices) and
 * "default.vyltheme" is loaded.  Choosing a theme only stores its name:
 * the application object's "loadtheme" reloads colours.
 */
#include "vyl/internal/jcolor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/atomarray.h"
#include "vyl/attr_attr.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/path_folder.h"
#include "vyl/pathobject.h"
#include "vyl/preferences.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/pathlist.h"

namespace {

constexpr const char *kThemeSuffix = ".vyltheme";

struct ThemeRecord {
    t_symbol *name; // the file name without its suffix
    t_pathid folder;
    t_symbol *filename;
};

// Filled by jcolor_initthemes and read when the preference's choices are built; its order is the
// order of the choices.
std::vector<ThemeRecord> s_themes;
// Null until jcolor_initthemes or theme_set gives it a value; until then theme_get reports
// "default".
t_symbol *s_current = nullptr;

// Defines a colour from every dictionary of the "colors" array.
t_kernel_err read_colors(t_dictionary *d)
{
    t_object *array = nullptr;
    t_kernel_err err = dictionary_getatomarray(d, gensym("colors"), &array);
    if (err != KERNEL_ERR_NONE || !array)
        return err != KERNEL_ERR_NONE ? err : static_cast<t_kernel_err>(KERNEL_ERR_GENERIC);
    long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    // Atoms that are not dictionaries are skipped, and the result of defining one colour is not
    // looked at, so the remaining entries are still read.
    for (long i = 0; i < count; ++i)
        if (atom_isdictionary(atoms + i))
            jcolor_fromdictionary(static_cast<t_dictionary *>(atom_getobj(atoms + i)));
    return KERNEL_ERR_NONE;
}

// If the entry is missing, the lookup's error is returned and the default colours are not touched.
t_kernel_err read_styledefaults(t_dictionary *d)
{
    t_object *defaults = nullptr;
    t_kernel_err err = dictionary_getdictionary(d, gensym("styledefaults"), &defaults);
    if (err == KERNEL_ERR_NONE && defaults)
        style_defaultcolors_fromdictionary(reinterpret_cast<t_dictionary *>(defaults));
    return err;
}

void append_color(t_dictionary *entry, const char *key, const t_jrgba &c)
{
    t_atom atoms[4];
    atom_setfloat(atoms, c.red);
    atom_setfloat(atoms + 1, c.green);
    atom_setfloat(atoms + 2, c.blue);
    atom_setfloat(atoms + 3, c.alpha);
    dictionary_appendatoms(entry, gensym(key), 4, atoms);
}

// Builds a new dictionary that the caller takes over. Optional parts are left out rather than
// written empty: no offcolor when the colour is flagged as having none, no category or label when
// that pointer is null.
t_dictionary *color_entry(const t_jcolor *c)
{
    t_dictionary *entry = dictionary_new();
    dictionary_appendsym(entry, gensym("id"), c->id);
    append_color(entry, "oncolor", c->oncolor);
    if (!(c->flags & JCOLOR_FLAG_NOOFFCOLOR))
        append_color(entry, "offcolor", c->offcolor);
    if (c->category)
        dictionary_appendsym(entry, gensym("category"), c->category);
    if (c->label)
        dictionary_appendsym(entry, gensym("label"), c->label);
    return entry;
}

// Adds every theme file of the folder's "themes" subfolder to the list.
void scan_themes(t_pathid interfaces)
{
    t_pathid themes = 0;
    // A folder without a themes subfolder is not an error; it adds nothing to the list.
    if (path_getpath(interfaces, "themes", &themes) != 0)
        return;
    t_folderstate *folder = path_openfolder(themes);
    if (!folder)
        return;
    char name[MAX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(folder, &type, name, 0)) {
        const char *suffix = std::strstr(name, kThemeSuffix);
        if (!suffix)
            continue;
        // The stem is the part before the suffix: for "dark.vyltheme" the pointer difference is 4,
        // giving "dark". Both names are kept as symbols because the name buffer is overwritten by
        // the next file.
        std::string stem(name, static_cast<size_t>(suffix - name));
        s_themes.push_back({gensym(stem.c_str()), themes, gensym(name)});
    }
    path_closefolder(folder);
}

t_kernel_err theme_get(t_object *, t_object *, long *count, t_atom **atoms)
{
    // Reuses the caller's array if it has room for one atom, otherwise allocates one that passes
    // to the caller.
    if (!*atoms || *count < 1)
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    *count = 1;
    atom_setsym(*atoms, s_current ? s_current : gensym("default"));
    return KERNEL_ERR_NONE;
}

t_kernel_err theme_set(t_object *, t_object *, long count, t_atom *atoms)
{
    // Anything but a symbol is ignored without an error, and the name is not checked against the
    // list of themes.
    if (count > 0 && atoms && atom_gettype(atoms) == ATOMTYPE_SYM)
        s_current = atom_getsym(atoms);
    return KERNEL_ERR_NONE;
}

} // namespace

t_kernel_err jcolor_loadtheme(const char *name, short path, long flags)
{
    t_dictionary *d = nullptr;
    t_kernel_err err = dictionary_read(name, path, &d);
    if (err != KERNEL_ERR_NONE || !d)
        return err != KERNEL_ERR_NONE ? err : static_cast<t_kernel_err>(KERNEL_ERR_GENERIC);
    err = read_colors(d);
    if (flags & JCOLOR_THEME_STYLEDEFAULTS)
        err = read_styledefaults(d);
    object_free(d);
    return err;
}

// Returns a dictionary the caller must free, or null when the colour table is empty.
t_dictionary *jcolor_create_current_theme_dictionary(long flags)
{
    long count = 0;
    t_symbol **ids = nullptr;
    jcolor_getnames(&count, &ids);
    if (count <= 0) {
        sysmem_freeptr(ids);
        return nullptr;
    }
    // Sorting by bytes makes the output independent of the order in which jcolor_getnames lists
    // the ids; capitals come before small letters.
    std::sort(ids, ids + count, [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    std::vector<t_atom> entries;
    for (long i = 0; i < count; ++i) {
        if (const t_jcolor *c = jcolor_lookup(ids[i])) {
            entries.emplace_back();
            atom_setobj(&entries.back(), color_entry(c));
        }
    }
    sysmem_freeptr(ids);
    t_dictionary *theme = dictionary_new();
    t_atomarray *array = atomarray_new(static_cast<long>(entries.size()), entries.data());
    // The entry dictionaries made by color_entry have no other owner here, so the array is told to
    // free them when it goes.
    atomarray_flags(array, ATOMARRAY_FLAG_FREECHILDREN);
    dictionary_appendatomarray(theme, gensym("colors"), reinterpret_cast<t_object *>(array));
    if (flags & JCOLOR_THEME_STYLEDEFAULTS) {
        t_dictionary *defaults = dictionary_new();
        style_defaultcolors_appendtodictionary(defaults);
        dictionary_appenddictionary(theme, gensym("styledefaults"), reinterpret_cast<t_object *>(defaults));
    }
    return theme;
}

long jcolor_savetheme(const char *name, short path, long flags)
{
    t_dictionary *theme = jcolor_create_current_theme_dictionary(flags);
    // Null means there are no colours to save; returning here leaves an existing file as it was.
    if (!theme)
        return -1;
    dictionary_write(theme, name, path);
    object_free(theme);
    return 0;
}

void jcolor_initthemes(short interfaces)
{
    themecolor_initclass();
    // Clearing first keeps a repeated call from listing themes twice. The interfaces folder is
    // scanned before the packages, so its themes come first among the choices.
    s_themes.clear();
    scan_themes(interfaces);
    if (t_linklist *packages = packages_createsubpathlist("interfaces", 0)) {
        // The list holds path ids stored as pointer values, not pointers to objects, hence the
        // cast through an integer.
        for (t_atom_long i = 0; i < linklist_getsize(packages); ++i)
            scan_themes(static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(linklist_getindex(packages, i))));
        object_free(packages);
    }
    s_current = gensym("default");
    t_pathid themes = 0;
    // Without the subfolder no default theme is loaded and the colour table stays as it is.
    if (path_getpath(interfaces, "themes", &themes) == 0)
        jcolor_loadtheme("default.vyltheme", static_cast<short>(themes), JCOLOR_THEME_STYLEDEFAULTS);
    // Must follow the scans, since the choices are built from s_themes at this moment.
    jcolor_theme_initpreferences();
}

// Gives the names joined by single spaces, such as "default dark", in memory the caller frees with
// sysmem_freeptr. The result is null when no theme was found or the allocation fails, so test it
// before use.
void jcolor_theme_getenumstring(char **text)
{
    *text = nullptr;
    if (s_themes.empty())
        return;
    std::string joined;
    for (const ThemeRecord &t : s_themes)
        joined += (joined.empty() ? "" : " ") + std::string(t.name->s_name);
    *text = sysmem_newptr(static_cast<t_ptr_size>(joined.size() + 1));
    if (*text)
        std::memcpy(*text, joined.c_str(), joined.size() + 1);
}

void jcolor_theme_initpreferences(void)
{
    // The preference has to be defined before the calls below can add further properties to it.
    preferences_define("colortheme", "symbol", "Color Theme", "enum", "Interface", 0, as_method(theme_get),
                       as_method(theme_set), 0);
    t_class *c = preferences_class();
    if (!c)
        return;
    class_attr_addattr_parse(c, "colortheme", "basic", _sym_(long), 0, "1");
    char *names = nullptr;
    jcolor_theme_getenumstring(&names);
    if (names)
        class_attr_addattr_parse(c, "colortheme", "enumvals", _sym_(symbol), 0, names);
    sysmem_freeptr(names);
}
