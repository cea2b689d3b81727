/*
 * The part every attribute class shares: filling in and tearing down the
 * common fields, the question and setting methods behind "getname",
 * "getflags", "canset" and the rest, and the table of those methods that
 * attr_setup_class adds to a class (the parameter attributes reuse it).
 *
 * The type table of attribute values: which type symbols exist, how wide a
 * stored value of each is, and how a stored value turns into an atom and
 * back.  Values may sit at any byte offset of an owner, so they are copied
 * with memcpy rather than read through typed pointers.
 *
 * An attribute's value as display text ("gettext", what the inspector
 * shows) and as a list of $1...$n placeholders ("getformat", the argument
 * pattern of the attribute's message).  Both read the value through the
 * attribute's own "get", so a get filter applies.
 *
 * The setter of attributes whose value is handled by a method: the
 * attribute carries a method object as its own attribute "typedfun", and
 * setting the attribute calls that method with the atoms, by the method's
 * declared argument type.
 */
#include <atomic>
#include <cstring>
#include <initializer_list>

#include "attribute_internal.h"
#include "dispatch_internal.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/charset.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/types.h"

using namespace vyl::attribute;

namespace {

t_symbol *empty()
{
    return gensym("");
}

/* 1 when none of `bits` is set in the attribute's flags, 0 otherwise and
   for a null attribute. */
long flag_clear(t_object *attr, t_atom_long bits)
{
    return attr && !(as_attr(attr)->flags & bits) ? 1 : 0;
}

/* Registering through the attribute: the receiver comes first, unlike
   object_register's own order. */
void *attr_register(t_object *attr, t_symbol *name_space, t_symbol *name)
{
    return object_register(name_space, name, attr);
}

/* The method type code of the first of these flag bits that is set. */
struct MethodTypeBit {
    t_atom_long get;
    t_atom_long set;
    long code;
};

/* In the order they are tested. */
constexpr MethodTypeBit kMethodTypeBits[] = {
    {ATTR_GET_USURP_LOW, ATTR_SET_USURP_LOW, 68},
    {ATTR_GET_USURP, ATTR_SET_USURP, 66},
    {ATTR_GET_DEFER_LOW, ATTR_SET_DEFER_LOW, 67},
    {ATTR_GET_DEFER, ATTR_SET_DEFER, 65},
};

} // namespace

namespace vyl {
namespace attribute {

const Symbols &symbols()
{
    static const Symbols s{gensym("atom_long"), gensym("get_default"), gensym("set_default")};
    return s;
}

t_symbol *type_or_atom(t_symbol *type)
{
    return type && type != empty() ? type : _sym_(atom);
}

t_kernel_err prepare_out(long available, long *count, t_atom **atoms)
{
    if (*count && *atoms) {
        *count = available < *count ? available : *count;
        return KERNEL_ERR_NONE;
    }
    *count = available;
    *atoms = nullptr;
    if (available <= 0) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_size>(available) * sizeof(t_atom)));
    if (!*atoms) {
        *count = 0;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    return KERNEL_ERR_NONE;
}

t_object *clone_with_filters(t_object *attr)
{
    auto *copy = static_cast<t_object *>(object_clone_generic(attr));
    if (copy)
        attr_object_clone(attr, copy);
    return copy;
}

void add_methods(t_class *c, std::initializer_list<NamedMethod> methods)
{
    for (const NamedMethod &m : methods)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
}

t_class *make_class(const char *name, method mnew, method mfree, long size,
                    std::initializer_list<NamedMethod> methods)
{
    t_class *c = class_new(name, mnew, mfree, size, nullptr, ATOMTYPE_CANT, 0);
    if (c)
        add_methods(c, methods);
    return c;
}

t_class *make_attribute_class(const char *name, method mnew, method mfree, long size,
                              std::initializer_list<NamedMethod> methods)
{
    t_class *c = make_class(name, mnew, mfree, size, {});
    attr_setup_class(c);
    if (c)
        add_methods(c, methods);
    return c;
}

t_class *register_class(t_class *c)
{
    if (c)
        class_register(_sym_(nobox), c);
    return c;
}

} // namespace attribute
} // namespace vyl

