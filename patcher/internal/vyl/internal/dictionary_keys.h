/*
 * A dictionary's keys in their order, as read once.  Reading a document
 * lists the keys of every saved box, twice (what the box reads, what the
 * patcher carries through); a box has a few keys, so they are held in
 * place and only a dictionary with more gets an allocated array.
 */
#ifndef VYL_INTERNAL_DICTIONARY_KEYS_H
#define VYL_INTERNAL_DICTIONARY_KEYS_H

#include "vyl/dictionary.h"

namespace vyl::patcher {

class DictionaryKeys {
public:
    /* A null dictionary has no keys. */
    explicit DictionaryKeys(t_dictionary *d);
    ~DictionaryKeys();
    DictionaryKeys(const DictionaryKeys &) = delete;
    DictionaryKeys &operator=(const DictionaryKeys &) = delete;

    long size() const { return m_count; }
    t_symbol *const *begin() const { return m_keys; }
    t_symbol *const *end() const { return m_keys + m_count; }

private:
    static constexpr long kHeld = 16;

    t_dictionary *m_d;
    long m_count = 0;
    t_symbol **m_keys;
    t_symbol *m_held[kHeld];
};

} // namespace vyl::patcher

#endif
