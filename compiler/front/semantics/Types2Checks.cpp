// Type checks and type diagnostics shared across the front end: messages that name types and
// objects, the completeness and abstractness check of a class where an object of it is used,
// the checks of a function definition's parameter and result types and of main, and small
// type operations (the results of unary * and &, pointers to a class, the real class of a
// type).

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ScopeDisplay.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {

// A null type gives empty text, so the message functions can pass on a missing operand unchecked.
std::string typeText(TypeElem *t) {
    return t != nullptr ? VerbalizeType(t, false, false, false) : "";
}

std::string objectText(SmallObject *o) {
    return o != nullptr ? std::string(VerbalizeObject(o, false, false, false)) : "";
}

// Both callees take the same two texts, so the flag changes only the severity of the message.
void report(ErrorCode code, bool isError, Node *node, const char *a, const char *b) {
    if (isError)
        MakeError(code, node, a, b);
    else
        MakeWarning(code, node, a, b);
}

// The diagnostics of CheckForwardAndAbstract by use: incomplete, then abstract; 0 for none.
struct UseErrors {
    ErrorCode incomplete;
    ErrorCode abstract;
};

// A zero code silences the message but not the verdict: an incomplete ordinary class checked with
// useParameter still makes CheckForwardAndAbstract return 1, without a word.
UseErrors useErrors(int use) {
    switch (use) {
    case useDefine:
    case useDefineAgain:
        return {errorDefineIncomplete, errorDefineAbstract};
    case useCreate:
        return {errorCreateIncomplete, errorCreateAbstract};
    case useOperate:
        return {errorOperateIncomplete, ErrorCode(0)};
    case useSizeof:
        return {errorSizeofIncomplete, ErrorCode(0)};
    case useParameter:
        return {ErrorCode(0), errorParameterAbstract};
    default:
        return {ErrorCode(0), ErrorCode(0)};
    }
}

bool isInt(TypeElem *t) { return t != nullptr && grpBASIC(t) && FND(t) == TP_INT; }

// The class a parameter or result type names, through aliases and injected names.
SmallObject *realClassOf(TypeElem *t) {
    SmallObject *o = OBJ(t);
    // An object that is no class, or a class with no real class recorded, is returned as it is, so
    // the result is null only when the type has no object.
    SmallObject *real = o != nullptr && getObMode(o) == ObClass ? getClassReal(o) : nullptr;
    return real != nullptr ? real : o;
}

// Climbs the member owners of the function for as long as they are classes. For a function f of
// class B nested in class A, the loop tries B and then A, so both count as owning f; the first
// owner that is not a class ends the climb.
bool ownedByClass(SmallObject *function, SmallObject *cls) {
    for (SmallObject *o = getMembOwner(function); o != nullptr && getObMode(o) == ObClass;
         o = getMembOwner(o))
        if (sameClass(o, cls))
            return true;
    return false;
}

// A class that is still open, or that encloses the function, is accepted while incomplete, because
// a member function may name its own class before the closing brace.
void checkParameter(SmallObject *function, TypeElem *type, Node *node) {
    SmallObject *cls = realClassOf(type);
    if (cls == nullptr || isCurrentClass(cls) || ownedByClass(function, cls))
        return;
    // This comes before the error test below because it may complete the class. The result is not
    // looked at: a template class that stays incomplete draws no error here, since the next test
    // leaves out classes made by templates.
    if (isClassByTemplate(cls) && getForward(cls) &&
        !(getFeature(featureLazyParameterClasses) && isInTemplate(function)))
        MakeClassInstantiation(cls, false);
    if (getForward(cls) && !isClassByTemplate(cls) && !isFriend(function, cls))
        TypeObjectError(errorParameterIncomplete, true, node, type, function);
}

// Unlike checkParameter, this never instantiates a template class, and it compares only the direct
// owner of the function; enclosing classes are accepted through isCurrentClass while they are
// open.
void checkResult(SmallObject *function, TypeElem *type, Node *node) {
    SmallObject *cls = realClassOf(type);
    SmallObject *owner = getMembOwner(function);
    if (cls == nullptr || (owner != nullptr && sameClass(owner, cls)))
        return;
    if (getForward(cls) && !isClassByTemplate(cls) && !isInTemplate(cls) && !isCurrentClass(cls) &&
        !isFriend(function, cls))
        TypeObjectError(errorResultIncomplete, true, node, type, function);
}

// main's second parameter: a pointer to a pointer, or something whose element (the pointee of
// a pointer, the element of an array) is a pointer to plain char.
bool acceptableArgv(TypeElem *t) {
    // An array of unknown bound is treated as the pointer it decays to: char *argv[] becomes char
    // ** and passes the pointer-to-pointer test below. char *argv[4] keeps its bound, stays an
    // array and is accepted only because its element points to char.
    if (grpARRAY(t) && SIZ(t) == 0)
        t = addPtr(ArrayElemType(t));
    TypeElem *element = grpPOINTER(t) || grpARRAY(t) ? NextCode(t, true, true) : nullptr;
    // No pointee is examined here, so int ** passes as well, while int *[4] goes on to the char
    // test and fails. The left operand also keeps a null element out of the second call.
    if (grpPOINTER(t) && grpPOINTER(element))
        return true;
    if (element == nullptr || !grpPOINTER(element))
        return false;
    TypeElem *pointee = NextCode(element, true, true);
    return grpBASIC(pointee) && FND(pointee) == TP_CHAR;
}

} // namespace

