/*
 * The console's entries in the kernel's hooks, which the console installs
 * itself: every posted line becomes a row of the store, and a freed object
 * leaves the rows that credit it, so no row keeps a freed object.
 */
#include <mutex>

#include "vyl/internal/console.h"
#include "vyl/internal/console_hooks.h"
#include "vyl/internal/kernel_hooks.h"

t_console_hooks g_console_hooks = {};

namespace {

std::once_flag s_installed;

void console_forgets(t_object *x, long step, void *)
{
    if (step == OBJECT_FREE_START)
        object_consolepurge(x);
}

void install()
{
    g_kernel_hooks.post = object_poststring;
    kernel_hooks_add_free_listener(console_forgets);
}

} // namespace

void console_install_hooks(void)
{
    std::call_once(s_installed, install);
}
