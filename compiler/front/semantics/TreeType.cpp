// Declarations without declarator, decltype and auto.
//
// The checks of NewTypeDecl run in a fixed order and each reports one numbered diagnostic and
// goes on; decltype types its operand through the expression typing and answers the declared
// type of a named entity, or the expression's type made a reference when it is an lvalue.

#include "compiler/front/semantics/TreeType.h"

#include "compiler/app/kernel/Diagnostics.h"
#include "compiler/app/kernel/ErrorCode.h"
#include "compiler/app/kernel/FrontEndServices.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

bool WasFriend = false;

void InitTreeTypeState() { WasFriend = false; }

namespace {

constexpr uint64_t standAloneForbidden = SP_INLINE | SP_VIRTUAL | SP_AUTO | SP_REGISTER | SP_CHAR |
                                         SP_SHORT | SP_INT | SP_LONG | SP_SIGNED | SP_UNSIGNED |
                                         SP_FLOAT | SP_DOUBLE | SP_VOID | SP_USER_TYPE |
                                         SP_MUTABLE | SP_CONSTEXPR | SP_EXPLICIT;
constexpr uint64_t classKeys = SP_CLASS | SP_STRUCT | SP_UNION;

void noIdentifier(bool warn) {
    if (warn)
        MakeWarning(errorDeclaresNoIdentifier, nullptr);
    else
        MakeError(errorDeclaresNoIdentifier, nullptr);
}

// The type an object is declared with, for decltype.
TypeElem *declaredType(SmallObject *o) {
    switch (getObMode(o)) {
    case ObVar:
        return getVarType(o);
    case ObVarMemb:
        return getVarMembType(o);
    case ObFormPar:
        return getFormParType(o);
    case ObBitField:
        return getBitFieldType(o);
    case ObAcc:
        return getAccOrigin(o) != nullptr ? declaredType(getAccOrigin(o)) : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

void NewTypeDecl(Specs specs) {
    uint64_t bits = specs.bits;
    auto *object = static_cast<SmallObject *>(specs.typeObject);
    bool friendDecl = IsIn(bits, SP_FRIEND);
    bool reported62 = false;
    if (!friendDecl) {
        bool forbidden =
            IsIn(bits, standAloneForbidden) ||
            (IsIn(bits, classKeys | SP_ENUM) && !IsIn(bits, SP_CLASSWORD) && object == nullptr);
        if (forbidden) {
            noIdentifier(getFeature(70));
            reported62 = true;
        } else if (IsIn(bits, SP_TYPEDEF)) {
            noIdentifier(IsIn(bits, SP_ENUM | classKeys));
            reported62 = true;
        }
    }
    if (!getFeature(12) && IsIn(bits, SP_CONST | SP_VOLATILE))
        MakeError(errorIncorrectSpecifierUsage, nullptr);
    bool unnamedClass = !friendDecl && !IsIn(bits, SP_TEMPLATE_INST) && object != nullptr &&
                        getObXIdent(object) == nullptr && getObMode(object) == ObClass;
    if (unnamedClass && IsIn(bits, SP_CLASS | SP_STRUCT) && !getFeature(58) && !reported62)
        noIdentifier(false);
    if (IsIn(bits, SP_CLASS | SP_STRUCT) && IsIn(bits, SP_CLASSWORD) && !friendDecl &&
        !IsIn(bits, SP_DEFINES_TYPE) && object != nullptr && getObMode(object) == ObClass &&
        !getClassForward(object))
        MakeWarning(warningSuperfluousForward, nullptr, getObIdentString(object));
    if (!getFeature(12) && IsIn(bits, SP_STATIC | SP_EXTERN) && IsIn(bits, SP_ENUM | classKeys))
        MakeError(errorStaticExternInTypeDefinition, nullptr);
    WasFriend = false;
}

TypeElem *processDecltype(Node *expr, SmallObject *) {
    if (expr == nullptr)
        return nullptr;
    bool parenthesised = Type(expr) == N_ENCLOSED;
    Node *operand = parenthesised && Down(expr) != nullptr ? Down(expr) : expr;
    TypeElem *type = Tree_Type(operand, !parenthesised);
    if (type == nullptr)
        return add_decltype_type(operand, nullptr);
    if (!parenthesised) {
        SmallObject *named = nullptr;
        if (Type(operand) == N_DATA_REF)
            named = static_cast<SmallObject *>(Semantic(operand));
        if (named != nullptr && getObMode(named) != ObEnumConst) {
            TypeElem *declared = declaredType(named);
            if (declared != nullptr)
                return declared;
        }
    }
    if (!TreeProcessed(operand))
        return add_decltype_type(operand, type);
    if (L_Value(operand) && !classREFERENCE(Btype(type)))
        return addRef(type);
    return type;
}

TypeElem *checkNoAuto(TypeElem *type, Node *at) {
    TypeElem *replaced = checkAuto(type, getFundamentalType(TP_INT));
    if (replaced == nullptr)
        return type;
    MakeError(errorAutoNotDeduced, at);
    return replaced;
}

TypeElem *createAutoType(bool makePlaceholder) {
    SmallObject *placeholder = nullptr;
    if (makePlaceholder) {
        placeholder = ReserveObject(CurrentScope(), ObTypedef);
        setTypedefAuto(placeholder, true);
        if (postponedMode() && parserQueries.registerNewSemword != nullptr)
            parserQueries.registerNewSemword(placeholder, CurrentScope());
    }
    TypeElem *type = add_auto_type(placeholder);
    if (placeholder != nullptr)
        setTypedefParType(placeholder, type);
    return type;
}

void correctionForAuto(Specs &specs, TSP *, bool makePlaceholder) {
    if (!IsIn(specs.bits, SP_AUTO_TYPE))
        return;
    TypeElem *type = createAutoType(makePlaceholder);
    auto *auto_ = static_cast<AutoType *>(type);
    specs.typeObject = auto_->object;
}

} // namespace QOR::FEC
