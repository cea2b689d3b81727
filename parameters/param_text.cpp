/*
 * A numeric parameter's value as text and back, in every unit style: the
 * display text (with units), the edit text (a bare number to type), the
 * readers of both, note names, and custom units formatted by a "sprintf"
 * object.  An owner that answers "valuetostring", "valuetoeditstring",
 * "stringtovalue" or "editstringtovalue" does its own conversion.
 */
#include <cctype>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "param_object.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {
namespace {

// Converts between a parameter's value and its text. The four public getters at the end let the
// owner's own converter run first and otherwise use the built-in one, which picks its format from
// the unit style and type. Going out, the linear value is first mapped to a real one, then
// formatted, and custom units are applied last. Coming in, regular expressions split the text into
// number and unit, or note and octave. The note functions share this table, whose index is the
// note number modulo 12.
const char *const k_note_names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr size_t FORMAT_BUFFER = 4096;

// The attribute has the compiler check each format against its arguments.
void put(char *text, long size, const char *format, ...) __attribute__((format(printf, 3, 4)));
void put(char *text, long size, const char *format, ...)
{
    // A negative size would turn into a huge size_t below, so nothing is written.
    if (size <= 0)
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, size_t(size), format, args);
    va_end(args);
}

// The text goes in as an argument, so a percent sign in an item name or in units is not read as a
// format.
void put_text(char *text, long size, const char *from)
{
    put(text, size, "%s", from);
}

/* The style that formats the value, or -1 for Blob and File, which have
   none (the owner says so). */
long resolved_style(t_param_object *x)
{
    // Custom units first format the number in the native style of its type; apply_units then works
    // on that text.
    long style = x->parameter_unitstyle == UNIT_CUSTOM ? UNIT_NATIVE : x->parameter_unitstyle;
    if (style != UNIT_NATIVE)
        return style;
    if (x->parameter_type == TYPE_FLOAT)
        return UNIT_FLOAT;
    if (x->parameter_type == TYPE_INT)
        return UNIT_INT;
    if (x->owner)
        object_error(x->owner, "error in native unit style resolution");
    return -1;
}

// The converters test this before they touch their output, so a style out of range returns -1 and
// leaves the caller's buffer or value as it was.
bool style_in_range(t_param_object *x)
{
    return x->parameter_unitstyle >= UNIT_INT && x->parameter_unitstyle <= UNIT_NATIVE;
}

/* The text of one enumeration item, or empty. */
std::string item_text(t_param_object *x, t_atom_long i)
{
    if (i < 0 || i >= x->enum_count)
        return {};
    long size = 0;
    char *text = nullptr;
    // The text is copied into the string before its memory is freed; a null text becomes an empty
    // item.
    atom_gettext(1, x->enum_items + i, &size, &text, ATOM_GETTEXT_RAW_SYMBOLS);
    std::string item = text ? text : "";
    sysmem_freeptr(text);
    return item;
}

/* Ranked thresholds of the time and frequency texts. */
void scaled_text(char *text, long size, double r, const char *unit, const char *kilo)
{
    // The limits are tested before rounding: 440 Hz gives "440 Hz", 1500 ms gives "1.50 s" and
    // 12000 Hz gives "12.0 kHz".
    if (r < 10)
        put(text, size, "%.2f %s", r, unit);
    else if (r < 100)
        put(text, size, "%.1f %s", r, unit);
    else if (r < 1000)
        put(text, size, "%.0f %s", r, unit);
    else if (r < 10000)
        put(text, size, "%.2f %s", r / 1000.0, kilo);
    else
        put(text, size, "%.1f %s", r / 1000.0, kilo);
}

