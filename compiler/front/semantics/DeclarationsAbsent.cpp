// Stand-ins for the declarations and classes, not built yet: declaration actions, initialisers,
// classes and enumerations, special members, access control and class layout.
//
// No class is laid out and no access list is made in this build, so there is none to install or
// free. A class's bases are counted through the base entries of its block until the base/derived
// relations are made by the class code. Everything else fails as not available.

#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// The class a base entry of a class block names, or null for an entry that names none.
SmallObject *baseClassOf(SmallObject *entry) {
    if (entry == nullptr)
        return nullptr;
    if (entry->kind == ObClass)
        return getClassReal(entry);
    if (entry->kind == ObBaseStub) {
        TypeElem *type = getBaseStubType(entry);
        SmallObject *cls = type != nullptr ? OBJ(type) : nullptr;
        return cls != nullptr && cls->kind == ObClass ? getClassReal(cls) : nullptr;
    }
    return nullptr;
}

// Number of paths from derived down to base through the base entries, at most 2.
int pathsTo(SmallObject *derived, SmallObject *base, int depth) {
    if (derived == nullptr || depth > 256)
        return 0;
    if (sameClass(derived, base))
        return 1;
    BlockTables *block = getClassLocals(derived);
    if (block == nullptr)
        return 0;
    int paths = 0;
    int bases = getClassNumBase(derived);
    for (int i = 0; i < bases && i < GiveBlockSize(block) && paths < 2; ++i)
        paths += pathsTo(baseClassOf(GiveObjectByNum(i, block)), base, depth + 1);
    return paths < 2 ? paths : 2;
}

} // namespace

KV_STAND_IN void InitAccessRights() {}
KV_STAND_IN void InitCtorsDtors() {}
KV_STAND_IN void InitClassEnum() {}
KV_STAND_IN void InitDeclaration1() {}
KV_STAND_IN void InitGenClassOffset() {}
KV_STAND_IN void InitData() {}

// Declarations.

KV_STAND_IN void CurrentObject1(SmallObject *) { notAvailable("the declaration analysis"); }
KV_STAND_IN SmallObject *Enumerator(XSYM *) { notAvailable("the declaration analysis"); }
KV_STAND_IN void BeginExternSpec(int) { notAvailable("the declaration analysis"); }
KV_STAND_IN void considerFuncNameNode(Node *) { notAvailable("the declarations and classes"); }
KV_STAND_IN Node *NewAnonymousUnion(SmallObject *) { notAvailable("anonymous unions"); }
KV_STAND_IN void CheckFriend(SmallObject *, XSYM *, int32_t, TypeElem *) {
    notAvailable("friend declarations");
}
KV_STAND_IN TypeElem *addCaptureUneval(SmallObject *, Node *, int, int) {
    notAvailable("lambda captures");
}
KV_STAND_IN Node *ObjectInitialization(SmallObject *, uint64_t, Node *, int32_t) {
    notAvailable("object initialisation");
}
KV_STAND_IN SmallObject *MakeClassContext(SmallObject *, bool, bool, bool *) {
    notAvailable("qualified class contexts");
}

// Special members.

KV_STAND_IN void checkDtor(SmallObject *, Node *) { notAvailable("destructor checks"); }
KV_STAND_IN SmallObject *check_copy_ctor_invocation(SmallObject *, TypeElem *, Node *, Node *,
                                                    bool) {
    notAvailable("copy constructor checks");
}
KV_STAND_IN void CheckDefaultCtor(SmallObject *, Node *, int, bool, SmallObject *) {
    notAvailable("the semantic analysis");
}
KV_STAND_IN void CheckDefaultCtor(Node *, SmallObject *, bool) {
    notAvailable("the semantic analysis");
}

// Access control.

// Access lists are made only by the declaration code; until it exists there is none to install
// or free.
KV_STAND_IN void setAccessListByLevel() {}
KV_STAND_IN void free_nested_access_list(SmallObject *) {}
KV_STAND_IN void addToTemplateAccessList(SmallObject *, SmallObject *, SmallObject *, Node *,
                                         Node *) {
    notAvailable("the semantic analysis");
}
KV_STAND_IN void add_nested_access_list(SmallObject *, SmallObject *, SmallObject *) {
    notAvailable("the semantic analysis");
}
KV_STAND_IN void CheckAccessRights(SmallObject *, Node *, SmallObject *, SmallObject *) {
    notAvailable("the semantic analysis");
}
KV_STAND_IN void addToTemplateCheckList(Node *, Node *) { notAvailable("the semantic analysis"); }

// Class layout and relations.

KV_STAND_IN int32_t do_class_offsets(SmallObject *) { return -1; }

KV_STAND_IN SmallObject *getReprDestructor(ClassRepresentation *) { return nullptr; }

KV_STAND_IN int32_t getReprAlignment(ClassRepresentation *) { return 0; }

KV_STAND_IN int32_t getReprPackedAlignment(ClassRepresentation *) { return 0; }

KV_STAND_IN bool isBaseOf(SmallObject *base, SmallObject *derived) {
    return base != nullptr && derived != nullptr && !sameClass(base, derived) &&
           pathsTo(derived, base, 0) > 0;
}

KV_STAND_IN int baseUnambiguity(SmallObject *derived, SmallObject *base) {
    if (derived == nullptr || base == nullptr)
        return 0;
    return pathsTo(derived, base, 0);
}

} // namespace QOR::FEC
