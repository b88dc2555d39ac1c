// The standard attributes of a declaration: each declaration action names the attributes its
// entity may carry, and the list written on the declaration is applied to the entity or
// rejected element by element. Attributes the kit does not know were warned about when they
// were read, and are ignored here like the chip's memory-space attributes, which belong to
// types.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The function attribute that marks a function as not returning.
constexpr unsigned kNoReturnAttribute = 4;

} // namespace

void checkFirstDeclarationAttributes(SmallObject *f, SmallObject *e) {
    const auto missing = [&](AttrCode code) {
        MakeError(errorAttributeNotOnFirst, nullptr, AttrName(code),
                  VerbalizeObject(e, false, false, false));
    };
    if (getFunAttribute(f, kNoReturnAttribute) && !getFunAttribute(e, kNoReturnAttribute))
        missing(AT_NORETURN);
    if (getCarriesDependency(f) && !getCarriesDependency(e))
        missing(AT_CARRIES_DEPENDENCY);
}

void lookAttributes(Node *attributes, SmallObject *object, uint64_t allowed) {
    if (attributes == nullptr)
        return;
    for (Node *element = Right(attributes); element != nullptr; element = Right(element)) {
        Node *attribute = Down(element);
        if (attribute == nullptr)
            continue;
        if (Type(attribute) == N_ALIGNAS) {
            if ((allowed & kAllowAlignas) == 0)
                MakeError(errorAlignasNotAllowed, attribute);
            continue;
        }
        const auto code = AttrCode(intptr_t(ReserveOffset(attribute)));
        if (code == AT_NORETURN) {
            if ((allowed & kAllowNoReturn) == 0)
                MakeError(errorAttributeNotAllowed, attribute, AttrName(code));
            else if (object != nullptr && isFunction(object))
                setFunAttribute(object, kNoReturnAttribute, true);
        } else if (code == AT_CARRIES_DEPENDENCY) {
            if ((allowed & kAllowCarriesDependency) == 0)
                MakeError(errorAttributeNotAllowed, attribute, AttrName(code));
            else if (object != nullptr)
                setCarriesDependency(object, true);
        }
    }
}

} // namespace QOR::FEC
