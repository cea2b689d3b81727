/* A library that calls a function nobody defines: the dynamic loader
   refuses it when it binds every name at once. */
#include "vyl/vyl.h"

void vyltest_nobody_defines_this(void);

VYL_EXPORT void ext_main(void *bundle)
{
    (void)bundle;
    vyltest_nobody_defines_this();
}
