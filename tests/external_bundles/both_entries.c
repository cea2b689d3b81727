/* An external with both entry functions: the loader runs "ext_main" only,
   which registers the box class "vyltest_both"; "main" would post. */
#include "vyl/vyl.h"

VYL_EXTERNAL_API

typedef struct both {
    t_object ob;
} t_both;

static t_class *s_both;

static void *both_new(void)
{
    return object_alloc(s_both);
}

VYL_EXPORT void ext_main(void *bundle)
{
    (void)bundle;
    s_both = class_new("vyltest_both", (method)(void (*)(void))both_new, NULL, sizeof(t_both), NULL, 0);
    class_register(gensym("box"), s_both);
}

VYL_EXPORT int main(void)
{
    object_post(NULL, "vyltest_both: main ran");
    return 0;
}
