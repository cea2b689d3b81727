/*
 * The thread's current user gesture: its name, from its beginning to its
 * end.
 */
#include "vyl/internal/usergesture.h"

namespace {

thread_local t_symbol *s_current_gesture = nullptr;
thread_local bool s_gesture_open = false;

} // namespace

void usergesture_begin(t_symbol *name)
{
    s_current_gesture = name;
    s_gesture_open = true;
}

void usergesture_end(void)
{
    s_current_gesture = nullptr;
    s_gesture_open = false;
}

long usergesture_isopen(t_symbol *name)
{
    return s_gesture_open && s_current_gesture == name;
}
