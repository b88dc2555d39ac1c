// The initialiser engine's class objects that constructors build: the constructor chosen for a
// declared object (the default one without an initialiser, else by overload resolution over the
// class's constructors with the initialiser as arguments), the default constructor of the
// elements of an array without initialiser or left out of its braced list, and the checks of the
// destructor that will run. Each choice is recorded in the declaration node's Reserve word, where
// code generation reads it; a constexpr object's construction is evaluated into its value image.

#include "compiler/front/semantics/DataProcess.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/Bestmatching.h"
#include "compiler/front/semantics/CallReturn.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/FunctionSets.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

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

// Offers a resolution the constructors that copy-initialisation may call: no explicit one.
class ConvertingConstructors : public FunctionAdder {
public:
    explicit ConvertingConstructors(FunctionAdder &target) : target_(target) {}
    void addFunction(SmallObject *function, SmallObject *via) override {
        if (!getFunMembExplCtor(function))
            target_.addFunction(function, via);
    }

private:
    FunctionAdder &target_;
};

// The constructor that copy-initialises a class object from a value that a conversion function
// of another class makes: overload resolution over the converting constructors.
SmallObject *copyInitialisingConstructor(SmallObject *constructors, Node *init) {
    Bestmatcher bm(BM_ORDINARY, false, false, false);
    bm.fillActualArguments(init);
    ConvertingConstructors filter(bm);
    addChainToFunSet(constructors, &filter, nullptr);
    SmallObject *r = bm.ordinaryBestmatching(nullptr, nullptr, nullptr, nullptr);
    if (r == nullptr && !bm.dependent())
        throw Btype(CreateType(TP_NONE));
    return r;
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
        if (directInit == 0 && !getFeature(feature::msCopyInitialisation)) {
            // Copy-initialisation from another type is a conversion to the class: only its
            // converting constructors and the source's conversion functions serve.
            TypeElem *source = nullptr;
            try {
                source = Tree_Type(initRoot, false);
            } catch (const Btype &) {
                return false;
            }
            if (source == nullptr)
                return false;
            SmallObject *from = classOfType(skipRefs(source));
            if (from == nullptr || (from != cls && !isBaseOf(cls, from))) {
                const int placed = Place_Class_By_Conversion(source);
                if (placed == 1)
                    evaluateConstruction(static_cast<SmallObject *>(Reserve(declNode)));
                if (placed != 2)
                    return placed == 1;
                try {
                    constructor = copyInitialisingConstructor(constructors, Right(declNode));
                } catch (const Btype &) {
                    return false;
                }
                checkSpecialMember(constructor, declNode);
                Reserve(declNode) = constructor;
                evaluateConstruction(constructor);
                return true;
            }
        }
        try {
            constructor = BestMatching(constructors, Right(declNode), nullptr, false, false, false);
        } catch (const Btype &) {
            return false;
        }
        checkSpecialMember(constructor, declNode);
    }
    Reserve(declNode) = constructor;
    evaluateConstruction(constructor);
    return true;
}

void DataProcess::evaluateConstruction(SmallObject *constructor) {
    // A constexpr object's value is its construction evaluated: the image takes it, and the
    // initialiser's cell keeps it for the code generator.
    if (!isConstexpr || image == nullptr || constructor == nullptr)
        return;
    general_type value = iCalculateClassInit(declNode, nullptr);
    if (value.kind != CT_OBJECT || getMemoryStart(value) == nullptr) {
        nonConstantnessDetected(value);
        return;
    }
    general_type built = value;
    writeImage(built, targetType, 0);
    if (Right(declNode) != nullptr)
        storeConstant(Right(declNode), value);
}

