/*
 * The console's export on standard output (see console_echo.h).
 */
#include "console_echo.h"

#include <cstdio>
#include <vector>

#include "vyl/internal/console.h"
#include "vyl/vyl.h"

namespace vyl::app {

void ConsoleEcho::flush()
{
    std::vector<vyl::console::Row> rows = vyl::console::rows();
    if (rows.size() < m_printed)
        m_printed = 0; // the store was cleared
    for (size_t k = m_printed; k < rows.size(); ++k) {
        const vyl::console::Row &row = rows[k];
        if (row.refname && row.refname->s_name[0])
            std::printf("%s: ", row.refname->s_name);
        std::printf("%s\n", row.text.c_str());
    }
    m_printed = rows.size();
    std::fflush(stdout);
}

} // namespace vyl::app
