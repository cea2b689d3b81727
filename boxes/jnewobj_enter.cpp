/*
 * Retyping an object box ("enter"): the text typed into the box's field
 * is recorded among the namespace's recent texts, then either handed to
 * the object the box already wraps (a subpatcher renamed, a class that
 * takes new text itself) or made into a new box in the old one's place
 * through the patcher's "replace".
 */
#include <cstring>
#include <string>

#include "jbox_internal.h"
#include "jnewobj_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/objectcollection.h"

namespace {

/* The first word is looked for in at most this much of the text. */
constexpr size_t k_first_word_limit = 1024;

t_symbol *sym(const char *s)
{
    return gensym(s);
}

std::string first_word(const char *text)
{
    std::string head(text, strnlen(text, k_first_word_limit));
    return head.substr(0, head.find_first_of(" \t\r\n"));
}

bool is_patcher_word(const std::string &word)
{
    return word == "p" || word == "patcher";
}

/* Whether the word names an interface box class, which takes the place
   of an object box and sizes itself. */
bool is_interface_word(const std::string &word, t_symbol *name_space)
{
    if (word.empty() || is_patcher_word(word))
        return false;
    t_atom first;
    atom_setsym(&first, sym(word.c_str()));
    t_atombuf *probe = atombuf_new(1, &first);
    bool found = vyl::boxes::interface_class_named(probe, name_space) != nullptr;
    atombuf_free(probe);
    return found;
}

bool text_starts_with_patcher(t_jbox *b)
{
    t_atombuf *atoms = b->b_textatoms;
    if (!atoms || atoms->a_argc < 1 || atoms->a_argv[0].a_type != ATOMTYPE_SYM)
        return false;
    return is_patcher_word(atom_getsym(atoms->a_argv)->s_name);
}

/* The object keeps the new text when its class takes retyping with the
   same name, or when a subpatcher stays a subpatcher. */
bool retypes_in_place(t_jbox *b, t_object *object, const std::string &word)
{
    if ((object_class(object)->c_flags & CLASS_FLAG_NEWOBJ_TEXT) && word == object_classname(object)->s_name)
        return true;
    return is_patcher_word(word) && text_starts_with_patcher(b);
}

void retype_in_place(t_jbox *b, t_object *object, const char *text)
{
    vyl::boxes::free_frozen_text(b);
    std::string copy(text);
    char *ptr = &copy[0];
    atombuf_text_flags(&b->b_textatoms, &ptr, long(copy.size()), 3);
    if (b->b_textatoms)
        atombuf_eval(b->b_textatoms, 0, nullptr, object);
}

void copy_attribute(t_dictionary *d, t_object *box, const char *name)
{
    dictionary_appendattribute(d, sym(name), sym(name), box);
}

void copy_unless_default(t_dictionary *d, t_object *box, const char *name)
{
    if (!jbox_isdefaultattribute(box, sym(name)))
        copy_attribute(d, box, name);
}

void copy_unless_empty(t_dictionary *d, t_object *box, const char *name)
{
    t_symbol *value = object_attr_getsym(box, sym(name));
    if (value && value != _sym_(nothing) && *value->s_name)
        dictionary_appendsym(d, sym(name), value);
}

/* What the new box keeps of the old one's look and place. */
void copy_from_old_box(t_dictionary *d, t_object *box)
{
    copy_attribute(d, box, "patching_rect");
    copy_attribute(d, box, "presentation_rect");
    dictionary_appendlong(d, sym("linecount"), -1);
    dictionary_appendlong(d, sym("presentation_linecount"), -1);
    for (const char *name :
         {"fontname", "fontsize", "fontface", "textjustification", "color", "bgcolor", "textcolor", "style"})
        copy_unless_default(d, box, name);
    for (const char *name : {"background", "hidden", "ignoreclick"})
        copy_attribute(d, box, name);
    for (const char *name : {"varname", "annotation", "hint"})
        copy_unless_empty(d, box, name);
}

/* While the new box is made, the thing of "__newobj_old_object__" tells
   it what the old object was and what it wrote of itself. */
class OldObjectRecord {
public:
    explicit OldObjectRecord(t_object *object)
    {
        if (!object || !zgetfn(object, sym("appendtodictionary")))
            return;
        m_record = dictionary_new();
        t_dictionary *written = dictionary_new();
        object_method(object, sym("appendtodictionary"), written);
        dictionary_appendsym(m_record, sym("newobj_old_object_classname"), object_classname(object));
        dictionary_appenddictionary(m_record, sym("newobj_old_object_dictionary"), &written->d_ob);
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

/* The new box is made by the patcher in the old one's place; the old box
   is freed there, so nothing here touches it afterwards. */
void replace_box(t_jbox *b, t_object *object, const char *text, bool interface_word)
{
    t_dictionary *box = dictionary_sprintf("@vylclass newobj");
    if (!box)
        return;
    if (!interface_word)
        copy_from_old_box(box, &b->b_ob);
    dictionary_appendstring(box, _sym_(text), text);
    t_dictionary *entry = dictionary_new();
    dictionary_appenddictionary(entry, _sym_(box), &box->d_ob);
    t_atom one;
    atom_setobj(&one, entry);
    t_dictionary *doc = dictionary_new();
    dictionary_appendatoms(doc, sym("boxes"), 1, &one);
    jpatcher_appendappversiontodictionary(doc);
    {
        OldObjectRecord record(object);
        jbox_swapme(b, &doc->d_ob);
    }
    object_free(doc);
}

} // namespace

void jnewobj_enter(t_object *box)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    if (!b->b_textfield) {
        error("jnewobj_enter: no textfield!");
        return;
    }
    char *text = nullptr;
    t_atom_long size = 0;
    object_method(b->b_textfield, _sym_(gettextptr), &text, &size);
    if (!text) {
        error("jnewobj_enter: textPtr is NULL!");
        return;
    }
    t_object *object = jbox_get_object(box);
    if (!*text && !object)
        return;
    std::string typed(text); // the field's text changes while the box is rebuilt
    std::string word = first_word(typed.c_str());
    t_symbol *name_space = jnewobj_classnamespace(box);
    objectcollection_addtext(name_space, _sym_(newobj), sym("recent"), sym(typed.c_str()));
    if (object && retypes_in_place(b, object, word)) {
        retype_in_place(b, object, typed.c_str());
        return;
    }
    replace_box(b, object, typed.c_str(), is_interface_word(word, name_space));
}
