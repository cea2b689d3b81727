/*
 * The interface colour editor "coloreditor": an object whose attributes
 * are the named interface colours (on, and off where a colour has one) and
 * the global style's default colours, so that an attribute inspector edits
 * them; it saves them as a colour file (".vylcolors") and loads one back.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>
#include <string>

#include "colorfile_folders.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/jdialog.h"
#include "vyl/jmenu.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/types.h"

namespace {

// Presents colours kept elsewhere as attributes of one class, so an editor object holds no colour
// itself. The first editor made fills the class with attributes and records in entries() what each
// one edits. From then on, reading or setting an attribute goes through color_get or color_set,
// which find the entry by the attribute's name and work on the colour record or the global style.
// Saving and loading a file use the same two accessors by way of the object's attributes, so a
// file's keys are the attribute names.
const char *const kSuffix = ".vylcolors";

// No state of its own: two editors show and change the same colours.
struct t_coloreditor {
    t_object ob;
};

enum class Kind { on, off, style };

// For an off colour the id is still that of the whole colour, without the "_off" of the
// attribute's name, because one record holds both the on and the off value.
struct Entry {
    Kind kind;
    t_symbol *id; // the colour's id, or the style attribute
};

// Null until coloreditor_initclass has run; add_attribute and coloreditor_new need it set.
t_class *s_class = nullptr;
/* Attribute name to what it edits, made once with the attributes. */
std::map<t_symbol *, Entry> &entries()
{
    // Keyed by the symbol's address, which works because gensym gives the same symbol for the same
    // text.
    static std::map<t_symbol *, Entry> table;
    return table;
}
/* The attribute names in the order they were made: the colour file's. */
std::vector<t_symbol *> &order()
{
    static std::vector<t_symbol *> names;
    return names;
}

const Entry *entry_of(t_object *attr)
{
    auto it = entries().find(reinterpret_cast<t_attr *>(attr)->name);
    return it == entries().end() ? nullptr : &it->second;
}

void set_four(t_atom *atoms, const t_jrgba &c)
{
    atom_setfloat(atoms, c.red);
    atom_setfloat(atoms + 1, c.green);
    atom_setfloat(atoms + 2, c.blue);
    atom_setfloat(atoms + 3, c.alpha);
}

// Reads four atoms unconditionally, so the caller checks the count first. The members are filled
// by position: red, green, blue, alpha.
t_jrgba four_of(const t_atom *atoms)
{
    return {atom_getfloat(atoms), atom_getfloat(atoms + 1), atom_getfloat(atoms + 2), atom_getfloat(atoms + 3)};
}

// The answer goes into the caller's count and atoms. coloreditor_savecolors passes 0 and null and
// frees the block it gets back.
t_kernel_err color_get(t_object *, t_object *attr, long *count, t_atom **atoms)
{
    const Entry *e = entry_of(attr);
    if (!e)
        return KERNEL_ERR_GENERIC;
    if (e->kind == Kind::style)
        return style_getvalueof(style_getglobal(), e->id, e->id, _sym_(default), count, atoms, nullptr);
    t_jcolor *color = jcolor_lookup(e->id);
    // The record is looked up on each call instead of being kept in the entry, so a colour that is
    // gone, or has since been flagged as having no off colour, gives an error and not an old
    // value.
    if (!color || (e->kind == Kind::off && (color->flags & JCOLOR_FLAG_NOOFFCOLOR)))
        return KERNEL_ERR_GENERIC;
    char alloc = 0;
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    *count = 4;
    set_four(*atoms, e->kind == Kind::on ? color->oncolor : color->offcolor);
    return KERNEL_ERR_NONE;
}

/* A named colour's on colour changes and is announced; its off colour
   changes silently; a style default goes through the global style. */
t_kernel_err color_set(t_object *, t_object *attr, long count, t_atom *atoms)
{
    const Entry *e = entry_of(attr);
    if (!e || !atoms)
        return KERNEL_ERR_GENERIC;
    // The count is handed on unchecked here; the minimum of four atoms below applies to named
    // colours alone.
    if (e->kind == Kind::style) {
        style_setvalueof(style_getglobal(), e->id, _sym_(default), count, atoms);
        return KERNEL_ERR_NONE;
    }
    t_jcolor *color = jcolor_lookup(e->id);
    if (!color || count < 4)
        return KERNEL_ERR_GENERIC;
    const t_jrgba c = four_of(atoms);
    if (e->kind == Kind::on)
        jcolor_setcolor(e->id, &c, nullptr);
    else if (!(color->flags & JCOLOR_FLAG_NOOFFCOLOR))
        color->offcolor = c;
    return KERNEL_ERR_NONE;
}

