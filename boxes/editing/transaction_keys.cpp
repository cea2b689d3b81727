/*
 * Every key the editors pass to name an undoable edit by its label (the
 * "transactions" labels of the interface's element file): one list, so
 * that the file can be checked to label them all.
 */
#include "vyl/internal/jpatchercontroller.h"

namespace {

const char *const k_keys[] = {
    // boxes and cords
    "insertobject", "insertobjects", "newobjects", "delete", "removeobject", "removeobjects", "extract", "extract box", "typing", "connect",
    "paste from",
    "insertline", "insertlines", "removeline", "removelines", "movelines", "dupconnection", "movesegment",
    "removesegment",
    // moving and sizing
    "drag", "dragpatcher", "setboxrect", "saveboxrects", "sizebox", "sizeboxes", "Change Device Width",
    "Change Initial Window Position",
    // attributes and styles
    "attrchange", "pasteattr", "patcherattrchange", "parameterattrchange", "colorchange", "changefont",
    // replacing and prototypes
    "replace", "applyprototype", "Prototype", "Encapsulate", "De-encapsulate",
    // groups
    "boxgroup_create", "boxgroup_delete", "boxgroup_append", "boxgroup_remove", "boxgroup_create_wrapper",
    "boxgroup_delete_wrapper",
    // dependencies
    "adddependency", "removedependency", "cleardependencies",
    // parameters, banks and mappings
    "parameterbanks_newbank", "parameterbanks_editbank", "parameterbanks_deletebank", "mapping_state",
    "mapping_update", "mapping_create", "mapping_delete", "mapping_create_wrapper", "mapping_delete_wrapper",
    "mapping_update_wrapper",
    // snapshots
    "snapshot", "deletesnapshot", "autosavesnapshot",
};

} // namespace

const char *jpatchercontroller_transactionkey(long index)
{
    constexpr long count = static_cast<long>(sizeof k_keys / sizeof k_keys[0]);
    return index >= 0 && index < count ? k_keys[index] : nullptr;
}
