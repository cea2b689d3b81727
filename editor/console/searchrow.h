/*
 * A Console search row "searchrow": one filter line above the Console's
 * rows, reading "<criterion> is <value>", with a minus and a plus button.
 * It builds its controls as boxes in its controller's patcher, opens the
 * criterion and value menus and tells the controller of every change,
 * which turns the rows into the viewer's filters.  Main thread only.
 */
#ifndef VYL_EDITOR_CONSOLE_SEARCHROW_H
#define VYL_EDITOR_CONSOLE_SEARCHROW_H

#include <string>

#include "vyl/types.h"

typedef struct _searchrow t_searchrow;

/* What a row filters by. */
enum { searchrow_class = 1, searchrow_patcher = 2, searchrow_object = 3 };

/* Registers the class in "nobox"; once. */
void searchrow_initclass(void);

/* A row of the criterion Class and the value "Any", its boxes made in the
   controller's patcher (a box whose class is not registered is left out). */
t_searchrow *searchrow_new(t_object *controller);
/* Frees the boxes the row made; the controller calls it before freeing
   the row. */
void searchrow_freeobjects(t_searchrow *x);
/* Tells the controller the filters changed and shows the row's texts. */
void searchrow_update(t_searchrow *x);
/* Places the row's boxes by its place in the controller's list. */
void searchrow_resized(t_searchrow *x);
/* "Class", "Patcher", "Object" (translated) for 1 to 3; empty otherwise. */
std::string searchrow_criteriatostring(long criterion);

long searchrow_getcriterion(t_searchrow *x);
/* The value: the long -1 for "Any", a class name or an object. */
const t_atom *searchrow_getvalue(t_searchrow *x);
/* Sets criterion and value; the follow-the-active-patcher flag is cleared. */
void searchrow_set(t_searchrow *x, long criterion, const t_atom *value);
/* A row that follows the active patcher takes the new one as its value;
   true when it does. */
bool searchrow_followpatcher(t_searchrow *x, t_object *patcher);

#endif
