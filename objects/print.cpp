/*
 * "print": posts every message it receives to the console as one row
 * credited to itself, optionally preceded by the logical time and the time
 * since its previous post.  Rows carry the print's name ("postname"): the
 * console shows the class name for a print named print.  A print may be
 * sent to from any thread; the console queues rows and stores them on the
 * main thread.  With "popup" on, each post's text also shows in a bubble
 * at the print's box, through the editor's popups when there are windows.
 * Neither a double-click nor a context menu opens the console from it.
 */
#include <cstdio>
#include <string>

#include "objects_internal.h"
#include "vyl/internal/objects_hooks.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/types.h"

namespace {

enum Precision : t_atom_long { kRegular = 0, kLow = 1, kHigh = 2 };

struct Print {
    t_object ob;
    t_atom name;
    char popup;
    void *popuphandle; /* the bubble's handle, null while there is none */
    char time;
    char deltatime;
    double previous; /* logical time of the previous post, milliseconds */
    t_atom_long floatprecision;
};

t_class *s_print_class = nullptr;

void *print_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<Print *>(object_alloc(s_print_class));
    if (!x)
        return nullptr;
    if (attr_args_offset(short(argc), argv) > 0)
        x->name = argv[0];
    else
        atom_setsym(&x->name, _sym_(print));
    attr_args_process(x, short(argc), argv);
    return x;
}

void free_popup(Print *x)
{
    if (x->popuphandle && g_objects_hooks.popup_free)
        g_objects_hooks.popup_free(x->popuphandle);
    x->popuphandle = nullptr;
}

/* Turning "popup" on makes the bubble's handle, turning it off frees it. */
t_kernel_err print_setpopup(Print *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1 || !argv)
        return KERNEL_ERR_NONE;
    x->popup = atom_getlong(argv) ? 1 : 0;
    if (!x->popup)
        free_popup(x);
    else if (!x->popuphandle && g_objects_hooks.popup_new)
        x->popuphandle = g_objects_hooks.popup_new();
    return KERNEL_ERR_NONE;
}

void print_free(Print *x)
{
    free_popup(x);
}

/* The previous post's time may be read and written by the threads that
   send to the print; relaxed atomic access keeps that well defined. */
double exchange_previous(Print *x, double now)
{
    double before;
    __atomic_exchange(&x->previous, &now, &before, __ATOMIC_RELAXED);
    return before;
}

void print_post(Print *x, const char *text)
{
    if (x->popup && x->popuphandle && g_objects_hooks.popup_show)
        g_objects_hooks.popup_show(x->popuphandle, &x->ob, text);
    if (!x->time && !x->deltatime) {
        object_poststring(&x->ob, POST_KIND_POST, 7, text);
        return;
    }
    double now = 0;
    clock_getftime(&now);
    double delta = now - exchange_previous(x, now);
    char prefix[96];
    if (x->time && x->deltatime)
        snprintf_zero(prefix, sizeof prefix, "%.1f ms %.1f ms - ", now, delta);
    else
        snprintf_zero(prefix, sizeof prefix, "%.1f ms - ", x->time ? now : delta);
    std::string row = prefix;
    row += text;
    object_poststring(&x->ob, POST_KIND_POST, 7, row.c_str());
}

long gettext_flags(const Print *x)
{
    long flags = ATOM_GETTEXT_RAW_SYMBOLS;
    if (x->floatprecision == kLow)
        flags |= ATOM_GETTEXT_PRECISION_2;
    else if (x->floatprecision == kHigh)
        flags |= ATOM_GETTEXT_PRECISION_12;
    return flags;
}

/* The atoms as message text, after `head` and a blank when there is a head. */
std::string atoms_text(const Print *x, const char *head, long argc, t_atom *argv)
{
    std::string out = head ? head : "";
    if (argc <= 0)
        return out;
    char *text = nullptr;
    long size = 0;
    if (atom_gettext(argc, argv, &size, &text, gettext_flags(x)) != KERNEL_ERR_NONE || !text)
        return out;
    if (!out.empty())
        out += ' ';
    out += text;
    sysmem_freeptr(text);
    return out;
}

void print_bang(Print *x)
{
    print_post(x, "bang");
}

