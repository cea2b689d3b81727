/*
 * The patcher view's record and what its files share: one view of one
 * patcher, owning its canvas and, in a standard window, its frame, its
 * sidebar controller and the window object it made.  Main thread only.
 */
#ifndef VYL_EDITOR_PATCHERVIEW_RECORD_H
#define VYL_EDITOR_PATCHERVIEW_RECORD_H

#include <initializer_list>
#include <vector>

#include "../canvas/patcher_component.h"
#include "../frame/patcher_frame_component.h"
#include "vyl/internal/patcherview.h"
#include "vyl/pvselinfo.h"
#include "vyl/types.h"

struct linklist;
struct sysqelem;
struct ClippingListing;

typedef struct _patcherview {
    t_object ob;
    void *obex;
    t_object *patcher;
    t_object *owner;
    t_object *wind;
    long viewownswindow;
    vyl::editor::PatcherComponent *patchercomponent;
    vyl::editor::PatcherFrameComponent *patcherframe;
    t_symbol *title;
    char visible;
    char locked;
    char autolockunselected;
    char operateselected;
    char unlockedinteraction;
    char presentation;
    char ismappingenabled;
    char enablehscroll;
    char enablevscroll;
    char skipactivatepass;
    char listwindow;
    char inwindowexec;
    char grid;
    char gridsnap;
    char snaptoobjects;
    char toolbarvisible;
    char active;
    char freeing;
    char showcpuusage;
    t_symbol *toolbarid;
    t_object *findmaster;
    struct qelem *findqelem; /* runs the deferred search */
    long findresultcount;    /* ids of the matching boxes of the patcher itself */
    t_atom *findresults;
    long findpatchercount; /* pairs: a subpatcher's id and its number of matches */
    t_atom *findpatchers;
    t_atom_long findcurrent; /* index into the results; -1 before the first step */
    char findopen;           /* the bar was opened for the view while editing */
    char findopenlocked;     /* ... and while locked */
    t_atom_long drawerwidth;
    double minimumviewspan[4];
    struct linklist *mouselisteners;
    t_object *drawercontroller;
    t_object *keydelegate;
    struct linklist *tempwindows;
    t_object *explorertarget;
    t_object *captionowner;
    char fitinwindow;
    char overridelockedcommandenable;
    char drawer_cantresize; // the drawer's divider does not resize it
    char audiomuted;        // "audiomute" stopped the window's audio
    struct sysqelem *commandupdateqelem;
    char consolehasrows;
    char consolehaserror;
    t_object *mapping_ctx_box;
    t_pvselinfo selinfo;
    long selinfoserial;
    long selinfofills; /* how often the facts were gathered: a measure */
    t_symbol *mappingkind; /* the source type learnt in mapping mode, else empty */
    ClippingListing *clippings; /* the box menus' last listing of clippings */
} t_patcherview;

namespace vyl::editor::view {

/* Methods of the view that take direct arguments, registered from one
   table. */
struct MethodEntry {
    method fn;
    const char *name;
};
void add_cant_methods(t_class *c, std::initializer_list<MethodEntry> entries);

/* The view's record when the object is a patcher view, else null. */
t_patcherview *as_view(t_object *x);
/* Asks for one refresh of the command states, however often asked before
   it runs. */
void schedule_commandupdate(t_patcherview *x);
/* The view's attributes (patcherview_attributes.cpp) and its messages
   (patcherview_notify.cpp, patcherview_visibility.cpp). */
void add_attributes(t_class *c);
void add_notify_methods(t_class *c);
void add_visibility_methods(t_class *c);
/* The canvas is told of every box and cord of the patcher as new, then of
   the background's lock; it measures the span they cover when its bounds
   and visibility are first set, which follows. */
void tell_canvas_everything(t_patcherview *x);
/* The find state (patcherview_find.cpp): made with the view and freed with
   it; a search is asked for again and again but runs once, later. */
void make_find_state(t_patcherview *x);
void free_find_state(t_patcherview *x);
void schedule_find(t_patcherview *x);
void patcherview_clearsearchresults(t_patcherview *x);
void add_find_methods(t_class *c);
/* The patcher's boxes from the back to the front. */
std::vector<t_object *> boxes_of(t_patcherview *x);
/* The frame of the view, else that of the window's view; null. */
PatcherFrameComponent *frame_of(t_patcherview *x);
/* "attr_modified" for the view's attribute of that name. */
void touch(t_patcherview *x, const char *attribute);

/* The toolbar set a view of the patcher shows: the patcher's "toolbarid", or
 * the editor's set when it names none and the patcher may be edited (the
 * program's own windows are not editable and name their sets themselves). */
t_symbol *toolbar_set_of(t_object *patcher);
/* The placement flags of a box the view inserts: in front, scrolled to,
   selected, kept clear and visible, remembered; connected to the
   selection too while Shift is held with "patchingmechanics" on, outside
   presentation. */
long insert_flags(t_patcherview *x);
/* The commands of the view (patcherview_commands.cpp) and its window life
   (patcherview_window.cpp). */
void add_command_methods(t_class *c);
void add_window_methods(t_class *c);
/* Mapping mode: the table's view messages and the mapping commands
   (patcherview_mapping.cpp). */
void add_mapping_methods(t_class *c);
/* The box menus' clippings, listed and pasted (patcherview_clippings.cpp);
   the last listing goes with the view. */
void add_clipping_methods(t_class *c);
void free_clippings(t_patcherview *x);
/* The View menu's browser categories, each opening its pane
   (patcherview_browser.cpp). */
void add_browser_commands(t_class *c);
/* A new view of a patcher in mapping mode is told so, as every view was. */
void follow_mapping_mode(t_patcherview *x);
/* The view's services around its canvas and its mouse listeners
   (patcherview_services.cpp); the listeners go before the canvas. */
void add_service_methods(t_class *c);
void free_mouse_listeners(t_patcherview *x);
/* The view's images of its canvas (patcherview_export.cpp) and the small
   messages that reach its canvas, frame, window and owner
   (patcherview_forwarding.cpp). */
void add_image_methods(t_class *c);
void add_forwarding_methods(t_class *c);
/* The tab menu's "tabmenu" and "tabmenu_result" (patcherview_tabmenu.cpp). */
void add_tabmenu_methods(t_class *c);
/* The sidebar drawer of the window (patcherview_drawer.cpp). */
void add_drawer_methods(t_class *c);
/* Badges and progress bars over toolbar icons, the search field's text
   (patcherview_toolbar_items.cpp). */
void add_toolbar_item_methods(t_class *c);
/* A lesson's mute of the window's audio (patcherview_audiomute.cpp). */
void add_audiomute_method(t_class *c);
/* The command states are drawn again: the toolbar, then the menu bar. */
void refresh_command_states(t_patcherview *x);
/* Whether a command group of the interface definition lists the command;
   the interface model answers it once it reads command groups, until
   then this lookup (none: no group lists anything). */
using CommandGroupLookup = long (*)(t_symbol *group, t_symbol *command);
void set_commandgroup_lookup(CommandGroupLookup lookup);
/* The window's root view (the window object's "assoc"), else the view. */
t_patcherview *root_view(t_patcherview *x);
/* The view works in another view's window without owning it (a drawer's
   view, a browser pane's); it forgets the window when the window goes,
   which may be before the view does. */
void borrow_window(t_patcherview *x, t_object *wind);
/* How many views exist. */
long instances();

} // namespace vyl::editor::view

#endif
