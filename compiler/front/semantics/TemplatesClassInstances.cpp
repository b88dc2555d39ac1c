// The definition of a class instance, made when a complete type is first needed: the arguments
// are bound to the template's parameters, the template's members are copied into the instance's
// block and brought into its terms, the class is completed like any other and its virtual
// functions get their bodies at once. Open instantiations of one template are counted, so that a
// template that names itself with ever new arguments ends with an error instead of recursing.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/ClassEnum.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Declarations.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/TemplatesChecks.h"
#include "compiler/front/semantics/TemplatesCodes.h"
#include "compiler/front/semantics/TemplatesInstances.h"
#include "compiler/front/semantics/TemplatesPartialSpecs.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <utility>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

const char *classText(SmallObject *cls) { return VerbalizeObject(cls, false, false, false); }

bool isFunctionMember(SmallObject *o) { return o->kind == ObFunMemb || o->kind == ObFunConv; }

// Whether the class is already among the first n base entries of the block.
bool repeatedBase(BlockTables *block, int n, SmallObject *base) {
    SmallObject *real = getClassReal(base);
    for (int i = 0; i < n && i < GiveBlockSize(block); ++i) {
        SmallObject *entry = GiveObjectByNum(i, block);
        if (entry != nullptr && entry != base && entry->kind == ObClass &&
            getClassReal(entry) == real)
            return true;
    }
    return false;
}

// The base entry at position index becomes a base of cls; false after error 23.
bool enterBase(SmallObject *cls, BlockTables *block, int index, SmallObject *entry) {
    if (repeatedBase(block, index, entry)) {
        MakeError(errorRepeatedBase, getClassDebugNode(cls), getObIdent(getClassReal(entry)));
        return false;
    }
    add_base_derived(entry, cls);
    return true;
}

// Chains a member function to the latest earlier member function of the same name in the
// block, as the declarations of a class do: the lookups start at the latest member of a name
// and follow the chain back through the earlier ones. When the latest functions of the name are
// those a using-declaration brought in, the chain goes on from the last of them.
void chainOverload(BlockTables *block, SmallObject *copy) {
    SmallObject *earlier = nullptr;
    for (int i = 0; i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o == copy)
            break;
        if (o != nullptr && o->kind == copy->kind && getObXIdent(o) == getObXIdent(copy))
            earlier = o;
    }
    SmallObject *head = nullptr;
    if (XSYM *name = getObXIdent(copy))
        SkipUselessFunctions(block, FindInScope(block, name, SK_ORDINARY, false, true, true, false),
                             head);
    setOverload(copy, head != nullptr && head->kind == ObAcc ? head : earlier);
}

// A nested class of the template becomes a forward class of the instance with a type of its
// own (the copy took over the template member's). A member class template stays a template of
// the instance: it keeps the member's block, from which its own instances are made with the
// instance's arguments bound as well.
void ownedClass(SmallObject *copy, SmallObject *cls) {
    setClassOwner(copy, cls);
    setClassForward(copy, 1);
    setClassDebugNode(copy, nullptr);
    setClassType(copy, createClassType(copy, int(getHash(copy))));
}

// Any other nested class is made on demand like any class instance, from a record of its own.
void nestedClass(SmallObject *copy, SmallObject *member, SmallObject *cls, BlockTables *block) {
    ownedClass(copy, cls);
    setClassLocals(copy, nullptr);
    setClassFriendBlock(copy, nullptr);
    SmallObject *record = ReserveObject(block, ObTemplInst);
    setTemplInstItself(record, copy);
    setTemplInstOwner(record, copy);
    setTemplInstOrigin(record, member);
    setClassTmplInfo(copy, record);
    CreateMatches(record);
    AddMatch(record, member, copy);
}

// A member of an anonymous union named in the class stands, in the instance, for the member of
// the instance's own union, reached through the instance's copy of the hidden member that holds
// the union; the union is made for it at once.
void anonymousUnionMember(SmallObject *copy, SmallObject *member, SmallObject *cls,
                          SmallObject *record) {
    setMouTmplOrigin(copy, member);
    setMouOwner(copy, cls);
    if (SmallObject *hidden = FindMatch(record, getMouObject(member)))
        setMouObject(copy, hidden);
    if (SmallObject *inner = FindMatchAll(cls, getMouMember(member), false, false)) {
        setMouMember(copy, inner);
        if (inner->kind == ObVarMemb)
            setVarMembMou(inner, copy);
    }
}

