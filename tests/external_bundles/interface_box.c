/* An interface box class, "vyltest_uibox", that only a loadable file
   defines: code that asks for the class by name loads the file first. */
#include "vyl/vyl.h"

VYL_EXTERNAL_API

typedef struct uibox {
    t_jbox box;
} t_uibox;

static t_class *s_uibox;

static void *uibox_new(t_symbol *s, long argc, t_atom *argv)
{
    t_uibox *x = (t_uibox *)object_alloc(s_uibox);
    (void)s;
    if (!x)
        return NULL;
    if (jbox_new(&x->box, BOXFLAG_FONTATTR, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return NULL;
    }
    jbox_ready(&x->box);
    return x;
}

static void uibox_free(t_uibox *x)
{
    jbox_free(&x->box);
}

VYL_EXPORT void ext_main(void *bundle)
{
    (void)bundle;
    s_uibox = class_new("vyltest_uibox", (method)(void (*)(void))uibox_new, (method)(void (*)(void))uibox_free,
                        sizeof(t_uibox), NULL, ATOMTYPE_GIMME, 0);
    jbox_initclass(s_uibox, BOXFLAG_FONTATTR);
    class_register(gensym("box"), s_uibox);
}
