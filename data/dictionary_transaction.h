/*
 * A dictionary's transaction lock held for a scope: the data subsystem's
 * readers and writers of whole dictionaries (dict messages, dictionary
 * text, YAML) hold it over a walk or a sequence of reads and writes.
 */
#ifndef VYL_DATA_DICTIONARY_TRANSACTION_H
#define VYL_DATA_DICTIONARY_TRANSACTION_H

#include "vyl/dictionary.h"

namespace vyl::data {

class DictionaryTransaction {
public:
    explicit DictionaryTransaction(t_dictionary *d) : d_(d) { dictionary_transaction_lock(d_); }
    ~DictionaryTransaction() { dictionary_transaction_unlock(d_); }
    DictionaryTransaction(const DictionaryTransaction &) = delete;
    DictionaryTransaction &operator=(const DictionaryTransaction &) = delete;

private:
    t_dictionary *d_;
};

} // namespace vyl::data

#endif
