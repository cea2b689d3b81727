/*
 * What classes say about their style attributes beyond inheriting them:
 * a style map (an attribute that inherits a differently named style
 * attribute, such as a box's "bgcolor" reading "bgfillcolor"), alias
 * attributes that forward to another, and the two diagnostics every class
 * with a "style" attribute answers: "dumpstyle" and "dumpcolors".
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "style_internal.h"
#include "vyl/atom_format.h"
#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/path.h"
#include "vyl/typedcall.h"
#include "vyl/pathlist.h"
#include "vyl/post.h"
#include "vyl/sysfile.h"
#include "vyl/internal/sysfile.h"

namespace vyl::style {
namespace {

// Records links between attributes on a class and follows them later for its objects. A style map
// is written twice, as a "stylemap" attribute of the attribute and as a reverse entry in a table
// kept with the class, so that it can be followed in both directions. An alias holds no value: its
// accessors read the target's name from "stylealias" at each call and pass the work on. The
// diagnostics only read, printing an object's style values or listing the colour attributes of all
// boxes in a patcher.
constexpr t_fourcc k_text = ('T' << 24) | ('E' << 16) | ('X' << 8) | 'T';

t_symbol *sym_stylemaptab()
{
    static t_symbol *const s = gensym("stylemaptab");
    return s;
}

t_kernel_err alias_get(t_object *x, t_object *attr, long *count, t_atom **atoms)
{
    // The target's name is kept on the attribute itself, which lets this one getter serve every
    // alias of every class.
    t_symbol *target = object_attr_getsym(attr, gensym("stylealias"));
    return target ? object_attr_getvalueof(x, target, count, atoms) : -1;
}

/* A legacy alias marked "setlegacyonly" is what older documents saved: a
   modern document being read sets the target itself. */
t_kernel_err alias_set(t_object *x, t_object *attr, long count, t_atom *atoms)
{
    t_symbol *target = object_attr_getsym(attr, gensym("stylealias"));
    if (!target)
        return -1;
    // Only a value above 0 holds the set back; with no document being read (-1), or one that is
    // not modern (0), the alias forwards. Both marks are needed, and class_attr_style_alias adds
    // just "aliaslegacy". A set held back still answers no error.
    const long modernui = reading_modernui();
    t_symbol *alias = reinterpret_cast<t_attr *>(attr)->name;
    if (modernui > 0 && object_attr_attr_getlong(x, alias, gensym("aliaslegacy")) &&
        object_attr_attr_getlong(x, alias, gensym("setlegacyonly")))
        return KERNEL_ERR_NONE;
    return object_attr_setvalueof(x, target, count, atoms);
}

std::string value_text(long count, t_atom *atoms)
{
    long size = 0;
    char *text = nullptr;
    std::string out;
    // Size 0 and a null pointer leave the allocation to atom_gettext, so the text is copied and
    // then freed here. A failed conversion gives an empty string.
    if (atom_gettext(count, atoms, &size, &text, 0) == KERNEL_ERR_NONE && text)
        out = text;
    sysmem_freeptr(text);
    return out;
}

