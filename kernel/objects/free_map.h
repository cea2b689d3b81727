/*
 * The free map: the objects whose free is under way, which registration
 * refuses to register.  Marks are kept per thread (free_map.cpp), so the
 * mark and unmark of every freed object take no lock.
 */
#ifndef VYL_KERNEL_FREE_MAP_H
#define VYL_KERNEL_FREE_MAP_H

namespace vyl::free_map {

void mark(const void *x);
void unmark(const void *x);
bool contains(const void *x);

} // namespace vyl::free_map

#endif
