/*
 * The kernel used alone, from C: this program links only the kernel and
 * the system layer.  It installs a post sink and an object-free listener,
 * makes a class and objects of it, sends them typed messages, connects an
 * outlet to a second inlet, and posts, with the sink and without it.  It exits non-zero on the first
 * promise broken.
 */
#include <stdio.h>
#include <string.h>

#include "c_checks.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/syslog.h"

typedef struct probe {
    t_object ob;
    t_outlet *out;
    t_atom_long last_int;
    t_atom_long last_in1;
    double last_float;
    t_symbol *last_selector;
    long last_count;
} t_probe;

/* Methods are stored through the one generic method type. */
#define AS_METHOD(f) ((method)(void (*)(void))(f))

static t_class *s_probe_class;
static char s_posted[256];
static long s_posted_kind = -1;
static long s_freed;

static void sink(t_object *x, long kind, long flags, const char *text)
{
    (void)x;
    (void)flags;
    s_posted_kind = kind;
    snprintf(s_posted, sizeof s_posted, "%s", text);
}

static char s_logged[256];

static void log_sink(const char *text)
{
    snprintf(s_logged, sizeof s_logged, "%s", text);
}

static void count_frees(t_object *x, long step, void *scheduler)
{
    (void)scheduler;
    if (step == OBJECT_FREE_START && object_class(x) == s_probe_class)
        s_freed++;
}

static void *probe_new(t_symbol *s, long argc, t_atom *argv)
{
    (void)s;
    (void)argc;
    (void)argv;
    t_probe *x = (t_probe *)object_alloc(s_probe_class);
    if (!x)
        return NULL;
    x->out = outlet_append(&x->ob, NULL, NULL);
    inlet_append(&x->ob, &x->ob, gensym("int"), gensym("in1"));
    return x;
}

static void probe_int(t_probe *x, t_atom_long n)
{
    x->last_int = n;
    object_post(&x->ob, "probe got %lld", (long long)n);
}

static void probe_in1(t_probe *x, t_atom_long n)
{
    x->last_in1 = n;
}

static void probe_float(t_probe *x, double f)
{
    x->last_float = f;
}

static void probe_anything(t_probe *x, t_symbol *s, long argc, t_atom *argv)
{
    (void)argv;
    x->last_selector = s;
    x->last_count = argc;
}

static void make_class(void)
{
    t_class *c = class_new("c_probe", AS_METHOD(probe_new), NULL, sizeof(t_probe), NULL, ATOMTYPE_GIMME, 0);
    class_addmethod(c, AS_METHOD(probe_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, AS_METHOD(probe_in1), "in1", ATOMTYPE_LONG, 0);
    class_addmethod(c, AS_METHOD(probe_float), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, AS_METHOD(probe_anything), "anything", ATOMTYPE_GIMME, 0);
    CHECK(class_register(gensym("nobox"), c) == KERNEL_ERR_NONE);
    s_probe_class = c;
}

int main(void)
{
    g_kernel_hooks.post = sink;
    kernel_hooks_add_free_listener(count_frees);
    mess_init();
    utils_init();
    CHECK(obex_init() == 0);
    make_class();

    t_probe *a = (t_probe *)object_new(gensym("nobox"), gensym("c_probe"));
    t_probe *b = (t_probe *)object_new(gensym("nobox"), gensym("c_probe"));
    CHECK(a && b);
    if (!a || !b)
        return 1;

    t_atom arg;
    atom_setlong(&arg, 42);
    CHECK(object_method_typed(a, gensym("int"), 1, &arg, NULL) == KERNEL_ERR_NONE);
    CHECK(a->last_int == 42);
    CHECK(strcmp(s_posted, "probe got 42") == 0 && s_posted_kind == POST_KIND_POST);
    atom_setfloat(&arg, 2.5);
    CHECK(object_method_typed(a, gensym("float"), 1, &arg, NULL) == KERNEL_ERR_NONE);
    CHECK(a->last_float == 2.5);
    t_atom words[2];
    atom_setsym(words, gensym("one"));
    atom_setlong(words + 1, 2);
    typedmess(&a->ob, gensym("hello"), 2, words);
    CHECK(a->last_selector == gensym("hello") && a->last_count == 2);

    CHECK(inlet_count(&b->ob) == 2);
    CHECK(outlet_add(a->out, inlet_nth(&b->ob, 1)) == 0);
    outlet_int(a->out, 7);
    CHECK(b->last_in1 == 7 && b->last_int == 0);

    error("c_probe: %s", "an error");
    CHECK(strcmp(s_posted, "c_probe: an error") == 0 && s_posted_kind == POST_KIND_ERROR);

    outlet_rm(a->out, inlet_nth(&b->ob, 1));
    /* Listeners hear the objects someone holds: a registered one, not b. */
    CHECK(object_register(gensym("nobox"), gensym("c_probe_a"), a) == a);
    object_free(b);
    object_free(a);
    CHECK(s_freed == 1);

    /* Without a post sink a post is one line of the system log. */
    g_kernel_hooks.post = NULL;
    syslog_setsink(log_sink);
    post("alone %d", 1);
    CHECK(strcmp(s_logged, "alone 1\n") == 0);
    post("ends its own line\n");
    CHECK(strcmp(s_logged, "ends its own line\n") == 0);
    syslog_setsink(NULL);
    if (c_check_failures == 0)
        printf("the kernel runs alone\n");
    return c_check_failures ? 1 : 0;
}
