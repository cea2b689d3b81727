/*
 * The record of the text window object "jed" and what its files share:
 * the document (held by the editor frame when there is one, else here),
 * the owner's queries, the syntax and the stored window places.
 */
#ifndef VYL_TEXT_JED_RECORD_H
#define VYL_TEXT_JED_RECORD_H

#include <string>

#include "vyl/internal/jed_hooks.h"
#include "vyl/internal/types.h"
#include "vyl/linklist.h"

namespace vyl::text {

struct t_jed {
    t_object ob;
    t_object *owner; // not owned
    t_object *wind;  // owned
    t_jed_view *view; // owned; the frame with its code editor, or null
    t_symbol *filename;
    t_symbol *title;
    short path;
    double rect[4];
    char dirty;
    char visible;
    char scratch;
    t_symbol *fontname;
    double fontsize;
    char fontface;
    t_symbol *syntax;
    t_linklist *errors; // owned annotation dictionaries
    double dummycolor[4];
    std::string *text; // the document while there is no view
};

/* The owner's method for the selector, or null. */
bool owner_handles(t_jed *x, const char *selector);

/* The document. */
std::string jed_text(t_jed *x);
/* Replaces the document: the save point is set, the history cleared. */
void jed_replace_text(t_jed *x, const char *utf8);
/* Decides the syntax and rebuilds the editor when it changed. */
void jed_checksyntax(t_jed *x);
t_symbol *jed_getsyntax(t_jed *x);
/* Whether the text may close: 3 without a question (a scratch text), 4
   kept open, as the owner answers. */
void jed_okclose(t_jed *x, char *prompt, short *answer);
void jed_applyfont(t_jed *x);

/* Window places. */
void jed_storelocation(t_jed *x, t_symbol *key);
void jed_restorelocation(t_jed *x);
void jed_vis(t_jed *x);

/* The class's messages, by file. */
void jed_document_methods(t_class *c);
void jed_command_methods(t_class *c);

} // namespace vyl::text

#endif
