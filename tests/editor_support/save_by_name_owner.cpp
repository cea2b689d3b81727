// The recording owner of the save-by-name prompt (save_by_name_owner.h).
#include "save_by_name_owner.h"

#include <cstring>

#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

// Plays the object that a prompt questions, answering with a count and a name fixed at creation.
// Most messages go into the heard list in the order they arrive; the description and success
// strings are answered without a trace, and disappeartime only raises a counter.
// save_by_name_owner_new registers the class on first use and makes the name and the list that
// owner_free deletes.
t_class *s_class = nullptr;

void owner_getcount(SaveByNameOwner *x, int64_t *count)
{
    x->heard->push_back("getcount");
    *count = x->count;
}

void owner_gettext(SaveByNameOwner *x, char *text)
{
    x->heard->push_back("gettext");
    std::strcpy(text, x->name->c_str());
}

void owner_getcmd(SaveByNameOwner *x, t_symbol **command)
{
    x->heard->push_back("getcmd");
    *command = gensym("savesnippet");
}

const char *owner_description(SaveByNameOwner *)
{
    return "Save Snippet";
}

const char *owner_success(SaveByNameOwner *)
{
    return "Snippet Saved!";
}

// K picks the selector to record, as the handler is not told which message called it:
// owner_text<0> given "abc" records "savebynamereturnkey abc". The order of names must agree with
// the instances bound in owner_initclass.
template <int K>
void owner_text(SaveByNameOwner *x, const char *text)
{
    static const char *const names[] = {"savebynamereturnkey", "savebynamefocuslost"};
    x->heard->push_back(std::string(names[K]) + " " + text);
}

// Works as owner_text does, for messages that bring no text: instance 0 records "editclicked",
// instance 1 "cleanup".
template <int K>
void owner_plain(SaveByNameOwner *x)
{
    static const char *const names[] = {"editclicked", "cleanup"};
    x->heard->push_back(names[K]);
}

void owner_disappeartime(SaveByNameOwner *x, t_atom_long)
{
    ++x->disappeared;
}

void owner_free(SaveByNameOwner *x)
{
    delete x->name;
    delete x->heard;
}

void owner_initclass()
{
    if (s_class)
        return;
    // No creation function is given to the class, since save_by_name_owner_new allocates the
    // object and fills its fields itself.
    t_class *c = class_new("tsavebyname", nullptr, as_method(owner_free), sizeof(SaveByNameOwner), nullptr, 0);
    const struct {
        method m;
        const char *name;
    } methods[] = {
        {as_method(owner_getcount), "getcount"},
        {as_method(owner_gettext), "gettext"},
        {as_method(owner_getcmd), "getcmd"},
        {as_method(owner_description), "savebynamedescriptionstring"},
        {as_method(owner_success), "savebynamesuccessstring"},
        {as_method(owner_text<0>), "savebynamereturnkey"},
        {as_method(owner_text<1>), "savebynamefocuslost"},
        {as_method(owner_plain<0>), "editclicked"},
        {as_method(owner_plain<1>), "cleanup"},
        {as_method(owner_disappeartime), "disappeartime"},
    };
    for (const auto &m : methods)
        class_addmethod(c, m.m, m.name, ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_class = c;
}

} // namespace

SaveByNameOwner *save_by_name_owner_new(const char *name, int64_t count)
{
    owner_initclass();
    auto *x = static_cast<SaveByNameOwner *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->count = count;
    x->name = new std::string(name);
    x->heard = new std::vector<std::string>();
    return x;
}

} // namespace editorsupport
