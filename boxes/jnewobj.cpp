/*
 * The object box "newobj": a box of one line of text that wraps the object
 * the text makes.  Its constructor takes the box dictionary, sends the text
 * as one message to the patcher's class factory and wraps what comes back;
 * "p" or "patcher" makes a subpatcher; text that makes nothing (or that
 * holds a comma or semicolon) leaves the box wrapping a "jbogus"
 * placeholder, so the box, its text and its saved cords survive.  The
 * values saved with the object are applied to it again afterwards.
 */
#include <cstddef>
#include <cstring>
#include <string>

#include "vyl/box_transform.h"
#include "jbox_internal.h"
#include "jnewobj_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/prototype.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"

namespace {

using vyl::boxes::SavedKeys;

struct t_jnewobj {
    t_jbox j_box;
};

t_class *s_class = nullptr;

constexpr t_atom_long k_record_flags =
    BOXFLAG_NOBORDER | BOXFLAG_TEXTFIELD | BOXFLAG_TEXTATOMS | BOXFLAG_IOWHENLOCKED | BOXFLAG_BGFILL;
constexpr t_atom_long k_class_flags = 0xE82800;
/* Event code of restoring saved attribute values. */
constexpr long k_restore_code = 0x2000;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

/* The names every box made reads: looked up once. */
struct Names {
    t_symbol *fresh = gensym("##fresh_#B##");
    t_symbol *p = gensym("p");
    t_symbol *save = gensym("save");
    t_symbol *save2 = gensym("save2");
    t_symbol *jbogus = gensym("jbogus");
    t_symbol *newex = gensym("newex");
    t_symbol *juibogus = gensym("juibogus");
    t_symbol *parameter_enable = gensym("parameter_enable");
    t_symbol *editwhenunlocked = gensym("editwhenunlocked");
    t_symbol *donewobj = gensym("donewobj");
    t_symbol *noeval = gensym("noeval");
    t_symbol *saved_object_attributes = gensym("saved_object_attributes");
    t_symbol *frozen_object_attributes = gensym("frozen_object_attributes");
    t_symbol *saved_attribute_attributes = gensym("saved_attribute_attributes");
};

const Names &names()
{
    static const Names n;
    return n;
}

/* "#B" names the box being built, for the objects made while it is. */
class BuildingBox {
public:
    explicit BuildingBox(t_object *box) : m_box(_sym_(pound_B)->s_thing), m_fresh(names().fresh->s_thing)
    {
        _sym_(pound_B)->s_thing = box;
        names().fresh->s_thing = reinterpret_cast<t_object *>(1);
    }
    ~BuildingBox()
    {
        end();
    }
    void end()
    {
        _sym_(pound_B)->s_thing = m_box;
        names().fresh->s_thing = m_fresh;
    }
    BuildingBox(const BuildingBox &) = delete;
    BuildingBox &operator=(const BuildingBox &) = delete;

private:
    t_object *m_box, *m_fresh;
};

t_atombuf *text_of(t_jnewobj *x)
{
    return x->j_box.b_textatoms;
}

bool starts_with_patcher(t_atombuf *text)
{
    if (!text || text->a_argc < 1 || text->a_argv[0].a_type != ATOMTYPE_SYM)
        return false;
    t_symbol *first = atom_getsym(text->a_argv);
    return first == names().p || first == _sym_(patcher);
}

/* A subpatcher from the saved contents, or shown and unlocked when new. */
t_object *make_subpatcher(t_jnewobj *x, t_dictionary *d, t_object *patcher)
{
    t_object *found = nullptr;
    t_dictionary *contents = nullptr, *made = nullptr;
    if (dictionary_getdictionary(d, _sym_(patcher), &found) == KERNEL_ERR_NONE && found) {
        contents = reinterpret_cast<t_dictionary *>(found);
        long count = 0;
        t_atom *args = nullptr;
        if (patcher && object_attr_getvalueof(patcher, sym("arguments"), &count, &args) == KERNEL_ERR_NONE) {
            dictionary_appendatoms(contents, sym("arguments"), count, args);
            sysmem_freeptr(args);
        }
        dictionary_appendlong(contents, sym("vol"), 0);
    } else {
        contents = made = dictionary_sprintf("@visible 1 @locked 0");
        t_symbol *tmpl = patcher ? object_attr_getsym(patcher, sym("subpatcher_template")) : nullptr;
        if (made && tmpl && tmpl != _sym_(nothing))
            dictionary_appendsym(made, sym("newobj_subpatcher_template"), tmpl);
    }
    if (!contents)
        return nullptr;
    dictionary_appendobject_flags(contents, _sym_(pound_B), &x->j_box.b_ob, OBJ_FLAG_REF);
    t_atom arg;
    atom_setobj(&arg, contents);
    auto *sub = static_cast<t_object *>(object_new_typed(_sym_(nobox), _sym_(jpatcher), 1, &arg));
    dictionary_deleteentry(contents, sym("arguments"));
    dictionary_chuckentry(contents, _sym_(pound_B));
    if (made)
        object_free(made);
    return sub;
}

t_object *newest()
{
    return static_cast<t_object *>(newest_object());
}

/* Whether the box may hold the object.  Every object made by class is
   announced as the newest, so what an old "newobj" line finds may belong
   to someone already: a box or a patchline of a patcher, a patcher that a
   box holds already, that waits for its old text's "pop", or that holds
   this box itself (the patcher the box is in, or one around it).  Held by
   the box too, it would be freed twice, or from within itself. */
bool may_wrap(t_object *object, t_object *patcher)
{
    if (jbox_get_patcher(object) || object_classname(object) == _sym_(jpatchline))
        return false;
    if (!jpatcher_is_patcher(object))
        return true;
    if (jpatcher_get_box(object) || jpatcher_oldform_pending(object))
        return false;
    t_object *p = patcher;
    for (int depth = 0; p && depth < 4096; ++depth, p = jpatcher_getparentpatcher(p))
        if (p == object)
            return false;
    return true;
}

/* What the text makes as one message to the factory.  A patcher of the
   old text form that the text makes ends with it, as if its "pop" came. */
t_object *evaluate(t_atombuf *text, t_object *factory)
{
    set_newest_object(nullptr);
    long mark = jpatcher_oldform_begin();
    atombuf_eval(text, 0, nullptr, factory);
    t_object *made = newest();
    t_object *ended = jpatcher_oldform_end(mark, made);
    return ended ? ended : made;
}

/* Evaluates the messages one by one.  A "#N" line makes the box's object;
   a document with two of them would leave the first held by nothing, so
   it goes when the next is made. */
void eval_messages_freeing_replaced(t_atombuf *messages)
{
    t_object *made_by_line = nullptr;
    const t_atom *argv = messages->a_argv;
    for (t_atom_long start = 0, end = 0; start < messages->a_argc; start = end) {
        while (end < messages->a_argc && argv[end++].a_type != ATOMTYPE_SEMI) {
        }
        const bool makes = argv[start].a_type == ATOMTYPE_SYM && argv[start].a_w.w_sym == _sym_(pound_N);
        t_object *before = newest();
        t_atombuf *one = atombuf_new(long(end - start), argv + start);
        atombuf_eval(one, 0, nullptr, nullptr);
        atombuf_free(one);
        if (!makes || newest() == before)
            continue;
        if (made_by_line)
            object_free(made_by_line);
        made_by_line = newest();
    }
}

/* Messages of the old document format saved under `key`, with their "$"
   arguments from the patcher's, sent with no default receiver (each names
   its own); false when there are none. */
bool eval_legacy(t_dictionary *d, const SavedKeys &keys, t_symbol *key, t_object *patcher)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!keys.has(key) || dictionary_getatoms(d, key, &count, &atoms) != KERNEL_ERR_NONE || count < 1)
        return false;
    t_atombuf *messages = atombuf_new(count, atoms);
    long nargs = 0;
    t_atom *args = nullptr;
    if (patcher)
        object_attr_getvalueof(patcher, sym("arguments"), &nargs, &args);
    atombuf_replaceargs(messages, nargs, args, '$', 0);
    eval_messages_freeing_replaced(messages);
    if (args)
        sysmem_freeptr(args);
    atombuf_free(messages);
    return true;
}

