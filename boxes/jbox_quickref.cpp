/*
 * Quick objects: for a selector that a box's inlet takes, a new box 30
 * above the inlet that sends it there: a button for "bang", a number for
 * "int", a float number for "float", an attribute control for an
 * attribute, otherwise a message box whose text is the selector and one
 * "$" argument per argument the method takes.  The new box is connected
 * to the inlet in one undoable edit, and a message with arguments or an
 * attribute control opens for editing with its arguments selected.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"

namespace {

constexpr long k_step = 1024;
/* Placement flags of the new box: 0x20 always, 0x10 (select) when no
   editing follows. */
constexpr long k_place = 0x20, k_select = 0x10;

struct Quick {
    t_dictionary *made = nullptr; /* the box dictionary */
    std::string text;             /* what the editing step works on */
    long dollar = -1;             /* where the selection starts, or -1 */
    bool edit = false;
};

t_symbol *sym(const char *s)
{
    return gensym(s);
}

/* At most k_step bytes, as each step of the text is held. */
std::string bounded(std::string text)
{
    if (text.size() >= static_cast<size_t>(k_step))
        text.resize(static_cast<size_t>(k_step) - 1);
    return text;
}

std::string quoted(const std::string &text)
{
    return bounded("\"" + text + "\"");
}

/* The arguments a method of the object takes, as "$1 ... $n", at most 5;
   "$1" when the object has no such method. */
std::string arguments_of(t_object *object, t_symbol *s, long *count)
{
    auto *m = object ? static_cast<t_method_object *>(object_getmethod_object(object, s)) : nullptr;
    long n = 1;
    if (m) {
        n = 0;
        while (n < 5 && m->mo_entry.m_type[n])
            ++n;
    }
    *count = n;
    std::string args;
    for (long k = 1; k <= n; ++k)
        args += (k > 1 ? " $" : "$") + std::to_string(k);
    return args;
}

/* The attribute's value as text, "$1" when it gives none. */
std::string value_text(t_object *target, t_symbol *attr)
{
    long count = 0;
    t_atom *atoms = nullptr;
    std::string text = "$1";
    if (object_attr_getvalueof(target, attr, &count, &atoms) == KERNEL_ERR_NONE && count > 0 && atoms) {
        long size = 0;
        char *made = nullptr;
        if (atom_gettext(count < 20 ? count : 20, atoms, &size, &made, 0) == KERNEL_ERR_NONE && made)
            text = made;
        sysmem_freeptr(made);
    }
    sysmem_freeptr(atoms);
    return bounded(text);
}

bool make_attribute_control(Quick *q, t_jbox *b, t_symbol *s, double x, double y)
{
    t_object *object = jbox_get_object(&b->b_ob);
    bool of_box = false;
    t_object *attr = object ? static_cast<t_object *>(object_attr_get(object, s)) : nullptr;
    if (!attr) {
        attr = static_cast<t_object *>(object_attr_get(&b->b_ob, s));
        of_box = attr != nullptr;
    }
    if (!attr)
        return false;
    t_symbol *name = s;
    long n = 0;
    t_atom *alias = nullptr;
    if (object_attr_attr_getvalueof(of_box ? &b->b_ob : object, s, sym("msgattrname"), &n, &alias) == KERNEL_ERR_NONE &&
        n > 0 && alias && atom_getsym(alias) != _sym_(nothing))
        name = atom_getsym(alias);
    sysmem_freeptr(alias);
    std::string value = value_text(of_box ? &b->b_ob : object, s);
    q->text = quoted(std::string(of_box ? "sendbox " : "") + name->s_name + " " + value);
    q->made = dictionary_sprintf("@vylclass attrui @patching_position %.6f %.6f @attr %s", x, y, s->s_name);
    q->edit = true;
    return true;
}

void make_message(Quick *q, t_jbox *b, t_symbol *s, double x, double y)
{
    long count = 0;
    std::string args = arguments_of(jbox_get_object(&b->b_ob), s, &count);
    std::string name = s == _sym_(anything) ? "" : s->s_name;
    std::string text;
    if (count == 0)
        text = name;
    else
        text = name.empty() ? args : name + " " + args;
    q->edit = count > 0;
    q->text = quoted(text);
    if (!name.empty() && q->edit)
        q->dollar = static_cast<long>(text.find('$'));
    q->made = dictionary_sprintf("@vylclass message @patching_position %.6f %.6f @text %s", x, y, q->text.c_str());
}