void print_int(Print *x, t_atom_long n)
{
    char text[32];
    snprintf_zero(text, sizeof text, "%lld", static_cast<long long>(n));
    print_post(x, text);
}

void print_float(Print *x, double f)
{
    const char *format = x->floatprecision == kLow ? "%.2f" : x->floatprecision == kHigh ? "%.12f" : "%f";
    char text[512];
    snprintf_zero(text, sizeof text, format, f);
    print_post(x, text);
}

void print_list(Print *x, t_symbol *, long argc, t_atom *argv)
{
    print_post(x, atoms_text(x, nullptr, argc, argv).c_str());
}

void print_anything(Print *x, t_symbol *s, long argc, t_atom *argv)
{
    print_post(x, atoms_text(x, s->s_name, argc, argv).c_str());
}

/* Each line of the dictionary's indented text becomes a row of its own. */
void post_dictionary_lines(Print *x, t_dictionary *d)
{
    char *text = nullptr;
    if (dictionary_stringify(d, &text) != KERNEL_ERR_NONE || !text)
        return;
    for (char *line = text; *line;) {
        char *end = line;
        while (*end && *end != '\n')
            ++end;
        std::string row(line, end);
        object_poststring(&x->ob, POST_KIND_POST, 7, row.c_str());
        line = *end ? end + 1 : end;
    }
    sysmem_freeptr(text);
}

void print_dictionary(Print *x, t_symbol *name)
{
    std::string head = std::string("dictionary ") + name->s_name;
    print_post(x, head.c_str());
    if (t_dictionary *d = dictobj_findregistered_retain(name)) {
        post_dictionary_lines(x, d);
        dictobj_release(d);
    }
}

void print_postname(Print *x, t_symbol **name)
{
    if (atom_gettype(&x->name) == ATOMTYPE_SYM) {
        t_symbol *s = atom_getsym(&x->name);
        *name = s == _sym_(print) ? _sym_(nothing) : s;
    } else {
        *name = gensym(atom_string(&x->name));
    }
}

void print_assist(Print *, void *, long, long, char *text)
{
    strncpy_zero(text, str_tr(" Anything to be Printed in Vyl Window"), vyl::objects::kAssistSize);
}

void add_behavior_attr(t_class *c, const char *name, t_symbol *type, long offset, const char *style, const char *label,
                       method setter = nullptr)
{
    class_addattr(c, attr_offset_new(name, type, 0, nullptr, setter, offset));
    class_attr_addattr_format(c, name, "style", _sym_(symbol), 0, "s", gensym(style));
    class_attr_addattr_format(c, name, "label", _sym_(symbol), 0, "s", gensym_tr(label));
    class_attr_addattr_format(c, name, "category", _sym_(symbol), 0, "s", gensym_tr("Behavior"));
    class_attr_addattr_parse(c, name, "basic", _sym_(long), 0, "1");
}

void add_attributes(t_class *c)
{
    add_behavior_attr(c, "popup", _sym_(char), offsetof(Print, popup), "onoff", "Popup When Message Received",
                      as_method(print_setpopup));
    add_behavior_attr(c, "time", _sym_(char), offsetof(Print, time), "onoff", "Print Message Time");
    add_behavior_attr(c, "deltatime", _sym_(char), offsetof(Print, deltatime), "onoff", "Print Time Between Messages");
    add_behavior_attr(c, "floatprecision", _sym_(long), offsetof(Print, floatprecision), "enumindex",
                      "Float Precision");
    class_attr_addattr_format(c, "floatprecision", "enumvals", _sym_(atom), 0, "sss", gensym_tr("regular"),
                              gensym_tr("low"), gensym_tr("high"));
}

} // namespace

void print_initclass(void)
{
    t_class *c =
        class_new("print", as_method(print_new), as_method(print_free), sizeof(Print), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(print_bang), "bang", 0);
    class_addmethod(c, as_method(print_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(print_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(print_list), "list", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(print_anything), "anything", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(print_dictionary), "dictionary", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(print_postname), "postname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(print_assist), "assist", ATOMTYPE_CANT, 0);
    add_attributes(c);
    s_print_class = vyl::objects::register_box_class(c);
}
