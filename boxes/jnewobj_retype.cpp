/*
 * Retyping an object box: the text typed into its field either goes to
 * the object it holds (a subpatcher renamed, or a class that takes new
 * text in place) or makes a new box in the old box's place through the
 * patcher's "replace", keeping its place, its look and its cords.  Also
 * the first-word substitutions the application defines, the box's text
 * margins, and the "enter" again of a box whose file has changed.
 */
#include <cstring>
#include <string>
#include <unordered_map>

#include "jbox_internal.h"
#include "jnewobj_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objectcollection.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/textfield.h"
#include "vyl/internal/userhistory.h"
#include "vyl/internal/vyldb.h"
#include "vyl/string_object.h"

namespace {

constexpr size_t k_first_word_limit = 1024;

/* First words and the texts that replace a typed line starting with them;
   the table owns its texts. */
std::unordered_map<t_symbol *, std::string> &substitutions()
{
    static std::unordered_map<t_symbol *, std::string> table;
    return table;
}

t_symbol *sym(const char *s)
{
    return gensym(s);
}

std::string first_word(const char *text)
{
    std::string word(text, strnlen(text, k_first_word_limit));
    return word.substr(0, word.find_first_of(" \t\r\n"));
}

bool is_patcher_word(const std::string &word)
{
    return word == "p" || word == "patcher";
}

bool text_starts_with_patcher(t_jbox *b)
{
    t_atombuf *text = b->b_textatoms;
    if (!text || text->a_argc < 1 || text->a_argv[0].a_type != ATOMTYPE_SYM)
        return false;
    t_symbol *first = atom_getsym(text->a_argv);
    return first == sym("p") || first == _sym_(patcher);
}

bool is_interface_word(const std::string &word, t_symbol *name_space)
{
    if (word.empty() || is_patcher_word(word))
        return false;
    t_class *c = class_findbyname_casefree(name_space, gensym(word.c_str()));
    return c && class_is_ui(c);
}

/* The new text is for the object itself: a subpatcher takes a new name,
   a class that asks for it takes new arguments. */
bool retypes_in_place(t_jbox *b, const std::string &word)
{
    t_object *object = b->b_firstin;
    if (!object)
        return false;
    if ((object_class(object)->c_flags & CLASS_FLAG_NEWOBJ_TEXT) && word == object_classname(object)->s_name)
        return true;
    return is_patcher_word(word) && text_starts_with_patcher(b);
}

void retype_in_place(t_jbox *b, const char *text)
{
    vyl::boxes::free_frozen_text(b);
    std::string copy(text);
    char *ptr = &copy[0];
    atombuf_text_flags(&b->b_textatoms, &ptr, long(copy.size()), 3);
    t_atombuf *parsed = b->b_textatoms;
    t_object *object = b->b_firstin;
    if (parsed && parsed->a_argc > 0 && parsed->a_argv[0].a_type == ATOMTYPE_SYM &&
        zgetfn(object, atom_getsym(parsed->a_argv)))
        atombuf_eval(parsed, 0, nullptr, object);
}

void copy_value(t_object *box, t_dictionary *d, t_symbol *name)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(box, name, &count, &atoms) == KERNEL_ERR_NONE && count > 0)
        dictionary_appendatoms(d, name, count, atoms);
    sysmem_freeptr(atoms);
}

bool is_empty_value(t_object *box, t_symbol *name)
{
    t_symbol *value = object_attr_getsym(box, name);
    return !value || value == _sym_(nothing);
}

/* What the new box keeps of the old one: its place, and its look where it
   is not the default.  No line counts: without them the new box sizes
   itself to its text. */
void copy_look(t_object *box, t_dictionary *d)
{
    copy_value(box, d, _sym_(patching_rect));
    copy_value(box, d, _sym_(presentation_rect));
    for (const char *name :
         {"fontname", "fontsize", "fontface", "textjustification", "color", "bgcolor", "textcolor", "style"})
        if (!jbox_isdefaultattribute(box, sym(name)))
            copy_value(box, d, sym(name));
    for (const char *name : {"background", "hidden", "ignoreclick"})
        copy_value(box, d, sym(name));
    for (const char *name : {"varname", "annotation", "hint"})
        if (!is_empty_value(box, sym(name)))
            copy_value(box, d, sym(name));
    jbox_append_boxview_attributes(box, d);
}

