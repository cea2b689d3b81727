/*
 * The interface definition file "vylinterface.json": its "interface"
 * object's sections are read in a fixed order, because later sections name
 * what earlier ones define: colours, the global style's default colours,
 * commands, then menus, the menu bar, toolbar controls, command groups,
 * toolbars and toolbar groups (built by the menus and toolbars).  Array
 * sections hold objects; other elements are skipped.  The "interface"
 * dictionary is kept until the application quits, for the parts that read
 * further keys of their own from it.
 */
#include "vyl/internal/jcommand.h"

#include <string>

#include "vyl/internal/jcolor.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/jtoolbar.h"

#include "vyl/atom.h"
#include "vyl/atomarray.h"
#include "vyl/locatefile.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace {

constexpr t_fourcc kTypeText = 0x54455854; // 'TEXT'
constexpr t_fourcc kTypeJson = 0x4A534F4E; // 'JSON'

// Owned by this variable: jmenu_interface_fromjsonfile frees the old dictionary when it stores a
// new one.
t_dictionary *s_interface = nullptr;

// Hands every object of the array section to the builder, in order.
void each_element(t_dictionary *interface, const char *section, void (*build)(t_dictionary *))
{
    t_object *array = nullptr;
    // A builder that isn't set or a section that isn't there skips the whole section without an
    // error, so a definition file may leave sections out.
    if (!build || dictionary_getatomarray(interface, gensym(section), &array) != KERNEL_ERR_NONE || !array)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    object_method(array, gensym("getatoms"), &count, &atoms);
    for (long i = 0; i < count; ++i)
        if (atom_isdictionary(atoms + i))
            build(static_cast<t_dictionary *>(atom_getobj(atoms + i)));
}

void with_dictionary(t_dictionary *interface, const char *section, void (*build)(t_dictionary *))
{
    t_object *d = nullptr;
    if (build && dictionary_getdictionary(interface, gensym(section), &d) == KERNEL_ERR_NONE && d)
        build(reinterpret_cast<t_dictionary *>(d));
}

// Gives jcolor_fromdictionary the exact signature that each_element asks for; command_from does
// the same for commands.
void color_from(t_dictionary *d)
{
    jcolor_fromdictionary(d);
}

void command_from(t_dictionary *d)
{
    jcommand_fromdictionary(d);
}

bool has_key(t_dictionary *d, const std::string &key)
{
    return dictionary_hasentry(d, gensym(key.c_str())) != 0;
}

} // namespace

// Turns an atom that holds a string object into a symbol with the same text. Atoms of other types,
// null objects and objects that give no text stay as they are.
void jmenu_platform_atomname(t_atom *a)
{
    if (atom_gettype(a) != ATOMTYPE_OBJ || !atom_getobj(a))
        return;
    if (auto *text = static_cast<const char *>(object_method(atom_getobj(a), gensym("getptr"))))
        atom_setsym(a, gensym(text));
}

// The plain key wins over the one with "_mac" added: for "label", "label" is tried first and then
// "label_mac". The result is never null; a key that is missing in both forms gives the empty
// symbol.
t_symbol *jmenu_platform_getsym(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    if (dictionary_getsym(d, gensym(key), &s) == KERNEL_ERR_NONE && s)
        return s;
    if (dictionary_getsym(d, gensym((std::string(key) + "_mac").c_str()), &s) == KERNEL_ERR_NONE && s)
        return s;
    return gensym("");
}

// Looks up the keys in the same order as jmenu_platform_getsym. A missing key gives 0, which the
// caller can't tell from a stored 0.
t_atom_long jmenu_platform_getlong(t_dictionary *d, const char *key)
{
    t_atom_long v = 0;
    if (dictionary_getlong(d, gensym(key), &v) == KERNEL_ERR_NONE)
        return v;
    if (dictionary_getlong(d, gensym((std::string(key) + "_mac").c_str()), &v) == KERNEL_ERR_NONE)
        return v;
    return 0;
}

