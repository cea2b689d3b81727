/*
 * What the toolkit does not read of the X clipboard: how often its owner
 * changed, and an image on it.
 */
#ifndef VYL_APP_X11_CLIPBOARD_H
#define VYL_APP_X11_CLIPBOARD_H

#include <string>

namespace vyl::app {

/* Counts the clipboard's owner changes seen so far (every copy, ours or
   another program's); 0 without an X server or the XFixes extension. */
long clipboard_owner_changes();

/* The bytes of an image on the clipboard, as "image/png" or else
   "image/jpeg", read within two seconds; empty when there is none, the
   owner does not answer in time, or it offers more than 64 MB. */
std::string clipboard_image_bytes();

} // namespace vyl::app

#endif
