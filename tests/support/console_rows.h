// What tests read of the global console store: the texts of its rows and
// whether one of them says something.  A kind of -1 takes rows of every kind.
#ifndef VYL_TESTS_CONSOLE_ROWS_H
#define VYL_TESTS_CONSOLE_ROWS_H

#include <string>
#include <vector>

#include "vyl/internal/console.h"

inline std::vector<std::string> console_texts(long kind = -1)
{
    std::vector<std::string> out;
    for (const auto &row : vyl::console::rows())
        if (kind < 0 || row.kind == kind)
            out.push_back(row.text);
    return out;
}

// Whether a row (of the kind, when given) holds the text anywhere in it.
inline bool console_has(const std::string &text, long kind = -1)
{
    for (const std::string &row : console_texts(kind))
        if (row.find(text) != std::string::npos)
            return true;
    return false;
}

// Every row's text, one a line: what a failing expectation shows.
inline std::string console_joined()
{
    std::string all;
    for (const std::string &row : console_texts())
        all += row + "\n";
    return all;
}

#endif
