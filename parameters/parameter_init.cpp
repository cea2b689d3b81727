/*
 * Starting the parameter system: its classes, and the hooks through which
 * the patcher, a layer below, hands documents' parameters and mappings
 * here and sets up its snapshot list.
 */
#include "vyl/internal/parameter.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/snapshotlist.h"

void parameter_init(void)
{
    param_hub_init();
    parameter_map_init();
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
    jpatcher_set_parameter_hooks(&hooks);
}
