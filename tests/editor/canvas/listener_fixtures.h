// What the canvas listeners' tests share: the canvas's listener of a kind
// and what the clue window shows.
#ifndef VYL_TESTS_CANVAS_LISTENER_FIXTURES_H
#define VYL_TESTS_CANVAS_LISTENER_FIXTURES_H

#include <string>

#include "patcher_component.h"
#include "vyl/internal/jclue.h"

namespace canvastest {

template <typename L>
L *listener_of(vyl::editor::PatcherComponent &canvas)
{
    for (auto &l : canvas.getListeners())
        if (auto *found = dynamic_cast<L *>(l.get()))
            return found;
    return nullptr;
}

inline std::string clue_part(bool headline)
{
    long usertext = 0;
    const char *head = nullptr, *text = nullptr;
    jclue_getshown(&usertext, &head, &text);
    const char *part = headline ? head : text;
    return part ? part : "";
}

} // namespace canvastest

#endif
