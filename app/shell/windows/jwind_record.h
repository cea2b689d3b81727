/*
 * The window object's record and the helpers its files share: the
 * messages, the attributes and the legacy words all read it.
 */
#ifndef VYL_APPSHELL_JWIND_RECORD_H
#define VYL_APPSHELL_JWIND_RECORD_H

#include <memory>

#include "vyl/internal/jwind.h"
#include "vyl/qelem.h"
#include "vyl/types.h"

struct _jwind {
    t_object ob;
    void *obex;
    vyl::windows::Window *component; // owned; null without a window
    t_object *assoc;
    t_object *commandtarget;
    long refcount;
    t_symbol *pending[JWIND_MAXPENDING];
    t_atom pendingrect[4];
    long npending;
    t_qelem *repaint;
    char pendingkind; // 0 none, 1 the owner's "rect", 2 its "windowrect"
    char userwantsmenu;
    char active;
    int contentlimits[4]; // minimum width and height, maximum width and height; all 0: none given
};

namespace vyl::windows {

/* The owner's attribute through the window, -1 without an owner. */
t_kernel_err forward_get(t_jwind *x, t_symbol *name, long *count, t_atom **atoms);
t_kernel_err forward_set(t_jwind *x, t_symbol *name, long count, t_atom *atoms);

/* The messages of the class, the attributes and the legacy words. */
void add_messages(t_class *c);
void add_attributes(t_class *c);
void add_legacy_messages(t_class *c);
void add_list_messages(t_class *c);
void add_close_messages(t_class *c);

/* The symbols of the legacy words, made once. */
struct LegacyWords {
    t_symbol *nogrow, *grow, *nofloat, *floating, *notitle, *title, *nozoom, *zoom, *noclose, *close, *minimize,
        *nominimize, *menu, *nomenu, *window, *maximize, *restore, *hud, *nohud;
};
const LegacyWords &legacy_words();

} // namespace vyl::windows

#endif
