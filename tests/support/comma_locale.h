// A decimal-comma locale for the C library while alive (the test run makes
// one in build/locales), so tests can show that numbers in text never
// follow the user's locale.
#ifndef VYL_TESTS_COMMA_LOCALE_H
#define VYL_TESTS_COMMA_LOCALE_H

#include <clocale>
#include <cstring>

class CommaLocale {
public:
    CommaLocale()
    {
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                 "ru_RU.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8", "pt_BR.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
                return;
        }
        std::setlocale(LC_ALL, "C");
    }
    ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
    bool active() const { return std::strcmp(std::localeconv()->decimal_point, ",") == 0; }
};

#endif
