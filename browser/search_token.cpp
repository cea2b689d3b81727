/*
 * The tokens of a search text: the class "searchterm_token" (made only
 * from code), a term owning its key and value, a group owning its members,
 * and the registration that also publishes the object of the day.
 */
#include <cstring>

#include "search_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

// Null until unibrowser_search_initclass has registered the class; searchterm_token_new tests it
// to register on first use.
t_class *s_token_class = nullptr;

char *copy_of(const char *text)
{
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    // The block has to come from sysmem, because token_free and unibrowser_search_fixdate give it
    // to sysmem_freeptr.
    char *block = sysmem_newptr(static_cast<t_ptr_size>(size));
    if (block)
        std::memcpy(block, text, size);
    return block;
}

void token_free(t_searchterm_token *token)
{
    sysmem_freeptr(token->key);
    token->key = nullptr;
    // The type decides whether value is read as text or as a member list, so it must not change
    // once the token is made.
    if (token->type == SEARCHTERM_TERM)
        sysmem_freeptr(token->value.text);
    else if (token->value.members)
        object_free(token->value.members);
    token->value.text = nullptr;
}

} // namespace

namespace vyl::search {

const Symbols &symbols()
{
    // The list fills the fields by position, so its order has to follow the declaration of
    // Symbols. It is built once, on the first call.
    static const Symbols s = {
        gensym("searchterm_token"), gensym("sqlresult"),   gensym("tags"),      gensym("other"),
        gensym("filelist"),         gensym("getcontents"), gensym("optimized"), gensym("elements"),
        gensym("snippetinfo"),      gensym("gensnippet")};
    return s;
}

} // namespace vyl::search

t_searchterm_token *searchterm_token_new(t_searchterm_tokentype type, t_searchterm_token *parent, const char *key,
                                         const char *value, t_searchterm_flags flags)
{
    if (!s_token_class)
        unibrowser_search_initclass();
    const bool term = type != SEARCHTERM_GROUP;
    // An empty quoted phrase ends here without a token; the tokenizer then drops the key and
    // operator before it.
    if (term && (!value || !*value))
        return nullptr;
    auto *token = static_cast<t_searchterm_token *>(object_alloc(s_token_class));
    if (!token)
        return nullptr;
    token->type = term ? SEARCHTERM_TERM : SEARCHTERM_GROUP;
    // A back reference only: token_free leaves it alone, and the tokenizer follows it when a group
    // closes.
    token->parent = parent;
    token->key = copy_of(key);
    token->flags = flags;
    if (term)
        token->value.text = copy_of(value);
    else
        token->value.members = linklist_new();
    return token;
}

void searchterm_token_free(t_searchterm_token *token)
{
    if (token)
        object_free(token);
}

void unibrowser_search_initclass(void)
{
    if (s_token_class)
        return;
    t_class *c = class_new("searchterm_token", nullptr, as_method(token_free), sizeof(t_searchterm_token), nullptr, 0);
    if (!c || class_register(_sym_(nobox), c) != KERNEL_ERR_NONE)
        return;
    // Set only after registration has worked, so a failed attempt is repeated on the next call.
    s_token_class = c;
    vyl::search::symbols();
    // A function pointer stored as an object: whoever reads it must cast it back to the exact
    // signature.
    gensym("##unibrowser_search_ootd##")->s_thing = reinterpret_cast<t_object *>(unibrowser_search_ootd);
}
