/*
 * The device-file load context: the information dictionary that the
 * device loader hands down through the event context, and the record of
 * the patcher that load makes (not owned: the patcher is the caller's).
 */
#include "vyl/internal/device_load.h"

#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/symbol.h"
#include "vyl/linklist.h"

extern "C" {

t_dictionary *fileutils_get_avyd_info(void)
{
    for (t_eventcontext *ec = eventcontext_get(); ec; ec = ec->ec_previous)
        if (ec->ec_class == EVENTCONTEXT_CLASS_LOADING && ec->ec_variant == EVENTCONTEXT_VARIANT_AVYD)
            return reinterpret_cast<t_dictionary *>(ec->ec_object);
    return nullptr;
}

long fileutils_is_lowload_avyd(t_object *patcher)
{
    t_dictionary *info = fileutils_get_avyd_info();
    if (!info)
        return 0;
    t_symbol *key = gensym("patcher");
    if (!patcher) {
        dictionary_chuckentry(info, key);
        return 1;
    }
    t_object *recorded = nullptr;
    if (dictionary_getobject(info, key, &recorded) == KERNEL_ERR_NONE)
        return recorded == patcher;
    dictionary_appendobject_flags(info, key, patcher, OBJ_FLAG_REF);
    return 1;
}

} // extern "C"
