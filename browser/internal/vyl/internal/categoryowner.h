/*
 * The browser's categories: the owner that answers for each category (its
 * attributes, the registry that makes one per category and class
 * namespace), the helpers every owner shares (search conditions, the
 * built-in-content condition, descriptions, collection membership), the
 * shared browser model and the class set-ups the start-up runs.
 */
#ifndef VYL_INTERNAL_CATEGORYOWNER_H
#define VYL_INTERNAL_CATEGORYOWNER_H

#include <string>
#include <vector>

#include "vyl/atom.h"
#include "vyl/dictionary.h"
#include "vyl/jgeometry.h"
#include "vyl/object.h"

/* The attributes every owner carries; owner records begin with it. */
typedef struct categoryowner {
    t_object ob;
    t_atom_long rowheight;
    t_atom_long detailsheight;
    t_symbol *label;
    t_symbol *description;
    t_symbol *omnistring;
    t_symbol *prefix;
    t_symbol *kind;
    t_symbol *results_classname;
    char multiselect;
} t_categoryowner;

typedef t_object *(*t_categoryowner_creator)(t_symbol *category, t_symbol *classnamespace);

/* Which of the optional attributes a class declares. */
enum { CATEGORYOWNER_DETAILSHEIGHT = 1, CATEGORYOWNER_RESULTSCLASS = 2 };

/* Declares the attributes of t_categoryowner on a class. */
void categoryowner_addattributes(t_class *c, long optional);
/* Fills the attributes; label and description pass through the
   translation table. */
void categoryowner_setattributes(t_categoryowner *x, t_atom_long rowheight, t_atom_long detailsheight,
                                 const char *label, const char *description, const char *omnistring,
                                 const char *kind, char multiselect);

void categoryowner_register(t_symbol *name, t_categoryowner_creator creator);
/* The owner of a (category, class namespace) pair, made at the first
   lookup and kept until quit; NULL for a category nobody registered. */
t_object *categoryowner_lookup(t_symbol *category, t_symbol *classnamespace);

enum { CATEGORYOWNER_FILTER_AFTERDOT = 1 };
/* The condition of a search text on a column: empty for no text; texts
   are escaped for LIKE with a backslash. */
std::string categoryowner_setfiltercondition(const char *column, t_symbol *text, long flags);
/* The condition that leaves out the built-in content, or nothing. */
std::string categoryowner_setfactorycontentcondition(long include);
/* A value inside a LIKE pattern: "_", "%" and "\" escaped, single quotes
   doubled; the caller writes ESCAPE '\'. */
std::string categoryowner_likevalue(const char *text);
/* A value inside a quoted literal: single quotes doubled. */
std::string categoryowner_quoted(const char *text);
/* The sentence between "##" markers of a text, into "description". */
void categoryowner_append_description(const char *text, t_dictionary *d);
/* A name as one atom of message text (quoted when it holds white
   space). */
std::string categoryowner_atomtext(const char *name);

/* The files of a collection: a file list's names (no folder), or the
   file names and folders a stored search finds. */
struct categoryowner_file {
    std::string name, path;
};
struct collection;
std::vector<categoryowner_file> categoryowner_collectionfiles(struct collection *c);

/* The collection testers: built before the first lookup, rebuilt after
   each change the collection manager announces. */
void categoryowner_setupcollections(void);
void categoryowner_reinitializecollections(void);
long categoryowner_handlecollectionnotify(t_object *owner, t_object *sender, t_symbol *message, void *data);
void categoryowner_testcollectionmembership(t_object *owner, t_symbol *filename, std::vector<t_symbol *> &list);
long categoryowner_isfileincollection(t_symbol *filename, t_symbol *collection);
void categoryowner_sortcollectionlist(std::vector<t_symbol *> &list);
/* Attaches an owner to the collection manager. */
void categoryowner_attachtocollections(t_object *owner);

/* The collection tabs of the image, video and snippet owners: the
   collections holding a listed file (two lists: without and with the
   built-in content), gathered by the base pass and gathered again after
   a change once the owner has been closed. */
struct categoryowner_collectiontabs {
    std::vector<t_symbol *> user, all;
    t_dictionary *tabs = nullptr;
    bool finalised = false, closed = false, changed = false;
};
/* "All" and then the list's collections; kept by the owner. */
t_dictionary *categoryowner_collectiontabs_filtertab(categoryowner_collectiontabs &t,
                                                      const std::vector<t_symbol *> &list);
