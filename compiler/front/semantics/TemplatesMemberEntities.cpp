// The members of a class instance brought into the instance's terms once they are copied: a
// data member, typedef or parameter gets its type substituted and its new owner, a member
// function its type and its own parameters. A type that cannot be substituted turns the object
// into a failed declaration, which later uses pass over in silence.
//
// A function body's blocks are copied the same way, nested blocks with their own objects,
// enumerations with their enumerators, local classes and functions declared in a block
// (TemplatesBlockEntities.cpp); using-declarations and static assertions are made in
// TemplatesMemberDeclarations.cpp. An auto variable of a body takes the type its initialiser has
// in the instance before the body's declaration places its initialisation.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The kinds whose owner moves to the instance.
bool takesOwner(SmallObject *o) {
    switch (o->kind) {
    case ObVar:
    case ObCnst:
    case ObVarMemb:
    case ObBitField:
    case ObFunMemb:
    case ObFunConv:
    case ObTypedef:
    case ObAcc:
        return true;
    default:
        return false;
    }
}

// The kinds whose type is substituted.
bool takesType(SmallObject *o) {
    switch (o->kind) {
    case ObVar:
    case ObCnst:
    case ObVarMemb:
    case ObBitField:
    case ObFormPar:
    case ObTypedef:
    case ObMou:
    case ObComp:
        return true;
    default:
        return false;
    }
}

const InstTypeMode kFull(instFull, false, false);

// The value of an expression instantiated for inst, as literal text; false when it is no
// integer constant.
bool integerValue(Node *stored, SmallObject *inst, char (&text)[40]) {
    Node *value = InstantiateTree(clone_tree(stored, false, false), inst, kFull);
    const bool constant = value != nullptr && sCalculateTree(text, value, false) == CT_INTEGER;
    if (value != nullptr)
        DestroyTree(value, true);
    return constant;
}

// A named constant's value computed for the instance: an integer constant of the constant's
// type. Error 150 when it is no constant.
void constantValue(SmallObject *copy, SmallObject *inst) {
    Node *stored = getCnstValue(copy);
    char text[40];
    if (stored == nullptr)
        return;
    if (!integerValue(stored, inst, text)) {
        MakeError(errorConstantExpressionRequired, stored);
        return;
    }
    const long long number = std::strtoll(text, nullptr, 10);
    setCnstValue(copy, CreateIntConstNode(text, getType(copy), stored, false));
    setCnstValueInt(copy, PlaceForeverX64(&number));
}

// Whether the object has a const, non-volatile integral type.
bool constIntegral(SmallObject *copy) {
    TypeElem *type = getType(copy);
    return type != nullptr && isConstEx(type) && !isVolatEx(type) && grpINTEGRAL(type);
}

// A static member of a const integral type initialised in its class, or a const integral local
// of a function body, becomes a named constant of the value its initialiser has in the instance;
// true when it did. The member's initialiser must be a constant (error 150); a local whose
// initialiser is none stays a variable.
bool inClassConstant(SmallObject *copy, SmallObject *inst) {
    Node *init = copy->kind == ObVarMemb ? getVarMembInitValue(copy) : getVarInitValue(copy);
    SmallObject *owner = getMembOwner(copy);
    const bool member = getStorage(copy) == ST_STATIC && owner != nullptr && owner->kind == ObClass;
    if (init == nullptr || !(member || copy->kind == ObVar) || !constIntegral(copy))
        return false;
    char text[40];
    if (!integerValue(init, inst, text)) {
        if (member)
            MakeError(errorConstantExpressionRequired, init);
        return false;
    }
    ReconstructVariable(copy, text);
    return true;
}

// A static data member initialised in its class that is no named constant (a constexpr member of
// a floating or class type) takes its initialiser in the instance's terms, placed as the class's
// own would be. One whose type is no literal type in the instance loses its constexpr mark and
// its initialiser (854).
void inClassInitialiser(SmallObject *copy, SmallObject *inst) {
    Node *stored = getVarMembInitValue(copy);
    setVarMembInitValue(copy, nullptr);
    if (stored == nullptr || !getConstexpr(copy) || getStorage(copy) != ST_STATIC)
        return;
    TypeElem *type = getType(copy);
    if (type == nullptr || !grpLITERAL(type)) {
        MakeError(errorStaticConstantNotLiteral, stored, getObIdentString(copy),
                  VerbalizeType(type, false, false, false).c_str());
        setConstexpr(copy, false);
        return;
    }
    Node *value = InstantiateTree(clone_tree(stored, false, false), inst, kFull);
    if (value == nullptr)
        return;
    Node *datum = CreateNode(N_DATUM);
    datum->pos = stored->pos;
    SetSem(datum, copy, false);
    CreateUnTree(datum, value);
    setVarMembInitValue(copy, value);
    dataManufacture(datum, nullptr, nullptr);
    if (Right(datum) != nullptr && Down(Right(datum)) != nullptr)
        setVarMembInitValue(copy, Down(Right(datum)));
}