void styled_text(t_param_object *x, long style, double r, char *text, long size)
{
    switch (style) {
    case UNIT_INT: put(text, size, "%lld", (long long)round_half_away(r)); break;
    case UNIT_FLOAT: put(text, size, "%.2f", r); break;
    case UNIT_TIME: scaled_text(text, size, r, "ms", "s"); break;
    case UNIT_HZ: scaled_text(text, size, r, "Hz", "kHz"); break;
    // Values under 10 in size keep one decimal, so -3.5 gives "-3.5 dB" and -12.4 gives "-12 dB".
    // From -70 down the text is "-inf dB".
    case UNIT_DB:
        if (std::fabs(r) < 10)
            put(text, size, "%.1f dB", r);
        else if (r <= -70)
            put_text(text, size, "-inf dB");
        else
            put(text, size, "%.0f dB", r);
        break;
    // A Float loses decimals as it grows: 5 gives "5.00 %", 50 gives "50.0 %" and 100 gives "100
    // %".
    case UNIT_PERCENT:
        if (x->parameter_type == TYPE_INT)
            put(text, size, "%lld %%", (long long)vyl::atoms::float_to_long(r));
        else if (std::fabs(r) < 10)
            put(text, size, "%.2f %%", r);
        else if (std::fabs(r) < 100)
            put(text, size, "%.1f %%", r);
        else
            put(text, size, "%.0f %%", r);
        break;
    case UNIT_PAN: {
        // Taken from the magnitude, so the left side prints without a minus sign and the letter
        // tells the side: -20 gives "20L". Anything that rounds to 0 is the centre.
        t_atom_long n = vyl::atoms::float_to_long(std::fabs(r) + 0.5);
        if (n == 0)
            put_text(text, size, "C");
        else if (r >= 0)
            put(text, size, "%lldR", (long long)vyl::atoms::float_to_long(r + 0.5));
        else
            put(text, size, "%lldL", (long long)n);
        break;
    }
    // Half is added or taken away by sign, so both directions round alike; positive values carry a
    // plus.
    case UNIT_SEMITONE:
        if (r == 0)
            put_text(text, size, "0 st");
        else if (r > 0)
            put(text, size, "+%lld st", (long long)vyl::atoms::float_to_long(r + 0.5));
        else
            put(text, size, "%lld st", (long long)vyl::atoms::float_to_long(r - 0.5));
        break;
    case UNIT_MIDI: param_object_parameter_cnote2str(long(round_half_away(r)), text, size, 0); break;
    default: put_text(text, size, ""); break;
    }
}

/* Custom units: the units text as a format for the value, through a
   "sprintf" object; units that make no format are appended. */
void apply_units(t_param_object *x, double r, char *text, long size)
{
    t_atom unit;
    atom_setsym(&unit, x->parameter_units);
    auto *formatter = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("sprintf"), 1, &unit));
    long count = 0;
    t_atom *atoms = nullptr;
    // The formatter reports one atom for each value its format takes, and the atom's type tells
    // what to put there.
    if (formatter)
        object_method(formatter, gensym("getargs"), &count, &atoms);
    if (formatter && count > 0 && atoms) {
        for (long k = 0; k < count; ++k) {
            switch (atom_gettype(atoms + k)) {
            // A symbol slot takes the text made so far in the native style, while number slots
            // take the real value itself.
            case ATOMTYPE_SYM: atom_setsym(atoms + k, gensym(text)); break;
            case ATOMTYPE_FLOAT: atom_setfloat(atoms + k, r); break;
            case ATOMTYPE_LONG: atom_setlong(atoms + k, round_half_away(r)); break;
            default: break;
            }
        }
        // Starts empty, so an eval that writes nothing leaves an empty text; the result is then
        // cut to the caller's size.
        char formatted[FORMAT_BUFFER] = "";
        object_method(formatter, gensym("eval"), formatted, reinterpret_cast<void *>(count), atoms);
        put_text(text, size, formatted);
    } else {
        // Joined in a separate string because text is both source and target: printing a buffer
        // into itself is undefined. An Int of 5 with units "bars" gives "5 bars".
        std::string joined = std::string(text) + " " + x->parameter_units->s_name;
        put_text(text, size, joined.c_str());
    }
    // The list from getargs is freed here on both paths, apart from the formatter.
    sysmem_freeptr(atoms);
    if (formatter)
        object_free(formatter);
}

/* ---- Regular expressions through "vylpcre" ---- */

/* The text of an atom of the matches: a number as it reads back. */
std::string match_text(const t_atom *a)
{
    char number[64];
    switch (atom_gettype(a)) {
    case ATOMTYPE_SYM:
        return atom_getsym(a)->s_name;
    case ATOMTYPE_LONG:
        // A group made of digits may arrive as a number atom; writing it back as text lets callers
        // treat all groups alike.
        numtext_format_long(number, sizeof number, atom_getlong(a));
        return number;
    case ATOMTYPE_FLOAT:
        numtext_format_shortest(number, sizeof number, atom_getfloat(a));
        return number;
    default:
        return "";
    }
}

/* The first match of the pattern in the text: the whole match, then its
   groups; false when nothing matched. */
