/*
 * The free map: the objects whose free is under way, which registration
 * refuses to register.  A free nests only a few levels deep on a thread
 * (containers release their contents from a worklist), so each shard holds
 * a handful of pointers and a short search beats any table; sharding by
 * address keeps threads that free at once off each other's lock.
 */
#ifndef VYL_KERNEL_FREE_MAP_H
#define VYL_KERNEL_FREE_MAP_H

namespace vyl::free_map {

void mark(const void *x);
void unmark(const void *x);
bool contains(const void *x);

} // namespace vyl::free_map

#endif
