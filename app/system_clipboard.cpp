/*
 * The toolkit's clipboard behind the system clipboard layer: text through
 * the toolkit, and what it does not read (owner changes, which count every
 * copy, ours or another program's; images) from the X server directly.
 */
#include "system_clipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <string>

#include "vyl/internal/memory.h"
#include "vyl/internal/systemclip.h"
#include "vyl/jgraphics_image.h"
#include "x11_clipboard.h"

namespace vyl::app {

namespace {

/* The image bytes last read and the change they were read at: asking
   whether an image is there and then for the image reads it once. */
std::string s_image;
long s_image_change = -1;

const std::string &current_image()
{
    const long change = clipboard_owner_changes();
    if (change != s_image_change) {
        s_image = clipboard_image_bytes();
        s_image_change = change;
    }
    return s_image;
}

void put_text(const char *text, long length)
{
    juce::SystemClipboard::copyTextToClipboard(juce::String::fromUTF8(text, static_cast<int>(length)));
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
    return current_image().empty() ? 0 : 1;
}

void *get_image()
{
    const std::string &bytes = current_image();
    return bytes.empty() ? nullptr : jgraphics_image_surface_create_from_filedata(bytes.data(), bytes.size());
}

long change_number()
{
    return 1 + clipboard_owner_changes();
}

} // namespace

void install_system_clipboard()
{
    t_systemclip_hooks hooks{};
    hooks.put_text = put_text;
    hooks.get_text = get_text;
    hooks.has_image = has_image;
    hooks.get_image = get_image;
    hooks.change_number = change_number;
    systemclip_sethooks(&hooks);
}

} // namespace vyl::app