void TypeError(ErrorCode code, Node *node, const char *text, TypeElem *t1, TypeElem *t2) {
    MakeError(code, node, text, typeText(t1).c_str(), typeText(t2).c_str());
}

void TypeError(ErrorCode code, bool isError, Node *node, TypeElem *t1, TypeElem *t2) {
    // A null second type reads as "any type" in the message, whereas a null first type is left
    // blank.
    std::string second = t2 != nullptr ? typeText(t2) : "any type";
    report(code, isError, node, typeText(t1).c_str(), second.c_str());
}

void TypeObjectError(ErrorCode code, bool isError, Node *node, TypeElem *type,
                     SmallObject *object) {
    report(code, isError, node, typeText(type).c_str(), objectText(object).c_str());
}

void ObjectError(ErrorCode code, bool isError, Node *node, SmallObject *o1, SmallObject *o2) {
    // The object text lives until the next spelling, so the first is copied out.
    std::string first = objectText(o1);
    report(code, isError, node, first.c_str(), objectText(o2).c_str());
}

// Returns a verdict and reports on the way. Null types and types that are not classes pass; an
// incomplete template class is first given the chance to be instantiated, and only then is
// abstractness tested.
int CheckForwardAndAbstract(TypeElem *type, int use, Node *node) {
    if (type == nullptr)
        return 0;
    if (grpENUM(type) && !getFeature(featureEnumForwardDecls))
        return 0;
    // An array can be used only as its elements can, so the element type replaces it, also in the
    // text of the messages.
    if (grpARRAY(type))
        type = ArrayTermType(type);
    if (!grpCLASS(type))
        return 0;
    SmallObject *cls = OBJ(type);
    if (cls != nullptr && (PassNo <= 1 || PassNo1 <= 1) && getObMode(cls) == ObClass &&
        getClassReal(cls) != nullptr)
        cls = getClassReal(cls);
    // A class type without an object cannot be checked, so it is refused with no message from
    // here.
    if (cls == nullptr)
        return 1;
    UseErrors errors = useErrors(use);
    std::string text = typeText(type);
    int result = 0;
    if (getForward(cls)) {
        // Explicit specializations take the other branch, since their body must be written by the
        // user and cannot be generated. When the owner is itself a template, no instantiation is
        // tried and the class is not counted as incomplete.
        if (isClassByTemplate(cls) && !getClassExplSpec(cls)) {
            SmallObject *owner = getMembOwner(cls);
            if ((owner == nullptr || !isTemplate(owner)) &&
                MakeClassInstantiation(cls, use == useParameter) != 1)
                return 1;
        } else {
            if (errors.incomplete != 0)
                MakeError(errors.incomplete, node, text.c_str());
            result = 1;
        }
    }
    // Operating on an object or taking its size creates none, so abstractness does not matter
    // there. The flag is read after the instantiation above, which may have just supplied the
    // class body.
    if (use != useOperate && use != useSizeof && getClassAbstract(cls)) {
        if (errors.abstract != 0)
            MakeError(errors.abstract, node, text.c_str());
        result = 1;
    }
    return result;
}

void CheckParamTypes(SmallObject *function, Node *node) {
    if (function == nullptr || getObMode(function) == ObNone)
        return;
    TypeElem *type = getType(function);
    if (type == nullptr || !grpFUNC(type))
        return;
    // Only a parameter whose own type is a class is checked; fundamental types and pointers need
    // no complete class.
    for (int i = 0, n = getNumPars(type); i < n; ++i)
        if (grpCLASS(getParamType(type, i)))
            checkParameter(function, getParamType(type, i), node);
    if (grpCLASS(getRetType(type)))
        checkResult(function, getRetType(type), node);
}

