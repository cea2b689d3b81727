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

/* Asks for a line of text.  Flags: 2 a secure field, 4 no field (the text
   is shown instead), 8 no "Cancel", 16 "Yes" and "No" instead of "OK", 32
   the suppression check box (starting as *suppressed says, written back;
   without it *suppressed becomes 0).  1 for "OK"/"Yes", with the field's
   text in a new block in *result; 2 for "No"; 0 otherwise. */
long cocoa_utils_textdialog(const char *message, const char *text, const char *suppressiontitle, long flags,
                            char **result, char *suppressed);

void install_native_alerts();

} // namespace vyl::app

#endif