/* While the new box is made, the old object's own account of itself. */
class OldObjectRecord {
public:
    explicit OldObjectRecord(t_object *object)
    {
        if (!object || !zgetfn(object, sym("appendtodictionary")))
            return;
        t_dictionary *own = dictionary_new();
        object_method(object, sym("appendtodictionary"), own);
        m_record = dictionary_new();
        dictionary_appendsym(m_record, sym("newobj_old_object_classname"), object_classname(object));
        dictionary_appenddictionary(m_record, sym("newobj_old_object_dictionary"), &own->d_ob);
        sym("__newobj_old_object__")->s_thing = &m_record->d_ob;
    }
    ~OldObjectRecord()
    {
        if (!m_record)
            return;
        sym("__newobj_old_object__")->s_thing = nullptr;
        object_free(m_record);
    }
    OldObjectRecord(const OldObjectRecord &) = delete;
    OldObjectRecord &operator=(const OldObjectRecord &) = delete;

private:
    t_dictionary *m_record = nullptr;
};

/* {"boxes": [{"box": d}]} with the program's version, as a paste reads it. */
t_dictionary *as_document(t_dictionary *d)
{
    t_dictionary *entry = dictionary_new();
    dictionary_appenddictionary(entry, _sym_(box), &d->d_ob);
    t_atom a;
    atom_setobj(&a, entry);
    t_atomarray *boxes = atomarray_new(1, &a);
    atomarray_flags(boxes, ATOMARRAY_FLAG_FREECHILDREN);
    t_dictionary *doc = dictionary_new();
    dictionary_appendatomarray(doc, sym("boxes"), reinterpret_cast<t_object *>(boxes));
    jpatcher_appendappversiontodictionary(doc);
    return doc;
}

/* The old box goes during the swap: nothing of it may be used afterwards. */
void replace_box(t_jbox *b, const char *text, const std::string &word)
{
    t_dictionary *d = dictionary_sprintf("@vylclass newobj");
    if (!d)
        return;
    OldObjectRecord old(b->b_firstin);
    if (!is_interface_word(word, jnewobj_classnamespace(&b->b_ob)))
        copy_look(&b->b_ob, d);
    auto substitution = substitutions().find(gensym(word.c_str()));
    dictionary_appendstring(d, _sym_(text),
                            substitution != substitutions().end() ? substitution->second.c_str() : text);
    t_dictionary *doc = as_document(d);
    jbox_swapme(b, &doc->d_ob);
    object_free(doc);
}

/* The first word joins the typed-text history, the whole text the
   namespace's "recent" object texts; the database hears of the name. */
void note_typed(t_jbox *b, const char *text, const std::string &word)
{
    userhistory_add(_sym_(newobj), gensym(word.c_str()), sym("object"), gensym(""));
    objectcollection_addtext(jnewobj_classnamespace(&b->b_ob), _sym_(newobj), sym("recent"), gensym(text));
    vyldb_object_typed(nullptr, gensym(word.c_str()));
}

} // namespace

void jnewobj_enter(t_object *box)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    t_object *field = box ? jbox_get_textfield(box) : nullptr;
    if (!field) {
        error("jnewobj_enter: no textfield!");
        return;
    }
    const char *typed = textfield_gettext(field);
    if (!typed) {
        error("jnewobj_enter: textPtr is NULL!");
        return;
    }
    const std::string text(typed);
    if (text.empty() && !b->b_firstin)
        return;
    const std::string word = first_word(text.c_str());
    note_typed(b, text.c_str(), word);
    if (retypes_in_place(b, word))
        retype_in_place(b, text.c_str());
    else
        replace_box(b, text.c_str(), word);
}

void jnewobj_pupdate(t_object *box)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    t_object *field = box ? jbox_get_textfield(box) : nullptr;
    t_object *frozen = nullptr;
    if (field && object_attr_get(box, sym("frozen_text")))
        frozen = object_attr_getobj(b, sym("frozen_text"));
    if (frozen)
        textfield_settext(field, string_getptr(reinterpret_cast<t_string *>(frozen)));
    jnewobj_enter(box);
}

void substitute_set(t_symbol *word, long argc, t_atom *argv)
{
    if (!word || argc < 1 || !argv)
        return;
    long size = 0;
    char *text = nullptr;
    if (atom_gettext(argc, argv, &size, &text, 0) != KERNEL_ERR_NONE || !text)
        return;
    substitutions()[word] = text;
    sysmem_freeptr(text);
}

/* Borders are drawn from the text margins now: nothing to change. */
void jnewobj_setborder(t_object *, t_symbol *, long, t_atom *) {}

void jnewobj_settextmargins(t_object *box, t_object *patcher)
{
    t_object *field = box ? jbox_get_textfield(box) : nullptr;
    if (!field)
        return;
    const double tall = patcher && vyl::patcher::patcher_tallnewobj(patcher) ? 6 : 4;
    textfield_set_textmargins(field, 4, tall, 4, tall);
}
