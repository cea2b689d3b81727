/*
 * The toolkit's clipboard behind the system clipboard layer.  On Linux it
 * carries text only, so no image is ever there.  The toolkit counts no
 * changes: each copy of ours counts one, and every second counts one too,
 * because another program may copy at any time without telling us; the
 * clipboard's kinds are then read again at most once a second.
 */
#include "system_clipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

#include "vyl/internal/memory.h"
#include "vyl/internal/systemclip.h"

namespace vyl::app {

namespace {

long s_copies = 0;

void put_text(const char *text, long length)
{
    juce::SystemClipboard::copyTextToClipboard(juce::String::fromUTF8(text, static_cast<int>(length)));
    ++s_copies;
}

char *get_text(long *length)
{
    const juce::String text = juce::SystemClipboard::getTextFromClipboard();
    const size_t size = text.getNumBytesAsUTF8();
    *length = 0;
    if (size == 0)
        return nullptr;
    char *copy = sysmem_newptr(static_cast<t_ptr_int>(size + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.toRawUTF8(), size + 1);
    *length = static_cast<long>(size);
    return copy;
}

long has_image()
{
    return 0;
}

long change_number()
{
    return 1 + s_copies + static_cast<long>(juce::Time::getMillisecondCounter() / 1000);
}

} // namespace

void install_system_clipboard()
{
    t_systemclip_hooks hooks{};
    hooks.put_text = put_text;
    hooks.get_text = get_text;
    hooks.has_image = has_image;
    hooks.change_number = change_number;
    systemclip_sethooks(&hooks);
}

} // namespace vyl::app
