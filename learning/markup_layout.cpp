/*
 * The markup parser ("layout", vyl/internal/markup.h): the text wrapped in
 * one element goes through expat in one call; the handlers keep style
 * counters and a font stack and write plain runs and links to the sink.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include <expat.h>

#include "vyl/charset_convert.h"
#include "vyl/internal/markup.h"
#include "vyl/internal/symbol.h"

namespace vyl::learning {

namespace {

constexpr size_t k_buffer = 2047; // each text buffer holds at most this many bytes
constexpr size_t k_tag = 511;

struct FontEntry {
    std::string face; // "" inherits
    long size = -1;   // -1 inherits
    t_jrgba colour = {0, 0, 0, 0}; // all zero inherits
};

// Any nonzero component counts, so opaque black {0, 0, 0, 1} is a colour of its own and does not
// inherit.
bool given(const t_jrgba &c)
{
    return c.red || c.green || c.blue || c.alpha;
}

std::string lower(const char *name)
{
    std::string s = cut_text(name ? name : "", k_tag);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

/* Every run of white space as one blank; `blank` says whether the text
   before (the parser's previous chunk of the same text) ended in one, and
   is left saying whether this one does. */
std::string collapsed(const XML_Char *text, int length, bool &blank)
{
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; i++) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // With blank carried over, the chunks "a \n" and " b" come out as "a " and "b", giving
            // one blank between them.
            if (!blank)
                out += ' ';
            blank = true;
        } else {
            out += c;
            blank = false;
        }
    }
    return out;
}

} // namespace

// Expat keeps the address of this object as its user data, so it must not move while the parser
// lives; Layout holds it on the heap.
struct Layout::State {
    long justification = 0;
    std::vector<FontEntry> fonts;
    XML_Parser parser = nullptr;
    std::string wrapped;
    MarkupSink *target = nullptr;
    FontEntry initial;
    long link_bold = 0, link_underline = 1;
    t_jrgba link_colour = {0, 0, 1, 1};
    long bold = 0, italic = 0, underline = 0, anchors = 0, links = 0;
    std::string href, linktext, pending, title;
    bool carry = false; // the last chunk of character data ended in white space
    // Points into the caller's element table while one of its elements is open, so that table must
    // outlive the parse.
    const Element *current = nullptr;
    const ElementTable *elements = nullptr;

    ~State()
    {
        if (parser)
            XML_ParserFree(parser);
    }

    // Face and size are looked up separately, each from the innermost entry that sets it: a font
    // with only size 18 inside one with face Arial and size 12 gives Arial 18. Links take bold and
    // underline from the link style, but italic still from the counter.
    RunFont font(bool for_link) const
    {
        RunFont f;
        for (auto it = fonts.rbegin(); it != fonts.rend(); ++it)
            if (!it->face.empty()) {
                f.face = it->face;
                break;
            }
        for (auto it = fonts.rbegin(); it != fonts.rend(); ++it)
            if (it->size != -1) {
                f.size = it->size;
                break;
            }
        f.bold = for_link ? link_bold != 0 : bold > 0;
        f.italic = italic > 0;
        f.underline = for_link ? link_underline != 0 : underline > 0;
        return f;
    }

    t_jrgba colour(bool for_link) const
    {
        // An open table element decides the colour before links and fonts do, whatever for_link
        // says.
        if (current)
            return current->hascolour ? current->colour : link_colour;
        if (for_link)
            return link_colour;
        for (auto it = fonts.rbegin(); it != fonts.rend(); ++it)
            if (given(it->colour))
                return it->colour;
        return {0, 0, 0, 0};
    }

    // Must run before a tag changes the counters or the font stack, so that the text is written in
    // the style it was read under. Without a sink the text is dropped.
    void flush()
    {
        if (!pending.empty() && target)
            target->appendText(pending, font(false), colour(false));
        pending.clear();
    }

    void append_link(const std::string &link_href, const std::string &link_title)
    {
        if (target)
            target->appendLink(linktext, link_href, link_title, font(true), colour(true));
    }

