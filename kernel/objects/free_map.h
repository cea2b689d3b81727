/*
 * The free map: the objects whose free is under way, which registration
 * refuses to register.  Each thread lists the frees it runs in a record of
 * its own (free_map.cpp), so entering and leaving take no lock; asking reads
 * every thread's record.
 */
#ifndef VYL_KERNEL_FREE_MAP_H
#define VYL_KERNEL_FREE_MAP_H

namespace vyl::free_map {

void mark(const void *x);
void unmark(const void *x);
bool contains(const void *x);

} // namespace vyl::free_map

#endif