bool first_match(const char *pattern, const char *text, std::string groups[], int wanted)
{
    // The null pointer ends the variable argument list.
    auto *re = static_cast<t_object *>(object_new(_sym_(nobox), gensym("vylpcre"), pattern, nullptr));
    if (!re)
        return false;
    t_atomarray *matches = nullptr;
    auto found = t_atom_long(object_method(re, gensym("execute"), text, &matches, static_cast<t_object **>(nullptr)));
    // A result of 0 from execute means success, and the array must be there too.
    bool matched = found == 0 && matches;
    t_atom whole, list;
    if (matched && atomarray_getindex(matches, 0, &whole) == KERNEL_ERR_NONE)
        groups[0] = match_text(&whole);
    long count = 0;
    t_atom *atoms = nullptr;
    // Entry 0 of the matches is the whole match; entry 1 is a nested array with the groups.
    if (matched && atomarray_getindex(matches, 1, &list) == KERNEL_ERR_NONE && atom_gettype(&list) == ATOMTYPE_OBJ)
        atomarray_getatoms(static_cast<t_atomarray *>(atom_getobj(&list)), &count, &atoms);
    // Groups that the match did not deliver become empty. Without a match the caller's strings
    // stay as they were.
    for (int k = 1; matched && k < wanted; ++k)
        groups[k] = k - 1 < count ? match_text(atoms + k - 1) : "";
    // The group atoms lie inside this array, so it is freed only after they have been copied.
    if (matches)
        object_free(matches);
    object_free(re);
    return matched;
}

/* A group that reads whole as a number. */
bool group_number(const std::string &group, double *value)
{
    // strtod would stop at once on an empty string, which the end test below would take for a
    // valid 0.
    if (group.empty())
        return false;
    char *end = nullptr;
    double v = std::strtod(group.c_str(), &end);
    // Rest after the number means it is no plain number, such as "5C"; the caller's value is then
    // left alone.
    if (!end || *end != '\0')
        return false;
    *value = v;
    return true;
}

} // namespace

// Takes a linear value. Returns -1 for a style out of range and otherwise 0, even when no native
// style is found and the text stays empty.
long param_object_parameter_valuetostring(t_param_object *x, double v, char *text, long size)
{
    if (!style_in_range(x))
        return -1;
    put_text(text, size, "");
    double r = param_object_linear2real(x, v);
    if (x->parameter_type == TYPE_ENUM) {
        // An index is shown as it is: one outside the items names none.
        put_text(text, size, item_text(x, round_half_away(v)).c_str());
    } else {
        long style = resolved_style(x);
        if (style < 0)
            return 0;
        styled_text(x, style, r, text, size);
    }
    // Applied after the basic text is written, since the units may build on it; this holds for
    // Enum items too.
    if (x->parameter_unitstyle == UNIT_CUSTOM && x->parameter_units && x->parameter_units->s_name[0])
        apply_units(x, r, text, size);
    return 0;
}

// Leaves out units so that the text can be typed over and read back by editstringtovalue. A Blob
// or File matches no case below and gets an empty text with result 0.
long param_object_parameter_valuetoeditstring(t_param_object *x, double v, char *text, long size)
{
    if (!style_in_range(x))
        return -1;
    put_text(text, size, "");
    double r = param_object_linear2real(x, v);
    auto rounded = (long long)round_half_away(r);
    // An Enum is edited by its index, not its item name.
    if (x->parameter_type == TYPE_ENUM) {
        put(text, size, "%lld", rounded);
        return 0;
    }
    switch (resolved_style(x)) {
    case UNIT_INT:
    case UNIT_PAN:
    case UNIT_SEMITONE:
    case UNIT_MIDI: put(text, size, "%lld", rounded); break;
    case UNIT_FLOAT: put(text, size, "%.2f", r); break;
    // Stays in ms or Hz whatever the size: 1500 ms, shown as "1.50 s", is edited as "1500".
    case UNIT_TIME:
    case UNIT_HZ:
        if (r < 10)
            put(text, size, "%.2f", r);
        else if (r < 100)
            put(text, size, "%.1f", r);
        else
            put(text, size, "%lld", rounded);
        break;
    // What is shown as "-inf dB" is edited as the finite number -140.
    case UNIT_DB:
        if (std::fabs(r) < 10)
            put(text, size, "%.1f", r);
        else if (r <= -70)
            put_text(text, size, "-140");
        else
            put(text, size, "%lld", rounded);
        break;
    case UNIT_PERCENT:
        if (x->parameter_type == TYPE_INT)
            put(text, size, "%lld", (long long)vyl::atoms::float_to_long(r));
        else if (std::fabs(r) < 10)
            put(text, size, "%.2f", r);
        else if (std::fabs(r) < 100)
            put(text, size, "%.1f", r);
        else
            put(text, size, "%lld", rounded);
        break;
    default: break;
    }
    return 0;
}