/* A placeholder, made by the creator as any object is. */
t_object *placeholder()
{
    set_newest_object(nullptr);
    typedmess(_sym_(pound_N)->s_thing, names().jbogus, 0, nullptr);
    return newest();
}

/* Object-box text reads ',' and ';' as plain characters, so a separator
   is looked for in the text as message text would read it. */
bool has_separators(t_jnewobj *x, t_dictionary *d)
{
    if (text_of(x) && (atombuf_misc(text_of(x)) & ATOMBUF_MISC_SEPARATORS))
        return true;
    const char *text = nullptr;
    if (dictionary_getstring(d, _sym_(text), &text) != KERNEL_ERR_NONE || !text || !std::strpbrk(text, ",;"))
        return false;
    std::string copy(text);
    char *ptr = &copy[0];
    t_atombuf *probe = nullptr;
    atombuf_text_flags(&probe, &ptr, long(copy.size()), 0);
    bool found = probe && (atombuf_misc(probe) & ATOMBUF_MISC_SEPARATORS);
    atombuf_free(probe);
    return found;
}

/* An object box, or a placeholder box, is never made from object box
   text: neither would have anything to show. */
bool own_kind(const t_class *c)
{
    return c && (c->c_sym == _sym_(newobj) || c->c_sym == names().newex || c->c_sym == names().juibogus);
}

