/*
 * The parameter mappings handed to the canvas, and the keyboard layout
 * handed to key mappings (mapping_calls.cpp).
 */
#ifndef VYL_APP_MAPPING_CALLS_H
#define VYL_APP_MAPPING_CALLS_H

namespace vyl::app {

void install_mapping_calls();

} // namespace vyl::app

#endif
