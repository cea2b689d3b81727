/*
 * The web engine of the application (WebKitGTK, run by the toolkit's
 * message thread): whether it can run here, its start-up and shutdown,
 * the settings it starts with, and the registration of the classes that
 * show and drive pages.  Main thread only.
 */
#ifndef VYL_INTERNAL_WEB_ENGINE_H
#define VYL_INTERNAL_WEB_ENGINE_H

#include <string>

/* The windowed application allows the engine; a run without that (a
   headless run, a test that does not ask for it) never starts it. */
void web_engine_permit(bool permitted);

/* True when the engine can run here: permitted, on an X11 display that
   GTK opens, with the page extension installed or built beside the
   program.  Tried once; the answer is kept. */
bool vyl_cef_isavailable();

/* Why the engine is unavailable ("headless run", "no X11 display", "the
   page extension <path> is missing"); empty when it is available. */
std::string web_engine_unavailable_reason();

/* -1 when the engine is unavailable, else 0; only the first call starts
   the engine.  Unforced, shutdown ends the engine when the last start is
   undone; forced, at once. */
int vyl_cef_startup();
int vyl_cef_shutdown(char force);

/* The remote-inspector port the engine starts with (0: none). */
void cweb_setremotedebuggingport(int port);
int cweb_getremotedebuggingport();

/* The preferences folder, and the engine's data folder in it ("" when the
   preferences folder cannot be made). */
std::string vyl_cef_getprefspath();
std::string vyl_cef_getsettingspath();

/* The proxy file "proxyurl.pref" in the preferences folder, and its text
   (at most size - 1 bytes, always terminated; "" when absent). */
std::string cweb_getproxypreffile();
void cweb_getproxyurlfromfile(char *text, long size);

/* The proxy address the engine uses: the proxy file's first line,
   trimmed; "" when there is none. */
std::string web_engine_proxy_address();

/* The proxy preference's two ends: the address now into a buffer (at most
   size - 1 bytes, always terminated), and a new address kept in the proxy
   file for the engine's next start (its first line, trimmed; "" removes
   the file).  A file that cannot be written is reported. */
void web_engine_copy_proxy_address(char *address, long size);
void web_engine_store_proxy_address(const char *address);

/* Registers "vylcefbrowser", the browser without a window that plug-ins
   drive; making one starts the engine. */
void vylcefbrowser_initclass();

/* The pixels a wheel delta of its "mousewheel" scrolls by: whole steps of
   ten, toward zero. */
int vylcefbrowser_wheel_pixels(double delta);

#endif
