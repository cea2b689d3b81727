/*
 * Regrouping a search: the kind terms of one list gather in one group (so
 * kind:audio kind:video asks for either), the package terms in another,
 * and the search is written back as normalised text (drum
 * kind:(video OR audio)) with its terms listed by key, leaving out those
 * the search excludes.
 */
#include <cstring>
#include <string>
#include <vector>

#include "search_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace {

using vyl::search::has_key;
using vyl::search::tokens_of;

// A limit in bytes for each piece added, not for the whole text.
constexpr size_t kLongestPiece = 1023;

bool same_key(const t_searchterm_token *t, const char *key)
{
    // A null key matches every token, with or without a key of its own.
    return key ? t->key && std::strcmp(t->key, key) == 0 : true;
}

long matches(void *token, void *record)
{
    return unibrowser_search_optimize_find(static_cast<t_searchterm_token *>(token),
                                           static_cast<t_unibrowser_search_optimize_find *>(record));
}

/* Whether the token or a group holding it is negated. */
bool negated(const t_searchterm_token *t)
{
    // One negated group anywhere above is enough, so the terms inside NOT (...) stay out of the
    // listing by key.
    for (; t; t = t->parent)
        if (t->flags & SEARCHTERM_NOT)
            return true;
    return false;
}

/* The term's value joins the array of its key; the key moves to the end. */
void add_element(t_dictionary *elements, const char *key, const char *value)
{
    if (!elements)
        return;
    t_symbol *name = gensym(key);
    // Both spellings share one entry, so tag:bass and tags:drum end up in the same array.
    if (std::strcmp(key, "tag") == 0 || std::strcmp(key, "tags") == 0)
        name = vyl::search::symbols().tags;
    t_object *array = nullptr;
    // The entry is chucked rather than deleted because its array is still needed: it gets the new
    // value and is appended again, which moves the key to the end.
    if (dictionary_getatomarray(elements, name, &array) == KERNEL_ERR_NONE && array)
        dictionary_chuckentry(elements, name);
    else
        array = reinterpret_cast<t_object *>(atomarray_new(0, nullptr));
    if (!array)
        return;
    t_atom a;
    atom_setsym(&a, gensym(value));
    atomarray_appendatom(reinterpret_cast<t_atomarray *>(array), &a);
    dictionary_appendatomarray(elements, name, array);
}

void append_piece(std::string &text, std::string piece)
{
    if (piece.size() > kLongestPiece) {
        size_t cut = kLongestPiece;
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to where
        // that character starts. If a two-byte character begins at byte 1022, the cut falls from
        // 1023 to 1022 and the character is dropped whole.
        while (cut > 0 && (static_cast<unsigned char>(piece[cut]) & 0xC0) == 0x80)
            --cut;
        piece.resize(cut);
    }
    text += piece;
}

void normalise_term(t_searchterm_token *t, size_t index, std::string &text, t_dictionary *elements, const char *key)
{
    const bool key_group = key && (std::strcmp(key, "kind") == 0 || std::strcmp(key, "package") == 0);
    std::string piece;
    if (!(t->flags & SEARCHTERM_NOT) && key_group && has_key(t->parent)) {
        // Terms in a kind or package group are alternatives, so the flag is changed in the token
        // itself, not just in the text. The first one is marked too, but gets no "OR " written
        // before it.
        t->flags = SEARCHTERM_OR;
        piece = index > 0 ? "OR " : "";
    } else if (t->flags & SEARCHTERM_NOT) {
        piece = "NOT ";
    } else if (index > 0 && (t->flags & SEARCHTERM_OR)) {
        piece = "OR ";
    }
    // Inside a group with a key the key was already written before the parenthesis, so only the
    // value follows: kind:(video OR audio).
    if (!key && has_key(t))
        piece += std::string(t->key) + ":";
    piece += std::string(t->value.text) + " ";
    append_piece(text, piece);
    if (!negated(t))
        add_element(elements, key ? key : has_key(t) ? t->key : "other", t->value.text);
}