// A member template stays a template of the instance, declared only: its type is brought into
// the instance's terms as far as the class's arguments go, with its own parameters unbound, and
// its instances are made from it when it is used (their parameters come from the member's
// block). Its own block makes the instance its owner.
void memberTemplate(SmallObject *copy, SmallObject *member, SmallObject *cls, Node *actuals) {
    InitFunction(copy, 0, cls);
    setForward(copy, 1);
    const InstTypeMode partial(instPartial, false, false);
    TemplateSentinel own(false);
    own.SaveInst(member);
    NullTemplateParameters(member, false);
    if (TypeElem *type = InstantiateType(getType(copy), cls, actuals, partial, false))
        setType(copy, keepDefaults(type, getType(member)));
    if (Node *exceptions = getExceptions(member))
        setExceptions(copy, instantiateExceptions(exceptions, cls, partial));
    own.restoreInst();
}

// The members of a template's block in order, without empty entries and without template
// parameter lists and their parameters.
std::vector<SmallObject *> templateMembers(BlockTables *block) {
    std::vector<SmallObject *> members;
    for (int i = 0; i < GiveBlockSize(block); ++i) {
        SmallObject *member = GiveObjectByNum(i, block);
        if (member == nullptr || member->kind == ObNone)
            continue;
        if (member->kind == ObTemplPars)
            i += getTemplParsNumPars(member);
        else
            members.push_back(member);
    }
    return members;
}

// The first pass: every member is copied into the instance's block and paired with its origin;
// a pack expansion among the bases gives one base per element, counted among the bases.
std::vector<std::pair<SmallObject *, SmallObject *>> copyMembers(SmallObject *cls,
                                                                 BlockTables *sourceBlock,
                                                                 BlockTables *block, Node *actuals,
                                                                 SmallObject *record) {
    std::vector<std::pair<SmallObject *, SmallObject *>> copies;
    for (SmallObject *member : templateMembers(sourceBlock)) {
        if (member->kind == ObBaseStub && getBaseStubPack(member)) {
            const int made = copyPackBase(member, block, cls, actuals, record, copies);
            setClassNumBase(cls, getClassNumBase(cls) + made - 1);
            continue;
        }
        SmallObject *copy = DuplicateObjectToBlock(block, member);
        copy->hashChain = nullptr;
        AddMatch(record, member, copy);
        copies.emplace_back(member, copy);
    }
    return copies;
}

} // namespace

SmallObject *InstantiateBaseStub(SmallObject *stub, SmallObject *cls, Node *actuals) {
    TypeElem *written = getBaseStubType(stub);
    TypeElem *type =
        InstantiateType(written, cls, actuals, InstTypeMode(instFull, false, false), false);
    if (type == nullptr)
        return nullptr;
    if (!grpCLASS(type)) {
        SmallObject *named = OBJ(Btype(written));
        MakeError(errorBaseNotClass, getClassDebugNode(cls),
                  named != nullptr ? getObIdentString(named) : "",
                  VerbalizeType(type, false, false, false).c_str());
        return nullptr;
    }
    SmallObject *base = OBJ(Btype(type));
    // A template named without its arguments (`B<>` short of them) stays the template: no class.
    if (!Instantiate(type) || base == nullptr || getForward(getClassReal(base)) ||
        isTemplate(getClassReal(base))) {
        MakeError(errorBaseClassUndefined, getClassDebugNode(cls),
                  base != nullptr ? classText(base) : "");
        return nullptr;
    }
    Access access = getBaseStubAccess(stub);
    const bool isVirtual = getBaseStubVirtual(stub);
    CopyObject(stub, getClassReal(base));
    stub->hashChain = nullptr;
    if (access < AC_PUBLIC || access > AC_PRIVATE)
        access = getClassMode(cls) == CM_CLASS ? AC_PRIVATE : AC_PUBLIC;
    setClassAccess(stub, access);
    setClassVirtual(stub, isVirtual);
    setClassQuasiInjected(stub, true);
    if (multicore() && isDsp(stub, false) != isDsp(cls, false)) {
        MakeError(errorBaseOtherPlatform, getClassDebugNode(cls), classText(base));
        return nullptr;
    }
    return stub;
}

