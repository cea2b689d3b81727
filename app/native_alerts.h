/*
 * The desktop's alerts: the toolkit's alert window behind the application
 * shell's alert hook, and the mouse cursor's visibility.
 */
#ifndef VYL_APP_NATIVE_ALERTS_H
#define VYL_APP_NATIVE_ALERTS_H

namespace vyl::app {

/* The place of the pressed button among those shown, 1 to 3, or 0 when
   the alert was dismissed.  With a
   native window the alert stays in front of that window. */
int cocoa_utils_advise(void *syswind, const char *message, const char *explanation, const char *button1,
                       const char *button2, const char *button3, char enable1, char enable2, char enable3);

void install_native_alerts();

} // namespace vyl::app

#endif
