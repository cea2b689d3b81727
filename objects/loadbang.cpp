/*
 * "loadbang", "closebang", "savebang" and "freebang": boxes that send bang
 * when their patcher has finished loading, when its window closes, when it
 * has been saved or when it is freed.  A double-click or a bang sends it
 * again.  While Command and Shift are held, a load's "loadbang"
 * is held back unless the application option "noloadbangdisable" is on.
 */
#include "objects_internal.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/loadbang.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

// One layout serves all four classes. It keeps no pointer to its outlet; send_bang looks it up by
// position.
struct Loadbang {
    t_object ob;
};

t_class *s_loadbang_class = nullptr;
t_class *s_closebang_class = nullptr;
t_class *s_savebang_class = nullptr;
t_class *s_freebang_class = nullptr;

// Shared by the four constructors, each passing the class pointer that its initclass function
// stored, so registration has to come first. When the allocation fails, the null is handed on and
// no outlet is made.
void *bang_new(t_class *c)
{
    auto *x = static_cast<Loadbang *>(object_alloc(c));
    if (x)
        outlet_new(x, "bang");
    return x;
}

void *loadbang_new(void)
{
    return bang_new(s_loadbang_class);
}

void *closebang_new(void)
{
    return bang_new(s_closebang_class);
}

void *savebang_new(void)
{
    return bang_new(s_savebang_class);
}

void *freebang_new(void)
{
    return bang_new(s_freebang_class);
}

void send_bang(Loadbang *x)
{
    outlet_bang(outlet_nth(&x->ob, 0));
}

// The keys are read at each call, so the answer can change between two boxes of the same load. The
// option is looked up only with both keys down.
bool loadbangs_held_back()
{
    return CmdKeyDown() && ShiftKeyDown() && !noloadbangdisable_get();
}

// Only the "loadbang" message passes this test; "bang" and a double-click go straight to send_bang
// and work with the keys held.
void loadbang_loadbang(Loadbang *x)
{
    if (!loadbangs_held_back())
        send_bang(x);
}

// The leading space is part of the text that is looked up. The copy is bounded by kAssistSize, so
// the caller's buffer has to be that large.
void write_assist(char *text, const char *what)
{
    strncpy_zero(text, str_tr(what), vyl::objects::kAssistSize);
}

void loadbang_assist(Loadbang *, void *, long, long, char *text)
{
    write_assist(text, " Outputs bang When Patcher Window is Loaded");
}

void closebang_assist(Loadbang *, void *, long, long, char *text)
{
    write_assist(text, " Sends bang When Patcher Window Is Closed");
}

void savebang_assist(Loadbang *, void *, long, long, char *text)
{
    write_assist(text, " Sends bang When Patcher Is Saved");
}

void freebang_assist(Loadbang *, void *, long, long, char *text)
{
    write_assist(text, " Sends bang When Patcher Is Freed");
}

// Builds what the four classes have in common and leaves the class unregistered, so that the
// caller can first add the message that triggers it. There is no free function, as a box holds
// nothing beyond its object header.
t_class *new_bang_class(const char *name, method mnew, method assist)
{
    t_class *c = class_new(name, mnew, nullptr, sizeof(Loadbang), nullptr, 0);
    class_addmethod(c, as_method(send_bang), "bang", 0);
    class_addmethod(c, as_method(send_bang), "dblclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, assist, "assist", ATOMTYPE_CANT, 0);
    vyl::objects::set_method_label(c, "dblclick", "Retrigger");
    return c;
}

} // namespace

void loadbang_initclass(void)
{
    t_class *c = new_bang_class("loadbang", as_method(loadbang_new), as_method(loadbang_assist));
    class_addmethod(c, as_method(loadbang_loadbang), "loadbang", 0);
    s_loadbang_class = vyl::objects::register_box_class(c);
}

void closebang_initclass(void)
{
    t_class *c = new_bang_class("closebang", as_method(closebang_new), as_method(closebang_assist));
    class_addmethod(c, as_method(send_bang), "closebang", 0);
    s_closebang_class = vyl::objects::register_box_class(c);
}

void savebang_initclass(void)
{
    t_class *c = new_bang_class("savebang", as_method(savebang_new), as_method(savebang_assist));
    class_addmethod(c, as_method(send_bang), "savebang", 0);
    s_savebang_class = vyl::objects::register_box_class(c);
}

void freebang_initclass(void)
{
    t_class *c = new_bang_class("freebang", as_method(freebang_new), as_method(freebang_assist));
    // The box's outlet must still exist when this message arrives, since send_bang sends through
    // it.
    class_addmethod(c, as_method(send_bang), "freebang", 0);
    s_freebang_class = vyl::objects::register_box_class(c);
}