// The text form of an attribute's default, parsed again by class_attr_addattr_parse. Opaque black
// becomes "0.0000 0.0000 0.0000 1.0000".
std::string color_text(const t_jrgba &c)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f", c.red, c.green, c.blue, c.alpha);
    return text;
}

// The attribute goes onto the class, so editors made later have it too. The entry and the place in
// order() must be added along with it: without the entry both accessors fail, and without the
// place savecolors leaves the colour out.
void add_attribute(t_symbol *name, const Entry &entry, t_symbol *label, t_symbol *category, const std::string &value)
{
    class_addattr(s_class, attribute_new(name->s_name, gensym("atom"), 0, as_method(color_get), as_method(color_set)));
    class_attr_addattr_format(s_class, name->s_name, "style", _sym_(symbol), 0, "s", gensym("rgba"));
    class_attr_addattr_format(s_class, name->s_name, "label", _sym_(symbol), 0, "s", label);
    if (category)
        class_attr_addattr_format(s_class, name->s_name, "category", _sym_(symbol), 0, "s", category);
    class_attr_addattr_parse(s_class, name->s_name, "default", gensym("atom"), 0, value.c_str());
    entries()[name] = entry;
    order().push_back(name);
}

void add_named_colors()
{
    long count = 0;
    t_symbol **ids = nullptr;
    jcolor_getnames(&count, &ids);
    for (long i = 0; i < count; i++) {
        const t_jcolor *color = jcolor_lookup(ids[i]);
        if (!color)
            continue;
        const char *label = color->label ? color->label->s_name : ids[i]->s_name;
        t_symbol *category = color->category ? gensym_tr(color->category->s_name) : nullptr;
        add_attribute(ids[i], {Kind::on, ids[i]}, gensym_tr(label), category, color_text(color->oncolor));
        if (color->flags & JCOLOR_FLAG_NOOFFCOLOR)
            continue;
        // A colour "x" gets a second attribute "x_off", whose entry keeps the id "x" so that
        // jcolor_lookup still finds the record.
        const std::string off = std::string(ids[i]->s_name) + "_off";
        const std::string off_label = std::string(str_tr(label)) + " " + str_tr("(off)");
        add_attribute(gensym(off.c_str()), {Kind::off, ids[i]}, gensym(off_label.c_str()), category,
                      color_text(color->offcolor));
    }
    sysmem_freeptr(ids);
}

void add_style_colors()
{
    t_dictionary *d = dictionary_new();
    style_defaultcolors_appendtodictionary(d);
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (long i = 0; i < count; i++) {
        // Skips a key with this text anywhere in its name, not just at the start.
        if (std::strstr(keys[i]->s_name, "bgfillcolor_"))
            continue;
        long n = 0;
        t_atom *values = nullptr;
        // Opaque black stays as the default when the key has fewer than three atoms.
        t_jrgba c = {0, 0, 0, 1};
        if (dictionary_getatoms(d, keys[i], &n, &values) == KERNEL_ERR_NONE && n >= 3)
            jcolor_atoms2color(n, values, &c);
        add_attribute(keys[i], {Kind::style, keys[i]}, gensym_tr(keys[i]->s_name), gensym_tr("Style"),
                      color_text(c));
    }
    if (keys)
        dictionary_freekeys(d, count, keys);
    object_free(d);
}

/* The attributes are made with the first editor, when the interface
   definition's colours exist (the class is registered before they are
   read), and stay as they are made. */
void make_attributes()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    add_named_colors();
    add_style_colors();
}

/* A name the user typed or a menu gave, as a file of the folder: no path
   separator, no leading dot.  Empty when refused. */
std::string file_name_of(const char *name)
{
    if (!name || !*name || *name == '.' || std::strpbrk(name, "/\\"))
        return {};
    std::string file = name;
    const size_t n = std::strlen(kSuffix);
    // The size test comes first because file.size() - n is unsigned: for "night" it would be 5 -
    // 10 and wrap to a huge position, which compare rejects by throwing. "night" becomes
    // "night.vylcolors"; a name that already ends in the suffix stays as it is.
    if (file.size() < n || file.compare(file.size() - n, n, kSuffix) != 0)
        file += kSuffix;
    return file;
}

