/*
 * Defining preferences and reading or setting them by name.  A preference
 * is an attribute of the application object's class with the attribute
 * attributes "label", "category", "style", "invisible" and "save".  Value
 * preferences hold their value in the attribute (or behind the owner's
 * getter and setter); options keep theirs in a byte of the defining part,
 * found here by the attribute's name, and call the owner's notifier after
 * a change.  The file, the watcher and the life cycle live in
 * preferences_file.cpp.
 */
#include "vyl/internal/preferences.h"

#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

#include <string>
#include <unordered_map>

namespace {

// The pointed-to byte belongs to whoever defined the option and must stay valid as long as the
// option can be read or set. A null value pointer reads as 0 and ignores sets; a null notify means
// no one is told.
struct Option {
    char *value = nullptr;
    t_preferences_notifier notify = nullptr;
};

// Keys are interned symbols, so equal names give the same pointer and no text is compared. The
// table is built on the first call, and defining a name again replaces its entry.
std::unordered_map<t_symbol *, Option> &options()
{
    static std::unordered_map<t_symbol *, Option> table;
    return table;
}

// Attribute-attribute texts holding blanks are quoted, as the inspector shows them.
std::string quoted(const char *text)
{
    std::string s = text ? text : "";
    // For example, "Interface" passes unchanged, while "Event Probing" comes back inside double
    // quotes, so the parser takes it as one symbol and not as two.
    if (s.find(' ') == std::string::npos)
        return s;
    return "\"" + s + "\"";
}

// Attaches to an attribute that must already be on the class, since it is found by name. Null or
// empty texts are left out, but "invisible" and "save" are written for every definition. With
// flags 0 they become "0" and "1": visible and saved. The style is not quoted, so it must hold no
// blanks.
void set_attr_attrs(t_class *c, const char *name, const char *label, const char *style, const char *category,
                    long flags)
{
    if (label && *label)
        class_attr_addattr_parse(c, name, "label", _sym_(symbol), 0, quoted(label).c_str());
    if (category && *category)
        class_attr_addattr_parse(c, name, "category", _sym_(symbol), 0, quoted(category).c_str());
    if (style && *style)
        class_attr_addattr_parse(c, name, "style", _sym_(symbol), 0, style);
    class_attr_addattr_parse(c, name, "invisible", _sym_(long), 0,
                             (flags & PREFERENCES_FLAGS_INVISIBLE) ? "1" : "0");
    class_attr_addattr_parse(c, name, "save", _sym_(long), 0, (flags & PREFERENCES_FLAGS_DONTSAVE) ? "0" : "1");
}

t_kernel_err option_get(t_object *, t_object *attr, long *count, t_atom **atoms)
{
    // A caller's buffer with room for one atom is reused; otherwise a new one is allocated, which
    // the caller frees.
    if (!*atoms || *count < 1)
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    *count = 1;
    auto it = options().find(attr_getname(attr));
    atom_setlong(*atoms, it != options().end() && it->second.value ? *it->second.value : 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err option_set(t_object *owner, t_object *attr, long count, t_atom *atoms)
{
    auto it = options().find(attr_getname(attr));
    // An unknown name, a missing byte or an empty value changes nothing and still reports success.
    if (it == options().end() || !it->second.value || count < 1 || !atoms)
        return KERNEL_ERR_NONE;
    // Narrowed before the store, so the notifier gets exactly the byte that was kept. It runs
    // after the store and on every set, even when the value stays the same.
    char value = static_cast<char>(atom_getlong(atoms));
    *it->second.value = value;
    if (it->second.notify)
        it->second.notify(owner, value);
    return KERNEL_ERR_NONE;
}

void add_attribute(t_class *c, const char *name, const char *type, method get, method set, long attrflags)
{
    class_addattr(c, attribute_new(name, gensym(type && *type ? type : "atom"), attrflags, get, set));
}

// The application object is whatever the symbol "vyl" is bound to at this moment. The result is
// null while nothing is bound, which the callers below check.
t_object *app()
{
    return static_cast<t_object *>(gensym("vyl")->s_thing);
}

} // namespace

t_class *preferences_class(void)
{
    t_object *a = app();
    return a ? object_class(a) : nullptr;
}

void preferences_class_define(t_class *c, const char *name, const char *type, const char *label, const char *style,
                              const char *category, long, method get, method set, long flags)
{
    if (!c || !name)
        return;
    add_attribute(c, name, type, get, set, flags);
    set_attr_attrs(c, name, label, style, category, flags);
}

void preferences_class_defineoption(t_class *c, const char *name, const char *label, const char *category,
                                    char *ptr, t_preferences_notifier notify, long flags)
{
    if (!c || !name)
        return;
    // The table entry is made before the attribute, so the byte is already there when option_get
    // or option_set first looks it up.
    options()[gensym(name)] = Option{ptr, notify};
    add_attribute(c, name, "char", as_method(option_get), as_method(option_set), flags);
    set_attr_attrs(c, name, label, "onoff", category, flags);
}

// The name may already be on the class, for instance when start-up kept an unknown key from the
// file. That attribute is then taken over with its value instead of being added a second time.
void preferences_define(const char *name, const char *type, const char *label, const char *style,
                        const char *category, long attrflags, method get, method set, long flags)
{
    t_class *c = preferences_class();
    if (!c || !name)
        return;
    t_object *attr = class_attr_get(c, gensym(name));
    if (!attr) {
        add_attribute(c, name, type, get, set, attrflags);
    } else {
        if (set) {
            long count = 0;
            t_atom *atoms = nullptr;
            // The value is read through the old getter and handed to the new setter before either
            // method is exchanged. With the new getter installed first, this would read the
            // owner's storage and lose the value held so far.
            if (object_attr_getvalueof(app(), gensym(name), &count, &atoms) == KERNEL_ERR_NONE && count > 0)
                reinterpret_cast<t_attr_setter>(reinterpret_cast<void (*)()>(set))(app(), attr, count, atoms);
            sysmem_freeptr(atoms);
            attr_setmethod(attr, _sym_(set), set);
        }
        if (get)
            attr_setmethod(attr, _sym_(get), get);
    }
    // Runs on both paths, so an attribute taken over above also gets the label, style, category
    // and flags of this definition.
    set_attr_attrs(c, name, label, style, category, flags);
}

void preferences_defineoption(const char *name, const char *label, const char *category, char *ptr,
                              t_preferences_notifier notify, long flags)
{
    t_class *c = preferences_class();
    if (!c || !name)
        return;
    // A name that is not on the class yet takes the full definition, attribute included.
    if (!class_attr_get(c, gensym(name))) {
        preferences_class_defineoption(c, name, label, category, ptr, notify, flags);
        return;
    }
    options()[gensym(name)] = Option{ptr, notify};
    set_attr_attrs(c, name, label, "onoff", category, flags);
}

// Without an application object the result is the empty symbol, not null; the number getters below
// give 0 in that case, and the setters do nothing.
t_symbol *preferences_getsym(const char *name)
{
    t_object *a = app();
    return a ? object_attr_getsym(a, gensym(name)) : gensym("");
}

void preferences_setsym(const char *name, t_symbol *value)
{
    if (t_object *a = app())
        object_attr_setsym(a, gensym(name), value);
}

t_atom_long preferences_getlong(const char *name)
{
    t_object *a = app();
    return a ? object_attr_getlong(a, gensym(name)) : 0;
}

void preferences_setlong(const char *name, t_atom_long value)
{
    if (t_object *a = app())
        object_attr_setlong(a, gensym(name), value);
}

double preferences_getfloat(const char *name)
{
    t_object *a = app();
    return a ? object_attr_getfloat(a, gensym(name)) : 0.0;
}

char preferences_getchar(const char *name)
{
    return static_cast<char>(preferences_getlong(name));
}

void preferences_setchar(const char *name, char value)
{
    preferences_setlong(name, value);
}

// With *atoms null on entry, the getter allocates the atoms and the caller releases them with
// sysmem_freeptr. Without an application object the call fails and leaves both outputs as they
// were.
t_kernel_err preferences_getatoms(const char *name, long *count, t_atom **atoms)
{
    t_object *a = app();
    return a ? object_attr_getvalueof(a, gensym(name), count, atoms) : t_kernel_err(KERNEL_ERR_GENERIC);
}

t_kernel_err preferences_setatoms(const char *name, long count, t_atom *atoms)
{
    t_object *a = app();
    return a ? object_attr_setvalueof(a, gensym(name), count, atoms) : t_kernel_err(KERNEL_ERR_GENERIC);
}

const char *preferences_getdefaultfontname(void)
{
    return "Arial";
}

double preferences_getdefaultfontsize(void)
{
    return 12.0;
}

const char *preferences_getsystemfontname(void)
{
    return "Lato Regular";
}

const char *preferences_getsystemfontname_style(long bold, long italic)
{
    // The combined case must come first, or the test for bold alone would catch it and drop the
    // italic.
    if (bold && italic)
        return "Lato Heavy Italic";
    if (bold)
        return "Lato Heavy";
    if (italic)
        return "Lato Italic";
    return "Lato Regular";
}
