// The special members a class's layout record names: its destructor and its default
// constructor, null while the class has none (a C structure never has one).

#include "compiler/front/semantics/ClassLayout.h"

namespace QOR::FEC {

using namespace IRI;

SmallObject *getReprDestructor(ClassRepresentation *repr) {
    return repr != nullptr ? static_cast<LayoutRecord *>(repr)->destructor : nullptr;
}

SmallObject *getReprDefaultConstructor(ClassRepresentation *repr) {
    return repr != nullptr ? static_cast<LayoutRecord *>(repr)->defaultConstructor : nullptr;
}

} // namespace QOR::FEC
