// The initialiser engine's class objects that constructors build: the constructor chosen for a
// declared object (the default one without an initialiser, else by overload resolution over the
// class's constructors with the initialiser as arguments), the default constructor of the
// elements of an array without initialiser or left out of its braced list, and the checks of the
// destructor that will run. Each choice is recorded in the declaration node's Reserve word, where
// code generation reads it; a constexpr object's construction is evaluated into its value image.

#include "compiler/front/semantics/DataProcess.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

SmallObject *classOfType(TypeElem *type) {
    SmallObject *cls = type != nullptr ? OBJ(Btype(delQuals(type))) : nullptr;
    return cls != nullptr ? getClassReal(cls) : nullptr;
}

// The checks of a special member that the declaration will call: access, deletion and, for an
// implicit member, its definition.
void checkSpecialMember(SmallObject *member, Node *at) {
    if (member == nullptr || isTrivial(member))
        return;
    makeFunMembInstantiationCtx(member, false);
    CheckAccessRights(member, at, nullptr, nullptr);
    checkDeleted(member, at);
    CheckDefaultCtor(at, member, false);
}

} // namespace

bool DataProcess::Place_Constructor() {
    SmallObject *cls = classOfType(targetType);
    if (cls == nullptr)
        return false;
    SmallObject *constructor = nullptr;
    if (initRoot == nullptr) {
        constructor = getReprDefaultConstructor(GiveRepr(cls));
        if (constructor == nullptr && FindCtorInClass(cls) != nullptr) {
            // No constructor takes no arguments: overload resolution over the empty list
            // reports it.
            constructor =
                BestMatching(FindCtorInClass(cls), Right(declNode), nullptr, false, false, false);
        } else {
            checkSpecialMember(constructor, declNode);
            CheckDefaultCtor(cls, declNode, 1, false, nullptr);
        }
    } else {
        SmallObject *constructors = FindCtorInClass(cls);
        if (constructors == nullptr)
            return Place_Class_By_Expression();
        try {
            constructor = BestMatching(constructors, Right(declNode), nullptr, false, false, false);
        } catch (const Btype &) {
            return false;
        }
        checkSpecialMember(constructor, declNode);
    }
    Reserve(declNode) = constructor;
    // A constexpr object's value is its construction evaluated: the image takes it, and the
    // initialiser's cell keeps it for the code generator.
    if (isConstexpr && image != nullptr && constructor != nullptr) {
        general_type value = iCalculateClassInit(declNode, nullptr);
        if (value.kind != CT_OBJECT || getMemoryStart(value) == nullptr) {
            nonConstantnessDetected(value);
        } else {
            general_type built = value;
            writeImage(built, targetType, 0);
            if (Right(declNode) != nullptr)
                storeConstant(Right(declNode), value);
        }
    }
    return true;
}

void DataProcess::Place_Ordinary_Array_Constructor(SmallObject *cls) {
    SmallObject *constructor = getReprDefaultConstructor(GiveRepr(cls));
    if (constructor == nullptr)
        MakeError(errorNoArrayDefaultCtor, declNode, getObIdent(cls));
    else
        checkSpecialMember(constructor, declNode);
    Reserve(declNode) = constructor;
}

SmallObject *DataProcess::Place_Element_Default_Constructor(TypeElem *element) {
    SmallObject *cls = grpCLASS(element) ? classOfType(element) : nullptr;
    if (cls == nullptr)
        return nullptr;
    SmallObject *constructor = getReprDefaultConstructor(GiveRepr(cls));
    if (constructor == nullptr && FindCtorInClass(cls) != nullptr) {
        MakeError(errorNoArrayDefaultCtor, declNode, getObIdent(cls));
        return nullptr;
    }
    // An implicit constructor leaves the element to the value-initialisation of a missing cell.
    if (constructor == nullptr || isTrivial(constructor) || getFunMembImplicit(constructor))
        return nullptr;
    checkSpecialMember(constructor, declNode);
    return constructor;
}

void DataProcess::Place_Ordinary_Array_Destructor(SmallObject *cls) {
    checkSpecialMember(getReprDestructor(GiveRepr(cls)), declNode);
}

void DataProcess::checkDestructor(TypeElem *type) {
    if (SmallObject *cls = classOfType(type))
        Place_Ordinary_Array_Destructor(cls);
}

} // namespace QOR::FEC