// An auto variable takes the type its initialiser has in the instance; false, the variable
// turned into a failed declaration, when none can be deduced (the deduction said why).
bool deduceAuto(SmallObject *copy, SmallObject *inst) {
    Node *init = getVarInitValue(copy);
    Node *value =
        init != nullptr ? InstantiateTree(clone_tree(init, false, false), inst, kFull) : nullptr;
    if (value != nullptr && objectAutoDeduction(copy, value) != nullptr)
        return true;
    setObMode(copy, ObUndefined);
    return false;
}

// The parameters a member function's block holds: its this first, unless it is static.
int parameterCount(SmallObject *f) {
    TypeElem *type = getType(f);
    int count = type != nullptr && NUM(type, true) == TT_FUNC ? getNumPars(type) : 0;
    if (f->kind != ObFun && getStorage(f) != ST_STATIC)
        ++count;
    return count;
}

} // namespace

TypeElem *keepDefaults(TypeElem *type, TypeElem *written) {
    if (type == nullptr || written == nullptr || NUM(type, true) != TT_FUNC ||
        NUM(written, true) != TT_FUNC)
        return type;
    Node **defaults = getAllDefs(Btype(written));
    const int n = getNumPars(Btype(type));
    if (defaults == nullptr || n != getNumPars(Btype(written)))
        return type;
    // The instance's own array: it receives the instance's defaults as they are made.
    auto **own = new (AllocTTT) Node *[n];
    std::vector<Btype> pars;
    for (int i = 0; i < n; ++i) {
        pars.push_back(getParamType(Btype(type), i));
        own[i] = defaults[i];
    }
    return addFunType(n, getRetType(Btype(type)), pars.data(), own, getEllipsis(Btype(type)),
                      getFunC(Btype(type)), getFunV(Btype(type)), getFunLink(Btype(type)),
                      getFunModf(Btype(type)), getFunRef(Btype(type)), getFunExceptions(type));
}

void InstantiateSimpleEntity(SmallObject *copy, SmallObject *inst, SmallObject *record,
                             Node *actuals, SmallObject *tmpl, SmallObject *newOwner,
                             InstTypeMode mode, BlockTables *block) {
    (void)record;
    if (copy->kind == ObNone)
        return;
    if (copy->kind == ObTypedef && isTemplate(copy))
        mode = InstTypeMode(instPartial, mode.first, true);
    if (takesType(copy)) {
        TypeElem *type = InstantiateType(getType(copy), inst, actuals, mode, false);
        if (type == nullptr) {
            setObMode(copy, ObUndefined);
            return;
        }
        if (copy->kind == ObFormPar)
            type = toPointer(type);
        setType(copy, type);
        if (copy->kind != ObTypedef && copy->kind != ObFormPar)
            Instantiate(type);
    }
    if (copy->kind != ObCmpd && copy->kind != ObAcc && copy->kind != ObStaticAssert)
        instantiateEntityAttributes(copy, inst, mode);
    if (takesOwner(copy)) {
        SmallObject *owner = getMembOwner(copy);
        if (owner != nullptr && owner->kind != ObNamsp)
            setMembOwner(copy, newOwner);
    }
    switch (copy->kind) {
    case ObVarMemb:
        if (inClassConstant(copy, inst)) {
            setCnstTmplOrigin(copy, tmpl);
            break;
        }
        setVarMembTmplOrigin(copy, tmpl);
        setObBackRef(copy, nullptr);
        inClassInitialiser(copy, inst);
        setVarMembGenerated(copy, true);
        break;
    case ObBitField:
        setBitFieldTmplOrigin(copy, tmpl);
        break;
    case ObFormPar:
        setFormParScope(copy, block);
        break;
    case ObVar:
        if (getConstexpr(copy) && !getVarAuto(copy) && !grpLITERAL(getType(copy))) {
            MakeError(errorStaticConstantNotLiteral, getVarInitValue(tmpl), getObIdentString(copy),
                      VerbalizeType(getType(copy), false, false, false).c_str());
            setConstexpr(copy, false);
        }
        if (getVarAuto(copy) && !deduceAuto(copy, inst))
            break;
        if (inClassConstant(copy, inst))
            setCnstTmplOrigin(copy, tmpl);
        break;
    case ObCnst:
        setCnstTmplOrigin(copy, tmpl);
        constantValue(copy, inst);
        break;
    case ObCmpd: {
        // The block's table belongs to the compound object itself, whose owner is the block
        // around it, as in a function written without a template.
        BlockTables *locals = CreateBlockTables(copy, false);
        setCmpdLocals(copy, locals);
        setCmpdOwner(copy, newOwner);
        makeBlockInstantiation(getCmpdLocals(tmpl), locals, 0, inst, record, actuals, copy);
        break;
    }
    case ObAcc:
        instantiateAccessDeclaration(copy, inst, record, actuals, tmpl, mode);
        break;
    case ObStaticAssert:
        instantiateStaticAssertion(copy, inst, tmpl);
        break;
    case ObComp:
        setCompOwner(copy, FindMatchAll(inst, getMembOwner(tmpl), false, false));
        setObBackRef(copy, nullptr);
        break;
    default:
        break;
    }
}

