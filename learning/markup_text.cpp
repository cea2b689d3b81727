/*
 * The small text rules of markup (vyl/internal/markup.h): escaping plain
 * text, colour strings, the blank between joined runs, texts cut at a
 * character boundary, and the href of a defined element.
 */
#include <cctype>
#include <cstring>

#include "vyl/internal/markup.h"
#include "vyl/memory.h"

namespace {

bool is_blank(char32_t c)
{
    // Tests ASCII blanks alone, so any character beyond ASCII counts as visible, even a no-break
    // space.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_punctuation(char32_t c)
{
    // Zero is ruled out because strchr would match it against the terminator, and characters from
    // 0x80 up because strchr narrows its argument to a char.
    return c < 0x80 && c && std::strchr(":;\"'.,)!?/><&=", static_cast<int>(c));
}

bool is_visible(char32_t c)
{
    return c != 0 && !is_blank(c);
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // The cast to unsigned char keeps bytes of 0x80 and above from reaching tolower as negative
    // numbers.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

/* The first character of UTF-8 text. */
char32_t first_character(const std::string &text)
{
    if (text.empty())
        return 0;
    const auto c = static_cast<unsigned char>(text[0]);
    return c < 0x80 ? c : 0x80; // any character beyond ASCII is visible and no punctuation
}

} // namespace

char *markup_escapedtext_util(const char *text)
{
    if (!text)
        text = "";
    std::string out;
    out.reserve(std::strlen(text));
    for (const char *p = text; *p; ++p) {
        switch (*p) {
        case '&': out += "&#0038;"; break;
        case '<': out += "&#0060;"; break;
        case '>': out += "&#0062;"; break;
        default: out += *p;
        }
    }
    // The extra byte holds the terminator. The block is allocated with sysmem_newptr and passes to
    // the caller, who gets null if the allocation fails.
    char *block = sysmem_newptr(static_cast<long>(out.size() + 1));
    if (block)
        std::memcpy(block, out.c_str(), out.size() + 1);
    return block;
}

// The colour is opaque black until six valid digits have been read, so a bad text never leaves it
// half set. "#ff8000" gives red 1, green 128/255 and blue 0.
void layout_hexcolorstring2jrgba(const char *text, t_jrgba *colour)
{
    if (!colour)
        return;
    *colour = {0, 0, 0, 1};
    if (!text)
        return;
    if (*text == '#')
        ++text;
    if (std::strlen(text) != 6)
        return;
    int v[6];
    for (int i = 0; i < 6; i++)
        if ((v[i] = hex_value(text[i])) < 0)
            return;
    colour->red = (v[0] * 16 + v[1]) / 255.0;
    colour->green = (v[2] * 16 + v[3]) / 255.0;
    colour->blue = (v[4] * 16 + v[5]) / 255.0;
}

namespace vyl::learning {

char32_t last_character(const std::string &text)
{
    if (text.empty())
        return 0;
    size_t i = text.size() - 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the loop stops at its lead byte or
    // at the start of the text.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
        --i;
    const auto c = static_cast<unsigned char>(text[i]);
    return c < 0x80 ? c : 0x80;
}

// After a visible character, "word" asks for a blank, "  word" keeps its own blanks, and "  , b"
// becomes ", b" with none. After a blank or nothing (0), leading spaces are dropped.
JoinedText join_text(char32_t last, const std::string &text)
{
    const size_t start = text.find_first_not_of(' ');
    std::string trimmed = start == std::string::npos ? std::string() : text.substr(start);
    JoinedText joined;
    if (!is_visible(last)) {
        joined.text = std::move(trimmed);
        return joined;
    }
    if (!trimmed.empty() && is_punctuation(first_character(trimmed))) {
        joined.text = std::move(trimmed);
        return joined;
    }
    const char32_t first = first_character(text);
    joined.blank_before = is_visible(first) && !is_punctuation(first);
    joined.text = text;
    return joined;
}

std::string cut_text(const std::string &text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    size_t end = limit;
    // text[end] is the first byte to be dropped. If it continues a character, the cut moves back
    // before that character: "aé" is three bytes, and a limit of 2 yields "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

void append_bounded(std::string &text, const std::string &more, size_t limit)
{
    // Without this test the unsigned subtraction below would wrap round to a huge limit.
    if (text.size() >= limit)
        return;
    text += cut_text(more, limit - text.size());
}

Element element_new(t_symbol *tag, t_symbol *format, long link, long bold, long underline, long italic,
                    const t_jrgba *colour)
{
    Element e;
    e.tag = tag;
    e.format = format;
    e.link = link;
    e.bold = bold;
    e.underline = underline;
    e.italic = italic;
    // A colour of four zeros counts as none given, while opaque black still counts because its
    // alpha is 1.
    if (colour && (colour->red || colour->green || colour->blue || colour->alpha)) {
        e.colour = *colour;
        e.hascolour = 1;
    }
    return e;
}

std::string element_href(const char *format, const std::string &text)
{
    std::string f = format ? format : "";
    const size_t at = f.find("%s");
    // Replaces the first "%s" by plain search, so other percent signs stay as text: "object %s"
    // with "foo" gives "object foo".
    return at == std::string::npos ? f : f.substr(0, at) + text + f.substr(at + 2);
}

} // namespace vyl::learning
