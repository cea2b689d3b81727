// Fuzzes the parameter texts: the input's first byte chooses a type and a
// unit style, the rest is read as a display text, an edit text and a note
// name, and is used as custom units (a format for "sprintf") to show a
// value.  Besides the memory checkers: every text shown fits its buffer
// and is terminated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "parameter_fuzz_setup.h"
#include "param_object.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jpatcher.h"

using vyl::fuzz::require;
using namespace vyl::params;

namespace {

t_object *s_owner = nullptr;
t_param_object *s_record = nullptr;

void check_text(const char *text, size_t size)
{
    require(std::memchr(text, '\0', size) != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_parameters();
    t_class *c = class_new("fuzz_owner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_register(gensym("nobox"), c);
    s_owner = static_cast<t_object *>(object_alloc(c));
    s_record = static_cast<t_param_object *>(object_new(gensym("nobox"), gensym("param_object"), s_owner));
    require(s_record != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    t_param_object *r = s_record;
    r->parameter_type = int32_t(data[0] % 3);
    r->parameter_unitstyle = int32_t((data[0] / 3) % 11);
    r->parameter_mmin = -1000;
    r->parameter_mmax = 20000;
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    double value = 0;
    param_object_parameter_stringtovalue(r, &value, text.c_str());
    param_object_parameter_editstringtovalue(r, &value, text.c_str());
    param_object_parameter_note2num(text.c_str());
    char unit[4];
    param_object_get_value_and_unit(text.c_str(), &value, unit);
    check_text(unit, sizeof unit);

    r->parameter_unitstyle = UNIT_CUSTOM;
    r->parameter_units = gensym(text.c_str());
    char shown[TEXT_SIZE];
    for (double v : {0.0, 440.0, -3.5, 1e300}) {
        param_object_parameter_valuetostring(r, v, shown, sizeof shown);
        check_text(shown, sizeof shown);
        param_object_parameter_valuetoeditstring(r, v, shown, sizeof shown);
        check_text(shown, sizeof shown);
    }
    return 0;
}