namespace {

/* The classes attr_setup_class gave the shared methods: their flags are
   the record's.  Any other attribute object answers "getflags" and
   "setflags" its own way.  Only the first few are kept; later ones are
   asked by message, which is always right. */
constexpr size_t kRecordFlagClasses = 16;
std::atomic<t_class *> s_record_flag_classes[kRecordFlagClasses];

void note_record_flags(t_class *c)
{
    for (std::atomic<t_class *> &slot : s_record_flag_classes) {
        t_class *expected = nullptr;
        if (slot.load(std::memory_order_acquire) == c ||
            slot.compare_exchange_strong(expected, c, std::memory_order_acq_rel))
            return;
    }
}

/* The two record classes this thread matched last: a walk over one
   object's attributes meets the same few classes again and again (a
   field's attribute and an array's, in turn).  Only classes already in the
   table above are kept here, and those stay noted for good, as the table's
   own entries do. */
thread_local t_class *t_last_record_classes[2] = {nullptr, nullptr};

/* attr is not null.  Every attribute set or cleaned comes here, so the
   kernel's classes are found inline. */
bool flags_in_record(t_object *attr)
{
    t_class *c = vyl::classes::class_of(attr);
    if (!c)
        return false;
    t_class **last = t_last_record_classes;
    if (c == last[0] || c == last[1])
        return true;
    for (const std::atomic<t_class *> &slot : s_record_flag_classes) {
        t_class *known = slot.load(std::memory_order_acquire);
        if (!known)
            return false;
        if (known == c) {
            last[1] = last[0];
            last[0] = c;
            return true;
        }
    }
    return false;
}

} // namespace

t_atom_long attr_flags_read(t_object *attr)
{
    if (!attr)
        return 0;
    if (flags_in_record(attr))
        return attr_getflags(attr);
    return reinterpret_cast<t_atom_long>(object_method(attr, _sym_(getflags)));
}

void attr_flags_write(t_object *attr, t_atom_long flags)
{
    if (!attr)
        return;
    if (flags_in_record(attr))
        attr_setflags(attr, flags);
    else
        object_method(attr, _sym_(setflags), reinterpret_cast<void *>(flags));
}

bool vyl::attribute::keeps_flags_in_record(t_object *attr)
{
    return flags_in_record(attr);
}

void attr_flags_clear(t_object *attr, t_atom_long bits)
{
    if (!attr)
        return;
    const bool in_record = flags_in_record(attr);
    const t_atom_long flags =
        in_record ? attr_getflags(attr) : reinterpret_cast<t_atom_long>(object_method(attr, _sym_(getflags)));
    if (!(flags & bits))
        return;
    if (in_record)
        attr_setflags(attr, flags & ~bits);
    else
        object_method(attr, _sym_(setflags), reinterpret_cast<void *>(flags & ~bits));
}

void attr_setup_class(t_class *c)
{
    if (!c)
        return;
    note_record_flags(c);
    add_methods(c, {
        {"getname", as_method(attr_getname)},
        {"gettype", as_method(attr_gettype)},
        {"getmethod", as_method(attr_getmethod)},
        {"getmethodtype", as_method(attr_getmethodtype)},
        {"canget", as_method(attr_canget)},
        {"canset", as_method(attr_canset)},
        {"usercanget", as_method(attr_usercanget)},
        {"usercanset", as_method(attr_usercanset)},
        {"filterget", as_method(attr_filterget)},
        {"filterset", as_method(attr_filterset)},
        {"get_filterset", as_method(attr_get_filterset)},
        {"get", as_method(attr_getter)},
        {"set", as_method(attr_setter)},
        {"gettext", as_method(attr_gettext)},
        {"setname", as_method(attr_setname)},
        {"settype", as_method(attr_settype)},
        {"setmethod", as_method(attr_setmethod)},
        {"setflags", as_method(attr_setflags)},
        {"getflags", as_method(attr_getflags)},
        {"getformat", as_method(attr_getformat)},
        {"register", as_method(attr_register)},
        {"class_attribute", as_method(method_true)},
    });
}

void attr_object_setup(t_object *attr, const char *name, t_symbol *type, long flags, method mget, method mset)
{
    if (!attr)
        return;
    t_attr *a = as_attr(attr);
    a->name = gensym(name ? name : "");
    a->type = type;
    a->flags = flags;
    a->get = mget;
    a->set = mset;
    a->filterget = nullptr;
    a->filterset = nullptr;
}

