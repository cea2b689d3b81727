/*
 * What the parameter fuzz targets start before their first input: the
 * kernel, the scheduler and queues, the patcher and the parameter system
 * with the classes it needs.
 */
#ifndef VYL_FUZZ_PARAMETER_FUZZ_SETUP_H
#define VYL_FUZZ_PARAMETER_FUZZ_SETUP_H

#include "fuzz_support.h"
#include "vyl/internal/internals.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/vylpcre.h"

namespace vyl::fuzz {

inline void start_parameters()
{
    start_kernel();
    scheduler_init();
    sched_init();
    defer_init();
    jpatcher_api_init();
    vylpcre_init();
    internals_initclass();
    parameter_init();
}

} // namespace vyl::fuzz

#endif