Quick what_to_make(t_jbox *b, t_symbol *s, double x, double y)
{
    Quick q;
    const char *kind = s == _sym_(bang)    ? "button"
                       : s == _sym_(int)   ? "number"
                       : s == _sym_(float) ? "flonum"
                                           : nullptr;
    if (kind)
        q.made = dictionary_sprintf("@vylclass %s @patching_position %.6f %.6f", kind, x, y);
    else if (!make_attribute_control(&q, b, s, x, y))
        make_message(&q, b, s, x, y);
    return q;
}

/* The first box the controller made, or null. */
t_object *make_with_controller(t_object *controller, t_jbox *b, t_object *view, t_dictionary *wrapper, bool edit)
{
    jpatchercontroller_setpatcherview(controller, view);
    jpatchercontroller_setkeepnewobjects(controller, 1);
    t_object *dictionaries[1] = {reinterpret_cast<t_object *>(wrapper)};
    jpatchercontroller_newobjects(controller, k_place | (edit ? 0 : k_select), 1, dictionaries);
    long count = 0;
    t_atom *made = nullptr;
    t_object *first = nullptr;
    if (jpatcher_getnewobjects(b->b_patcher, &count, &made) == KERNEL_ERR_NONE && count > 0)
        first = static_cast<t_object *>(atom_getobj(made));
    sysmem_freeptr(made);
    jpatchercontroller_setkeepnewobjects(controller, 0);
    jpatcher_endlognewobjects(b->b_patcher);
    jpatchercontroller_setpatcherview(controller, nullptr);
    return first;
}

void send_long(t_object *view, const char *message, long count, const long *values)
{
    t_atom atoms[2];
    for (long k = 0; k < count; ++k)
        atom_setlong(atoms + k, values[k]);
    object_method_typed(view, sym(message), count, atoms, nullptr);
}

/* The new box opens for editing with its arguments selected. */
void begin_editing(t_object *view, t_object *box, const Quick &q)
{
    const long length = static_cast<long>(q.text.size());
    long dollar = q.dollar;
    if (dollar < 0) {
        size_t found = q.text.find(" $");
        dollar = found == std::string::npos ? -1 : static_cast<long>(found);
    }
    const long caret = dollar >= 0 ? dollar + length - 2 : length;
    const long region[2] = {dollar >= 0 ? dollar : length, dollar >= 0 ? length - 2 : 0};
    t_atom target;
    atom_setobj(&target, box);
    object_method_typed(view, sym("begineditbox"), 1, &target, nullptr);
    send_long(view, "seteditboxcaretposition", 1, &caret);
    send_long(view, "seteditboxhighlightedregion", 2, region);
}

} // namespace

void jbox_quickref_makeobject(t_jbox *b, t_object *view, long n, t_symbol *s)
{
    t_object *controller = b && b->b_patcher ? jpatcher_get_controller(b->b_patcher) : nullptr;
    if (!controller || !s)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&b->b_ob, view, &r);
    double x = r.x;
    t_rect marker;
    if (n > 0 && jbox_ioplacement(b, view, n, &marker, nullptr, 0) == KERNEL_ERR_NONE) {
        double inset = object_attr_getfloat(b->b_patcher, sym("inletinset"));
        x = r.x + marker.x - inset > r.x ? r.x + marker.x - inset : r.x;
    }
    Quick q = what_to_make(b, s, x, r.y - 30);
    if (!q.made)
        return;
    t_dictionary *wrapper = dictionary_new();
    dictionary_appenddictionary(wrapper, _sym_(box), reinterpret_cast<t_object *>(q.made));
    jpatchercontroller_begintransaction_localized(controller, sym("insertobject"));
    if (t_object *made = make_with_controller(controller, b, view, wrapper, q.edit)) {
        jpatchercontroller_doconnectobj(b->b_patcher, made, 0, &b->b_ob, n);
        if (q.edit && view)
            begin_editing(view, made, q);
    }
    jpatchercontroller_endtransaction(controller);
    object_free(wrapper);
}
