/*
 * Icon files as the toolkit's drawables: a file found by name on the search
 * path and read as SVG or as a bitmap image.  C++ only, for the libraries
 * that draw with the toolkit's drawables.
 */
#ifndef VYL_INTERNAL_ICON_DRAWABLES_H
#define VYL_INTERNAL_ICON_DRAWABLES_H

#ifdef __cplusplus

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/symbol.h"

/* Null when the name is empty, no such file is on the search path, or it
   does not read as an image. */
std::unique_ptr<juce::Drawable> drawable_for_icon_file(t_symbol *name);

#endif

#endif
