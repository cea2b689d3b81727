/*
 * The pages' half of the value conversions: script values of a page's
 * context (JavaScriptCore) to and from the values that travel between the
 * page's process and the application (web_value.h).
 *
 * Script has one number type: a number holding an integer of the 32-bit
 * range (and not -0) becomes an integer, any other a double.  Arrays
 * become lists; a Date, an ArrayBuffer, null and undefined become null;
 * every other object (functions too) a dictionary of its enumerable
 * properties.  Conversions stop as value_walk.h says.
 */
#ifndef VYL_WEB_SCRIPT_VALUES_H
#define VYL_WEB_SCRIPT_VALUES_H

#include <jsc/jsc.h>

#include "web_value.h"

namespace vyl::web {

Value CefV8ValueToCefValue(JSCValue *value);
/* A new reference, made in the context (null without one); null and bytes
   become a script null. */
JSCValue *CefValueToCefV8Value(JSCContext *context, const Value &value);

} // namespace vyl::web

#endif