bool MakeMembersInstantiation(SmallObject *cls, SmallObject *source, BlockTables *sourceBlock,
                              BlockTables *block, Node *actuals, SmallObject *record,
                              SmallObject *friendSource, bool local) {
    (void)source;
    (void)friendSource;
    const auto copies = copyMembers(cls, sourceBlock, block, actuals, record);
    const int numBase = getClassNumBase(cls);
    const InstTypeMode full(instFull, false, false);
    int at = 0;
    for (auto [member, copy] : copies) {
        const int index = at++;
        const bool baseEntry = index < numBase;
        // A using-declaration still to be resolved enters the hash as the objects it makes.
        const bool entersHash = !baseEntry && !isFunctionMember(copy) && !isPartialSpec(member) &&
                                !(copy->kind == ObAcc && !getAccProcessed(copy));
        if (entersHash && getObXIdent(copy) != nullptr)
            IncludeInHashChain(block, copy);
        switch (copy->kind) {
        case ObVar:
        case ObCnst:
        case ObVarMemb:
        case ObFormPar:
        case ObTypedef:
        case ObAcc:
        case ObComp:
        case ObStaticAssert:
            InstantiateSimpleEntity(copy, cls, record, actuals, member, cls, full, block);
            break;
        case ObMou:
            anonymousUnionMember(copy, member, cls, record);
            InstantiateSimpleEntity(copy, cls, record, actuals, member, cls, full, block);
            break;
        case ObBitField: {
            TypeElem *type = InstantiateType(getType(copy), cls, actuals, full, false);
            if (type != nullptr)
                setType(copy, type);
            if (type == nullptr || !(grpINTEGRAL(type) || grpENUM(type)))
                MakeError(errorBitFieldType, getClassDebugNode(cls));
            setMembOwner(copy, cls);
            InstantiateExpr(copy, cls);
            break;
        }
        case ObFunMemb:
        case ObFunConv: {
            setObBackRef(copy, nullptr);
            if (getType(member) != nullptr) {
                if (isTemplate(member))
                    memberTemplate(copy, member, cls, actuals);
                else
                    InstantiateMemberFunction(copy, member, cls, actuals);
            }
            bool exact = false;
            if (copy->kind == ObFunMemb && !getClassLambda(cls))
                if (SmallObject *same = TemplateFindSameFunction(
                        block, getType(copy), copy->kind, getObXIdent(copy), nullptr, nullptr, cls,
                        false, exact, getFunMembCtorDtor(copy));
                    same != nullptr && same != copy && exact && !getFunMembNoCtorInits(same) &&
                    !getFunMembNoCtorInits(copy))
                    MakeError(errorBlockRedeclaration, getClassDebugNode(cls),
                              getObIdentString(copy));
            chainOverload(block, copy);
            if (getObXIdent(copy) != nullptr)
                IncludeInHashChain(block, copy);
            break;
        }
        case ObClass:
            if (baseEntry) {
                if (!enterBase(cls, block, index, copy))
                    return false;
            } else if (isTemplate(member)) {
                ownedClass(copy, cls);
                // A partial specialisation whose arguments make no type in the instance is no
                // member of it.
                if (!checkPartialSpecInst(copy, cls)) {
                    setObMode(copy, ObNone);
                    changeMatch(record, member, nullptr);
                }
            } else if (local) {
                InstantiateLocalClass(copy, member, cls, block);
            } else {
                nestedClass(copy, member, cls, block);
            }
            break;
        case ObEnum:
            makeEnumInstantiation(member, copy, record, cls, cls);
            break;
        case ObBaseStub:
            if (InstantiateBaseStub(copy, cls, actuals) == nullptr)
                return false;
            if (getClassFinal(getClassReal(copy))) {
                MakeError(errorFinalBase, getClassDebugNode(cls));
                return false;
            }
            if (!enterBase(cls, block, index, copy))
                return false;
            break;
        default:
            break;
        }
        checkFunctionVar(copy, getClassDebugNode(cls));
    }
    return true;
}

void completeClassInstance(SmallObject *cls, SmallObject *source, SmallObject *record, bool local) {
    {
        GlobVarSentinel<Node *, &currentAccessList> noList(nullptr);
        AddScope(cls);
        ClassPostProcessing(cls, 1);
        RemoveScope(false);
    }
    MakeMembersInstantiation2(cls, source, getClassLocals(source), getClassLocals(cls),
                              getTemplInstActuals(record), record, nullptr, local);
    checkAccessList(getAccessList(source), cls);
}

