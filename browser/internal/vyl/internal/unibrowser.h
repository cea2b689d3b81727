/*
 * The browser windows: the documentation, the file browser and the package
 * manager ("docs", "file", "pman"), each a web page in a patcher window of
 * its own owned by a "unibrowser" object; where their pages are found; and
 * the search server whose port the pages are handed.
 */
#ifndef VYL_INTERNAL_UNIBROWSER_H
#define VYL_INTERNAL_UNIBROWSER_H

#include "vyl/atom.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

enum { UNIBROWSER_ADDRESS_SIZE = 2048, UNIBROWSER_VERSION_SIZE = 64 };

/* The class, its styles and its six preferences; also finds the bases. */
void unibrowser_initclass(void);
void unibrowser_communicator_initclass(void);
/* Frees the browser communicator when there is one (at shutdown). */
void unibrowser_communicator_shutdown(void);

/* A window of the kind ("docs" when null or unknown) at the address (its
   start page when null), reusing an open one of the kind unless
   newwindow is set; the browser or NULL. */
t_object *unibrowser_open(t_symbol *address, t_symbol *kind, long newwindow);
/* The application's requests: a window of the kind named by the first
   argument ("docs" without one) at the address first, new when the
   selector is "openunibrowser"; the package manager at a package's page
   (its start page without a name). */
void vyl_showbrowserwindow(t_symbol *first, t_symbol *selector, long argc, t_atom *argv);
void vyl_showpackagebrowser(t_symbol *name);
/* The first open window of the kind, or NULL; a window's web view box. */
t_object *unibrowser_find(t_symbol *kind);
long unibrowser_count(t_symbol *kind);
t_object *unibrowser_webbox(t_object *browser);
/* Shows an address, short ones below the kind's base. */
void unibrowser_goto_url(t_object *browser, const char *address);

/* The pages: bases found again (empty where no page folder is), the base
   and the shipped version of a kind. */
void unibrowser_findbases(void);
const char *unibrowser_base(t_symbol *kind);
const char *unibrowser_version(t_symbol *kind);
/* Makes the next look-up read the shipped versions again. */
void unibrowser_forgetversions(void);

/* A patcher made by name from the attributes (which it frees), or NULL:
   the windows' and the server's own patchers. */
t_object *unibrowser_newpatcher(struct dictionary *attributes);

/* The search server: made at the first call, freed at quit. */
t_object *sidebarsearchserver_getinstance(void);
void sidebarsearchserver_start(void);
/* Hands a page's web view the server's "port" (nothing without either). */
void sidebarsearchserver_sendport(t_object *server, t_object *webbox);

/* The sidebar's search panel ("sidebarsearch", nobox); a new one's view,
   for the drawer's Search tab (null when none can be made). */
void sidebarsearch_initclass(void);
t_object *sidebarsearch_create_and_make_view(void);

VYL_EXTERN_C_END

#endif