void makeBlockInstantiation(BlockTables *from, BlockTables *to, int start, SmallObject *inst,
                            SmallObject *record, Node *actuals, SmallObject *owner) {
    // Every object is copied before any is instantiated: an enumeration finds the copies of its
    // enumerators.
    std::vector<std::pair<SmallObject *, SmallObject *>> copies;
    for (int i = start; from != nullptr && i < GiveBlockSize(from); ++i) {
        SmallObject *object = GiveObjectByNum(i, from);
        if (object == nullptr || object->kind == ObNone)
            continue;
        SmallObject *copy = DuplicateObjectToBlock(to, object);
        copy->hashChain = nullptr;
        // A local class is defined for the instance once every object of the block is copied.
        if (copy->kind == ObClass)
            setClassForward(copy, 1);
        AddMatch(record, object, copy);
        copies.emplace_back(object, copy);
    }
    for (auto [object, copy] : copies) {
        // What the instance of an entity reports, it reports where the entity is declared.
        std::optional<PosSentinel> position;
        if (Node *declared = getObBackRef(object); declared != nullptr && Line(declared) != 0)
            position.emplace(Pos(declared));
        if (copy->kind == ObEnum)
            makeEnumInstantiation(object, copy, record, inst, owner);
        else if (copy->kind == ObFun)
            instantiateLocalFunction(copy, object, inst, record, actuals, owner);
        else if (copy->kind == ObClass && getForward(copy))
            InstantiateLocalClass(copy, object, owner, to);
        else
            InstantiateSimpleEntity(copy, inst, record, actuals, object, owner, kFull, to);
        if (getObXIdent(copy) != nullptr && copy->kind != ObUndefined)
            IncludeInHashChain(to, copy);
    }
}

void copyParameters(BlockTables *from, BlockTables *to, int count, int friends, SmallObject *inst,
                    SmallObject *record, Node *actuals, SmallObject *function, InstTypeMode mode) {
    for (int i = 0; from != nullptr && i < count + friends && i < GiveBlockSize(from); ++i) {
        SmallObject *parameter = GiveObjectByNum(i, from);
        if (i < count && parameter->kind == ObFormPar && getFormParPack(parameter)) {
            copyPackParameter(parameter, to, inst, record, actuals, function, mode);
            continue;
        }
        SmallObject *copy = DuplicateObjectToBlock(to, parameter);
        copy->hashChain = nullptr;
        if (i >= count)
            continue;
        InstantiateSimpleEntity(copy, inst, record, actuals, parameter, function, mode, to);
        AddMatch(record, parameter, copy);
        if (getObXIdent(copy) != nullptr)
            IncludeInHashChain(to, copy);
    }
}

void InstantiateMemberFunction(SmallObject *copy, SmallObject *tmpl, SmallObject *cls,
                               Node *actuals) {
    setObBackRef(copy, nullptr);
    const InstTypeMode partial(instPartial, false, false);
    if (TypeElem *type = InstantiateType(getType(copy), cls, actuals, partial, false))
        setType(copy, keepDefaults(type, getType(tmpl)));
    SmallObject *record = getClassTmplInfo(cls);
    setTmplInfo(copy, record);

    BlockTables *old = getBlock(tmpl);
    BlockTables *block = InitFunction(copy, 0, cls);
    const int count = old != nullptr ? parameterCount(tmpl) : 0;
    const int friends = getFriends(tmpl);
    copyParameters(old, block, count, friends, cls, record, actuals, copy, partial);
    setFriends(copy, friends);
    setMembOwner(copy, cls);
    setForward(copy, 1);
    if (Node *exceptions = getExceptions(tmpl))
        setExceptions(copy, instantiateExceptions(exceptions, cls, kFull));
}

} // namespace QOR::FEC
