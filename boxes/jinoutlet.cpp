/*
 * The inlet and outlet boxes of subpatchers ("inlet" and "outlet"): each
 * owns one inlet or outlet record of the patcher object that contains it
 * and passes messages straight through it, so what reaches the holding
 * box's inlet leaves the inlet box inside, and what enters an outlet box
 * leaves the holding box.  Here: making and freeing them, their place in
 * the holding box's chain, their number, comment, assistance and saved
 * keys, and the older format's "comlet" comment that the next inlet or
 * outlet line takes.  Their painting belongs to the editor.
 */
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "jbox_internal.h"
#include "vyl/binbuf.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/post.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"

struct t_jinoutlet {
    t_jbox box;
    void *record;      /* the t_inlet (inlet box) or t_outlet (outlet box) it owns */
    t_string *comment; /* empty at creation */
    t_object *patcher; /* the patcher that contains the box */
    t_atom_long index; /* the number last computed */
    t_jrgba tricolor;
    char cool; /* inlet boxes only: paint the triangle as a cold inlet */
};

namespace {

t_class *s_inlet_class = nullptr;
t_class *s_outlet_class = nullptr;
/* Revealing a box in its patcher's window is the editor's; it gives the
   way when it starts. */
void (*s_reveal)(t_object *box) = nullptr;

constexpr t_atom_long k_box_flags = BOXFLAG_NOBORDER | BOXFLAG_DRAWINLAST | BOXFLAG_GROWY;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

bool is_outlet_box(const t_jinoutlet *x)
{
    return object_class(const_cast<t_jinoutlet *>(x)) == s_outlet_class;
}

t_jbox *holder_of(const t_jinoutlet *x)
{
    return x->patcher ? reinterpret_cast<t_jbox *>(jpatcher_get_box(x->patcher)) : nullptr;
}

const char *comment_text(const t_jinoutlet *x)
{
    const char *text = x->comment ? string_getptr(x->comment) : nullptr;
    return text ? text : "";
}

/* The pending comment of the older format: the "comlet" line's creator
   keeps it in the thing of this symbol. */
t_binbuf *pending_comment()
{
    return reinterpret_cast<t_binbuf *>(_sym_(g_inout_binlet)->s_thing);
}

std::string text_of(t_binbuf *b)
{
    t_handle h = sysmem_newhandle(0);
    t_ptr_size length = 0;
    std::string text;
    if (h && binbuf_totext(b, h, &length) == 0)
        text.assign(*h, length);
    sysmem_freehandle(h);
    while (!text.empty() && (text.back() == '\0' || text.back() == ' ' || text.back() == ';'))
        text.pop_back();
    return text;
}

/* Makes the part of the box its kind does not share: the record and its
   feed.  False when the box has no patcher to own a record of. */
bool make_record(t_jinoutlet *x)
{
    t_object *self = &x->box.b_ob;
    if (!x->patcher)
        return false;
    if (is_outlet_box(x)) {
        t_outlet *out = outlet_append(x->patcher, nullptr, nullptr);
        t_inlet *feed = out ? inlet_append(self, reinterpret_cast<t_object *>(out), nullptr, nullptr) : nullptr;
        if (!feed)
            return false;
        inlet_chain(feed);
        x->record = out;
    } else {
        t_outlet *out = outlet_append(self, nullptr, nullptr);
        t_inlet *in = out ? inlet_append(x->patcher, reinterpret_cast<t_object *>(out), nullptr, nullptr) : nullptr;
        if (!in)
            return false;
        inlet_chain(in);
        x->record = in;
    }
    return true;
}

void *iolet_new(t_class *c, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<t_jinoutlet *>(object_alloc(c));
    if (!x)
        return nullptr;
    if (jbox_new(&x->box, k_box_flags, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->patcher = x->box.b_patcher;
    x->comment = string_new("");
    x->index = 0;
    if (!make_record(x))
        object_error(&x->box.b_ob, "%s", str_tr("inlet or outlet box outside a patcher"));
    if (t_jbox *holder = holder_of(x))
        jinoutlet_imbed(x, holder);
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

t_kernel_err attr_getcomment(t_jinoutlet *x, t_object *, long *count, t_atom **atoms)
{
    const char *text = comment_text(x);
    if (!*text) {
        *count = 0;
        return KERNEL_ERR_NONE;
    }
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setsym(*atoms, sym(text));
    return KERNEL_ERR_NONE;
}

t_kernel_err attr_setcomment(t_jinoutlet *x, t_object *, long count, t_atom *atoms)
{
    if (!x->comment)
        return KERNEL_ERR_GENERIC;
    t_symbol *s = count > 0 && atoms ? atom_getsym(atoms) : _sym_(nothing);
    string_replace(x->comment, s ? s->s_name : "");
    return KERNEL_ERR_NONE;
}

/* The settings of the attributes this file adds; labels and categories
   are translated. */
struct Setting {
    const char *attr, *key, *type, *text;
    bool translated;
};

const Setting k_settings[] = {
    {"comment", "style", "symbol", "text_onesymbol", false},
    {"comment", "label", "symbol", "Comment", true},
    {"comment", "category", "symbol", "Behavior", true},
    {"comment", "selfsave", "long", "1", false},
    {"comment", "basic", "long", "1", false},
    {"comment", "introduced", "symbol", "7.0.0", false},
    {"tricolor", "paint", "long", "1", false},
    {"tricolor", "style", "symbol", "rgba", false},
    {"tricolor", "label", "symbol", "Triangle Color", true},
    {"tricolor", "stylemap", "symbol", "color", false},
    {"tricolor", "save", "long", "1", false},
    {"tricolor", "preview", "symbol", "triangle_fill_270", false},
    {"tricolor", "introduced", "symbol", "7.0.0", false},
    {"cool", "style", "symbol", "onoff", false},
    {"cool", "label", "symbol", "Show as Cold", true},
    {"cool", "default", "atom", "0", false},
    {"cool", "save", "long", "1", false},
    {"cool", "paint", "long", "1", false},
    {"cool", "introduced", "symbol", "8.0.2", false},
    {"style", "introduced", "symbol", "7.0.0", false},
    {"patching_rect", "default", "atom", "0. 0. 30. 30.", false},
};

void add_settings(t_class *c, const char *attr)
{
    for (const Setting &row : k_settings)
        if (std::strcmp(row.attr, attr) == 0)
            class_attr_addattr_parse(c, row.attr, row.key, sym(row.type), 0,
                                     row.translated ? str_tr(row.text) : row.text);
}

void add_comment_attribute(t_class *c)
{
    class_addattr(c,
                  attribute_new("comment", _sym_(object), 0, as_method(attr_getcomment), as_method(attr_setcomment)));
    add_settings(c, "comment");
}

void add_record_attribute(t_class *c, const char *name)
{
    class_addattr(c, attr_offset_new(name, _sym_(object), 770, nullptr, nullptr, long(offsetof(t_jinoutlet, record))));
}

void add_tricolor_attribute(t_class *c)
{
    class_addattr(c, attr_offset_array_new("tricolor", sym("float64"), 4, 0, nullptr, as_method(jgraphics_attr_setrgba),
                                           0, long(offsetof(t_jinoutlet, tricolor))));
    add_settings(c, "tricolor");
}

void add_cool_attribute(t_class *c)
{
    class_addattr(c, attr_offset_new("cool", _sym_(char), 0, nullptr, nullptr, long(offsetof(t_jinoutlet, cool))));
    add_settings(c, "cool");
}

void add_methods(t_class *c)
{
    class_addmethod(c, as_method(jinoutlet_jsave), "jsave", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jinoutlet_imbed), "imbed", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jinoutlet_mousedoubleclick), "mousedoubleclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jinoutlet_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jinoutlet_stdargs), "stdargs", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jinoutlet_getindex), "getindex", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jinoutlet_mousedoubleclick), "dblclick", ATOMTYPE_CANT, 0);
}

/* The method objects exist once the class is registered.  Quoted, the
   label parses as one symbol. */
void label_dblclick(t_class *c)
{
    if (t_method_object *dblclick = class_getmethod_object(c, sym("dblclick")))
        object_addattr_parse(&dblclick->mo_ob, "label", _sym_(symbol), 0, "\"Open Parent\"");
}

t_class *make_class(const char *name, method mnew, bool outlet)
{
    t_class *c = class_new(name, mnew, as_method(jinoutlet_free), sizeof(t_jinoutlet), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_setnoinlet(c);
    jbox_initclass(c, BOXFLAG_FIXWIDTH);
    if (outlet) {
        add_record_attribute(c, "outlet");
        add_comment_attribute(c);
        add_tricolor_attribute(c);
    } else {
        add_comment_attribute(c);
        add_record_attribute(c, "inlet");
        add_tricolor_attribute(c);
        add_cool_attribute(c);
    }
    add_settings(c, "style");
    add_settings(c, "patching_rect");
    add_methods(c);
    class_register(_sym_(box), c);
    label_dblclick(c);
    return c;
}

/* The record through the box's attribute, as the rectangle setter finds
   it: 0 and the record for exactly one atom, -1 for another count. */
t_kernel_err record_attribute(t_object *box, t_symbol *name, void **record)
{
    if (!record)
        return KERNEL_ERR_GENERIC;
    long count = 0;
    t_atom *atoms = nullptr;
    t_kernel_err err = object_attr_getvalueof(box, name, &count, &atoms);
    if (err == KERNEL_ERR_NONE)
        err = count == 1 ? KERNEL_ERR_NONE : KERNEL_ERR_GENERIC;
    if (err == KERNEL_ERR_NONE)
        *record = atom_getobj(atoms);
    sysmem_freeptr(atoms);
    return err;
}

} // namespace

void *jinlet_new(t_symbol *, long argc, t_atom *argv)
{
    return iolet_new(s_inlet_class, argc, argv);
}

void *joutlet_new(t_symbol *, long argc, t_atom *argv)
{
    return iolet_new(s_outlet_class, argc, argv);
}

void jinoutlet_free(t_jinoutlet *x)
{
    t_jbox *holder = holder_of(x);
    t_object *parent = holder ? holder->b_patcher : nullptr;
    if (x->record && parent)
        object_method(parent, sym("freelinesconnectedto"), holder, reinterpret_cast<void *>(1), x->record);
    else if (x->record)
        object_free(x->record);
    x->record = nullptr;
    jbox_redrawpeers(&x->box);
    jbox_free(&x->box);
    if (x->comment)
        object_free(x->comment);
    x->comment = nullptr;
}

t_atom_long jinoutlet_getindex(t_jinoutlet *x)
{
    t_jbox *holder = holder_of(x);
    if (!holder || !x->record)
        return 0;
    return is_outlet_box(x) ? jbox_getoutletindex(holder, x->record) : jbox_getinletindex(holder, x->record);
}

void jinoutlet_imbed(t_jinoutlet *x, t_jbox *holder)
{
    t_object *marker = nullptr;
    if (!holder || !x->record || object_obex_lookup(holder, sym("##noimbedinoutlets##"), &marker) == KERNEL_ERR_NONE)
        return;
    if (is_outlet_box(x))
        jbox_outlet(holder, static_cast<t_outlet *>(x->record));
    else
        jbox_inlet(holder, static_cast<t_inlet *>(x->record));
}

void jinoutlet_jsave(t_jinoutlet *x, t_dictionary *d)
{
    x->index = jinoutlet_getindex(x);
    dictionary_appendsym(d, _sym_(comment), sym(comment_text(x)));
    dictionary_appendlong(d, _sym_(index), x->index);
}

void jinoutlet_assist(t_jinoutlet *x, void *, long, long, char *text)
{
    if (!text)
        return;
    const char *comment = comment_text(x);
    if (*comment)
        std::snprintf(text, 512, "\"%s\"", comment);
    else
        std::snprintf(
            text, 512, "%s",
            str_tr(is_outlet_box(x) ? "Sends Messages Out Patcher's Outlet" : "Outputs Incoming Messages to Patcher"));
}

/* Reveals the holding box in its patcher. */
void jinoutlet_mousedoubleclick(t_jinoutlet *x)
{
    t_jbox *holder = holder_of(x);
    if (holder && s_reveal)
        s_reveal(&holder->b_ob);
}

long jinoutlet_stdargs(t_dictionary *d, t_symbol *, long argc, t_atom *argv)
{
    t_binbuf *pending = pending_comment();
    std::string comment;
    bool had = pending && pending->b_count > 0;
    if (had) {
        comment = text_of(pending);
        binbuf_set(pending, nullptr, 0, nullptr);
    }
    if (!d)
        return 0;
    // Lines with fewer than three numbers give 0 for the missing ones.
    auto at = [&](long k) { return k < argc && argv ? static_cast<double>(atom_getlong(argv + k)) : 0.0; };
    t_atom rect[4];
    atom_setfloat(rect, at(0));
    atom_setfloat(rect + 1, at(1));
    atom_setfloat(rect + 2, at(2));
    atom_setfloat(rect + 3, at(2));
    dictionary_appendatoms(d, _sym_(patching_rect), 4, rect);
    if (had)
        dictionary_appendsym(d, _sym_(comment), sym(comment.c_str()));
    return 0;
}

t_kernel_err jinlet_get_inlet(t_object *box, t_inlet **inlet)
{
    void *record = nullptr;
    if (!inlet)
        return KERNEL_ERR_GENERIC;
    t_kernel_err err = record_attribute(box, sym("inlet"), &record);
    if (err == KERNEL_ERR_NONE)
        *inlet = static_cast<t_inlet *>(record);
    return err;
}

t_kernel_err joutlet_get_outlet(t_object *box, t_outlet **outlet)
{
    void *record = nullptr;
    if (!outlet)
        return KERNEL_ERR_GENERIC;
    t_kernel_err err = record_attribute(box, sym("outlet"), &record);
    if (err == KERNEL_ERR_NONE)
        *outlet = static_cast<t_outlet *>(record);
    return err;
}

t_atom_long jinoutlet_paintindex(t_object *box)
{
    auto *x = reinterpret_cast<t_jinoutlet *>(box);
    t_atom_long now = jinoutlet_getindex(x);
    if (now != x->index) {
        x->index = now;
        jbox_redrawpeers(&x->box);
    }
    return now;
}

void jinoutlet_setreveal(void (*reveal)(t_object *box))
{
    s_reveal = reveal;
}

void jinlet_initclass(void)
{
    if (!s_inlet_class)
        s_inlet_class = make_class("inlet", as_method(jinlet_new), false);
}

void joutlet_initclass(void)
{
    if (!s_outlet_class)
        s_outlet_class = make_class("outlet", as_method(joutlet_new), true);
}
