// The construction and destruction predicates of types (the semantic context they read lies with
// the scopes, in SemanticState.cpp).

#include "compiler/front/semantics/CompareTypes.h"

#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The class of a type, arrays looked through; null for any other type.
SmallObject *classOf(TypeElem *type) {
    if (type != nullptr && grpARRAY(type))
        type = ArrayTermType(type);
    if (type == nullptr || !grpCLASS(type))
        return nullptr;
    SmallObject *cls = OBJ(type);
    SmallObject *real = cls != nullptr ? getClassReal(cls) : nullptr;
    return real != nullptr ? real : cls;
}

} // namespace

bool DestructableType(TypeElem *type) {
    SmallObject *cls = classOf(type);
    // A class template has no layout of its own: only its instances have one.
    if (cls == nullptr || getClassForward(cls) || isTemplate(cls))
        return false;
    ClassRepresentation *repr = GiveRepr(cls);
    return repr != nullptr && !isTrivial(getReprDestructor(repr));
}

bool ConstructableType(TypeElem *type) {
    SmallObject *cls = classOf(type);
    if (cls == nullptr)
        return false;
    if (!getClassForward(cls) && !isTemplate(cls)) {
        ClassRepresentation *repr = GiveRepr(cls);
        if (repr != nullptr && repr->virtualBases != nullptr)
            return true;
    }
    if (getClassLocals(cls) == nullptr)
        return false;
    // The declared constructors are the class's own member functions marked as constructors.
    for (ClassIterator it(cls, IK_MEMBERS); *it != nullptr; ++it)
        if (getObMode(*it) == ObFunMemb && getFunMembCtorDtor(*it) == 1 && !isTrivial(*it))
            return true;
    return false;
}

} // namespace QOR::FEC
