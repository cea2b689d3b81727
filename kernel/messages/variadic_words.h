/*
 * Private to the kernel: the pointer-sized arguments a variadic entry point
 * (object_new, the methodall family, the super-class calls) passes on to
 * its fixed-argument form.  Callers pass as many words as they mean; the
 * rest read as whatever the registers or the caller's stack held, and the
 * called function ignores them.  Those words always lie in mapped stack,
 * so the address checker is told to let the reads pass.
 */
#ifndef VYL_KERNEL_VARIADIC_WORDS_H
#define VYL_KERNEL_VARIADIC_WORDS_H

#include <array>
#include <cstdarg>
#include <cstddef>

namespace vyl {

template <size_t N>
__attribute__((no_sanitize_address)) std::array<void *, N> variadic_words(va_list ap)
{
    std::array<void *, N> words;
    for (void *&w : words)
        w = va_arg(ap, void *);
    return words;
}

} // namespace vyl

#endif
