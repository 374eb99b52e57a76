#include "diag.h"

namespace norv {

const char *utility_name;

} // namespace norv
