/* A test-only box class, "paramvalue", that holds one number and can be a
   parameter: it reports and takes its value ("getvalueof", "setvalueof"),
   sends the value from its outlet on every "setvalueof", tells its
   parameter when "int" or "float" changed it, and declares its "min" and
   "max" attributes as its range (an integer with a range of its own). */
#include <stddef.h>

#include "vyl/vyl.h"

VYL_EXTERNAL_API

#define PARAMVALUE_METHOD(f) ((method)(void (*)(void))(f))

typedef struct paramvalue {
    t_object ob;
    double value;
    double min;
    double max;
    void *out;
} t_paramvalue;

static t_class *s_paramvalue;

static void *paramvalue_new(t_symbol *s, long argc, t_atom *argv)
{
    t_paramvalue *x = (t_paramvalue *)object_alloc(s_paramvalue);
    (void)s;
    if (!x)
        return NULL;
    x->min = 0;
    x->max = 127;
    x->out = floatout(x);
    attr_args_process(x, (short)argc, argv);
    return x;
}

static t_kernel_err paramvalue_getvalueof(t_paramvalue *x, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setfloat(*atoms, x->value);
    *count = 1;
    return KERNEL_ERR_NONE;
}

static t_kernel_err paramvalue_setvalueof(t_paramvalue *x, long count, t_atom *atoms)
{
    if (count < 1 || !atoms)
        return KERNEL_ERR_NONE;
    x->value = atom_getfloat(atoms);
    outlet_float(x->out, x->value);
    return KERNEL_ERR_NONE;
}

static void paramvalue_float(t_paramvalue *x, double f)
{
    x->value = f;
    object_parameter_value_changed(&x->ob, 1);
}

static void paramvalue_int(t_paramvalue *x, t_atom_long n)
{
    paramvalue_float(x, (double)n);
}

VYL_EXPORT void ext_main(void *bundle)
{
    t_parameter_mappable_info range;
    t_class *c = class_new("paramvalue", PARAMVALUE_METHOD(paramvalue_new), NULL, sizeof(t_paramvalue), NULL,
                           ATOMTYPE_GIMME, 0);
    (void)bundle;
    class_addmethod(c, PARAMVALUE_METHOD(paramvalue_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, PARAMVALUE_METHOD(paramvalue_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, PARAMVALUE_METHOD(paramvalue_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, PARAMVALUE_METHOD(paramvalue_float), "float", ATOMTYPE_FLOAT, 0);
    class_addattr(c, attr_offset_new("min", gensym("float64"), 0, NULL, NULL, offsetof(t_paramvalue, min)));
    class_addattr(c, attr_offset_new("max", gensym("float64"), 0, NULL, NULL, offsetof(t_paramvalue, max)));
    class_attr_addattr_parse(c, "min", "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "max", "save", gensym("long"), 0, "1");
    class_register(gensym("box"), c);
    range.flags = 6;
    range.override_kind = 1;
    range.first = gensym("min");
    range.second = gensym("max");
    range.third = NULL;
    range.hasminmax_getter = NULL;
    range.hasminmax_setter = NULL;
    range.enum_getter = NULL;
    range.enum_setter = NULL;
    class_parameter_mappable(c, &range);
    s_paramvalue = c;
}
