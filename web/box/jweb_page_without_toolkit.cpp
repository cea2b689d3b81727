/*
 * A build without the GUI shows no pages: a web view box has no page.
 */
#include "jweb_page.h"

namespace vyl::web {

std::unique_ptr<JwebPage> make_jweb_page(t_object *)
{
    return nullptr;
}

} // namespace vyl::web
