/* An external of the old kind, whose only entry function is "main". */
#include "vyl/vyl.h"

VYL_EXPORT int main(void)
{
    object_post(NULL, "vyltest_mainonly: main ran");
    return 0;
}
