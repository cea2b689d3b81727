/*
 * The expat reader behind read_xml: each element started becomes a child
 * of the one open, character data becomes text elements, and a text
 * deeper than the host's files ever are is refused.
 */
#include "xml_reader.h"

#include <climits>
#include <vector>

#include <expat.h>

namespace vyl::plugins {

namespace {

// Builds a JUCE element tree from one block of text by letting expat call back into the reader.
// The stack of open elements carries the state between callbacks: a start tag attaches a child to
// the top and pushes it, text goes to the top, and an end tag pops it. The tree is handed out only
// if the whole parse succeeds, so a reader serves one text.
class XmlReader {
public:
    std::unique_ptr<juce::XmlElement> read(const char *text, size_t size)
    {
        // expat takes the length as an int, so a larger size would change value in the cast below.
        if (size > size_t(INT_MAX))
            return nullptr;
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, started, ended);
        XML_SetCharacterDataHandler(parser, characters);
        parser_ = parser;
        // The final 1 marks this as the whole text, so an element left unclosed is an error and
        // the partial tree dies with the reader.
        const bool parsed = XML_Parse(parser, text, int(size), 1) == XML_STATUS_OK && !refused_;
        XML_ParserFree(parser);
        return parsed ? std::move(root_) : nullptr;
    }

private:
    static constexpr size_t k_deepest = 8;

    static void started(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        auto *r = static_cast<XmlReader *>(data);
        // With eight elements open, a ninth nested inside them stops the parse; eight levels still
        // pass.
        if (r->open_.size() >= k_deepest) {
            r->refused_ = true;
            XML_StopParser(r->parser_, XML_FALSE);
            return;
        }
        juce::XmlElement *e = r->open_.empty() ? (r->root_ = std::make_unique<juce::XmlElement>(name)).get()
                                               : r->open_.back()->createNewChildElement(name);
        for (const XML_Char **a = attributes; a[0] && a[1]; a += 2)
            e->setAttribute(juce::String::fromUTF8(a[0]), juce::String::fromUTF8(a[1]));
        r->open_.push_back(e);
    }
    static void ended(void *data, const XML_Char *)
    {
        static_cast<XmlReader *>(data)->open_.pop_back();
    }
    static void characters(void *data, const XML_Char *text, int length)
    {
        auto *r = static_cast<XmlReader *>(data);
        // expat may deliver one run of text in several pieces, each becoming its own text element.
        if (!r->open_.empty())
            r->open_.back()->addTextElement(juce::String::fromUTF8(text, length));
    }

    XML_Parser parser_ = nullptr;
    std::unique_ptr<juce::XmlElement> root_;
    std::vector<juce::XmlElement *> open_;
    bool refused_ = false;
};

} // namespace

std::unique_ptr<juce::XmlElement> read_xml(const char *text, size_t size)
{
    return XmlReader().read(text, size);
}

} // namespace vyl::plugins
