/*
 * The set of names attributes were filed under (attr_names.h).
 */
#include "attr_names.h"

namespace vyl {
namespace attribute_names {

std::atomic<uint64_t> g_names[kWords];

} // namespace attribute_names
} // namespace vyl
