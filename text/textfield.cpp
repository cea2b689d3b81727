/*
 * The text field class ("textfield", namespace "nobox"): making and freeing
 * a field, its attributes, and the text it keeps in a block that grows as
 * the text does.  Measuring, fitting, painting and notifications live in
 * the files beside this one.
 */
#include <cstddef>
#include <cstring>

#include "textfield_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/types.h"

using namespace vyl::text;

namespace {

// The block a caller asking for one to write into gets first.
constexpr t_atom_long kFirstCapacity = 31;

// The text of every field without a block: a field gets its block with its
// first text, sized to it, or when a caller asks for one to write into.
// Never written: every writer makes the field a block first.
char s_no_text[1] = "";

// The test is by address, not by content: a block holding an empty string is still a block and
// must be freed, while the shared array must never be.
bool has_block(const t_textfield *x)
{
    return x->t_text != s_no_text;
}

// Null until textfield_initclass has finished; as_field refuses every object until then.
t_class *s_class = nullptr;

/* The attributes' defaults, as a new field has them. */
void set_defaults(t_textfield *x)
{
    // Only the values that differ from zero are set here; the remaining flags rely on the object
    // starting out zeroed.
    const double margins[4] = {4, 3, 4, 3};
    std::memcpy(x->t_textmargins, margins, sizeof margins);
    x->t_editonclick = x->t_selectallonedit = x->t_wordwrap = x->t_wantsreturn = x->t_visible = 1;
    x->t_justification = 1;
}

// The first argument must be the owner object; the second may be a dictionary whose "text" entry
// becomes the first text.
void *textfield_new(t_symbol *, long argc, t_atom *argv)
{
    t_object *owner =
        argc > 0 && atom_gettype(argv) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(argv)) : nullptr;
    if (!owner) {
        error("textfield_new: first parameter needs to be the owner.");
        return nullptr;
    }
    auto *x = static_cast<t_textfield *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    // This has to come before textfield_settext, which reads the current text to compare it with
    // the new one.
    x->t_text = s_no_text;
    x->t_owner = owner;
    set_defaults(x);
    object_obex_autostimulate_set(x, 1);
    auto *d = argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_OBJ ? static_cast<t_dictionary *>(atom_getobj(argv + 1))
                                                                 : nullptr;
    const char *text = nullptr;
    // The class name is checked before the object is used as a dictionary. Without a "text" entry
    // the field simply stays on the shared empty text.
    if (d && object_classname(d) == _sym_(dictionary) &&
        dictionary_getstring(d, _sym_(text), &text) == KERNEL_ERR_NONE && text)
        textfield_settext(&x->t_ob, text);
    return x;
}

void textfield_free(t_textfield *x)
{
    // The shared empty text is not from the allocator, so only a real block may be freed.
    if (has_block(x))
        sysmem_freeptr(x->t_text);
    x->t_text = nullptr;
    drop_cache(x);
    sysmem_freerecord(x->t_extras);
    x->t_extras = nullptr;
}

/* Replaces the block by one of at least length + 1 bytes; the old block
   stays when no new one can be had.  A text set whole gets a block of its
   size: a loaded patcher's fields are rarely edited. */
bool reserve(t_textfield *x, t_atom_long length)
{
    // Capacity counts characters without the terminator. A first text of 5 takes a 6-byte block
    // with capacity 5; a text of 3 then reuses it, and one of 8 gets a new 9-byte block.
    const bool had = has_block(x);
    if (had && length <= x->t_capacity)
        return true;
    char *block = sysmem_newptr(length + 1);
    if (!block)
        return false;
    // The old text is carried over, terminator included, because append and prepend build on it.
    // It fits: without a block it is empty, and with one it is no longer than the old capacity,
    // which is below the new length.
    std::memcpy(block, x->t_text, std::strlen(x->t_text) + 1);
    // The old block is freed only after its text was copied, and pointers handed out earlier by
    // textfield_gettextptr end here.
    if (had)
        sysmem_freeptr(x->t_text);
    x->t_text = block;
    x->t_capacity = length;
    return true;
}

// Adds an attribute read and written directly at an offset in the record. A count makes it an
// array, as for the four margins; 0 makes it a single value.
void add(t_class *c, const char *name, const char *type, size_t offset, long count = 0, long flags = 0)
{
    t_object *attr =
        count ? attr_offset_array_new(name, gensym(type), count, flags, nullptr, nullptr, 0, static_cast<long>(offset))
              : attr_offset_new(name, gensym(type), flags, nullptr, nullptr, static_cast<long>(offset));
    // An attribute that could not be made is left out and the class goes on without it.
    if (attr)
        class_addattr(c, attr);
}