// Gives the caller a new array, to be released with sysmem_freeptr, or count 0 and a null pointer
// when there is nothing to give.
void jmenu_platform_getatomarray(t_dictionary *d, const char *key, long *count, t_atom **atoms)
{
    *count = 0;
    *atoms = nullptr;
    const std::string plain = key;
    // The order is the precedence, and the first key present decides alone. With an empty
    // "items_runtime" beside a filled "items", the result is empty, because the loop returns and
    // doesn't fall back to the plain key.
    for (const std::string &k : {plain + "_runtime", plain + "_runtime_mac", plain, plain + "_mac"}) {
        if (!has_key(d, k))
            continue;
        long n = 0;
        t_atom *found = nullptr;
        if (dictionary_getatoms(d, gensym(k.c_str()), &n, &found) != KERNEL_ERR_NONE || n <= 0)
            return;
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(n * sizeof(t_atom))));
        if (!*atoms)
            return;
        // The atoms are copied because jmenu_platform_atomname rewrites string objects as symbols;
        // working on the copy leaves the dictionary's own atoms unchanged.
        for (long i = 0; i < n; ++i) {
            (*atoms)[i] = found[i];
            jmenu_platform_atomname(*atoms + i);
        }
        *count = n;
        return;
    }
}

t_kernel_err jmenu_interface_fromdictionary(t_dictionary *interface)
{
    // No dictionary counts as nothing to build, not as an error.
    if (!interface)
        return KERNEL_ERR_NONE;
    // The builders for menus, toolbars and the like are read from this shared table, so they must
    // be set before a file is loaded. Those left null have their sections skipped.
    const t_interface_builders &b = g_interface_builders;
    each_element(interface, "colors", color_from);
    with_dictionary(interface, "styledefaults", style_defaultcolors_fromdictionary);
    each_element(interface, "commands", command_from);
    each_element(interface, "menus", b.menu);
    with_dictionary(interface, "menubar", b.menubar);
    each_element(interface, "controls", b.control);
    each_element(interface, "commandgroups", b.commandgroup);
    each_element(interface, "toolbars", b.toolbar);
    each_element(interface, "toolbargroups", b.toolbargroup);
    return KERNEL_ERR_NONE;
}

// Reads the file, builds everything from its "interface" object and then keeps that object while
// the rest of the file is freed. A file that reads well but has no such object gives a generic
// error.
t_kernel_err jmenu_interface_fromjsonfile(const char *filename, short path)
{
    t_dictionary *file = nullptr;
    t_kernel_err err = dictionary_read(filename, path, &file);
    if (err != KERNEL_ERR_NONE || !file)
        return err != KERNEL_ERR_NONE ? err : static_cast<t_kernel_err>(KERNEL_ERR_GENERIC);
    t_object *interface = nullptr;
    err = dictionary_getdictionary(file, gensym("interface"), &interface);
    if (err == KERNEL_ERR_NONE && interface) {
        auto *kept = reinterpret_cast<t_dictionary *>(interface);
        // Building comes before s_interface changes, so code that calls
        // jmenu_interface_getdictionary during the build still gets the previous dictionary, or
        // null the first time.
        jmenu_interface_fromdictionary(kept);
        // Taken out of the file's dictionary first, because that one is freed below while this
        // part lives on in s_interface.
        dictionary_chuckentry(file, gensym("interface"));
        if (s_interface)
            object_free(s_interface);
        s_interface = kept;
    } else if (err == KERNEL_ERR_NONE) {
        err = KERNEL_ERR_GENERIC;
    }
    object_free(file);
    return err;
}

// Returns -1 when there is no filename or no file information. A file of another type is passed
// over without an error, so success doesn't prove that anything was read.
t_kernel_err jmenu_interface_fromfile(const char *filename, short path)
{
    t_path_fileinfo info = {};
    if (!filename || path_fileinfo(filename, path, &info) != 0)
        return -1;
    if (info.type != kTypeText && info.type != kTypeJson)
        return KERNEL_ERR_NONE;
    return jmenu_interface_fromjsonfile(filename, path);
}

// Null until a definition file has been read. The dictionary stays owned here, and a later load
// frees it, so callers shouldn't hold on to the pointer.
t_dictionary *jmenu_interface_getdictionary(void)
{
    return s_interface;
}

void jmenu_init(void)
{
    static bool started = false;
    if (started)
        return;
    // Set before the classes are made, so a repeated or nested call returns at once and no class
    // is made twice.
    started = true;
    jcommand_initclass();
    jmenu_initclass();
    jmenubar_initclass();
    jtoolbar_initclass();
    jmenu_enumerate_initclass();
    jcolor_initclass();
    jcolorlistener_initclass();
}