void attr_object_delete(t_object *attr)
{
    if (!attr)
        return;
    t_attr *a = as_attr(attr);
    for (t_object **filter : {&a->filterget, &a->filterset}) {
        if (*filter)
            object_free(*filter);
        *filter = nullptr;
    }
}

void attr_object_clone(t_object *attr, t_object *copy)
{
    if (!attr || !copy)
        return;
    t_attr *from = as_attr(attr);
    t_attr *to = as_attr(copy);
    to->filterget = from->filterget ? static_cast<t_object *>(object_clone(from->filterget)) : nullptr;
    to->filterset = from->filterset ? static_cast<t_object *>(object_clone(from->filterset)) : nullptr;
}

t_symbol *attr_getname(t_object *attr)
{
    return attr ? as_attr(attr)->name : empty();
}

t_symbol *attr_gettype(t_object *attr)
{
    return attr ? as_attr(attr)->type : empty();
}

method attr_getmethod(t_object *attr, t_symbol *which)
{
    if (!attr)
        return nullptr;
    t_attr *a = as_attr(attr);
    if (which == _sym_(get))
        return a->filterget ? as_method(attr_filterget_wrap) : a->get;
    if (which == _sym_(set))
        return a->filterset ? as_method(attr_filterset_wrap) : a->set;
    return nullptr;
}

long attr_getmethodtype(t_object *attr, t_symbol *which)
{
    if (attr && (which == _sym_(get) || which == _sym_(set))) {
        t_atom_long flags = as_attr(attr)->flags;
        for (const MethodTypeBit &bit : kMethodTypeBits)
            if (flags & (which == _sym_(get) ? bit.get : bit.set))
                return bit.code;
    }
    return ATOMTYPE_GIMME;
}

long attr_canget(t_object *attr)
{
    return flag_clear(attr, ATTR_GET_OPAQUE);
}

long attr_canset(t_object *attr)
{
    return flag_clear(attr, ATTR_SET_OPAQUE);
}

long attr_usercanget(t_object *attr)
{
    return flag_clear(attr, ATTR_GET_OPAQUE_USER);
}

long attr_usercanset(t_object *attr)
{
    return flag_clear(attr, ATTR_SET_OPAQUE_USER);
}

void attr_setname(t_object *attr, t_symbol *name)
{
    if (attr)
        as_attr(attr)->name = name ? name : empty();
}

void attr_settype(t_object *attr, t_symbol *type)
{
    if (attr)
        as_attr(attr)->type = type_or_atom(type);
}

t_kernel_err attr_setmethod(t_object *attr, t_symbol *which, method fn)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    bool getter = which == _sym_(get);
    if (!getter && which != _sym_(set))
        return KERNEL_ERR_GENERIC;
    if (!fn) {
        fn = object_getmethod(attr, getter ? symbols().get_default : symbols().set_default);
        if (fn == as_method(method_false))
            fn = nullptr;
    }
    (getter ? as_attr(attr)->get : as_attr(attr)->set) = fn;
    return KERNEL_ERR_NONE;
}

void attr_setflags(t_object *attr, t_atom_long flags)
{
    if (attr)
        as_attr(attr)->flags = flags;
}

t_atom_long attr_getflags(t_object *attr)
{
    return attr ? as_attr(attr)->flags : 0;
}