t_kernel_err get_editview(t_textfield *x, t_object *, long *count, t_atom **atoms)
{
    return vyl::atoms::answer_object(count, atoms, extras_of(x).editview);
}

/* The view editing the field: only the field's own code sets it. */
bool set_editview(t_textfield *x, t_object *view)
{
    // Setting the same view again needs no extras, so clearing the view of a field that never had
    // one allocates nothing.
    if (view == extras_of(x).editview)
        return true;
    if (!make_extras(x))
        return false;
    x->t_extras->editview = view;
    return true;
}

t_kernel_err set_editview_attr(t_textfield *x, t_object *, long argc, t_atom *argv)
{
    // An empty argument list gives null, which clears the view.
    auto *view = static_cast<t_object *>(argc > 0 && argv ? atom_getobj(argv) : nullptr);
    return set_editview(x, view) ? KERNEL_ERR_NONE : KERNEL_ERR_OUT_OF_MEM;
}

t_kernel_err get_textcolor(t_textfield *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    // The array may be the caller's or a new one; alloc tells which, and is not needed here.
    if (atom_alloc_array(4, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    for (int k = 0; k < 4; ++k)
        atom_setfloat(*atoms + k, extras_of(x).textcolor[k]);
    *count = 4;
    return KERNEL_ERR_NONE;
}

/* Values past the fourth are ignored, missing ones keep theirs. */
t_kernel_err set_textcolor(t_textfield *x, t_object *, long argc, t_atom *argv)
{
    double color[4];
    // Starting from the current colour lets a short list change only its first components. With
    // the default 0 0 0 1, the values 1 0.5 give 1 0.5 0 1.
    std::memcpy(color, extras_of(x).textcolor, sizeof color);
    for (long k = 0; argv && k < argc && k < 4; ++k)
        color[k] = atom_getfloat(argv + k);
    // An unchanged colour returns before any extras are made, so setting the default costs a field
    // no memory.
    if (std::memcmp(color, extras_of(x).textcolor, sizeof color) == 0)
        return KERNEL_ERR_NONE;
    if (!make_extras(x))
        return KERNEL_ERR_OUT_OF_MEM;
    std::memcpy(x->t_extras->textcolor, color, sizeof color);
    return KERNEL_ERR_NONE;
}

t_kernel_err get_emptytext(t_textfield *x, t_object *, long *count, t_atom **atoms)
{
    return vyl::atoms::answer_symbol(count, atoms, extras_of(x).emptytext);
}

t_kernel_err set_emptytext(t_textfield *x, t_object *, long argc, t_atom *argv)
{
    // Without an argument the current symbol is taken, which makes the call a no-op. Symbols are
    // unique, so comparing pointers compares the strings.
    t_symbol *text = argc > 0 && argv ? atom_getsym(argv) : extras_of(x).emptytext;
    if (text == extras_of(x).emptytext)
        return KERNEL_ERR_NONE;
    if (!make_extras(x))
        return KERNEL_ERR_OUT_OF_MEM;
    x->t_extras->emptytext = text;
    return KERNEL_ERR_NONE;
}

// Uses the name twice: VYL_FLAG(wordwrap) adds the attribute "wordwrap" at the offset of
// t_wordwrap. The attribute is accessed as one char, so the field must have that size.
#define VYL_FLAG(name) add(c, #name, "char", offsetof(t_textfield, t_##name))

void add_attributes(t_class *c)
{
    // Marks attributes that user messages may not set, while C code still can.
    constexpr long kReadOnly = ATTR_SET_OPAQUE_USER;
    add(c, "owner", "object", offsetof(t_textfield, t_owner), 0, kReadOnly);
    // The colour, like the empty text and the edit view, lives in the extras, which have no fixed
    // offset in the field's record, so it needs a getter and a setter.
    class_addattr(c,
                  attribute_new("textcolor", gensym("float64"), 0, as_method(get_textcolor), as_method(set_textcolor)));
    add(c, "textmargins", "float64", offsetof(t_textfield, t_textmargins), 4);
    class_addattr(c, attribute_new("emptytext", _sym_(symbol), 0, as_method(get_emptytext), as_method(set_emptytext)));
    class_addattr(c, attribute_new("editview", gensym("object"), kReadOnly, as_method(get_editview),
                                   as_method(set_editview_attr)));
    add(c, "ready", "char", offsetof(t_textfield, t_ready), 0, kReadOnly);
    VYL_FLAG(editwhenunlocked);
    VYL_FLAG(editonclick);
    VYL_FLAG(selectallonedit);
    VYL_FLAG(noactivate);
    VYL_FLAG(readonly);
    VYL_FLAG(wordwrap);
    VYL_FLAG(useellipsis);
    VYL_FLAG(autoscroll);
    VYL_FLAG(wantsreturn);
    VYL_FLAG(wantstab);
    VYL_FLAG(autofixwidth);
    VYL_FLAG(isediting);
    VYL_FLAG(underline);
    VYL_FLAG(dontsave);
    VYL_FLAG(visible);
    VYL_FLAG(justification);
    VYL_FLAG(ownertextcolor);
}

#undef VYL_FLAG

} // namespace

namespace vyl::text {

// Readers go through this so that a field without extras reads as having the defaults, starting
// with opaque black. The default record is shared by all such fields; a writer must call
// make_extras first and write to x->t_extras.
const t_textfield_extras &extras_of(const t_textfield *x)
{
    // Built at the first call and not at program start, so the symbols it holds are looked up only
    // when they are needed.
    static const t_textfield_extras none = {{0, 0, 0, 1}, _sym_(nothing), nullptr, nullptr};
    return x->t_extras ? *x->t_extras : none;
}

/* Makes the field's extras from the defaults; false when no memory is left. */
bool make_extras(t_textfield *x)
{
    if (x->t_extras)
        return true;
    auto *made = static_cast<t_textfield_extras *>(sysmem_newrecord(sizeof(t_textfield_extras)));
    if (!made)
        return false;
    *made = extras_of(x);
    // Linked in only after the copy above: while t_extras is null, extras_of answers the defaults,
    // but linked earlier the record would be copied onto itself.
    x->t_extras = made;
    return true;
}

// Accepts only an object of exactly this class and answers null for anything else, null included.
// The public functions rely on it to turn a wrong object into an error or an empty result.
t_textfield *as_field(t_object *x)
{
    return x && s_class && object_class(x) == s_class ? reinterpret_cast<t_textfield *>(x) : nullptr;
}

t_object *owner_patcher(t_textfield *x)
{
    t_object *patcher = nullptr;
    // The patcher is found under "#P" in the owner's obex; an owner without that entry gives null.
    if (object_obex_lookup(x->t_owner, gensym("#P"), &patcher) != KERNEL_ERR_NONE)
        return nullptr;
    return patcher;
}

t_symbol *owner_rect_name(t_textfield *x)
{
    // Answers the name of the rectangle attribute that applies, not the rectangle itself.
    return object_attr_getlong(x->t_owner, _sym_(presentation)) ? _sym_(presentation_rect) : _sym_(patching_rect);
}

const char *frozen_text(t_textfield *x)
{
    // The pointer comes from the owner's frozen text object and is not for the caller to free;
    // null means there is none.
    t_object *frozen = object_attr_getobj(x->t_owner, _sym_(frozen_text));
    return frozen ? static_cast<const char *>(object_method(frozen, _sym_(getptr))) : nullptr;
}

} // namespace vyl::text

t_kernel_err textfield_appendtext(t_object *field, const char *text)
{
    t_textfield *x = as_field(field);
    if (!x || !text)
        return KERNEL_ERR_GENERIC;
    size_t old = std::strlen(x->t_text), add = std::strlen(text);
    // Reserving comes before any change, so a failure leaves the text as it was. "ab" plus "cde"
    // needs a capacity of 5.
    if (!reserve(x, static_cast<t_atom_long>(old + add)))
        return KERNEL_ERR_GENERIC;
    // The copy starts on the old terminator and brings a new one: for "ab" plus "cde", 4 bytes go
    // to offset 2.
    std::memcpy(x->t_text + old, text, add + 1);
    textfield_notifytextchanged(field);
    return KERNEL_ERR_NONE;
}

t_kernel_err textfield_prependtext(t_object *field, const char *text)
{
    t_textfield *x = as_field(field);
    if (!x || !text)
        return KERNEL_ERR_GENERIC;
    size_t old = std::strlen(x->t_text), add = std::strlen(text);
    if (!reserve(x, static_cast<t_atom_long>(old + add)))
        return KERNEL_ERR_GENERIC;
    // The ranges may overlap, hence memmove. Putting "ab" before "cd" moves 3 bytes, "cd" and its
    // terminator, to offset 2; the copy below then fills the first 2 bytes without a terminator of
    // its own.
    std::memmove(x->t_text + add, x->t_text, old + 1);
    std::memcpy(x->t_text, text, add);
    textfield_notifytextchanged(field);
    return KERNEL_ERR_NONE;
}

// Gives direct access to the field's block. No change is notified here, so a caller that writes
// into it has to send "textchanged" itself.
t_kernel_err textfield_gettextptr(t_object *field, char **text, t_atom_long *capacity)
{
    t_textfield *x = as_field(field);
    if (!x || !text)
        return KERNEL_ERR_GENERIC;
    drop_cache(x); // the caller may change the text in place
    // The shared empty text must not be written to, so a field still on it gets its own block with
    // room for 31 characters and the terminator.
    if (!has_block(x) && !reserve(x, kFirstCapacity)) // room to write into
        return KERNEL_ERR_OUT_OF_MEMORY;
    *text = x->t_text;
    // The capacity leaves out the terminator, so up to that many characters may be written before
    // the closing zero.
    if (capacity)
        *capacity = x->t_capacity;
    return KERNEL_ERR_NONE;
}

char *textfield_getptr(t_object *field)
{
    // Stays null when the object is not a text field or no block could be made, so null is the
    // only sign of failure.
    char *text = nullptr;
    textfield_gettextptr(field, &text, nullptr);
    return text;
}

const char *textfield_getptr_forview(t_object *field, t_object *view)
{
    t_textfield *x = as_field(field);
    if (!x)
        return nullptr;
    // In an unlocked view the owner's frozen text, if there is one, takes the place of the field's
    // own.
    if (view && !object_attr_getlong(view, _sym_(locked))) {
        if (const char *frozen = frozen_text(x))
            return frozen;
    }
    drop_cache(x);
    // The result is const, so the shared empty text may be handed out and no block is made, unlike
    // in textfield_gettextptr.
    return x->t_text;
}

void textfield_seteditview(t_object *field, t_object *view)
{
    if (t_textfield *x = as_field(field)) {
        set_editview(x, view);
        // The flag follows the argument: a view sets it to 1, null resets it to 0.
        x->t_isediting = view != nullptr;
    }
}

void textfield_appendtodictionary(t_object *field, t_dictionary *d)
{
    t_textfield *x = as_field(field);
    // Stored under the same key that textfield_new reads, so a field made from this dictionary
    // gets its text back.
    if (x && d)
        dictionary_appendstring(d, _sym_(text), x->t_text);
}

namespace {

// Registers the public functions as messages for C callers. The functions lose their type here, so
// each sender must pass exactly the arguments of the function behind the name.
void add_methods(t_class *c)
{
    class_addmethod(c, as_method(textfield_settext), "settext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_appendtext), "appendtext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_prependtext), "prependtext", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_gettextptr), "gettextptr", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_getptr), "getptr", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_getptr_forview), "getptr_forview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_seteditview), "seteditview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_createfont), "createfont", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_newtextlayout), "newtextlayout", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_notifytextchanged), "textchanged", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_notify), "notify", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_getlayoutinfo), "getlayoutinfo", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(textfield_appendtodictionary), "appendtodictionary", ATOMTYPE_CANT, 0);
}

} // namespace

