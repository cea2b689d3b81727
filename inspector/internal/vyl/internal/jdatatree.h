/*
 * The data tree: a small tree-view facility for object classes.  A
 * "jdatatree" object owns the toolkit tree view of a patcher view
 * (DataTreeComponent) whose items are "jdatatreeitem" objects, each with
 * its own toolkit item (DataTreeItemComponent).  The tree knows nothing of
 * the data: through plain function pointers it asks its client for each
 * item's text, colour, style and whether it has sub-items, and tells it of
 * opening and closing, clicks, double-clicks and selection.  Deleting a
 * toolkit item frees its object, which tells every object attached to it
 * ("free").  Its one client is the demonstration box "jdatatreetest",
 * which shows the folders under the default path and posts each callback.
 * Main thread only.
 */
#ifndef VYL_INTERNAL_JDATATREE_H
#define VYL_INTERNAL_JDATATREE_H

#include <stdint.h>

#include "vyl/jgraphics.h"
#include "vyl/object.h"
#include "vyl/pathobject.h"

namespace vyl::inspector {
class DataTreeComponent;
class DataTreeItemComponent;
} // namespace vyl::inspector

/* The toolkit's font style flags (0 plain, 1 bold, 2 italic, 4 underlined)
   and justification flags (1 left, 2 right, 4 centred horizontally, with
   the vertical ones), as an item's client gives them. */
typedef int32_t DATATREEITEM_STYLE;
typedef int32_t DATATREEITEM_ALIGN;

typedef struct _jdatatreeitem {
    t_object ob;
    t_symbol *name;
    void *data; // the client's, not owned
    vyl::inspector::DataTreeItemComponent *item;
} t_jdatatreeitem;

struct _jdatatree;

/* The client's callbacks; each takes the tree and the item first, and an
   empty one is skipped.  A text handed back by get-text is a block from
   sysmem_newptr that the tree frees after drawing. */
struct t_jdatatree_callbacks {
    void (*openclose)(_jdatatree *tree, t_jdatatreeitem *item, unsigned char open);
    void (*click)(_jdatatree *tree, t_jdatatreeitem *item, int x, int y);
    void (*doubleclick)(_jdatatree *tree, t_jdatatreeitem *item, int x, int y);
    void (*select)(_jdatatree *tree, t_jdatatreeitem *item, unsigned char selected);
    void (*gettext)(_jdatatree *tree, t_jdatatreeitem *item, char **text, long *length);
    void (*gettextstyle)(_jdatatree *tree, t_jdatatreeitem *item, DATATREEITEM_STYLE *style,
                         DATATREEITEM_ALIGN *alignment);
    void (*gettextcolor)(_jdatatree *tree, t_jdatatreeitem *item, t_jrgba *colour);
    void (*subitems)(_jdatatree *tree, t_jdatatreeitem *item, unsigned char *has);
};

typedef struct _jdatatree {
    t_object ob;
    t_object *client;      // the object that uses the tree
    t_jdatatreeitem *root; // attached to by the tree
    vyl::inspector::DataTreeComponent *view; // while a patcher view shows the tree
    t_jdatatree_callbacks callbacks;
} t_jdatatree;

/* Registers "jdatatreeitem", "jdatatree" (nobox) and the box
   "jdatatreetest". */
void jdatatree_initclass(void);

t_jdatatreeitem *jdatatreeitem_new(t_symbol *name, void *data);
/* Posts its leaving to the console and frees the item (the toolkit item's
   end). */
void jdatatreeitem_free_cb(t_jdatatreeitem *item);

t_jdatatree *jdatatree_new(void);
/* A patcher view of the client box was made: the tree's component becomes
   the box's content there, rooted at what the client's populate gives. */
void jdatatree_patchervis(t_jdatatree *tree, t_object *patcherview);
/* Shows item as the root of the view (null: none); nothing without a
   view.  The view does not delete a replaced root. */
void jdatatree_setrootitem(t_jdatatree *tree, t_jdatatreeitem *item);

/* A folder record of the demonstration box: for a folder its own path id,
   for a file its folder's; and the sub-items answer last posted for its
   item (0 none yet, 1 none, 2 some). */
typedef struct _jdatatreetest_folder {
    char isfolder;
    t_pathid path;
    t_symbol *name;
    char told;
} t_jdatatreetest_folder;

/* The demonstration box's item tree: the root named after the default
   folder at the box's making, with everything under it; null without
   one. */
t_jdatatreeitem *jdatatreetest_populate(t_object *box);

#endif
