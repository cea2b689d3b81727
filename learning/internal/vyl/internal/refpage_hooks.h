/*
 * What the reference lookups ask of the layers beside them, filled at
 * start-up: the object-name table's help name of an object name (non-zero
 * when the name is in the table; at most 256 bytes), the file that
 * registered a help name, whether an object is a parameter, the check
 * mark of a menu command, the types of documents a search page opens, and
 * the opening of a file by name.  Empty: no name is in the table, no
 * object is a parameter, no mark is set and no file is opened.
 */
#ifndef VYL_INTERNAL_REFPAGE_HOOKS_H
#define VYL_INTERNAL_REFPAGE_HOOKS_H

#include <cstdint>
#include <string>

#include "vyl/types.h"

struct dictionary;

typedef struct refpage_hooks {
    short (*helpname)(char *out, t_symbol *objectname);
    t_symbol *(*filename_for_helpname)(t_symbol *helpname);
    long (*is_parameter)(t_object *x);
    long (*set_command_state)(t_symbol *command, long state);
    /* The file types a search page may open by name (room for 16). */
    void (*document_types)(uint32_t *types, short *count);
    /* Opens a file found on the search path by name, as a patcher file of
       that name opens, with its arguments. */
    t_object *(*nameload)(char *name, short argc, t_atom *argv, short show);
} t_refpage_hooks;

/* Registers the reference sidebar "refbarwindow" (nobox). */
void refbarwindow_initclass(void);
/* Registers the search page's handler "searchhandler" (box). */
void searchhandler_initclass(void);
/* Shows a class's reference: in the Reference tab of the front patcher
   window, else in a sidebar window of its own. */
void refbarwindow_showpage(t_symbol *page);

void refpage_set_hooks(const t_refpage_hooks *hooks);
const t_refpage_hooks &refpage_hooks();

/* The dictionary held at the key of a class information dictionary (or of
   one of its sections), or null: none there, or no dictionary. */
struct dictionary *refpage_subdictionary(struct dictionary *d, t_symbol *key);

/* The reference page of a class name, asking the object (or none). */
t_symbol *object_refpage_objname2objname_ext(t_symbol *name, t_object *x);

/* The reference-page generator's folders as last set (null until set). */
t_symbol *object_refpage_getsourcepath(void);
t_symbol *object_refpage_getdestinationpath(void);
t_symbol *object_refpage_gettestpath(void);

namespace vyl::learning {

/* The class information of a page's text: null when the text is no page
   (the error in *error).  `classname` is the class it documents; the
   builder leaves out the methods the class hides. */
struct dictionary *refpage_build(const char *text, size_t length, t_symbol *classname, std::string *error);

/* The class registered in "box" under the name, or null: never loaded
   for the asking, as a lookup of the class's name would. */
t_class *registered_box_class(t_symbol *name);

/* Dictionaries built since start-up (the cache's misses that found a page). */
long refpage_builds();

} // namespace vyl::learning

#endif
