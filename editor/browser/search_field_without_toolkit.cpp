/*
 * Without the window toolkit the search field has no editor in a view.
 */
#include "browser_boxes.h"

void browsersearch_addviewmethods(t_class *)
{
}
