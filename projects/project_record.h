/*
 * The records of a project: the category records of the fixed category
 * table, the item records, the search-path entries and the project
 * object itself.  Shared by the files of this folder only.
 */
#ifndef VYL_PROJECTS_PROJECT_RECORD_H
#define VYL_PROJECTS_PROJECT_RECORD_H

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vyl/internal/hashtab.h"
#include "vyl/internal/pathcache.h"
#include "vyl/internal/project.h"
#include "vyl/internal/qelem.h"
#include "vyl/systime.h"

/* One of the six categories: its name and the file kinds it takes. */
struct t_catref {
    t_symbol *name;
    t_hashtab *include; /* kind names taken, or null: every kind not excluded */
    t_hashtab *exclude; /* kind names left to the other categories, or null */
};

/* One item of a project. */
struct t_dataspec {
    t_symbol *name;                                          /* the file name with its suffix */
    t_symbol *kind;                                          /* its file kind ("patcher", "audiofile", ..., "file") */
    long toplevel;                                           /* opened when the project opens (patchers only) */
    long isexplicit;                                         /* put in the project, not only a dependency of another */
    long local;                                              /* found through the project's own search path */
    long missing;                                            /* not found when the item was made */
    long mismatch;                                           /* found on the other side than the file says */
    std::unique_ptr<std::unordered_set<t_symbol *>> parents; /* names of the items using it */
    t_object *patcher;                                       /* the patcher the project opened for it */
    long reopen;                                             /* closed by consolidation, opened again after */
    long marked;                                             /* shown as a parent by the details pane */
    t_object *watcher;                                       /* on the item's file */
    t_pathid path;       /* where it was found or put; 0 looked up, 32767 embedded */
    t_object *embedded;  /* the embedded device patcher */
    t_symbol *lowername; /* the name in lower case */
};

/* Bits of the item flags word the window reads. */
enum {
    PROJECT_ITEM_TOPLEVEL = 1,
    PROJECT_ITEM_EXPLICIT = 2,
    PROJECT_ITEM_LOCAL = 4,
    PROJECT_ITEM_MISSING = 8,
    PROJECT_ITEM_MISMATCH = 16,
    PROJECT_ITEM_MARKED = 32
};

/* The data of the notifications "add", "delete" and "modified" that a
   project sends its clients about an item. */
struct t_project_notice {
    t_symbol *name;       /* the file name as found, else the item's name */
    t_atom_long reserved; /* 0 */
    t_pathid path;        /* where it was found, or 0 */
};

struct t_project;

/* One folder of a project's search path; slot n is entry n - 1. */
struct t_searchpathentry {
    t_project *project;
    t_symbol *path;  /* the folder's path name; "<none>" for an empty slot */
    t_pathid folder; /* 0 while not found */
    char recursive;  /* its subfolders too */
    char enabled;    /* takes part in lookups */
    char self;       /* the project folder itself, always first */
    char includeincollective;
    t_symbol *label;         /* the empty symbol when none */
    struct dictionary *kept; /* the file's entry, kept while its folder is missing */
};

namespace vyl::projects {

/* The items of one category: display order, and names exactly and in
   lower case (the first of a lower-case name in display order). */
struct Category {
    t_catref *ref = nullptr;
    std::vector<t_dataspec *> order;
    std::unordered_map<t_symbol *, t_dataspec *> exact;
    std::unordered_map<t_symbol *, t_dataspec *> loose;
};

/* What a project keeps beyond plain fields. */
struct Contents {
    std::vector<Category> categories; /* in the order of the category table */
    std::vector<std::unique_ptr<t_searchpathentry>> searchpath;
    struct dictionary *unknown = nullptr; /* entries of its file this version does not read */
};

} // namespace vyl::projects

/* Folder watchers: the project folder and its category folders. */
enum { PROJECT_FOLDER_WATCHERS = 6 };

struct t_project {
    t_object ob;
    t_symbol *name;
    t_pathid path; /* the project folder; 0 none, 32767 a device project's, not known yet */
    t_datetime creationdate;
    t_datetime modificationdate;
    vyl::projects::Contents *contents; /* items and search path */
    t_pathcache_fast *pathcache;
    char searchpathchanged;
    t_object *viewbox;
    t_object *window;
    char autoorganize;
    char savedautoorganize;
    char hideprojectwindow;
    char showdependencies;
    char autolocalize;
    t_atom_long opencount; /* item patchers this project opened, still open */
    t_object *folderwatchers[PROJECT_FOLDER_WATCHERS];
    char noopen;
    t_object *searchpathwindow;
    double viewrect[4];
    t_object *detailsbox;
    t_object *dividerbox;
    char detailsvisible;
    t_dataspec *cachedselection;
    t_qelem *viewupdate;
    t_object *owner; /* the device patcher embedding it */
    t_pathid ownervol;
    uint32_t avydtype;
    t_symbol *browsertext;
    char nodatabase;
    t_pathid pluginvol;
    char readonly;
    char freeing;
    t_atom_long devpathtype;
    t_symbol *devpath;
    t_pathid devpathcache;
    t_atom_long sortmode;
    char viewmode;
    t_object *windowview;
    /* Writing the project file back. */
    t_qelem *save;
    char changed;    /* changed since the file was last written */
    char reading;    /* its file is being applied: nothing to write back */
    char unreadable; /* its file could not be read: never written */
    char consolidating; /* closing item patchers, to open them again after */
};

#endif
