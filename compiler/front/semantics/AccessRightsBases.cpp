// Whether a base class is accessible as a base of a derived class from the current point: the
// question of casts and derived-to-base conversions. It has a file of its own so that a program
// may script the answer without the rest of the access rules.

#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/DeclarationServices.h"

namespace QOR::FEC {

using namespace IRI;

int check_class_accessible(SmallObject *derived, SmallObject *base) {
    SmallObject *function = nullptr;
    SmallObject *cls = nullptr;
    determine_current_point(&function, &cls);
    return int_check_class_accessible(derived, derived, base, function, cls);
}

} // namespace QOR::FEC
