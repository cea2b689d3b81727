/*
 * What a paste reads of its patcher for every box it makes.  Every new box
 * reads its patcher's default font name, size and face, each through the
 * style chain (the patcher's own value, its style, the patchers around
 * it), the patcher's "arguments" for the box's "#" arguments, and an
 * object box whether the patcher's "tallnewobj" asks for tall margins; a
 * paste reads each once, on the first box that asks, and any attribute
 * change of a patcher meanwhile forgets what was read.  Every box made asks
 * the patcher for its overridden prototype too: the method answering that
 * is looked up once, and again only after a method of some class or object
 * has changed.
 */
#ifndef VYL_PATCHER_PASTE_READS_H
#define VYL_PATCHER_PASTE_READS_H

#include <cstdint>
#include <optional>
#include <vector>

#include "vyl/types.h"

namespace vyl::patcher {

class PasteReads {
public:
    explicit PasteReads(t_object *patcher);
    ~PasteReads();
    PasteReads(const PasteReads &) = delete;
    PasteReads &operator=(const PasteReads &) = delete;

    /* The innermost paste into the patcher on this thread, or null. */
    static PasteReads *of(t_object *patcher);
    /* Forgets what every paste on this thread has read. */
    static void forget_all();

    t_symbol *name();
    double size();
    long face();
    /* Empty when the patcher has none. */
    const std::vector<t_atom> &arguments();
    bool tallnewobj();
    /* The patcher's "getoverriddenprototype" method, or null. */
    method getoverriddenprototype();

private:
    struct FoundMethod {
        uint64_t generation;
        method fn;
    };

    /* What `read` gives of the patcher, read on the first call since the
       last forgetting. */
    template <typename T, typename Read>
    const T &read_once(std::optional<T> &kept, Read read)
    {
        if (!kept)
            kept = read(patcher_);
        return *kept;
    }

    t_object *patcher_;
    PasteReads *outer_;
    std::optional<t_symbol *> name_;
    std::optional<double> size_;
    std::optional<long> face_;
    std::optional<std::vector<t_atom>> arguments_;
    std::optional<bool> tallnewobj_;
    std::optional<FoundMethod> getoverriddenprototype_;
};

/* The values as the style chain gives them now (jpatcher_flat_accessors.cpp). */
t_symbol *read_default_fontname(t_object *patcher);
double read_default_fontsize(t_object *patcher);
long read_default_fontface(t_object *patcher);
/* The patcher's "arguments" as they are now, empty when it has none. */
std::vector<t_atom> read_arguments(t_object *patcher);
bool read_tallnewobj(t_object *patcher);

} // namespace vyl::patcher

#endif
