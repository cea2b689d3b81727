/*
 * A connection object over two byte strings, for the wire format's tests
 * and fuzz target: "write" appends to what was sent, "read" and "readline"
 * take from what is to be received, and fail once it runs out, as a
 * socket whose peer closed does.
 */
#ifndef VYL_TESTS_MEMORY_CONNECTION_H
#define VYL_TESTS_MEMORY_CONNECTION_H

#include <cstring>
#include <string>

#include "transport.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::tests {

struct MemoryConnection {
    t_object ob;
    std::string *sent;
    std::string *incoming;
    size_t *at;
};

inline long memory_read(MemoryConnection *x, char *buffer, long count)
{
    if (!buffer || count < 0 || *x->at + static_cast<size_t>(count) > x->incoming->size())
        return -1;
    std::memcpy(buffer, x->incoming->data() + *x->at, static_cast<size_t>(count));
    *x->at += static_cast<size_t>(count);
    return count;
}

inline long memory_write(MemoryConnection *x, const char *bytes, long count)
{
    x->sent->append(bytes, static_cast<size_t>(count));
    return count;
}

inline long memory_readline(MemoryConnection *x, char **line, long *length)
{
    return vyl::remote::read_line([x](char *byte) { return memory_read(x, byte, 1); }, false, line, length);
}

inline void memory_free(MemoryConnection *x)
{
    delete x->sent;
    delete x->incoming;
    delete x->at;
}

inline t_class *memory_connection_class()
{
    static t_class *c = [] {
        t_class *made = class_new("memoryconnection", nullptr, as_method(memory_free), sizeof(MemoryConnection),
                                  nullptr, 0);
        class_addmethod(made, as_method(memory_read), "read", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(memory_write), "write", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(memory_readline), "readline", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* A new connection that will receive incoming; free it with object_free. */
inline MemoryConnection *memory_connection(const std::string &incoming = {})
{
    auto *x = static_cast<MemoryConnection *>(object_alloc(memory_connection_class()));
    x->sent = new std::string;
    x->incoming = new std::string(incoming);
    x->at = new size_t(0);
    return x;
}

} // namespace vyl::tests

#endif