/* The interface class the text names now; none for unevaluated text. */
t_class *named_interface(t_jnewobj *x, bool noeval)
{
    return noeval ? nullptr : vyl::boxes::interface_class_named(text_of(x), jnewobj_classnamespace(&x->j_box.b_ob));
}

/* What the text makes; `requested` tells that an empty or unevaluated text
   asked for a placeholder.  `named` is the interface class the text named
   before: nothing is evaluated here before it is used, so no class can have
   come since. */
t_object *make_object(t_jnewobj *x, t_dictionary *d, const SavedKeys &keys, t_object *patcher, t_object *factory,
                      bool donewobj, t_object *made_before, bool noeval, const t_class *named, bool *requested)
{
    t_atombuf *text = text_of(x);
    t_symbol *name_space = jnewobj_classnamespace(&x->j_box.b_ob);
    if (!donewobj && starts_with_patcher(text) && name_space == _sym_(box))
        return make_subpatcher(x, d, patcher);
    if (eval_legacy(d, keys, names().save, patcher))
        return newest();
    if (donewobj)
        return made_before;
    if (has_separators(x, d)) {
        object_error(&x->j_box.b_ob, "%s", str_tr("object box has comma or semicolon"));
        return nullptr;
    }
    if (own_kind(named)) {
        object_error(&x->j_box.b_ob, "%s: %s", atom_getsym(text->a_argv)->s_name,
                     str_tr("can't be made from object box text"));
        return nullptr;
    }
    if (!noeval && text && text->a_argc > 0 && factory)
        return evaluate(text, factory);
    *requested = true;
    return placeholder();
}

/* Sets the object's attributes from a saved dictionary; "parameter_enable"
   is only remembered. */
void restore_attributes(t_object *object, t_dictionary *saved, bool freeze, t_atom_long *enable)
{
    long nkeys = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(saved, &nkeys, &keys) != KERNEL_ERR_NONE)
        return;
    for (long k = 0; k < nkeys; ++k) {
        if (keys[k] == names().parameter_enable) {
            dictionary_getlong(saved, keys[k], enable);
            continue;
        }
        if (!object)
            continue;
        dictionary_getattribute(saved, keys[k], keys[k], object);
        if (freeze)
            object_attr_freeze(object, keys[k], 1);
    }
    if (keys)
        dictionary_freekeys(saved, nkeys, keys);
}

/* The dictionary saved under key; an entry of another kind is named once
   and the box is made without it. */