void dump_attribute(t_object *x, t_symbol *name)
{
    // A style has no inherited state of its own to ask for: bit 1 of its flags says whether it
    // defines the attribute. Other objects are asked whether the value is set locally.
    if (is_style(x) ? !(inheritab_getflags(x, name) & 1) : object_attr_getinherited(x, name)) {
        cpost(" %s: <inherited>\n", name->s_name);
        return;
    }
    if (is_style(x)) {
        cpost("%s: style value:\n", name->s_name);
        t_object *inner = nullptr;
        // A style's value is itself a dictionary with one entry per class name or "default", so
        // the whole of it is dumped instead of a single value.
        if (dictionary_getdictionary(reinterpret_cast<t_style *>(x)->s_values, name, &inner) == KERNEL_ERR_NONE)
            dictionary_dump(reinterpret_cast<t_dictionary *>(inner), 1, 0);
        return;
    }
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(x, name, &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        cpost(" %s: %s\n", name->s_name, value_text(count, atoms).c_str());
    else
        cpost(" %s: <undefined>\n", name->s_name);
    sysmem_freeptr(atoms);
}

void box_dumpstyle(t_object *x)
{
    t_symbol *name = object_attr_getsym(x, _sym_(style));
    // What gets dumped is the style found under the box's style name, not the box's own values;
    // when no such style is found, nothing is printed.
    if (t_object *style = style_lookup(x, name))
        style_dump(style);
}

/* The two lines of a box: its colour attributes' names, then their labels. */
std::vector<std::string> color_lines(t_object *box)
{
    t_object *x = box_object(box);
    std::string names = object_classname(x)->s_name, labels = names;
    long count = 0;
    t_symbol **attrs = nullptr;
    object_attr_getnames(x, &count, &attrs);
    // The null test keeps the range empty when the object gave no names.
    std::vector<t_symbol *> sorted(attrs, attrs + (attrs ? count : 0));
    sysmem_freeptr(attrs);
    // Compared by text, since the order of symbol pointers could differ from run to run.
    std::sort(sorted.begin(), sorted.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    for (t_symbol *a : sorted) {
        if (object_attr_attr_getsym(x, a, _sym_(style)) != gensym("rgba"))
            continue;
        // An attribute without a label still adds its comma, which keeps the two lines in step:
        // for bgcolor labelled "Background" and color with no label, they end in ",bgcolor,color"
        // and ",Background,".
        t_symbol *label = object_attr_attr_getsym(x, a, _sym_(label));
        names += std::string(",") + a->s_name;
        labels += std::string(",") + (label ? label->s_name : "");
    }
    return {names, labels};
}

void style_dumpcolors(t_object *x, t_symbol *filename)
{
    // Sent to a box, the message covers every box of that box's patcher, not just the receiver.
    t_object *patcher = is_patcher(x) ? x : box_patcher(x);
    std::vector<std::string> lines;
    for (t_object *box = patcher ? box_first(patcher) : nullptr; box; box = box_next(box))
        for (std::string &line : color_lines(box))
            lines.push_back(std::move(line));
    if (!filename || filename == _sym_(nothing)) {
        // The line is passed as an argument, not as the format, so a percent sign in a label
        // prints as it is.
        for (const std::string &line : lines)
            post("%s", line.c_str());
        return;
    }
    // The name is checked before anything is created, as the file goes into the default folder
    // under exactly this name.
    if (!is_plain_file_name(filename->s_name)) {
        object_error(x, "dumpcolors: %s is not a file name", filename->s_name);
        return;
    }
    t_filehandle file = nullptr;
    if (short err = path_createsysfile(filename->s_name, path_getdefault(), k_text, &file)) {
        if (err != PATH_ERR_READ_ONLY) // a read-only file was said already
            object_error(x, "dumpcolors: can't create %s", filename->s_name);
        return;
    }
    for (const std::string &line : lines) {
        std::string text = line + "\n";
        t_ptr_size size = text.size();
        sysfile_write(file, &size, text.data());
    }
    if (sysfile_close(file) != 0) // a failed write keeps the old file
        object_error(x, "dumpcolors: can't write %s", filename->s_name);
}

} // namespace

void add_style_diagnostics(t_class *c)
{
    // Diagnostics for developers: kept out of the class's documented messages.
    class_sticky(c, _sym_(sticky_method), gensym("undocumented"),
                 attribute_new_parse("undocumented", _sym_(long), 0, "1"));
    class_addmethod(c, as_method(style_dumpcolors), "dumpcolors", ATOMTYPE_DEFSYM, 0);
    class_addmethod(c, as_method(box_dumpstyle), "dumpstyle", 0);
    // The sticky mark applies to each method added while it is set; left on, it would also mark
    // the methods the class adds afterwards.
    class_sticky_clear(c, _sym_(sticky_method), gensym("undocumented"));
}

bool is_plain_file_name(const char *name)
{
    // "colors.txt" passes; ".colors", "a/b", "a:b" and "a..b" do not, the last because two dots
    // are refused anywhere in the name.
    return name && name[0] && name[0] != '.' && !std::strchr(name, '/') && !std::strchr(name, ':') &&
           !std::strstr(name, "..");
}

} // namespace vyl::style

using namespace vyl::style;

