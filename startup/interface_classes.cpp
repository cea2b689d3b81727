/*
 * The start-up order of the interface classes: every box, view, window
 * and side-window class of the system, from the patcher's own to the
 * chooser's, one slot each, run once by jpatcher_api_init after file
 * dialogs and box colours are set up and before the preferences start.
 * Each slot holds its library's initialiser once the start-up filled it
 * (startup_hooks.cpp); subsystems not built yet leave theirs empty.
 */
#include "vyl/internal/interface_classes.h"

#include <cstring>

namespace {

// One entry of the start-up order. The name is the key that interface_classes_fill looks up, and
// init stays null until a library supplies its function. The position in the array, not the time
// of filling, decides when that function runs.
struct Slot {
    const char *name;
    t_interface_init init;
};

// The array order is the run order, so moving a line changes which classes exist when a later
// initialiser runs. Libraries find their line by the exact text of the name, so renaming one here
// makes the matching fill answer -1 and leaves the slot empty.
Slot s_slots[] = {
    {"jpatcher_syms_init", nullptr},
    {"mgraphics_initclass", nullptr},
    {"style_initclass", nullptr},
    {"jpatcher_initclass", nullptr},
    {"jgraphics_init", nullptr},
    {"patcherview_initjuce", nullptr},
    {"patcherview_initclass", nullptr},
    {"jwind_initclass", nullptr},
    {"jpatchline_initclass", nullptr},
    {"jpatchercontroller_initclass", nullptr},
    {"undomanager_initclass", nullptr},
    {"jsoundfile_initclass", nullptr},
    {"localize_init", nullptr},
    {"jnewobj_initclass", nullptr},
    {"textfield_initclass", nullptr},
    {"jinlet_initclass", nullptr},
    {"joutlet_initclass", nullptr},
    {"clipboard_initclass", nullptr},
    {"vylwindow_initclass", nullptr},
    {"cweb_initclass", nullptr}, // given the class name "jweb"
    {"vylcefbrowser_initclass", nullptr},
    {"jglbox_initclass", nullptr},
    {"qd_initclass", nullptr},
    {"jbpatcher_initclass", nullptr},
    {"jpatcherholder_initclass", nullptr},
    {"jpopupholder_initclass", nullptr},
    {"jgraphics_tester_initclass", nullptr},
    {"jdatatest_initclass", nullptr},
    {"indexmap_initclass", nullptr},
    {"jdataview_initclass", nullptr},
    {"jdatatree_initclass", nullptr},
    {"jinspector_initclass", nullptr},
    {"jdrag_initclass", nullptr},
    {"wiretap_initclass", nullptr},
    {"jbogus_initclass", nullptr},
    {"unibrowser_initclass", nullptr},
    {"unibrowser_search_initclass", nullptr},
    {"unibrowser_communicator_initclass", nullptr},
    {"refbarwindow_initclass", nullptr},
    {"snapshotwindow_initclass", nullptr},
    {"jed_initclass", nullptr},
    {"drawercontroller_initclass", nullptr},
    {"jpreset_initclass", nullptr},
    {"boxlayer_initclass", nullptr},
    {"sornwind_initclass", nullptr},
    {"dependencylist_initclass", nullptr},
    {"dependency_initclass", nullptr},
    {"objdata_init", nullptr},
    {"querykind_initclass", nullptr},
    {"querylist_initclass", nullptr},
    {"refbar_initclass", nullptr},
    {"obc_initclass", nullptr},
    {"parameter_map_init", nullptr},
    {"projectview_initclass", nullptr},
    {"jpluginwrapper_initclass", nullptr},
    {"jaudiowrapper_initclass", nullptr},
    {"jipcwrapper_initclass", nullptr},
    {"colorpanel_initclass", nullptr},
    {"markup_initclass", nullptr},
    {"dictionaryview_initclass", nullptr},
    {"helpover_initclass", nullptr},
    {"draglist_initclass", nullptr},
    {"toolbarmeterslider_initclass", nullptr},
    {"toolbarsearchbar_initclass", nullptr},
    {"toolbartitle_initclass", nullptr},
    {"viewzoommenu_initclass", nullptr},
    {"patcherbrowser_initclass", nullptr},
    {"toolbartransport_initclass", nullptr},
    {"toolbarcalendar_initclass", nullptr},
    {"browsermodel_initclass", nullptr},
    {"results_initclass", nullptr},
    {"browsercategories_initclass", nullptr},
    {"playcircle_initclass", nullptr},
    {"photogrid2_initclass", nullptr},
    {"colorwell_initclass", nullptr},
    {"favoritesave_initclass", nullptr},
    {"projectsave_initclass", nullptr},
    {"svgcolor_initclass", nullptr},
    {"palettepopup_initclass", nullptr},
    {"collection_initclass", nullptr},
    {"lesson_initclass", nullptr},
    {"lessonwindow_initclass", nullptr},
    {"lessonbrowser_initclass", nullptr},
    {"closebutton_initclass", nullptr},
    {"calendargrid_initclass", nullptr},
    {"calendar_init", nullptr},
    {"calendarstream_initclass", nullptr},
    {"coloreditor_initclass", nullptr},
    {"colorpopup_initclass", nullptr},
    {"objectsearch_initclass", nullptr},
    {"objectcollection_initclass", nullptr},
    {"caption_initclass", nullptr},
    {"rectbar_initclass", nullptr},
    {"toolbarautosavesnapshot_initclass", nullptr},
    {"toolbarsnapshotmenu_initclass", nullptr},
    {"toolbaraudiopower_initclass", nullptr},
    {"jpatcher_registerfileformats", nullptr},
    {"jboxgroup_initclass", nullptr},
    {"tourguide_initclass", nullptr},
    {"jmidifile_initclass", nullptr},
    {"chooser_initclass", nullptr},
};

// Signed, like the index parameters below, so that the range checks compare values of one type.
constexpr long k_count = static_cast<long>(sizeof s_slots / sizeof s_slots[0]);
// Stops the build when a line is added or dropped without changing this number too, so the list
// cannot grow or shrink unnoticed.
static_assert(k_count == 101, "every interface class has its slot");

} // namespace

// A linear search with a case-sensitive comparison. Only the pointer is stored and nothing is
// called, so a slot filled after interface_classes_run has passed it takes effect only if the list
// is run again. A null init empties the slot.
long interface_classes_fill(const char *name, t_interface_init init)
{
    // By reference, because the assignment must reach the table and not a copy. A null name fails
    // the test for each slot and ends in -1, without reaching strcmp.
    for (Slot &slot : s_slots)
        if (name && std::strcmp(slot.name, name) == 0) {
            slot.init = init;
            return 0;
        }
    return -1;
}

// Keeps no record of having run: a second call would call each filled initialiser again, so
// running once is up to the caller. The initialisers return nothing, so the loop goes on to the
// next slot whatever happened in one.
void interface_classes_run(void)
{
    for (const Slot &slot : s_slots)
        if (slot.init)
            slot.init();
}

long interface_classes_count(void)
{
    return k_count;
}

// The string is a literal of the table: it lasts for the whole run and must not be freed. With 101
// slots, index 100 gives "chooser_initclass", while 101 and -1 give null.
const char *interface_classes_name(long index)
{
    return index >= 0 && index < k_count ? s_slots[index].name : nullptr;
}

long interface_classes_filled(long index)
{
    // The range tests come first, so the table is not read for an index outside it. The && chain
    // turns the pointer into 1 or 0.
    return index >= 0 && index < k_count && s_slots[index].init;
}