void normalise_group(t_searchterm_token *g, std::string &text, t_dictionary *elements)
{
    std::string piece = g->flags & SEARCHTERM_NOT ? "NOT " : g->flags & SEARCHTERM_OR ? "OR " : "";
    if (has_key(g))
        piece += std::string(g->key) + ":";
    append_piece(text, piece + "(");
    // The members are regrouped and written by the same function, with this group's key passed
    // down; each adds a closing blank, and the last of these is removed before the parenthesis.
    unibrowser_search_optimize(g->value.members, text, elements, has_key(g) ? g->key : nullptr);
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    text += ") ";
}

} // namespace

long unibrowser_search_optimize_find(t_searchterm_token *token, t_unibrowser_search_optimize_find *record)
{
    return token && record && token->type == record->type && same_key(token, record->key) ? 1 : 0;
}

void unibrowser_search_do_optimize(t_linklist *tokens, const char *key)
{
    t_unibrowser_search_optimize_find group_of_key = {SEARCHTERM_GROUP, key}, term_of_key = {SEARCHTERM_TERM, key};
    void *found = nullptr;
    linklist_findfirst(tokens, &found, matches, &group_of_key);
    auto *gathering = static_cast<t_searchterm_token *>(found);
    if (!gathering) {
        // Two terms of the key or more gather in a new group where the
        // first stands, unless they already stand in a group with a key.
        t_linklist *terms = nullptr;
        linklist_findall(tokens, &terms, matches, &term_of_key);
        const t_atom_long count = terms ? linklist_getsize(terms) : 0;
        auto *first = static_cast<t_searchterm_token *>(count > 0 ? linklist_getindex(terms, 0) : nullptr);
        if (terms)
            linklist_chuck(terms); // the list only, not the terms
        // A single term needs no group. The test of the parent ends the recursion: the members of
        // kind:(...) are searched for kind again on the way down, and would otherwise be wrapped
        // in a new group each time.
        if (count < 2 || has_key(first->parent))
            return;
        gathering = searchterm_token_new(SEARCHTERM_GROUP, first->parent, key, nullptr, SEARCHTERM_AND);
        if (!gathering)
            return;
        linklist_insertindex(tokens, gathering, linklist_objptr2index(tokens, first));
    }
    t_linklist *members = gathering->value.members;
    // Going from the end keeps the indices still to be visited valid when an entry is taken out.
    // It also reverses the terms: for kind:audio kind:video the group stands at 0, video is moved
    // first and then audio, giving (video OR audio).
    for (t_atom_long i = linklist_getsize(tokens) - 1; i >= 0; --i) {
        auto *t = static_cast<t_searchterm_token *>(linklist_getindex(tokens, i));
        if (t == gathering || !same_key(t, key))
            continue;
        if (t->type == SEARCHTERM_TERM) {
            linklist_chuckindex(tokens, i);
            t->parent = gathering;
            linklist_append(members, t);
        } else if (t->flags == gathering->flags) {
            // Groups merge only if their flags are equal, so a negated one is not mixed with a
            // plain one. The members move out first, in their order, so that deleting the emptied
            // group does not take them along.
            while (linklist_getsize(t->value.members) > 0) {
                auto *member = static_cast<t_searchterm_token *>(linklist_getindex(t->value.members, 0));
                linklist_chuckindex(t->value.members, 0);
                member->parent = gathering;
                linklist_append(members, member);
            }
            linklist_deleteindex(tokens, i);
        }
    }
}

void unibrowser_search_optimize(t_linklist *tokens, std::string &text, t_dictionary *elements, const char *key)
{
    unibrowser_search_do_optimize(tokens, "kind");
    unibrowser_search_do_optimize(tokens, "package");
    // The list is copied only after both regroupings, which move and delete tokens. From here on,
    // this list no longer changes, as the recursion works on the members' own lists.
    const std::vector<t_searchterm_token *> all = tokens_of(tokens);
    for (size_t i = 0; i < all.size(); ++i) {
        t_searchterm_token *t = all[i];
        if (t->type == SEARCHTERM_TERM)
            normalise_term(t, i, text, elements, key);
        else if (linklist_getsize(t->value.members) > 0)
            normalise_group(t, text, elements);
    }
}
