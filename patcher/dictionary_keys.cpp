/*
 * A dictionary's keys in their order: read into the few places held in
 * the object, or, past those, listed into an array of their own.
 */
#include "vyl/internal/dictionary_keys.h"

#include "vyl/internal/dictionary.h"

namespace vyl::patcher {

DictionaryKeys::DictionaryKeys(t_dictionary *d) : m_d(d), m_keys(m_held)
{
    if (!d)
        return;
    m_count = static_cast<long>(dictionary_getkeys_into(d, m_held, kHeld));
    if (m_count <= kHeld)
        return;
    if (dictionary_getkeys_ordered(d, &m_count, &m_keys) != KERNEL_ERR_NONE || !m_keys)
        m_count = 0, m_keys = m_held;
}

DictionaryKeys::~DictionaryKeys()
{
    if (m_keys != m_held)
        dictionary_freekeys(m_d, m_count, m_keys);
}

} // namespace vyl::patcher