int MakeClassInstantiation(SmallObject *cls, bool quiet) {
    if (cls == nullptr || cls->kind != ObClass || !getForward(cls))
        return 1;
    if (getExplSpec(cls) || getClassInstInProgress(cls))
        return 0;
    SmallObject *record = getClassTmplInfo(cls);
    if (record == nullptr || record->kind != ObTemplInst)
        return 0;

    ContextSentinel context(cls, getBlockContextAnyway());
    GlobVarSentinel<int32_t, &templateAccessChecking> access(1);
    GlobVarSentinel<bool, &templateErrorChecking> errors(true);
    PostponedModeSentinel postponed(false);
    GlobVarSentinel<SmallObject *, &defaultProcessing> noDefault(nullptr);

    SmallObject *origin = getTemplInstOrigin(record);
    Node *actuals = getTemplInstActuals(record);
    if (origin != nullptr && hasPartialSpecs(origin)) {
        Node *written = actuals;
        setClassInstInProgress(cls, true);
        DetermineSpecCorrect(origin, actuals);
        setClassInstInProgress(cls, false);
        setTemplInstOrigin(record, origin);
        setTemplInstActuals(record, actuals);
        if (written != actuals)
            setTemplInstRealActuals(record, written);
    }
    SmallObject *source = origin != nullptr ? getClassReal(origin) : nullptr;
    if (source != nullptr && isTemplate(source))
        if (SmallObject *list = templateParameterList(source))
            if (SmallObject *own = getTemplParsOwnTmpl(list))
                source = own;
    if (source == nullptr || source->kind != ObClass || getForward(source)) {
        if (!quiet)
            MakeError(warningUndefinedTemplate, nullptr, classText(cls));
        return 0;
    }

    // The open instantiations of the template, and the chain of records before this one.
    SmallObject *list = templateParameterList(source);
    SmallObject *previous = nullptr;
    if (list != nullptr) {
        if (getTemplParsLevelInst(list) > kInstantiationDepthLimit) {
            MakeError(errorInstantiationRecursion, nullptr, kInstantiationDepthLimit,
                      classText(cls));
            return 0;
        }
        setTemplParsLevelInst(list, getTemplParsLevelInst(list) + 1);
        if (SmallObject *old = getTemplInstOldInst(record)) {
            if (getTemplInstNumInst(old) > kInstantiationDepthLimit) {
                MakeError(errorInstantiationRecursion, nullptr, kInstantiationDepthLimit,
                          classText(cls));
                setTemplParsLevelInst(list, getTemplParsLevelInst(list) - 1);
                return 0;
            }
            setTemplInstNumInst(record, getTemplInstNumInst(old) + 1);
        } else {
            setTemplInstOldInst(record, getTemplParsCurrentInst(list));
        }
        previous = getTemplParsCurrentInst(list);
        setTemplParsCurrentInst(list, record);
    }

    bool made = false;
    {
        TemplateSentinel sentinel(false);
        if (FindMatch(record, source) == nullptr)
            AddMatch(record, source, cls);
        SetTemplateParametersEx(isTemplate(origin) ? origin : cls, actuals, sentinel, false);

        InitClass(cls);
        setClassNumBase(cls, getClassNumBase(source));
        setClassForward(cls, 0);
        if (isTemplate(origin))
            setClassOwner(cls, getClassOwner(origin));
        setClassDtor(cls, getClassDtor(source));
        setClassCtor(cls, getClassCtor(source));
        setObUsAttr(cls, getObUsAttr(source));
        instantiateEntityAttributes(cls, cls, InstTypeMode(instFull, false, false));
        setClassFinal(cls, getClassFinal(source));

        made = MakeMembersInstantiation(cls, source, getClassLocals(source), getClassLocals(cls),
                                        actuals, record, nullptr, false);
        if (made) {
            for (int i = 1; i <= getClassNumFriends(source); ++i) {
                SmallObject *granting = getClassFriend(source, i);
                SmallObject *match = granting != nullptr ? FindMatchEx(record, granting) : nullptr;
                AddClassFriends(match != nullptr ? match : granting, cls);
            }
            completeClassInstance(cls, source, record, false);
        }

        NullTemplateParametersEx(cls, false);
        sentinel.restoreInst();
    }
    if (list != nullptr) {
        if (previous != nullptr) {
            SetTemplateParameters(source, getTemplInstActuals(previous), false, false);
            setTemplInstOldInst(record, nullptr);
        } else {
            NullTemplateParameters(source, false);
        }
        setTemplParsLevelInst(list, getTemplParsLevelInst(list) - 1);
        setTemplParsCurrentInst(list, previous);
    }
    if (!made) {
        setClassForward(cls, 1);
        return 0;
    }
    SaveDebugNode(cls);

    BlockTables *block = getClassLocals(cls);
    for (int i = 0; i < GiveBlockSize(block); ++i)
        if (SmallObject *m = GiveObjectByNum(i, block);
            m != nullptr && isFunctionMember(m) && getStorage(m) == ST_VIRTUAL)
            MakeFunMembInstantiation(m, false, true);
    return 1;
}

} // namespace QOR::FEC
