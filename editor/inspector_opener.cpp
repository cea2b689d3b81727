/*
 * The inspector lies above the editor: it gives the editor the call that
 * opens the inspector of a view's selection, for the sidebar's
 * "Inspector" tab.
 */
#include "vyl/internal/editor.h"

namespace {

t_object *(*s_opener)(t_object *view, long editname, long sidebar) = nullptr;

} // namespace

void editor_set_inspector_opener(t_object *(*open)(t_object *view, long editname, long sidebar))
{
    s_opener = open;
}

t_object *editor_open_inspector(t_object *view, long editname, long sidebar)
{
    return s_opener && view ? s_opener(view, editname, sidebar) : nullptr;
}
