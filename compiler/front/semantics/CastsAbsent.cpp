// Stand-in for the cast checks, not built yet: an explicit conversion that needs them fails as
// not available.

#include "compiler/front/semantics/Casts.h"

#include "compiler/app/kernel/Unavailable.h"

namespace QOR::FEC {

int check_static_cast(IRI::Node *, IRI::TypeElem *, IRI::TypeElem *, IRI::Conv *, bool) {
    throw SubsystemUnavailable("the cast checks");
}

int check_reinterpret_cast(IRI::Node *, IRI::TypeElem *, IRI::TypeElem *, IRI::Conv *, bool) {
    throw SubsystemUnavailable("the cast checks");
}

} // namespace QOR::FEC