    void start_element(const std::string &name, const XML_Char **attributes);
    void end_element(const std::string &name);
    void characters(const std::string &text)
    {
        // Text inside a link or a table element waits in linktext for its end tag; the rest goes
        // to pending, which the next tag flushes.
        append_bounded(anchors > 0 || links > 0 || current ? linktext : pending, text, k_buffer);
    }
};

void Layout::State::start_element(const std::string &name, const XML_Char **attributes)
{
    if (name == "b" || name == "i" || name == "u") {
        // Counters rather than flags let tags nest: in <b><b>x</b>y</b>, y is still bold.
        ++(name == "b" ? bold : name == "i" ? italic : underline);
    } else if (name == "a") {
        ++anchors;
        linktext.clear();
        title.clear();
        // Expat passes names and values in alternation, ended by a null, hence the step of two.
        for (const XML_Char **a = attributes; a && a[0]; a += 2) {
            if (lower(a[0]) == "href")
                href = cut_text(a[1], k_buffer);
            else if (std::strcmp(a[0], "title") == 0)
                title = cut_text(a[1], k_buffer);
        }
    } else if (name == "font") {
        FontEntry entry;
        for (const XML_Char **a = attributes; a && a[0]; a += 2) {
            if (std::strcmp(a[0], "face") == 0)
                entry.face = a[1];
            else if (std::strcmp(a[0], "size") == 0)
                entry.size = std::atol(a[1]);
            else if (std::strcmp(a[0], "color") == 0)
                layout_hexcolorstring2jrgba(a[1], &entry.colour);
        }
        // Pushed even when no attribute was given, so that each end tag has an entry to pop.
        fonts.push_back(entry);
    } else if (name == "link") {
        ++links;
        href = "link ";
        // The attributes are strung together in source order: to="x" gives "link to x " if
        // mayquote leaves the value as it is.
        for (const XML_Char **a = attributes; a && a[0]; a += 2) {
            append_bounded(href, std::string(a[0]) + " ", k_buffer);
            append_bounded(href, std::string(mayquote(a[1])) + " ", k_buffer);
        }
        linktext.clear();
        title.clear();
    } else if (elements) {
        // The table is consulted last, so it cannot redefine the names handled above. Names not
        // found, normally including the foo wrapper, change no state and their text flows on.
        const auto found = elements->find(name);
        if (found == elements->end())
            return;
        linktext.clear();
        title.clear();
        current = &found->second;
        bold += current->bold ? 1 : 0;
        italic += current->italic ? 1 : 0;
        underline += current->underline ? 1 : 0;
    }
}

void Layout::State::end_element(const std::string &name)
{
    if (name == "b" || name == "i" || name == "u") {
        long &counter = name == "b" ? bold : name == "i" ? italic : underline;
        counter = std::max(0L, counter - 1);
    } else if (name == "a") {
        if (anchors > 0) {
            --anchors;
            append_link(href, title);
        }
    } else if (name == "br") {
        // Expat reports an end for <br/> too, so the break is written once, here, after the flush
        // of any pending text.
        if (target)
            target->appendText("\r", font(false), colour(false));
    } else if (name == "font") {
        // The bottom entry is the initial font and stays, so lookups have a base to fall back on.
        if (fonts.size() > 1)
            fonts.pop_back();
    } else if (name == "link") {
        if (links > 0) {
            --links;
            append_link(href, "");
        }
    } else if (current && current->tag && name == lower(current->tag->s_name)) {
        if (current->link) {
            const std::string element_link = cut_text(element_href(current->format ? current->format->s_name : "",
                                                                   linktext), k_buffer);
            // Unlike the other links, this one takes its font from the counters, which include the
            // element's own styles, and not from the link style.
            if (target)
                target->appendLink(linktext, element_link, "", font(false), colour(true));
        } else if (target) {
            std::string text = linktext;
            // Cuts trailing blanks: "ab  " finds index 1 and erases from 2. If all is blank, npos
            // + 1 wraps to 0 and the whole text goes.
            text.erase(text.find_last_not_of(' ') + 1);
            target->appendText(text, font(false), colour(false));
        }
        // Undone only after the text is written, since font() reads these counters and colour()
        // reads current.
        bold -= current->bold ? 1 : 0;
        italic -= current->italic ? 1 : 0;
        underline -= current->underline ? 1 : 0;
        current = nullptr;
    }
}