void CheckMainFunction(SmallObject *function) {
    if (function == nullptr || getObMode(function) != ObFun || getObXIdent(function) != NameMain)
        return;
    Node *at = getObBackRef(function);
    // This error does not end the check, so the same declaration can also be told about its result
    // and parameters.
    if (getFunInline(function) != 0 || getFunMode(function) == ST_STATIC ||
        getFunDeleted(function) || getFunConstexpr(function))
        MakeError(errorMainSpecifiers, at);
    TypeElem *type = getFunType(function);
    // A result other than int is warned about and then replaced by int in the function object. The
    // type is fetched again because the old chain still has the former result.
    if (!isInt(getRetType(type))) {
        MakeWarning(warningMainReturnType, at);
        setFunType(function, setFunBtype(function, CreateType(TP_INT)));
        type = getFunType(function);
    }
    int n = getNumPars(type);
    // With one parameter or more than two, the check stops at the warning; the code below reads
    // parameters 0 and 1 and relies on there being exactly two.
    if (n != 0 && n != 2) {
        MakeWarning(warningMainSignature, at);
        return;
    }
    if (n == 0)
        return;
    if (!isInt(getParamType(type, 0)))
        MakeError(errorMainFirstParameter, at);
    if (!acceptableArgv(getParamType(type, 1)))
        MakeError(errorMainSecondParameter, at);
}

// Answers whether a variable or constant has a destructor that is not trivial, rather than whether
// it may be destroyed. An array is judged by its element class, and anything without a class type
// gives false.
bool IsDestructable(SmallObject *object) {
    if (object == nullptr || (getObMode(object) != ObVar && getObMode(object) != ObCnst))
        return false;
    TypeElem *type = getType(object);
    if (type != nullptr && grpARRAY(type))
        type = ArrayTermType(type);
    if (type == nullptr || !grpCLASS(type))
        return false;
    ClassRepresentation *repr = GiveRepr(realClassOf(type));
    return !isTrivial(repr != nullptr ? getReprDestructor(repr) : nullptr);
}

// References are removed first, so a reference to int[3] gives int. Null means that the operand
// cannot be dereferenced, and callers must test for it.
TypeElem *UnaryMult(TypeElem *type) {
    TypeElem *t = skipRefs(type);
    if (t != nullptr && (grpPOINTER(t) || grpARRAY(t)))
        return NextCode(t, true, true);
    return nullptr;
}

// There are no pointers to references, so an operand of type int & gives int *.
TypeElem *UnaryAnd(TypeElem *type) { return addPtr(skipRefs(type)); }

// The const goes on the class and not on the pointer: the result is a pointer to const. The
// parameter cannot take the name addConst used in the declaration, as it would hide the function
// called here.
TypeElem *CreatePtrClass(SmallObject *cls, bool constant) {
    TypeElem *t = getClassBtype(cls);
    return addPtr(constant ? addConst(t) : t);
}

TypeElem *CreateRefClass(SmallObject *cls, bool constant) {
    TypeElem *t = getClassBtype(cls);
    return addRef(constant ? addConst(t) : t);
}

SmallObject *RealOBJ(TypeElem *type) {
    SmallObject *o = OBJ(type);
    if (o != nullptr && getObMode(o) == ObClass && getClassReal(o) != nullptr)
        return getClassReal(o);
    return o;
}

// Searches the open scopes from the innermost out to level 0, so inside a nested class the
// enclosing classes count as current too.
bool isCurrentClass(SmallObject *cls) {
    for (int level = CurrentLevel(); level >= 0; --level) {
        SmallObject *owner = DisplayScope(level);
        if (owner != nullptr && getObMode(owner) == ObClass && sameClass(owner, cls))
            return true;
    }
    return false;
}

// The entries come from the function's own list, not from the class, and are numbered from 1 to n,
// unlike parameters, which count from 0.
bool isFriend(SmallObject *function, SmallObject *cls) {
    for (int i = 1, n = getFriends(function); i <= n; ++i) {
        SmallObject *entry = getFriend(function, i);
        if (entry != nullptr && sameClass(entry, cls))
            return true;
    }
    return false;
}

} // namespace QOR::FEC
