/*
 * Trimming of float text written with "%f": the message-text writer passes
 * every float through eatzeros, so its rules fix how floats look in saved
 * box text.  Besides dropping trailing zeros it rounds away the noise of
 * single-precision values (12.399991 for 12.4, 12.999995 for 13).
 */
#include "vyl/internal/strings.h"

#include <string.h>

namespace {

constexpr size_t kNoisyFractionDigits = 5;

void trim_trailing_zeros(char *digits)
{
    size_t length = strlen(digits);
    while (length > 0 && digits[length - 1] == '0')
        --length;
    digits[length] = '\0';
}

// Adds one to the magnitude of the digits before the point and ends the text
// after the point: "12.xxx" gives "13.", "-99.xxx" gives "-100.".  Working on
// the digits themselves keeps any integer part exact; the text had at least
// five fraction digits, so a carry into a new leading digit has room.
void round_up_integer_part(char *text, char *point)
{
    char *first = text[0] == '-' ? text + 1 : text;
    point[1] = '\0';
    char *digit = point - 1;
    while (digit >= first && *digit == '9')
        *digit-- = '0';
    if (digit >= first) {
        ++*digit;
        return;
    }
    memmove(first + 1, first, static_cast<size_t>(point - first) + 2);
    *first = '1';
}

void correct_rounding_noise(char *text, char *point)
{
    char *digits = point + 1;
    const char d0 = digits[0], d1 = digits[1], d2 = digits[2], d3 = digits[3];
    if (d1 == '9' && d2 == '9') {
        if (d0 == '9') {
            round_up_integer_part(text, point);
        } else {
            ++digits[0];
            digits[1] = '\0';
        }
    } else if (d2 == '9' && (d3 == '8' || d3 == '9')) {
        ++digits[1];
        digits[2] = '\0';
    } else if (d2 == '0' && d1 == '0') {
        digits[d0 == '0' ? 0 : 1] = '\0';
    } else if (d2 == '0' && d3 == '0') {
        digits[2] = '\0';
    }
}

} // namespace

void eatzeros(char *text, long integerpart)
{
    if (!text)
        return;
    char *point = strchr(text, '.');
    if (!point)
        return;
    trim_trailing_zeros(point + 1);
    // Values near zero keep their digits: 0.999999 is not rounded to 1.
    if (integerpart >= -1 && integerpart <= 1)
        return;
    if (strlen(point + 1) >= kNoisyFractionDigits)
        correct_rounding_noise(text, point);
}
