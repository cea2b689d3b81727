/* A shared library without an entry function. */
#include "vyl/vyl.h"

VYL_EXPORT int vyltest_no_entry_here = 1;