void textfield_initclass(void)
{
    // A repeated call does nothing, so the class is registered only once.
    if (s_class)
        return;
    t_class *c = class_new("textfield", as_method(textfield_new), as_method(textfield_free), sizeof(t_textfield),
                           nullptr, ATOMTYPE_GIMME, 0);
    // The obex offset is given before the class is registered, since each field's obex is found
    // through it.
    class_obexoffset_set(c, static_cast<long>(offsetof(t_textfield, t_obex)));
    add_attributes(c);
    add_methods(c);
    class_register(_sym_(nobox), c);
    // Stored last, so as_field recognises fields only once the class is complete.
    s_class = c;
}

t_kernel_err textfield_settext(t_object *field, const char *text)
{
    t_textfield *x = as_field(field);
    if (!x || !text)
        return KERNEL_ERR_GENERIC;
    // Equal text returns without a notification. It also keeps a new field that is given "" on the
    // shared empty text.
    if (std::strcmp(text, x->t_text) == 0)
        return KERNEL_ERR_NONE;
    // On failure the old text is still in place and nothing is notified.
    if (!reserve(x, static_cast<t_atom_long>(std::strlen(text)))) {
        error("textfield_settext: out of memory\n");
        return KERNEL_ERR_OUT_OF_MEMORY;
    }
    std::memcpy(x->t_text, text, std::strlen(text) + 1);
    // The notification comes after the copy, so that whoever reacts to it reads the new text.
    textfield_notifytextchanged(field);
    return KERNEL_ERR_NONE;
}

const char *textfield_gettext(t_object *field)
{
    t_textfield *x = as_field(field);
    // Never answers null, not even for a wrong object. The text is for reading only, so the cache
    // is left alone and no block is made.
    return x && x->t_text ? x->t_text : "";
}

t_object *textfield_get_owner(t_object *field)
{
    t_textfield *x = as_field(field);
    return x ? x->t_owner : nullptr;
}

void textfield_setready(t_object *field)
{
    // The attribute "ready" is closed to user messages; this function sets it for C callers and
    // nothing here resets it.
    if (t_textfield *x = as_field(field))
        x->t_ready = 1;
}