Layout::Layout() : state_(std::make_unique<State>()) {}

// Defined here, where State is complete, as the unique_ptr needs for deleting it.
Layout::~Layout() = default;

void Layout::setjustification(long justification)
{
    state_->justification = justification;
    // Forwarded only if a sink is present, and setcomponent does not send it again, so set the
    // sink first.
    if (state_->target)
        state_->target->setJustification(justification == 1 ? 36 : justification == 2 ? 2 : 1);
}

void Layout::setcomponent(MarkupSink *target)
{
    // The sink is borrowed and never deleted here; it must outlive its use or be replaced with
    // null.
    state_->target = target;
}

// Takes effect at the next initparsing, which copies it to the bottom of the font stack. A null
// face is stored as "".
void Layout::setinitialfont(t_symbol *face, long size, const t_jrgba *colour)
{
    state_->initial.face = face ? face->s_name : "";
    state_->initial.size = size;
    state_->initial.colour = colour ? *colour : t_jrgba{0, 0, 0, 1};
}

void Layout::setlinkstyle(long bold, long underline, const t_jrgba *colour)
{
    state_->link_bold = bold;
    state_->link_underline = underline;
    if (colour)
        state_->link_colour = *colour;
}

// Call this before each parse(), after the sink and initial font are set: it makes a fresh parser,
// resets the state and empties the sink.
void Layout::initparsing(const char *text, const ElementTable *elements)
{
    State &s = *state_;
    if (s.parser)
        XML_ParserFree(s.parser);
    s.parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(s.parser, &s);
    XML_SetElementHandler(
        s.parser,
        [](void *data, const XML_Char *name, const XML_Char **attributes) {
            auto *st = static_cast<State *>(data);
            st->flush();
            // A tag ends the run of white space, so "a <b> b" keeps both blanks, one on each side
            // of the tag.
            st->carry = false;
            st->start_element(lower(name), attributes);
        },
        [](void *data, const XML_Char *name) {
            auto *st = static_cast<State *>(data);
            st->flush();
            st->carry = false;
            st->end_element(lower(name));
        });
    XML_SetCharacterDataHandler(s.parser, [](void *data, const XML_Char *chunk, int length) {
        // The parser may hand one text over in several chunks.
        auto *st = static_cast<State *>(data);
        st->characters(collapsed(chunk, length, st->carry));
    });
    // XML needs a single root element; the wrapper lets plain text or several elements side by
    // side parse.
    s.wrapped = std::string("<foo>") + (text ? text : "") + "</foo>";
    s.href.clear();
    s.linktext.clear();
    s.pending.clear();
    s.title.clear();
    s.bold = s.italic = s.underline = s.anchors = s.links = 0;
    s.current = nullptr;
    s.carry = false;
    s.fonts.assign(1, s.initial);
    s.elements = elements;
    if (s.target) {
        s.target->scrollToTop();
        s.target->clear();
    }
}

long Layout::parse()
{
    State &s = *state_;
    if (!s.parser)
        return 0;
    // The last argument marks the input as complete, so another parse needs initparsing first.
    // Gives 1 on success and 0 on an error or without a parser; runs written before an error stay
    // in the sink.
    return XML_Parse(s.parser, s.wrapped.data(), static_cast<int>(s.wrapped.size()), 1) == XML_STATUS_OK;
}

long Layout::errorLine() const
{
    // The wrapper adds no line break, so the number also fits the caller's text; 0 means there is
    // no parser.
    return state_->parser ? static_cast<long>(XML_GetCurrentLineNumber(state_->parser)) : 0;
}

std::string Layout::errorText() const
{
    // Expat has no string for "no error", so that case gives "" as well.
    const XML_LChar *text = state_->parser ? XML_ErrorString(XML_GetErrorCode(state_->parser)) : nullptr;
    return text ? text : "";
}

const std::string &Layout::wrappedText() const
{
    return state_->wrapped;
}

} // namespace vyl::learning
