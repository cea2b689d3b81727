/*
 * Markup text: styled text with links in a small tag language ("b", "i",
 * "u", "br", "font", "a", "link" and elements a markup box defines).  The
 * parser ("layout") walks the tags and writes runs and links to a sink:
 * the editor's hypertext view is one, the tests' recording sink another.
 * Beside it: the escaping of plain text for markup, the colour strings,
 * the element records and the rule by which runs join with a blank.
 */
#ifndef VYL_INTERNAL_MARKUP_H
#define VYL_INTERNAL_MARKUP_H

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vyl/internal/learning_text.h"
#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The text with "&", "<" and ">" written as character references, in a new
   block the caller frees with sysmem_freeptr (a copy when it holds none). */
char *markup_escapedtext_util(const char *text);
/* Six hexadecimal digits after an optional "#" give an opaque colour; any
   other text gives opaque black. */
void layout_hexcolorstring2jrgba(const char *text, t_jrgba *colour);

VYL_EXTERN_C_END

namespace vyl::learning {

/* The font of a run: a face ("" for the view's default), a size in points
   and the three styles. */
struct RunFont {
    std::string face;
    long size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

/* Where the parser writes. */
class MarkupSink {
public:
    virtual ~MarkupSink() = default;
    virtual void clear() = 0;
    virtual void appendText(const std::string &text, const RunFont &font, const t_jrgba &colour) = 0;
    virtual void appendLink(const std::string &text, const std::string &href, const std::string &title,
                            const RunFont &font, const t_jrgba &colour) = 0;
    /* The toolkit's justification flags: 1 left, 36 centred, 2 right. */
    virtual void setJustification(int flags) = 0;
    /* A new text starts at the top-left of the view's scrolling area. */
    virtual void scrollToTop() {}
};

/* The blank rule of appended text: after a visible character, text that
   starts with punctuation loses its leading blanks and text that starts
   with a visible character gets one blank before it; after white space or
   at the start, leading blanks go. */
struct JoinedText {
    bool blank_before = false;
    std::string text;
};
JoinedText join_text(char32_t last, const std::string &text);
/* The last character of UTF-8 text (0 for empty text). */
char32_t last_character(const std::string &text);

/* An element a markup box defines ("define_element"). */
struct Element {
    t_symbol *tag = nullptr;
    t_symbol *format = nullptr; // the href, "%s" standing for the element's text
    long link = 0;
    long bold = 0;
    long underline = 0;
    long italic = 0;
    t_jrgba colour = {0, 0, 0, 0};
    char hascolour = 0;
};
using ElementTable = std::map<std::string, Element>;
Element element_new(t_symbol *tag, t_symbol *format, long link, long bold, long underline, long italic,
                    const t_jrgba *colour);
/* The format with its first "%s" replaced by the text; every other "%"
   stays as it is. */
std::string element_href(const char *format, const std::string &text);

/* The parser of one text ("layout"): set up, initparsing, parse. */
class Layout {
public:
    Layout();
    ~Layout();
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;

    /* 0 left, 1 centred, 2 right (anything else: left). */
    void setjustification(long justification);
    void setcomponent(MarkupSink *target);
    void setinitialfont(t_symbol *face, long size, const t_jrgba *colour);
    void setlinkstyle(long bold, long underline, const t_jrgba *colour);
    /* Prepares a parse of the text with the defined elements (or none). */
    void initparsing(const char *text, const ElementTable *elements);
    /* Parses the whole text in one call; non-zero on success. */
    long parse();

    long errorLine() const;
    std::string errorText() const;
    const std::string &wrappedText() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace vyl::learning

#endif