void class_attr_stylemap(t_class *c, const char *name, const char *mapname)
{
    // The attribute must already be on the class, otherwise the call does nothing.
    if (!c || !name || !mapname || !class_attr_get(c, gensym(name)))
        return;
    t_atom map;
    atom_setsym(&map, gensym(mapname));
    class_attr_addattr_atoms(c, name, "stylemap", _sym_(symbol), 0, 1, &map);
    auto *table = reinterpret_cast<t_hashtab *>(class_extra_lookup(c, sym_stylemaptab()));
    if (!table) {
        table = hashtab_new(0);
        // The values are symbols, so the table is told to treat them as plain data and not as
        // objects to free.
        hashtab_flags(table, OBJ_FLAG_DATA);
        class_extra_store(c, sym_stylemaptab(), reinterpret_cast<t_object *>(table));
    }
    // The table is read-only except during this store. It holds one attribute per style attribute,
    // so a later mapping to the same mapname takes over the reverse look-up.
    hashtab_readonly(table, 0);
    hashtab_storesym(table, gensym(mapname), gensym(name));
    hashtab_readonly(table, 1);
}

// With "bgcolor" mapped to "bgfillcolor", asking for "bgfillcolor" gives "bgcolor". A name without
// a mapping comes back unchanged, so callers can use the result without testing for a map.
t_symbol *object_attr_attrname_forstylemap(t_object *x, t_symbol *stylename)
{
    auto *table = x ? reinterpret_cast<t_hashtab *>(class_extra_lookup(object_class(x), sym_stylemaptab())) : nullptr;
    t_symbol *name = nullptr;
    if (table && stylename && hashtab_lookupsym(table, stylename, &name) == KERNEL_ERR_NONE && name)
        return name;
    return stylename;
}

// The opposite direction: "bgcolor" gives "bgfillcolor". Unlike the reverse look-up, this answers
// null when there is no map, and callers have to test for it.
t_symbol *object_attr_stylemapname(t_object *x, t_symbol *name)
{
    t_symbol *map = x && name ? object_attr_attr_getsym(x, name, gensym("stylemap")) : nullptr;
    return map && map != _sym_(nothing) ? map : nullptr;
}

void class_attr_style_alias(t_class *c, const char *target, const char *alias, long legacy)
{
    if (!c || !target || !alias)
        return;
    // Typed as atom because the alias takes whatever its target takes. The target is not checked
    // here; its name is first used when the alias is read or set.
    class_addattr(c, attribute_new(alias, _sym_(atom), 0, as_method(alias_get), as_method(alias_set)));
    t_atom to;
    atom_setsym(&to, gensym(target));
    class_attr_addattr_atoms(c, alias, "stylealias", _sym_(symbol), 0, 1, &to);
    if (legacy)
        class_attr_addattr_parse(c, alias, "aliaslegacy", _sym_(long), 0, "1");
}

void style_dump(t_object *x)
{
    if (!x)
        return;
    if (is_style(x)) {
        auto *s = reinterpret_cast<t_style *>(x);
        cpost("style object %s:\n", s->s_name->s_name);
        if (s->s_parentstyle != _sym_(nothing))
            cpost(" parent style %s\n", s->s_parentstyle->s_name);
    } else if (t_symbol *name = object_attr_getsym(x, _sym_(style)); name && name != _sym_(nothing)) {
        cpost("%s (style %s):\n", object_classname(x)->s_name, name->s_name);
        t_symbol *parent = object_attr_getsym(x, gensym("parentstyle"));
        if (parent && parent != _sym_(nothing))
            cpost(" parent style %s\n", parent->s_name);
    } else {
        cpost("%s (no style in use):\n", object_classname(x)->s_name);
    }
    // A style goes through the common list of style attributes; any other object goes through the
    // names its own class registered, even when it has no style in use, since it can still hold or
    // inherit values.
    if (is_style(x)) {
        for (t_symbol *name : style_attribute_names())
            dump_attribute(x, name);
        return;
    }
    long count = 0;
    t_symbol **names = nullptr;
    object_attr_getstylenames(x, &count, &names);
    for (long k = 0; k < count; ++k)
        dump_attribute(x, names[k]);
    sysmem_freeptr(names);
}