// The unit buffer must hold 4 bytes, for "KHZ" and its terminator. An empty text or a failed match
// leaves the value untouched and the unit empty.
void param_object_get_value_and_unit(const char *text, double *value, char *unit)
{
    unit[0] = '\0';
    std::string upper = text ? text : "";
    if (upper.empty())
        return;
    // The pattern lists capitals only. The cast matters because toupper is undefined for negative
    // char values.
    for (char &c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    std::string groups[3];
    // ST stands before S, or "3 st" would be read as seconds. Both groups may be empty, so a text
    // that does not start with a number, like "C" for the pan centre, still matches and gives 0.
    if (!first_match("([-+]?[0-9]*\\.?[0-9]+|-INF|) *(ST|HZ|KHZ|DB|S|MS|%|L|R|)", upper.c_str(), groups, 3))
        return;
    std::snprintf(unit, 4, "%s", groups[2].c_str());
    if (groups[1].empty())
        *value = 0.0;
    else if (groups[1] == "-INF")
        *value = -std::numeric_limits<double>::infinity();
    else
        *value = std::strtod(groups[1].c_str(), nullptr);
}

// Reads what valuetostring writes, scaling by the unit found in the text. Apart from a style out
// of range it returns 0, also when the text names nothing.
long param_object_parameter_stringtovalue(t_param_object *x, double *value, const char *text)
{
    if (!style_in_range(x))
        return -1;
    text = text ? text : "";
    if (x->parameter_type == TYPE_ENUM) {
        *value = -1.0;
        // The match is exact and the first of equal items wins; with none the value stays -1.
        for (t_atom_long i = 0; i < x->enum_count; ++i)
            if (item_text(x, i) == text) {
                *value = double(i);
                break;
            }
        return 0;
    }
    // Notes go past the number reader, whose pattern knows no note names; a text that is no note
    // gives -1.
    if (x->parameter_unitstyle == UNIT_MIDI) {
        *value = double(param_object_parameter_note2num(text));
        return 0;
    }
    char unit[4] = "";
    // Starts from the caller's value, so an empty text does not bring in an undefined number.
    double number = *value;
    param_object_get_value_and_unit(text, &number, unit);
    std::string u = unit;
    // The unit counts only where it suits the style: "1.5 s" gives 1500 for time, "2 kHz" gives
    // 2000 for frequency and "12L" gives -12 for pan. Int drops the fraction, so 3.9 gives 3.
    switch (resolved_style(x)) {
    case UNIT_INT: number = std::trunc(number); break;
    case UNIT_TIME:
        if (u == "S")
            number *= 1000.0;
        break;
    case UNIT_HZ:
        if (u == "KHZ")
            number *= 1000.0;
        break;
    case UNIT_PAN:
        if (u == "L")
            number = -double(round_half_away(std::fabs(number)));
        else if (u == "R")
            number = std::fabs(number);
        break;
    default: break;
    }
    *value = number;
    return 0;
}

long param_object_parameter_editstringtovalue(t_param_object *x, double *value, const char *text)
{
    double read = 0.0;
    // One leading number is enough and what follows is ignored: "12 dB" reads as 12. On failure
    // the value is not written.
    if (!text || std::sscanf(text, "%lf", &read) != 1)
        return -1;
    // The typed number is a real one and is mapped back to linear; types other than Float are
    // rounded after the mapping.
    double linear = param_object_real2linear(x, read);
    *value = x->parameter_type == TYPE_FLOAT ? linear : double(round_half_away(linear));
    return 0;
}

namespace {

using ToText = void (*)(t_object *, double, char *, long);
using FromText = void (*)(t_object *, double *, const char *);

// Without out, the result lies in the record's own buffer and the next such call overwrites it.
// With out, the caller gets a new buffer of TEXT_SIZE bytes to free through *out. The empty
// literal returned without an owner or memory must be neither written nor freed.
char *text_get(t_param_object *x, double v, char **out, const char *override_name,
               long (*builtin)(t_param_object *, double, char *, long))
{
    if (!x->owner) {
        if (out)
            *out = nullptr;
        return const_cast<char *>("");
    }
    char *buffer = x->text;
    if (out) {
        buffer = static_cast<char *>(sysmem_newptrclear(TEXT_SIZE));
        *out = buffer;
        if (!buffer)
            return const_cast<char *>("");
    }
    // Clears the last text, so a converter that fails or writes nothing gives an empty one.
    buffer[0] = '\0';
    // An owner's method replaces the built-in converter entirely; there is no fallback if it
    // writes nothing.
    if (auto own = vyl::native::as<ToText>(my_object_getmethod(x->owner, gensym(override_name))))
        own(x->owner, v, buffer, TEXT_SIZE);
    else
        builtin(x, v, buffer, TEXT_SIZE);
    return buffer;
}

// Gives 0 when there is no owner or the reader fails, so callers cannot tell a failure from a real
// 0.
double value_from(t_param_object *x, const char *text, const char *override_name,
                  long (*builtin)(t_param_object *, double *, const char *))
{
    double value = 0.0;
    if (!x->owner)
        return value;
    if (auto own = vyl::native::as<FromText>(my_object_getmethod(x->owner, gensym(override_name))))
        own(x->owner, &value, text);
    else
        builtin(x, &value, text);
    return value;
}

} // namespace

char *param_object_parameter_string_get(t_param_object *x, double v, char **out)
{
    return text_get(x, v, out, "valuetostring", param_object_parameter_valuetostring);
}

char *param_object_parameter_editstring_get(t_param_object *x, double v, char **out)
{
    return text_get(x, v, out, "valuetoeditstring", param_object_parameter_valuetoeditstring);
}

double param_object_parameter_value_get(t_param_object *x, const char *text)
{
    return value_from(x, text, "stringtovalue", param_object_parameter_stringtovalue);
}

double param_object_parameter_value_get_editstring(t_param_object *x, const char *text)
{
    return value_from(x, text, "editstringtovalue", param_object_parameter_editstringtovalue);
}

// Octaves are counted so that 24 is C0: 60 gives "C3", 127 gives "G8" and 21 gives "A-1".
void param_object_parameter_num2note(long n, char *text, long size)
{
    if (size <= 0)
        return;
    put_text(text, size, k_note_names[std::labs(n % 12)]);
    // Room for a sign, one digit and the terminator. One digit is enough up to note 143.
    char octave[3] = "";
    if (n < 24) {
        octave[0] = '-';
        octave[1] = char('2' - n / 12);
    } else {
        octave[0] = char('0' + n / 12 - 2);
    }
    // The limit is the space left after the name, less one byte for the terminator.
    std::strncat(text, octave, size_t(size) - std::strlen(text) - 1);
}

// A non-zero shift names the note one octave higher, so 60 gives "C4". The range test looks at the
// unshifted number; 127 shifted is 139, or "G9".
void param_object_parameter_cnote2str(long n, char *text, long size, long shift)
{
    if (n < 0)
        put_text(text, size, "-");
    else if (n > 127)
        put_text(text, size, "+");
    else
        param_object_parameter_num2note(shift ? n + 12 : n, text, size);
}

// Takes a note name with an octave, or a plain note number. An empty match gives -1.
long param_object_parameter_note2num(const char *text)
{
    std::string groups[3];
    if (!first_match("([0-9]*[A-G,a-g]?#?) *([\\+|-]?\\d|)", text ? text : "", groups, 3) || groups[0].empty())
        return -1;
    double number = -1.0, octave = 0.0, read = 0.0;
    std::string name;
    // Digits alone are the note number itself: "60" gives 60.
    if (group_number(groups[1], &read))
        number = std::trunc(read);
    else
        name = groups[1];
    if (group_number(groups[2], &read))
        octave = std::trunc(read);
    double base = number;
    if (!name.empty()) {
        // Two characters cover a letter and its sharp, in capitals as in the table.
        std::string head = name.substr(0, 2);
        for (char &c : head)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        for (int i = 0; i < 12; ++i)
            if (head == k_note_names[i]) {
                // Octave 0 starts at 24, as in num2note, so "C3" gives 24 + 36 = 60 and "A#-1"
                // gives 34 - 12 = 22.
                base = double(i + 24);
                break;
            }
    }
    return long(vyl::atoms::float_to_long(base + 12.0 * octave));
}

} // namespace vyl::params
