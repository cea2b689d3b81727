/*
 * The keyboard's and the left button's state asked of the window system
 * through the reader the application installs (vyl/internal/keystate.h).
 */
#include "vyl/internal/keystate.h"

#include <atomic>

#include "vyl/modifierkeys.h"

namespace {

std::atomic<const t_keystate_reader *> s_reader{nullptr};
t_keystate_reader s_installed{};

} // namespace

void keystate_setreader(const t_keystate_reader *reader)
{
    s_reader.store(nullptr, std::memory_order_release);
    if (!reader)
        return;
    s_installed = *reader;
    s_reader.store(&s_installed, std::memory_order_release);
}

long cocoa_utils_keydown(long system_code)
{
    const t_keystate_reader *reader = s_reader.load(std::memory_order_acquire);
    return reader && reader->key_down && reader->key_down(system_code) ? 1 : 0;
}

long cocoa_utils_cmdperioddown(void)
{
    const t_keystate_reader *reader = s_reader.load(std::memory_order_acquire);
    if (!reader || !reader->application_active || !reader->application_active())
        return 0;
    return cocoa_utils_keydown('.') && (jkeyboard_getcurrentmodifiers() & MODIFIER_COMMAND) ? 1 : 0;
}

long cocoa_utils_leftmousebuttondown(void)
{
    const t_keystate_reader *reader = s_reader.load(std::memory_order_acquire);
    return reader && reader->left_button_down && reader->left_button_down() ? 1 : 0;
}
