/*
 * What the browser pane's boxes show, for the pane's host and its tests.
 */
#ifndef VYL_EDITOR_BROWSER_BOXES_H
#define VYL_EDITOR_BROWSER_BOXES_H

#include <string>
#include <vector>

#include "vyl/class.h"
#include "vyl/object.h"

/* A label's markup as runs of text, bold or not, and line ends. */
struct BrowserTextRun {
    std::string text;
    bool bold;
    bool newline;
};
std::vector<BrowserTextRun> browserlabel_runs(const std::string &markup);
std::string browserlabel_markup(t_object *box);
/* -1 without a mark, else 0 (empty) or 1 (filled). */
t_atom_long browserlabel_mark(t_object *box);
t_symbol *browsersearch_text(t_object *box);
/* An edit of the field: its clients hear "searchtext" with the text. */
void browsersearch_edited(t_object *box, t_symbol *text);
/* The field's editor in each view (none without the window toolkit). */
void browsersearch_addviewmethods(t_class *c);

#endif
