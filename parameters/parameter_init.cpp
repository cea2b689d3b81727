/*
 * Starting the parameter system: the record class and its info codes,
 * the colour settings, the hub and the data timers, and the
 * hooks through which the patcher, a layer below, hands documents'
 * parameters and mappings here and sets up its snapshot list.
 */
#include "object_parameter.h"
#include "param_global.h"
#include "param_hub_internal.h"
#include "param_object.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/snapshotlist.h"
#include "vyl/internal/symbol.h"

namespace {

// The struct starts zeroed, so a hook that is not assigned here stays null. A function added to
// the struct has to be assigned before the call at the end that hands it over.
void install_patcher_hooks()
{
    t_jpatcher_parameter_hooks hooks = {};
    hooks.get_hub_for_patcher = parameter_get_hub_for_patcher;
    hooks.map_fromdictionary_direct = parameter_map_fromdictionary_direct;
    hooks.map_appendtodictionary = parameter_map_appendtodictionary;
    hooks.snapshotlist_setup = snapshotlist_setup;
    hooks.map_docreate_direct = parameter_map_docreate_direct;
    hooks.map_dodelete_direct = parameter_map_dodelete_direct;
    hooks.map_doupdate_direct = parameter_map_doupdate_direct;
    hooks.banks_getbankcount = param_banks_getbankcount;
    hooks.banks_getbankname = param_banks_getbankname;
    hooks.banks_getbankparamnames = param_banks_getbankparamnames;
    hooks.banks_newbank_fromcontroller = param_banks_newbank_fromcontroller;
    hooks.banks_editbank_fromcontroller = param_banks_editbank_fromcontroller;
    hooks.banks_deletebank_fromcontroller = param_banks_deletebank_fromcontroller;
    hooks.get_param_object = object_parameter_get_param_object;
    hooks.snapshotlist_initial_restore = snapshotlist_initial_restore;
    hooks.snapshotlist_appendtodictionary = snapshotlist_appendtodictionary;
    hooks.snapshotlist_rewriteorigin = snapshotlist_rewriteorigin;
    hooks.snapshotlist_devalidate = snapshotlist_devalidate_snapshot;
    hooks.snapshotlist_deleteallsnapshots = snapshotlist_deleteallsnapshots;
    hooks.snapshotlist_fileusage = snapshotlist_fileusage;
    jpatcher_set_parameter_hooks(&hooks);
}

} // namespace

// The class of the records is set up first and the patcher hooks last. The mapping hooks need the
// table class that parameter_map_init registers: until it exists map_table_of returns null, and a
// document's mappings could not be read or written.
void parameter_init(void)
{
    using namespace vyl::params;
    param_object_initclass();
    parameter_jsutils_init();
    // The returned symbols are dropped; the loop is there for the effect of gensym, which enters
    // each name in the symbol table.
    for (const char *name : {"param_global_instance", "sorn_current_colors", "sornowner", "vfs_device", "vylpcre",
                             "execute"})
        gensym(name);
    parameter_symbol_init();
    parameter_symtab_init();
    attr_param_init();
    param_global_init();
    param_hub_init();
    param_banks_init();
    param_datatimers_init();
    parameter_api_init();
    parameter_map_init();
    install_patcher_hooks();
}

// Of everything parameter_init sets up, the global object is the one part taken down here; the
// classes and hooks get no call of their own.
void parameter_free(void)
{
    vyl::params::param_global_shutdown();
}