/* Tab 0: an empty dictionary; tab k: "category" = collection k - 1. */
t_dictionary *categoryowner_collectiontabs_extra(const std::vector<t_symbol *> &list, t_atom_long tab);
void categoryowner_collectiontabs_finalize(categoryowner_collectiontabs &t);
/* A notification: 1 when it came from the collection manager (the tabs
   are then torn down at once when the owner has been closed, else marked
   changed). */
long categoryowner_collectiontabs_notify(t_object *owner, categoryowner_collectiontabs &t, t_object *sender,
                                         t_symbol *message, void *data);
void categoryowner_collectiontabs_close(categoryowner_collectiontabs &t);
void categoryowner_collectiontabs_free(categoryowner_collectiontabs &t);
/* The owner's result view class, from the simple preferences. */
t_symbol *categoryowner_resultsclass(const char *key);
void categoryowner_storeresultsclass(const char *key, t_symbol *value);
/* The collection named by an extra dictionary's "category", or NULL. */
t_symbol *categoryowner_extracollection(t_dictionary *extra);

/* The filter-tab dictionary: "tabs" of the labels given (with
   subcategories when a list is given for a tab), "defaultvalue" 0. */
t_dictionary *categoryowner_tabs(const std::vector<std::string> &labels,
                                 const std::vector<std::vector<std::string>> *subcategories = nullptr);
/* "All" of the translation table. */
const char *categoryowner_all(void);
/* A file name without its last extension. */
std::string categoryowner_stripextension(const char *filename);
/* The built-in-content preference byte of a class: defined once. */
char *categoryowner_factorypreference(const char *name, const char *label);

struct categoryowner_method {
    const char *name;
    method fn;
};
/* Makes and registers an owner class in "nobox" with its attributes and
   its plain ("cant") methods; under the registration name, when one is
   given, a creator that makes one of the class for (category, class
   namespace). */
t_class *categoryowner_makeclass(const char *classname, const char *registration, size_t size, method make,
                                 method release, long optional, const std::vector<categoryowner_method> &methods);

/* An owner's option in its pane's patcher: a check box and its label. */
struct categoryowner_option {
    t_object *checkbox = nullptr;
    t_object *label = nullptr;
};
struct categoryowner_optionplace {
    double dx, dy, width, height; /* the check box, from the pane's corner */
    double labeldx;               /* the label's left, from the pane's corner */
    const char *text;             /* the label's text, translated here */
};
/* Makes the option on the first call (attached to the owner), then sets
   its value. */
void categoryowner_option_layout(t_object *owner, categoryowner_option &option, t_object *patcher, const t_rect *r,
                                 const categoryowner_optionplace &place, long value);
void categoryowner_option_free(t_object *owner, categoryowner_option &option);
/* Takes a box the owner made out of its patcher. */
void categoryowner_deletebox(t_object *box);
/* The value of the option's check box (0 when it has none). */
long categoryowner_option_value(t_object *checkbox);

/* The text the audio owner's slider shows beside a duration-map index. */
std::string audio_categoryowner_durationlabel(long index);

/* The browser model shared by the browser's panes: made at first use,
   freed by a quit task. */
t_object *browsermodel_shared(void);

/* One query pass through the category's owner: a new results dictionary,
   or NULL when no owner answers for the category. */
t_dictionary *browsermodel_buildresults(t_symbol *category, t_symbol *text, t_symbol *classnamespace,
                                        t_dictionary *extra);

void browsermodel_initclass(void);
void querykind_initclass(void);
/* A query kind's executor: a database result into *result, non-zero when
   it failed. */
typedef long (*t_querykind_executor)(t_object *kind, t_object **result, t_symbol ***names, t_symbol ***labels,
                                     void *arg1, void *arg2);
/* The executor of the query kinds made by name alone (none: forgotten). */
void querykind_setexecutor(t_symbol *name, t_querykind_executor executor);
void browsercategories_initclass(void);
/* The object search, the least controller of a result list. */
void objectsearch_initclass(void);

/* The owners' class set-ups, in registration order. */
void objects_categoryowner_initclass(void);
void audio_categoryowner_initclass(void);
void video_categoryowner_initclass(void);
void image_categoryowner_initclass(void);
void snippet_categoryowner_initclass(void);
void shaders_categoryowner_initclass(void);
void orvani_categoryowner_initclass(void);
void brix_categoryowner_initclass(void);
void collections_categoryowner_initclass(void);
void plugin_categoryowner_initclass(void);
void zyvdsp_categoryowner_initclass(void);
void zyvqiv_categoryowner_initclass(void);
void zyvop_dsp_categoryowner_initclass(void);
void zyvop_qiv_categoryowner_initclass(void);

#endif
