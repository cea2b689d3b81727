/*
 * XML read with expat into the toolkit's tree, for the texts the host
 * takes from outside (cache files, VST3 states): the toolkit's own reader
 * steps past the end of some texts and loops for ever on others.
 */
#ifndef VYL_PLUGINS_XML_READER_H
#define VYL_PLUGINS_XML_READER_H

#include <cstddef>
#include <memory>

#include <juce_core/juce_core.h>

namespace vyl::plugins {

/* The elements, attributes and texts of well-formed UTF-8 XML at most
   eight elements deep; null for any other text. */
std::unique_ptr<juce::XmlElement> read_xml(const char *text, size_t size);

} // namespace vyl::plugins

#endif
