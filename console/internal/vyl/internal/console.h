/*
 * The internal side of vyl/console.h: what the libraries of Vyl share about
 * this family beyond the plug-in interface.
 */
#ifndef VYL_INTERNAL_CONSOLE_H
#define VYL_INTERNAL_CONSOLE_H

#include "vyl/console.h"
#include "vyl/types.h"

#ifdef __cplusplus
static_assert(sizeof(Postrow) == 80, "console row layout");
static_assert(offsetof(Postrow, kind) == 48 && offsetof(Postrow, extra) == 56 && offsetof(Postrow, classname) == 72,
              "console row layout");

#include <string>
#include <vector>

namespace vyl::console {

/* A copy of one stored row, for tests and tools. */
struct Row {
    t_object *object;      /* the credited object, NULL once it is freed */
    t_symbol *refname;     /* the name shown before the text */
    t_symbol *classname;   /* the credited object's class, NULL without one */
    long kind;
    long flags;
    double time;           /* scheduler milliseconds at posting */
    std::string text;
    t_atom_long extra;     /* the badge number a credited poster gave, or 0 */
};

/* The rows of the global store, oldest first.  On the main thread, rows
   still waiting in the post queue are drained first. */
std::vector<Row> rows();
/* Drains what waits (on the main thread), then clears the global store. */
void clear();

/* Runs the drain until nothing waits in the store's queue; main thread. */
void drain(t_vylwindow *store);

/* The store's indexes, as the console's filters read them. */
long class_index_count(t_vylwindow *store, t_symbol *classname);
bool object_indexed(t_vylwindow *store, t_object *x);
/* What the indexes hold, for the search rows' menus: class names (by
   name), patchers and objects (in no particular order). */
std::vector<t_symbol *> indexed_classes(t_vylwindow *store);
std::vector<t_object *> indexed_patchers(t_vylwindow *store);
std::vector<t_object *> indexed_objects(t_vylwindow *store);

} // namespace vyl::console
#endif

VYL_EXTERN_C_BEGIN

/* Points the kernel's post hook at the console store and adds the free
   listener that takes a freed object out of every store's rows; once.
   vylwindow_initclass calls it, so a program that starts the kernel and
   the console alone has them. */
void console_install_hooks(void);

/* Who hears posts besides the store: every error row and every ordinary
   post reach these with the posting object (or NULL), its post name and
   the text, on the posting thread.  The start-up points them at the
   "error" objects; NULL hears nothing. */
typedef void (*t_post_listener)(t_object *x, const char *name, const char *text);
void console_set_post_listeners(t_post_listener errors, t_post_listener posts);

/* Rows. */
t_object *postrow_device(t_object *x);

/* The store: classes, instances, the global one. */
t_vylwindow *vylwindow_global(void);

/* Reading and changing the store; main thread. */
long vylwindow_getsize(t_vylwindow *store);
t_kernel_err vylwindow_getdata(t_vylwindow *store, long index, void **row, t_object **referent,
                               t_object **loop, char **name, char **text, long *kind);
void vylwindowcontroller_clearall(void);

/* Tells the global store's clients "vylwindow_updated" with 0: the
   Console window came to the front, so its output counts as seen. */
void vylwindow_markseen(void);
/* Clients of the global store hear "vylwindow_updated". */
t_kernel_err vylwindow_detach(t_object *client);

/* Every row posted to the global store, as it is made and on the posting
   thread, goes to `echo` too (null: none); the store may drop rows, the
   echo sees them all. */
void vylwindow_setecho(void (*echo)(const Postrow *row));

/* Settings: the post queue's capacity, the drain's chunk and the row
   limit; values below their minimum are refused with KERNEL_ERR_GENERIC.
   A new capacity resizes the global store's queue at once, discarding
   waiting rows. */
t_kernel_err vylwindow_setqueuesize(long capacity);
long vylwindow_getqueuesize(void);
t_kernel_err vylwindow_setdequeuesize(long chunk);
long vylwindow_getdequeuesize(void);
/* How many rows a store keeps: past it the oldest go (a tenth of the
   limit at a time) and the first row says how many went.  A lower limit
   applies to the global store at once; main thread.  The store's clients
   hear "drop" with the rows that went (the earlier notice among them),
   already out of the row list and freed right after; a new notice is then
   the first row, and rows the drain added come after, told by "add". */
typedef struct vylwindow_dropped {
    Postrow *const *rows;
    long count;
} t_vylwindow_dropped;
enum { VYLWINDOW_ROWLIMIT_MIN = 1000, VYLWINDOW_ROWLIMIT_DEFAULT = 100000 };
t_kernel_err vylwindow_setrowlimit(long rows);
long vylwindow_getrowlimit(void);

/* The Console window's preferences on the application object (its
   location, font, the two settings above and the view options); once the
   application object exists. */
void vylwindow_definepreferences(void);
/* What those preferences hold, for the Console window: the saved
   rectangle (x, y, width, height), the font, and the two view options. */
void vylwindow_getsavedrect(double rect[4]);
void vylwindow_setsavedrect(const double rect[4]);
t_symbol *vylwindow_getfontname(void);
t_atom_long vylwindow_getfontsize(void);
void vylwindow_setfont(t_symbol *name, t_atom_long size);
char *vylwindow_onlyerrorspref(void);
char *vylwindow_showtimepref(void);

VYL_EXTERN_C_END

#endif