t_dictionary *saved_dictionary(t_jnewobj *x, t_dictionary *d, const SavedKeys &keys, t_symbol *key)
{
    t_object *found = nullptr;
    if (!keys.has(key))
        return nullptr;
    if (dictionary_getdictionary(d, key, &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_dictionary *>(found);
    if (dictionary_hasentry(d, key))
        object_error(&x->j_box.b_ob, "%s %s: %s", x->j_box.b_id ? x->j_box.b_id->s_name : "", key->s_name,
                     str_tr("saved entry is not a dictionary; ignored"));
    return nullptr;
}

void restore_saved_state(t_jnewobj *x, t_dictionary *d, const SavedKeys &keys)
{
    t_object *object = x->j_box.b_firstin;
    t_atom_long enable = 0;
    eval_legacy(d, keys, names().save2, x->j_box.b_patcher);
    if (t_dictionary *saved = saved_dictionary(x, d, keys, names().saved_object_attributes)) {
        eventcontext_begin(EVENTCONTEXT_CLASS_LOADING, k_restore_code, 0, &x->j_box.b_ob);
        restore_attributes(object, saved, false, &enable);
        eventcontext_end();
    }
    if (t_dictionary *frozen = saved_dictionary(x, d, keys, names().frozen_object_attributes))
        restore_attributes(object, frozen, true, &enable);
    if (t_dictionary *attrs = saved_dictionary(x, d, keys, names().saved_attribute_attributes))
        jnewobj_getattrattributes(&x->j_box.b_ob, attrs);
    if (enable)
        object_attr_setlong(object ? object : &x->j_box.b_ob, names().parameter_enable, 1);
}

/* The box names itself, and its patcher, in the object's extension record. */
void wrap(t_jnewobj *x, t_object *object, bool requested)
{
    t_object *box = &x->j_box.b_ob;
    jbox_setinlet(&x->j_box, object);
    t_object *named = nullptr;
    object_obex_lookup(object, _sym_(pound_B), &named);
    if (named != box) {
        object_obex_store(object, _sym_(pound_B), box);
        t_object *owner = nullptr;
        if (object_obex_lookup(object, _sym_(pound_P), &owner) != KERNEL_ERR_NONE || !owner)
            object_obex_store(object, _sym_(pound_P), x->j_box.b_patcher);
    }
    if (requested) {
        jbogus_makeinlet(box, 0);
        jbogus_makeoutlet(box, 0);
    }
    set_newest_object(nullptr);
}

/* A placeholder keeps the inlets and outlets its document saved, so that
   writing the box again keeps them too. */
void grow_to_saved_counts(t_object *box, t_dictionary *d)
{
    t_atom_long ins = 0, outs = 0;
    if (d && dictionary_getlong(d, sym("numinlets"), &ins) == KERNEL_ERR_NONE && ins > 0)
        jbogus_makeinlet(box, static_cast<long>(ins - 1));
    if (d && dictionary_getlong(d, sym("numoutlets"), &outs) == KERNEL_ERR_NONE && outs > 0)
        jbogus_makeoutlet(box, static_cast<long>(outs - 1));
}

/* Evaluates the text of a subpatcher's box once more, to the subpatcher. */
void name_subpatcher(t_jnewobj *x)
{
    t_object *sub = x->j_box.b_firstin;
    t_atombuf *text = text_of(x);
    if (sub && object_classname(sub) == _sym_(jpatcher) && starts_with_patcher(text) &&
        zgetfn(sub, atom_getsym(text->a_argv)))
        atombuf_eval(text, 0, nullptr, sub);
}

/* An object of an interface class belongs in a box of its own, not in an
   object box; it is not wrapped. */
bool is_interface_object(t_object *object)
{
    return object && class_is_ui(object_class(object)) && object_classname(object) != names().jbogus;
}

/* The interface class named, other than the object box's own. */
t_class *interface_of(t_class *named)
{
    return named && !own_kind(named) ? named : nullptr;
}

/* The interface box takes the object box's place; the object box goes. */
t_object *become_interface(t_jnewobj *x, BuildingBox &building, t_class *c, t_dictionary *d, t_object *patcher)
{
    building.end();
    t_dictionary *ui = vyl::boxes::interface_dictionary(c, text_of(x), d, patcher);
    object_free(x); // first, so the interface box can take its id
    t_object *made = ui ? vyl::boxes::make_interface_box(c, ui, patcher) : nullptr;
    if (ui)
        object_free(ui);
    return made;
}

t_object *patcher_of(t_dictionary *d)
{
    t_object *patcher = nullptr;
    dictionary_getobject(d, _sym_(pound_P), &patcher);
    return patcher;
}

void *jnewobj_new(t_symbol *, long argc, t_atom *argv)
{
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    // The keys as given: the making adds none of those it asks for here.
    const SavedKeys keys(d);
    t_atom_long donewobj = 0, noeval = 0;
    if (keys.has(names().donewobj))
        dictionary_getdeflong(d, names().donewobj, &donewobj, 0);
    if (keys.has(names().noeval))
        dictionary_getdeflong(d, names().noeval, &noeval, 0);
    t_object *patcher = patcher_of(d);
    // An old "newobj" line wraps what the lines before it made.
    t_object *made_before = donewobj ? newest() : nullptr;
    auto *x = static_cast<t_jnewobj *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    t_object *box = &x->j_box.b_ob;
    BuildingBox building(box);
    if (jbox_new(&x->j_box, k_record_flags, argc, argv) == KERNEL_ERR_NONE) {
        t_object *factory = patcher ? jpatcher_getclassfactory(patcher) : _sym_(pound_N)->s_thing;
        if (!donewobj)
            set_newest_object(nullptr);
        t_class *named = named_interface(x, noeval);
        if (t_class *ui = interface_of(named))
            return become_interface(x, building, ui, d, patcher);
        bool requested = false;
        t_object *object = make_object(x, d, keys, patcher, factory, donewobj, made_before, noeval, named, &requested);
        if (object && !may_wrap(object, patcher)) {
            object_error(box, "%s: %s", object_classname(object)->s_name,
                         str_tr("object held already can't be wrapped in an object box"));
            object = nullptr;
        }
        // A class loaded by this very evaluation is only known now: its
        // interface box is made once; an interface object that no class of
        // the text's name explains is refused instead of tried again.
        if (is_interface_object(object)) {
            t_symbol *made = object_classname(object);
            object_free(object);
            set_newest_object(nullptr);
            object = nullptr;
            if (t_class *ui = interface_of(named_interface(x, noeval)))
                return become_interface(x, building, ui, d, patcher);
            object_error(box, "%s: %s", made->s_name, str_tr("interface object can't be wrapped in an object box"));
        }
        bool stands_in = !object && !requested;
        if (stands_in) {
            object = placeholder();
            x->j_box.b_bogus = 1;
        }
        if (object)
            wrap(x, object, requested);
        if (object && stands_in)
            grow_to_saved_counts(box, d);
        restore_saved_state(x, d, keys);
    }
    attr_dictionary_process(box, d);
    vyl::boxes::prepare_object_box_textfield(box);
    name_subpatcher(x);
    jbox_ready(&x->j_box);
    return x;
}

void jnewobj_free(t_jnewobj *x)
{
    t_object *object = x->j_box.b_firstin;
    x->j_box.b_firstin = nullptr;
    x->j_box.b_ob.o_inlet = nullptr;
    x->j_box.b_ob.o_outlet = nullptr;
    if (object)
        freeobject(object);
    jbox_free(&x->j_box);
    vyl::boxes::jnewobj_bgcolor_forget(&x->j_box.b_ob);
}

/* The name posted for the box: a placeholder's first word, else its
   object's class. */
t_symbol *postname(t_jnewobj *x)
{
    t_object *object = x->j_box.b_firstin;
    if (x->j_box.b_bogus || !object) {
        t_atombuf *text = text_of(x);
        return text && text->a_argc > 0 && text->a_argv[0].a_type == ATOMTYPE_SYM ? atom_getsym(text->a_argv)
                                                                                  : _sym_(nothing);
    }
    return object_classname(object);
}

/* The box is its own completion provider. */
void autocompletion(t_jnewobj *x, t_object **provider)
{
    if (provider)
        *provider = &x->j_box.b_ob;
}

void add_completion_methods(t_class *c)
{
    struct Method {
        const char *name;
        method fn;
    };
    const Method methods[] = {
        {"autocompletion", as_method(autocompletion)},
        {"autocompletion_query", as_method(jnewobj_autocompletion_query)},
        {"tokenmode", as_method(jnewobj_tokenmode)},
        {"getdescription", as_method(jnewobj_getdescription)},
        {"getnametextandicon", as_method(jnewobj_getnametextandicon)},
        {"getargumentinfo", as_method(jnewobj_getargumentinfo)},
        {"getattributeinfo", as_method(jnewobj_getattributeinfo)},
        {"replacenametext", as_method(jnewobj_replacenametext)},
    };
    for (const Method &m : methods)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
}

} // namespace

/* The box's text is typed while the patcher is unlocked, as one undoable
   edit that may make another object; Return ends it instead of breaking
   the line, and the box grows with the text; its margins follow the
   patcher's "tallnewobj".  A field that waits is set up when made. */
void vyl::boxes::prepare_object_box_textfield(t_object *box)
{
    t_object *field = reinterpret_cast<t_jbox *>(box)->b_textfield;
    if (!field)
        return;
    object_attr_setchar(field, names().editwhenunlocked, 1);
    textfield_set_autofixwidth(field, 1);
    textfield_set_editonclick(field, 0);
    textfield_set_wantsreturn(field, 0);
    jnewobj_settextmargins(box, jbox_get_patcher(box));
}

void jnewobj_initclass(void)
{
    jbogus_initclass();
    if (s_class)
        return;
    t_class *c = class_new("newobj", as_method(jnewobj_new), as_method(jnewobj_free), sizeof(t_jnewobj), nullptr,
                           ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    // The box's own attributes are all that the making reads of its
    // defaults (the interface road asks for them too): a loaded box neither
    // stores nor deletes them in its dictionary.
    class_holdboxdefaults(c, vyl::boxes::reads_held_default);
    jbox_initclass(c, k_class_flags);
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0. 0. 100. 0.");
    vyl::boxes::jnewobj_addattributes(c);
    class_addmethod(c, as_method(jnewobj_jsave), "jsave", ATOMTYPE_CANT, 0);
    jnewobj_addstandardtransforms(c);
    class_addmethod(c, as_method(jnewobj_enter), "enter", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jnewobj_pupdate), "pupdate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(jnewobj_settextmargins), "updatetextmargins", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(postname), "postname", ATOMTYPE_CANT, 0);
    jnewobj_addforwarding(c);
    add_completion_methods(c);
    class_register(_sym_(box), c);
    class_alias(c, sym("newex"));
    s_class = c;
}

void jnewobj_getattrattributes(t_object *box, t_dictionary *d)
{
    t_object *object = box ? reinterpret_cast<t_jbox *>(box)->b_firstin : nullptr;
    long nkeys = 0;
    t_symbol **keys = nullptr;
    if (!object || !d || dictionary_getkeys_ordered(d, &nkeys, &keys) != KERNEL_ERR_NONE)
        return;
    for (long k = 0; k < nkeys; ++k) {
        t_object *inner = nullptr;
        t_object *attr = static_cast<t_object *>(object_attr_get(object, keys[k]));
        if (!attr || dictionary_getdictionary(d, keys[k], &inner) != KERNEL_ERR_NONE || !inner)
            continue;
        attr_dictionary_process(attr, reinterpret_cast<t_dictionary *>(inner));
    }
    if (keys)
        dictionary_freekeys(d, nkeys, keys);
}

long jnewobj_containspatcher(t_object *box)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    return box && object_class(box) == s_class && starts_with_patcher(b->b_textatoms);
}

t_symbol *jnewobj_classnamespace(t_object *box)
{
    t_object *patcher = box ? jbox_get_patcher(box) : nullptr;
    t_symbol *name_space = patcher ? jpatcher_get_classnamespace(patcher) : nullptr;
    return name_space && name_space != _sym_(nothing) ? name_space : _sym_(box);
}