// The source is classified as a conversion to the class type: 0 when there is none; 1 when a
// converting constructor makes it, which then builds the object in place from the source,
// converted like its argument; 2 when a conversion function of the source's class makes a
// value of the class, which a converting constructor then takes.
int DataProcess::Place_Class_By_Conversion(TypeElem *source) {
    ErrorCode code{};
    Conv conversion =
        CompareTypes(targetType, source, nullptr, initRoot, &code, true, false, false);
    if (conversion.status == CS_NONE || conversion.status == CS_UNKNOWN) {
        MakeError(errorInitializationMismatch, declNode, verbalize().c_str(),
                  VerbalizeType(source, false, false, false).c_str());
        return 0;
    }
    SmallObject *chosen =
        conversion.function != nullptr ? PassAccmods(conversion.function) : nullptr;
    if (chosen == nullptr || getObMode(chosen) != ObFunMemb || getCtorDtor(chosen) != 1)
        return 2;
    try {
        ProcessOneArgument(initRoot, source, targetType, 4, &conversion);
    } catch (const Btype &) {
        return 0;
    }
    // The conversion node gives way to the constructor's argument, which it has converted to
    // the constructor's parameter.
    Node *cell = Right(declNode);
    Node *converted = Down(cell);
    if (converted != nullptr && Type(converted) == N_TYPE_CONV && Right(converted) != nullptr &&
        Down(Right(converted)) != nullptr) {
        Node *argument = Down(Right(converted));
        Up(argument) = nullptr;
        BindNodes(cell, argument, 0);
        initRoot = argument;
    }
    Reserve(declNode) = chosen;
    return 1;
}

void DataProcess::Place_Ordinary_Array_Constructor(SmallObject *cls) {
    SmallObject *constructor = getReprDefaultConstructor(GiveRepr(cls));
    if (constructor == nullptr)
        MakeError(errorNoArrayDefaultCtor, declNode, getObIdent(cls));
    else
        checkSpecialMember(constructor, declNode);
    Reserve(declNode) = constructor;
}

SmallObject *DataProcess::Place_Element_Default_Constructor(TypeElem *element, Node *member) {
    SmallObject *cls = grpCLASS(element) ? classOfType(element) : nullptr;
    if (cls == nullptr)
        return nullptr;
    SmallObject *constructor = getReprDefaultConstructor(GiveRepr(cls));
    if (constructor == nullptr && FindCtorInClass(cls) != nullptr) {
        // A ranking trial learns only that the list cannot build the object.
        if (trialMode)
            abortInitialisation();
        if (member != nullptr)
            MakeError(errorNoDefaultCtor, member, getObIdent(cls));
        else
            MakeError(errorNoArrayDefaultCtor, declNode, getObIdent(cls));
        return nullptr;
    }
    // A trial reports nothing: it only needs the constructor to evaluate the object's value.
    if (trialMode)
        return constructor != nullptr && !isTrivial(constructor) ? constructor : nullptr;
    // A trivial constructor leaves the element to the value-initialisation of a missing cell;
    // an implicit one that builds members or bases is run after it (the generator zeroes the
    // element first).
    if (constructor == nullptr || isTrivial(constructor))
        return nullptr;
    checkSpecialMember(constructor, declNode);
    return constructor;
}

void DataProcess::evaluateDefaultConstruction(SmallObject *constructor, TypeElem *type,
                                              int imageOffset) {
    if (image == nullptr || imageOffset < 0 || constructor == nullptr)
        return;
    general_type value = iCalculateDefaultClassInit(constructor, nullptr, declNode);
    if (value.kind != CT_OBJECT || getMemoryStart(value) == nullptr) {
        nonConstantnessDetected(value);
        return;
    }
    writeImage(value, type, imageOffset);
}

void DataProcess::Place_Ordinary_Array_Destructor(SmallObject *cls) {
    checkSpecialMember(getReprDestructor(GiveRepr(cls)), declNode);
}

void DataProcess::checkDestructor(TypeElem *type) {
    if (SmallObject *cls = classOfType(type))
        Place_Ordinary_Array_Destructor(cls);
}

} // namespace QOR::FEC