void coloreditor_savecolors(t_coloreditor *x)
{
    // Checked before the dialog, so the user is not asked for a name that could not be saved.
    const short folder = colorfiles_savefolder();
    if (!folder)
        return;
    char *answer = nullptr;
    if (jdialog_showtext(str_tr("Color Filename"), "untitled", 0, &answer) != 1 || !answer || !*answer) {
        sysmem_freeptr(answer);
        return;
    }
    const std::string file = file_name_of(answer);
    // The answer is freed only after the message that quotes it.
    if (file.empty()) {
        object_error(&x->ob, "savecolors: %s is no plain file name", answer);
        sysmem_freeptr(answer);
        return;
    }
    sysmem_freeptr(answer);
    t_dictionary *d = dictionary_new();
    for (t_symbol *name : order()) {
        // Both start afresh for each name, so that one attribute's block is never offered to the
        // next or freed twice.
        long count = 0;
        t_atom *atoms = nullptr;
        if (object_attr_getvalueof(&x->ob, name, &count, &atoms) == KERNEL_ERR_NONE && count > 0)
            dictionary_appendatoms(d, name, count, atoms);
        sysmem_freeptr(atoms);
    }
    if (dictionary_write(d, file.c_str(), folder) != KERNEL_ERR_NONE)
        object_error(&x->ob, "savecolors: could not write %s", file.c_str());
    object_free(d);
    // Fills the command's menus again so that they can list the new file.
    jmenu_command_invalidate(gensym("loadcolorfile"), nullptr, nullptr);
}

// The shipped folder is tried first, so a shipped file wins over a saved one of the same name. The
// caller frees the dictionary.
t_dictionary *read_colorfile(const std::string &file)
{
    for (short folder : {colorfiles_interfacesfolder(), colorfiles_savefolder()}) {
        t_dictionary *d = nullptr;
        if (folder && dictionary_read(file.c_str(), folder, &d) == KERNEL_ERR_NONE && d)
            return d;
    }
    return nullptr;
}

void coloreditor_loadcolorfile(t_coloreditor *x, t_symbol *name)
{
    // The menu lists these files with their suffix dropped; file_name_of puts it back.
    const std::string file = file_name_of(name ? name->s_name : nullptr);
    if (file.empty()) {
        object_error(&x->ob, "loadcolorfile: %s is no plain file name", name ? name->s_name : "");
        return;
    }
    t_dictionary *d = read_colorfile(file);
    if (!d)
        return;
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (long i = 0; i < count; i++) {
        long n = 0;
        t_atom *atoms = nullptr;
        // Keys that name no attribute are ignored, and colours the file does not mention keep
        // their present value.
        if (entries().count(keys[i]) && dictionary_getatoms(d, keys[i], &n, &atoms) == KERNEL_ERR_NONE)
            object_attr_setvalueof(&x->ob, keys[i], n, atoms);
    }
    if (keys)
        dictionary_freekeys(d, count, keys);
    object_free(d);
}

void coloreditor_inspector_title(t_coloreditor *, t_symbol **title)
{
    if (title)
        *title = gensym_tr("Interface Colors");
}

void coloreditor_inspector_customize(t_coloreditor *, t_object *inspector)
{
    if (inspector)
        object_attr_setlong(inspector, gensym("name_width"), 260);
}

void coloreditor_inspector_toolbarid(t_coloreditor *, t_symbol **toolbarid)
{
    if (toolbarid)
        *toolbarid = gensym("coloreditorwindow");
}

void *coloreditor_new(t_symbol *, long argc, t_atom *)
{
    // Comes before the allocation, so that even the first editor is created from a class that has
    // its attributes.
    make_attributes();
    auto *x = static_cast<t_coloreditor *>(object_alloc(s_class));
    // Only an editor made without arguments takes the well-known name; one made with arguments
    // stays unnamed. The newest one made without arguments holds the binding.
    if (x && argc == 0) {
        t_symbol *name = gensym("__coloreditor__");
        object_register(gensym("nobox"), name, x);
        name->s_thing = &x->ob;
    }
    return x;
}

void coloreditor_free(t_coloreditor *x)
{
    t_symbol *name = gensym("__coloreditor__");
    // An editor that does not hold the name leaves the binding to the one that does.
    if (name->s_thing == &x->ob) {
        name->s_thing = nullptr;
        object_unregister(x);
    }
}

} // namespace

void coloreditor_initclass(void)
{
    if (s_class)
        return;
    // ATOMTYPE_GIMME hands the constructor its argument count, which decides whether the editor
    // takes the name.
    s_class = class_new("coloreditor", as_method(coloreditor_new), as_method(coloreditor_free),
                        sizeof(t_coloreditor), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(s_class, as_method(coloreditor_savecolors), "savecolors", 0);
    class_addmethod(s_class, as_method(coloreditor_loadcolorfile), "loadcolorfile", ATOMTYPE_SYM, 0);
    class_addmethod(s_class, as_method(coloreditor_inspector_title), "inspector_title", ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(coloreditor_inspector_customize), "inspector_customize", ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(coloreditor_inspector_toolbarid), "inspector_toolbarid", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), s_class);
}
