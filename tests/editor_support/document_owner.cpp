// The document owner of the closing and saving tests.
#include "document_owner.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/fileformat.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {
namespace {

// Registers an object class that answers closing and saving messages from fields the test sets,
// and logs the prompts, closes and saves it hears. Its attributes read the same struct directly
// through offsets, so a changed field shows at once. document_owner_new builds the class on first
// use, then fills in what the handlers rely on. The type code packs its letters from the highest
// byte down, giving 0x4A534F4E.
constexpr t_fourcc k_json = (t_fourcc('J') << 24) | (t_fourcc('S') << 16) | (t_fourcc('O') << 8) | t_fourcc('N');

long owner_refcountoverride(DocumentOwner *x)
{
    return x->refcountoverride;
}

long owner_forbidclose(DocumentOwner *x)
{
    return x->forbidclose;
}

// The prompt is only logged; the reply is whatever okclose_answer holds, so the test picks the
// user's choice beforehand.
void owner_okclose(DocumentOwner *x, char *prompt, short *answer)
{
    x->heard->push_back(std::string("okclose ") + prompt);
    *answer = x->okclose_answer;
}

void owner_close(DocumentOwner *x)
{
    x->heard->push_back("close");
    x->closed = true;
    // The field is cleared before the window is freed, so if freeing it leads back into this
    // method, the second pass finds null and doesn't free it twice. The owner itself lives on, so
    // closed and heard can still be read.
    if (t_object *w = std::exchange(x->window, nullptr))
        object_free(w);
}

long owner_saveto(DocumentOwner *x, const char *name, long path, long flag)
{
    // Writes no file. The path number shows only as present or absent: name "a", flag 1 and path 0
    // log "saveto a 1 nopath".
    x->heard->push_back("saveto " + std::string(name) + " " + std::to_string(flag) + (path ? "" : " nopath"));
    return x->saveto_result;
}

void owner_getdeftype(DocumentOwner *, t_fourcc *type)
{
    *type = k_json;
}

// The one-entry list is newly allocated on each call and left to the caller to release.
void owner_gettypelist(DocumentOwner *, long *count, t_fourcc **list)
{
    *list = reinterpret_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
    (*list)[0] = k_json;
    *count = 1;
}

void owner_getdefext(DocumentOwner *, char *ext)
{
    // Copies seven characters and the closing null, so the caller's buffer needs at least 8 bytes.
    std::strcpy(ext, ".vylpat");
}

void owner_free(DocumentOwner *x)
{
    // Anything the test wants from the log has to be read before the object is freed.
    delete x->heard;
}

t_class *owner_class()
{
    static t_class *c = [] {
        // There is no constructor, so owners must be made through document_owner_new; otherwise
        // heard is never set up and the logging handlers would write through an unset pointer.
        t_class *made = class_new("tdocumentowner", nullptr, as_method(owner_free), sizeof(DocumentOwner), nullptr, 0);
        const std::pair<method, const char *> methods[] = {
            {as_method(owner_refcountoverride), "refcountoverride"},
            {as_method(owner_forbidclose), "forbidclose"},
            {as_method(owner_okclose), "okclose"},
            {as_method(owner_close), "close"},
            {as_method(owner_saveto), "saveto"},
            {as_method(owner_getdeftype), "getdeftype"},
            {as_method(owner_gettypelist), "gettypelist"},
            {as_method(owner_getdefext), "getdefext"},
        };
        for (const auto &[fn, name] : methods)
            class_addmethod(made, fn, name, ATOMTYPE_CANT, 0);
        // The field types in DocumentOwner must agree with the type names given in these three
        // loops, since an attribute finds its value by offset alone and the compiler can't check
        // the match.
        for (auto [name, offset] :
             {std::pair{"filename", offsetof(DocumentOwner, filename)},
              std::pair{"name", offsetof(DocumentOwner, name)}, std::pair{"title", offsetof(DocumentOwner, title)},
              std::pair{"filepath", offsetof(DocumentOwner, filepath)},
              std::pair{"savefilepath", offsetof(DocumentOwner, savefilepath)}})
            class_addattr(made,
                          attr_offset_new(name, gensym("symbol"), 0, nullptr, nullptr, static_cast<long>(offset)));
        for (auto [name, offset] : {std::pair{"patcher", offsetof(DocumentOwner, patcher)},
                                    std::pair{"parentpatcher", offsetof(DocumentOwner, parentpatcher)}})
            class_addattr(made,
                          attr_offset_new(name, gensym("object"), 0, nullptr, nullptr, static_cast<long>(offset)));
        for (auto [name, offset] : {std::pair{"dirty", offsetof(DocumentOwner, dirty)},
                                    std::pair{"visible", offsetof(DocumentOwner, visible)}})
            class_addattr(made, attr_offset_new(name, gensym("char"), 0, nullptr, nullptr, static_cast<long>(offset)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

DocumentOwner *document_owner_new()
{
    auto *x = static_cast<DocumentOwner *>(object_alloc(owner_class()));
    // The five symbol attributes start as the empty symbol, not null, so a reader can follow them
    // to their text before the test sets any.
    for (t_symbol **s : {&x->filename, &x->name, &x->title, &x->filepath, &x->savefilepath})
        *s = gensym("");
    x->heard = new std::vector<std::string>();
    // symbol_unique gives each owner its own name, so several can be registered in "nobox" at
    // once.
    object_register(gensym("nobox"), symbol_unique(), x);
    return x;
}

} // namespace editorsupport