namespace vyl {
namespace attribute {

namespace {

template <typename T>
T load(const char *value)
{
    T v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

template <typename T>
void store(char *value, T v)
{
    std::memcpy(value, &v, sizeof v);
}

} // namespace

Kind kind_of(const t_symbol *type)
{
    if (!type)
        return Kind::Unknown;
    if (type == _sym_(char))
        return Kind::Char;
    if (type == _sym_(long) || type == symbols().atom_long)
        return Kind::Long;
    if (type == _sym_(int32))
        return Kind::Int32;
    if (type == _sym_(float32))
        return Kind::Float32;
    if (type == _sym_(float64))
        return Kind::Float64;
    if (type == _sym_(symbol))
        return Kind::Symbol;
    if (type == _sym_(object) || type == _sym_(pointer))
        return Kind::Pointer;
    if (type == _sym_(atom))
        return Kind::Atom;
    if (type == _sym_(filepath))
        return Kind::Filepath;
    return Kind::Unknown;
}

long width_of(Kind kind)
{
    switch (kind) {
    case Kind::Char: return 1;
    case Kind::Long: return 8;
    case Kind::Int32: return 4;
    case Kind::Float32: return 4;
    case Kind::Float64: return 8;
    case Kind::Symbol: return sizeof(t_symbol *);
    case Kind::Pointer: return sizeof(void *);
    case Kind::Atom: return sizeof(t_atom);
    case Kind::Filepath: return 2;
    case Kind::Unknown: break;
    }
    return 0;
}

void read_value(Kind kind, const char *value, t_atom *out)
{
    switch (kind) {
    case Kind::Char: atom_setlong(out, load<unsigned char>(value)); return;
    case Kind::Long: atom_setlong(out, load<int64_t>(value)); return;
    case Kind::Int32: atom_setlong(out, load<int32_t>(value)); return;
    case Kind::Float32: atom_setfloat(out, load<float>(value)); return;
    case Kind::Float64: atom_setfloat(out, load<double>(value)); return;
    case Kind::Symbol: atom_setsym(out, load<t_symbol *>(value)); return;
    case Kind::Pointer: atom_setobj(out, load<void *>(value)); return;
    case Kind::Atom: std::memcpy(out, value, sizeof(t_atom)); return;
    case Kind::Filepath: atom_setlong(out, load<int16_t>(value)); return;
    case Kind::Unknown: break;
    }
    atom_setlong(out, 0);
}

void write_value(Kind kind, char *value, const t_atom *in)
{
    switch (kind) {
    case Kind::Char: store(value, static_cast<unsigned char>(atom_getlong(in))); return;
    case Kind::Long: store(value, static_cast<int64_t>(atom_getlong(in))); return;
    case Kind::Int32: store(value, static_cast<int32_t>(atom_getlong(in))); return;
    case Kind::Float32: store(value, static_cast<float>(atom_getfloat(in))); return;
    case Kind::Float64: store(value, static_cast<double>(atom_getfloat(in))); return;
    case Kind::Symbol: store(value, atom_getsym(in)); return;
    case Kind::Pointer: store(value, atom_getobj(in)); return;
    case Kind::Atom: std::memcpy(value, in, sizeof(t_atom)); return;
    case Kind::Filepath: store(value, static_cast<int16_t>(atom_getlong(in))); return;
    case Kind::Unknown: break;
    }
}

void clear_value(Kind kind, char *value)
{
    if (kind != Kind::Atom && kind != Kind::Unknown)
        std::memset(value, 0, static_cast<size_t>(width_of(kind)));
}

} // namespace attribute
} // namespace vyl

long attribute_sizeof(t_symbol *type)
{
    long width = vyl::attribute::width_of(vyl::attribute::kind_of(type));
    if (!width)
        error("attribute: unknown type '%s'", type && type->s_name ? type->s_name : "NULL");
    return width;
}

using namespace vyl::attribute;

namespace {

const char ELLIPSIS[] = " ...";

/* The value, read through "get" into a new array. */
struct Value {
    long count = 0;
    t_atom *atoms = nullptr;
    Value(t_object *attr, t_object *owner)
    {
        if (object_method(attr, _sym_(get), owner, &count, &atoms) != nullptr || !atoms)
            count = 0;
    }
    ~Value()
    {
        if (atoms)
            sysmem_freeptr(atoms);
    }
    Value(const Value &) = delete;
    Value &operator=(const Value &) = delete;
};

/* Which types become text, and whether the atom limit applies to them. */
enum class TextKind { None, Counted, Whole };

TextKind text_kind(t_symbol *type)
{
    switch (kind_of(type)) {
    case Kind::Char:
    case Kind::Long:
    case Kind::Int32:
    case Kind::Float32:
    case Kind::Float64: return TextKind::Counted;
    case Kind::Symbol:
    case Kind::Atom: return TextKind::Whole;
    default: return TextKind::None;
    }
}

/* Cuts the text after `maxchars` UTF-8 characters; true when it did. */
bool cut_characters(char *text, long maxchars)
{
    if (maxchars <= 0 || charset_utf8_count(text, nullptr) <= maxchars)
        return false;
    long byteoffset = 0;
    charset_utf8_offset(text, maxchars, &byteoffset);
    text[byteoffset] = '\0';
    return true;
}

/* Hands the text to the caller: into the caller's buffer, or into a new block
   with room for the ellipsis. */
t_kernel_err deliver(const char *text, bool shortened, long *textsize, char **out)
{
    if (!*out || !*textsize) {
        long size = static_cast<long>(std::strlen(text)) + 1 + (shortened ? 4 : 0);
        *out = sysmem_newptr(static_cast<t_ptr_size>(size));
        if (!*out) {
            *textsize = 0;
            return KERNEL_ERR_OUT_OF_MEM;
        }
        *textsize = size;
    }
    strncpy_zero(*out, text, *textsize);
    if (shortened)
        strncat_zero(*out, ELLIPSIS, *textsize);
    return KERNEL_ERR_NONE;
}

} // namespace

t_kernel_err attr_gettext(t_object *attr, t_object *owner, long *textsize, char **text, long maxatoms,
                          long maxchars, long textflags)
{
    if (!attr || !owner || !textsize || !text)
        return KERNEL_ERR_GENERIC;
    TextKind kind = text_kind(static_cast<t_symbol *>(object_method(attr, _sym_(gettype))));
    Value value(attr, owner);
    if (kind == TextKind::None || value.count < 1)
        return KERNEL_ERR_NONE;
    long count = value.count;
    bool shortened = false;
    if (kind == TextKind::Counted && maxatoms > 0 && count > maxatoms) {
        count = maxatoms;
        shortened = true;
    }
    long size = 0;
    char *made = nullptr;
    t_kernel_err result = atom_gettext(count, value.atoms, &size, &made, textflags);
    if (result != KERNEL_ERR_NONE || !made)
        return result != KERNEL_ERR_NONE ? result : t_kernel_err(KERNEL_ERR_OUT_OF_MEM);
    shortened = cut_characters(made, maxchars) || shortened;
    result = deliver(made, shortened, textsize, text);
    sysmem_freeptr(made);
    return result;
}

t_kernel_err attr_getformat(t_object *attr, t_object *owner, long *count, t_atom **atoms)
{
    if (!attr || !count || !atoms)
        return KERNEL_ERR_INVALID_PTR;
    constexpr long kMost = 9;
    auto n = reinterpret_cast<long>(object_method(attr, _sym_(getsize)));
    if (n >= 5) {
        Value value(attr, owner);
        if (value.count > 0)
            n = value.count;
    }
    n = n < 1 ? 1 : (n > kMost ? kMost : n);
    char alloc = 0;
    t_kernel_err result = atom_alloc_array(n, count, atoms, &alloc);
    if (result != KERNEL_ERR_NONE)
        return result;
    for (long i = 0; i < n; ++i) {
        (*atoms)[i].a_type = ATOMTYPE_DOLLAR;
        (*atoms)[i].a_w.w_long = i + 1;
    }
    return KERNEL_ERR_NONE;
}

using namespace vyl;

namespace {

t_method_object *typedfun_of(t_object *attr)
{
    long count = 0;
    t_atom *atoms = nullptr;
    t_method_object *mo = nullptr;
    if (object_attr_getvalueof(attr, gensym("typedfun"), &count, &atoms) == KERNEL_ERR_NONE && count > 0 &&
        atoms[0].a_type == ATOMTYPE_OBJ)
        mo = reinterpret_cast<t_method_object *>(atoms[0].a_w.w_obj);
    if (atoms)
        sysmem_freeptr(atoms);
    return mo;
}

} // namespace

t_kernel_err attr_typedfun_set(t_object *x, t_object *attr, long ac, t_atom *av)
{
    if (!attr)
        return KERNEL_ERR_INVALID_PTR;
    t_method_object *mo = typedfun_of(attr);
    if (!mo) {
        error("attr_typedfun_set: no method object");
        return KERNEL_ERR_NONE;
    }
    t_messlist *entry = &mo->mo_entry;
    int type = dispatch::first_type(entry);
    if (type == ATOMTYPE_GIMME || dispatch::is_library_gimme(type))
        native::call_gimme(entry->m_fun, x, entry->m_sym, ac, av);
    else if (type != ATOMTYPE_CANT && type != ATOMTYPE_GIMMEBACK)
        typedmess_fun(x, entry, entry->m_sym, dispatch::typed_count(x, entry->m_sym, ac), av);
    return KERNEL_ERR_NONE;
}
