// What the test build adds for the table windows' scenario: an object box
// "ttablewindow WHICH" whose bang shows the window WHICH ("watchpoints",
// "midisetup" or "filepreferences"), as the application's menus will, so a
// click on a "tui" above it opens, and after a close reopens, that window;
// "capturewarning" shows the warning of refused audio capture, as an audio
// device refused its inputs would.
#include "test_app_tables.h"

#include "vyl/avauthchecker.h"
#include "vyl/class.h"
#include "vyl/internal/filepreferences.h"
#include "vyl/internal/midisetup.h"
#include "vyl/internal/watchpoints.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

namespace {

t_class *s_tablewindow = nullptr;
t_object *s_filepreferences = nullptr; // one for the process, as the application keeps it

struct TableWindow {
    t_object ob;
    t_symbol *which;
};

void *tablewindow_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<TableWindow *>(object_alloc(s_tablewindow));
    x->which = argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM ? atom_getsym(argv) : gensym("");
    return x;
}

void tablewindow_bang(TableWindow *x)
{
    if (x->which == gensym("watchpoints")) {
        tapcontroller_show();
    } else if (x->which == gensym("midisetup")) {
        midisetup_show();
    } else if (x->which == gensym("filepreferences")) {
        if (!s_filepreferences)
            s_filepreferences = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("filepreferences"), 0, nullptr));
        if (s_filepreferences)
            filepreferences_doshow(s_filepreferences);
    } else if (x->which == gensym("capturewarning")) {
        avauthchecker_warnaudiocapturedenied();
    }
}

} // namespace

void test_app_tables_init()
{
    s_tablewindow = class_new("ttablewindow", as_method(tablewindow_new), nullptr, sizeof(TableWindow), nullptr,
                              ATOMTYPE_GIMME, 0);
    class_addmethod(s_tablewindow, as_method(tablewindow_bang), "bang", 0);
    class_register(gensym("box"), s_tablewindow);
}
