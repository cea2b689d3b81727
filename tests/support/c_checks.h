/*
 * The checks of the test programs written in C: each broken promise is
 * printed with its place and counted, and the program exits non-zero when
 * any was (return c_check_failures ? 1 : 0).
 */
#ifndef VYL_TESTS_C_CHECKS_H
#define VYL_TESTS_C_CHECKS_H

#include <stdio.h>

static int c_check_failures;

#define CHECK(cond)                                                                 \
    do {                                                                            \
        if (!(cond)) {                                                              \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond);      \
            c_check_failures++;                                                     \
        }                                                                           \
    } while (0)

#endif
