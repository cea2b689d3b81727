/*
 * The internal side of vyl/packages.h: the package registry (roots,
 * package information, enable choices, the search path's package
 * folders), the installer and remover of package archives with its queue
 * for the next start, and the start-up folders of packages.  Main thread
 * only.
 *
 * Roots, in scanning order: the factory root "Wuz:/packages/", the
 * application's "./packages/" and the user's root "Packages" in the user's
 * product folder in Documents (made by the first install; installs and
 * removals act on it).  A package's domain says where its copy lives:
 * PACKAGE_DOMAIN_BUILTIN (a built-in name in the factory or application
 * root), PACKAGE_DOMAIN_FACTORY (any other name there), PACKAGE_DOMAIN_USER
 * (the user root) or 0.
 */
#ifndef VYL_INTERNAL_PACKAGES_H
#define VYL_INTERNAL_PACKAGES_H

#include "vyl/dictionary.h"
#include "vyl/linklist.h"
#include "vyl/packages.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The path id that names no folder: a root that is not there. */
enum { PACKAGES_NO_FOLDER = 32767 };

enum { PACKAGE_DOMAIN_BUILTIN = 1, PACKAGE_DOMAIN_USER = 4, PACKAGE_DOMAIN_SHARED = 16, PACKAGE_DOMAIN_FACTORY = 32 };

/* ---- The registry ---- */

/* Resolves the roots (once), registers the "packages" class and starts the
   root watchers; nothing in safe mode or while suspended. */
void packages_initpaths(void);
/* Scans the roots, replaces the package infos and adds the enabled
   packages' standard folders to the search path. */
void packages_path_build(void);
/* packages_path_build and the Extras list; with notify the package
   manager hears of it. */
void packages_rebuild(long notify);
/* Before packages_startup has run: holds the package start-up back (0);
   afterwards -1.  Resuming runs packages_startup and a build. */
long packages_suspend_startup(void);
void packages_resume_startup(void);
/* The interface translation's name and folder: its "packages" folder holds
   translated packages (read once). */
void packages_settranslation(t_symbol *name, t_pathid folder);

t_pathid packages_getpackagepath_caseinsensitive(const char *name);
/* The registry's spelling of a name (an exact key, else the first key
   equal without regard to ASCII case); the empty symbol, logged, when
   none matches. */
t_symbol *packages_verifypackagename(t_symbol *name);
/* The same without the log line; name itself when none matches. */
t_symbol *packages_checkduplicatepackagename(t_symbol *name);
/* The name of the package whose sub-folder path is; the empty symbol when
   the folders cannot be read. */
t_symbol *packages_getpackagename_frompath(t_pathid path);
/* The logical name of the enabled package whose folder holds the folder at
   any depth; null when none does. */
t_symbol *packages_getpackage_holding(t_pathid path);
/* The package a package extends when that one is extensible, else name. */
t_symbol *packages_getlogicalname(t_symbol *name);
/* The registered information of a package (owned by the registry, valid
   until the next build), or null. */
t_dictionary *packages_getinfo(t_symbol *name);
/* A copy of every package's information for the caller; with
   versions_only each entry is the package's "version" symbol. */
t_dictionary *packages_cloneinfo(long versions_only);
/* The "package-info.json" of the package's copy in the root of a domain
   (factory for 1 and 32, user for 4 and 16), for the caller; or null. */
t_dictionary *packages_getinfo_fordomain(t_symbol *name, long domain);
/* 1 when the domain's copy has a higher version than info; *out (when
   given) then receives that copy with "domain" 32. */
long packages_is_domain_newer_than_info(t_symbol *name, long domain, t_dictionary *info, t_dictionary **out);
/* 1 when the package's platform requirements ("os"."linux") accept this
   machine; otherwise the warning is posted and 0. */
long packages_verifyversions(t_symbol *name, t_dictionary *info);
/* Sends "package_changed" to the package manager (the thing of
   "##tessaline_pman##"), when there is one. */
void packages_notifymanager(void);
/* The search path's standard package folders, ended by a null. */
const char *const *packages_getsearchpaths(void);

/* ---- Enable choices ("vylpackages.json") ---- */

/* Whether the folder's "lessons" sub-folder holds a lesson file. */
long packages_containslesson(t_pathid folder);
long packages_getenable(t_symbol *name);
/* state 1 enables (and loads its "init" folder), 0 disables (its folders
   leave the search path), -1 forgets the choice and disables. */
void packages_enablepackage_internal(t_symbol *name, long state, long notify);
long packages_getactivedomain(t_symbol *name);
/* 0 done, 1 when a restart is needed first, -1 without preferences. */
long packages_setactivedomain(t_symbol *name, long domain);
/* Forgets a package for the rest of the run. */
void packages_removepackage_infodict(t_symbol *name);

/* ---- Installing and removing ---- */

/* The queued removals and installs of the last run; once, in the main
   start-up between the "init" and the "extensions" folders. */
void packages_startup(void);
/* 0 removed, 1 queued for the next start, -1 refused or failed. */
long packages_removepackage(t_symbol *name);
/* Installs the archive filename of folder into the user root: 0
   installed, 1 queued for the next start, -1 refused or failed. */
long packages_unpack(const char *filename, t_pathid folder, long replace, long stamp);
/* 1 when a standard folder of the package holds an external bundle or a
   Java archive at any depth. */
long packages_needsrestart(t_pathid path);
/* 1 when a file or folder of an installed package changed after its
   install. */
long packages_ismodified(t_symbol *name);
/* The user package root, made with the user's product folder when asked;
   0 when there is none. */
t_pathid packages_userroot(long create);

/* ---- Start-up folders ---- */

/* Opens every file of a folder as at start-up, and of its sub-folders
   except one named "disabled". */
void startup_doload(t_pathid folder);
/* startup_doload of the system folder of that name (Wuz root or the
   application folder), when there is one. */
void startup_load(const char *foldername);
/* Each file of the folder of that name in every enabled package. */
void startup_load_from_packages(const char *foldername);

/* Fills the files layer's package hooks and the path names' package
   lookup. */
void packages_install_hooks(void);
/* For tests: forgets the run's roots, packages, choices and flags. */
void packages_new_run(void);

VYL_EXTERN_C_END

#endif
