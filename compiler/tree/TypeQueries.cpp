// The type predicates and queries: kind and fundamental-group tests, chain navigation, function
// and instance fields, sizes, array dimensions and the parameters of function objects.

#include "compiler/tree/TypeQueries.h"

#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/ConstValues.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypesDescription.h"

#include <cstring>

namespace QOR::IRI {

namespace {

uintptr_t bits(TypeElem *r) { return reinterpret_cast<uintptr_t>(r); }

// A raw reference passed here becomes a handle first, which clears the qualifier bits and takes
// off a modifier layer. The helpers below rely on this before they read a tag.
TypeElem *elem(Btype b) { return b; }

// The element of b with memory-space layers skipped, or null for the null handle.
TypeElem *core(Btype b) { return elem(b) == nullptr ? nullptr : skipMemSpec(b); }

// The null handle is of no kind, so the predicates built on this answer false for it instead of
// reading through null.
bool kindIs(Btype b, TypeTag k) {
    TypeElem *e = core(b);
    return e != nullptr && e->tag == k;
}

// Sets one bit per code, so codes({7, 8}) is 128 + 256 = 384. Codes must stay below 32 to fit the
// mask; the highest in use is 24.
constexpr uint32_t codes(std::initializer_list<int> list) {
    uint32_t mask = 0;
    for (int c : list)
        mask |= uint32_t(1) << c;
    return mask;
}

// The fundamental code of b's element after skipping memory-space layers, tested against a set.
bool fundIn(Btype b, uint32_t mask) {
    TypeElem *e = core(b);
    // The shift binds tighter than the bit test. For TP_INT and the mask 384, 384 >> 7 is 3, and
    // its low bit is 1, so the code is in the set.
    return e != nullptr && e->tag == TT_FUND && (mask >> static_cast<FundType *>(e)->code & 1) != 0;
}

// Unlike fundIn this looks through references, which is the difference between the class and grp
// families of fundamental tests.
bool fundCodeIn(Btype b, uint32_t mask) {
    TypeElem *e = fund_btype(b);
    return e != nullptr && (mask >> static_cast<FundType *>(e)->code & 1) != 0;
}

// b with references looked through.
TypeElem *throughRefs(Btype b) {
    TypeElem *e = b;
    // The result of a step may carry the qualifiers of the type referred to, so callers must clear
    // them before reading the element.
    while (e != nullptr && classREFERENCE(e))
        e = NextCode(e, true, true);
    return e;
}

bool classKind(Btype b, TypeTag k) {
    TypeElem *e = throughRefs(b);
    return e != nullptr && kindIs(e, k);
}

constexpr uint32_t INTEGER_CODES = codes({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20});
constexpr uint32_t REAL_CODES = codes({17, 18, 19});
constexpr uint32_t COMPLEX_CODES = codes({21, 22, 23});

// No kind is checked. The function getters below need a function type, perhaps under memory
// spaces, and would read foreign fields on any other kind.
FuncType *fun(Btype b) { return static_cast<FuncType *>(core(b)); }

} // namespace

// Tests the reference and not the element. A type that has passed through a Btype has lost these
// bits, so callers must keep the original reference.
bool classCONSTANT(TypeElem *r) { return bits(r) & 1; }
bool isConst(TypeElem *r) { return bits(r) & 1; }
bool classVOLATILE(TypeElem *r) { return bits(r) & 2; }
bool isVolat(TypeElem *r) { return bits(r) & 2; }

// Joins both homes of the qualifiers into one set: 1 const, 2 volatile, 4 restrict, 8 static. A
// const reference to a modifier layer holding 4 gives 5.
unsigned getQuals(TypeElem *r) {
    unsigned q = unsigned(bits(r) & TYPE_QUAL_BITS);
    TypeElem *e = typeElement(r);
    if (e != nullptr && e->tag == TT_MODF)
        q |= static_cast<ModfType *>(e)->quals;
    return q;
}

bool classRESTRICT(TypeElem *r) { return getQuals(r) & 4; }
bool isRestrict(TypeElem *r) { return getQuals(r) & 4; }
bool isStatic(TypeElem *r) { return getQuals(r) & 8; }
// Clears one bit only; volatile and a modifier layer stay as they were.
TypeElem *delConst(TypeElem *r) { return reinterpret_cast<TypeElem *>(bits(r) & ~uintptr_t(1)); }
TypeElem *delVolat(TypeElem *r) { return reinterpret_cast<TypeElem *>(bits(r) & ~uintptr_t(2)); }

// Taking off one layer is enough, because the base of a modifier layer is unqualified and not
// itself such a layer.
TypeElem *delQuals(TypeElem *r) {
    TypeElem *e = typeElement(r);
    if (e != nullptr && e->tag == TT_MODF)
        return static_cast<ModfType *>(e)->base;
    return e;
}

TypeElem *skipTypedefs(TypeElem *r) { return r; }

namespace {

// Narrower than isArray: it looks at the element directly, without passing modifier or
// memory-space layers, and does not count TT_ARRAY_NEW.
bool arrayLike(TypeElem *r) {
    TypeElem *e = typeElement(r);
    return e != nullptr && (e->tag == TT_ARRAY || e->tag == TT_ARRAY_PRE);
}

// An array carries const and volatile on its element type, so the qualifier is taken off there and
// an array is requested again around the result. The existing element may be shared and is left
// untouched. For const int[3] this asks for addArray of int with 3.
TypeElem *delQualEx(TypeElem *r, TypeElem *(*del)(TypeElem *)) {
    if (!arrayLike(r))
        return del(r);
    TypeElem *e = del(NextCode(r, true, true));
    TypeElem *a = typeElement(r);
    if (a->tag == TT_ARRAY_PRE)
        return addArrayPreType(e, NDE(r), 0);
    // Must come before the count form, since SIZ answers -1 for a variable-length array and that
    // is no count.
    if (isVLA(r))
        return addArray(e, NDE(r));
    return addArray(e, SIZ(r));
}

} // namespace

// Asks the innermost element type, so const int[2][3] is const although the array reference has no
// const bit.
bool isConstEx(TypeElem *r) { return isConst(arrayLike(r) ? ArrayTermType(r) : r); }
bool isVolatEx(TypeElem *r) { return isVolat(arrayLike(r) ? ArrayTermType(r) : r); }
TypeElem *delConstEx(TypeElem *r) { return delQualEx(r, delConst); }
TypeElem *delVolatEx(TypeElem *r) { return delQualEx(r, delVolat); }

TypeElem *skipMemSpec(TypeElem *r) {
    TypeElem *e = Btype(r);
    while (e != nullptr && e->tag == TT_MEMSPEC)
        e = static_cast<MemSpecType *>(e)->base;
    return e;
}

bool grpMEMSPEC(Btype b) { return elem(b) != nullptr && elem(b)->tag == TT_MEMSPEC; }
// Reports the outermost layer only; hasMemSpec searches the whole run of layers.
MemSpec getMemSpec(Btype b) {
    return grpMEMSPEC(b) ? static_cast<MemSpecType *>(elem(b))->code : MS_NONE;
}

// Steps with skipMem false, because a step that skips memory spaces would jump over the very
// layers being searched.
bool hasMemSpec(TypeElem *r, MemSpec m) {
    for (TypeElem *e = delQuals(r); e != nullptr && e->tag == TT_MEMSPEC;
         e = NextCode(e, false, false))
        if (static_cast<MemSpecType *>(e)->code == m)
            return true;
    return false;
}

// An unknown-attribute layer carries code 17, whose low bits would name kernel 1; it says
// nothing about the kernel, so the walk passes it by.
int getTypeCore(TypeElem *r) {
    for (TypeElem *e = Btype(r); e != nullptr && e->tag == TT_MEMSPEC;
         e = static_cast<MemSpecType *>(e)->base) {
        MemSpec code = static_cast<MemSpecType *>(e)->code;
        // The outermost layer that names a kernel wins. A code with zero low bits names none, and
        // the walk goes on inwards.
        if (code != MS_UNKNOWN_ATTRIBUTE && (code & 15) != 0)
            return code & 15;
    }
    return 0;
}

// The cast is unchecked and no layer is skipped, so the unknown-attribute layer must be the
// outermost one.
const char *getUnknownAttributeString(TypeElem *r) {
    return static_cast<UnknownAttributeType *>(elem(r))->text;
}

// The handle must not be null, as there is no tag to answer with. Without skipMem the answer can
// be TT_MEMSPEC.
TypeTag NUM(Btype b, bool skipMem) { return (skipMem ? core(b) : elem(b))->tag; }

// The second argument has no effect. Without skipMem a memory-space layer counts as a level of its
// own: for such a layer over int* the step gives int*, with skipMem it gives int. The result keeps
// its qualifiers. Function types end the chain here; their return type comes from getRetType.
TypeElem *NextCode(Btype b, bool, bool skipMem) {
    TypeElem *e = skipMem ? core(b) : elem(b);
    if (e == nullptr)
        return nullptr;
    switch (e->tag) {
    case TT_POINTER:
    case TT_REFERENCE:
    case TT_RREFERENCE:
    case TT_ARRAY:
    case TT_PTRMEMB:
    case TT_ARRAY_NEW:
    case TT_ARRAY_PRE:
    case TT_ENFOLDING:
    case TT_ENFOLDING_SHIFT:
    case TT_CLOSURE:
        return static_cast<TypeWithBase *>(e)->base;
    case TT_MEMSPEC:
        return static_cast<MemSpecType *>(e)->base;
    default:
        return nullptr;
    }
}

// Keeps the qualifiers of what it reaches, so a reference to const int gives const int; a type
// that is no reference comes back unchanged.
TypeElem *skipRefs(TypeElem *r) {
    while (r != nullptr && classREFERENCE(r))
        r = NextCode(r, true, true);
    return r;
}

TypeElem *fund_btype(Btype b) {
    TypeElem *e = throughRefs(b);
    if (e == nullptr)
        return nullptr;
    e = skipMemSpec(e);
    return e->tag == TT_FUND ? e : nullptr;
}

SmallObject *OBJ(Btype b) {
    TypeElem *e = core(b);
    if (e == nullptr)
        return nullptr;
    switch (e->tag) {
    case TT_ENUM:
        return static_cast<EnumType *>(e)->object;
    case TT_CLASS:
        return static_cast<ClassType *>(e)->object;
    case TT_TEMPL_PAR:
        return static_cast<TemplParType *>(e)->object;
    case TT_INST:
        return static_cast<InstType *>(e)->object;
    case TT_AUTO:
        return static_cast<AutoType *>(e)->object;
    case TT_ENFOLDING_ELEM: {
        // Both kind-22 classes keep their first field at the same place: the pack object, or
        // for an element of a pack type its base.
        void *first;
        // The tag does not tell the two classes apart. For an element of a pack type the answer is
        // really a type reference held in an object pointer, and callers must not read it as an
        // object.
        std::memcpy(&first, reinterpret_cast<char *>(e) + sizeof(TypeElem), sizeof first);
        return static_cast<SmallObject *>(first);
    }
    case TT_PTRMEMB: {
        // The class may be stored with qualifiers, so they are cleared before its tag is read. The
        // nested call ends at once, as neither accepted kind recurses.
        TypeElem *cls = typeElement(static_cast<PtrMembType *>(e)->cls);
        return cls != nullptr && (cls->tag == TT_CLASS || cls->tag == TT_TEMPL_PAR) ? OBJ(cls)
                                                                                    : nullptr;
    }
    default:
        return nullptr;
    }
}

// Writes into the element itself, so every type that shares it sees the new object. TT_AUTO and
// TT_ENFOLDING_ELEM, which OBJ can read, are left alone.
void setOBJ(Btype b, SmallObject *obj) {
    TypeElem *e = core(b);
    if (e == nullptr)
        return;
    switch (e->tag) {
    case TT_ENUM:
        static_cast<EnumType *>(e)->object = obj;
        break;
    case TT_CLASS:
        static_cast<ClassType *>(e)->object = obj;
        break;
    case TT_TEMPL_PAR:
        static_cast<TemplParType *>(e)->object = obj;
        break;
    case TT_INST:
        static_cast<InstType *>(e)->object = obj;
        break;
    case TT_PTRMEMB:
        static_cast<PtrMembType *>(e)->cls = getClassType(obj);
        break;
    default:
        break;
    }
}

// An array with a plain count has no dimension node and gives null, as do kinds without a node.
Node *NDE(Btype b) {
    TypeElem *e = core(b);
    if (e == nullptr)
        return nullptr;
    switch (e->tag) {
    case TT_ARRAY:
        return static_cast<ArrayType *>(e)->dim;
    case TT_ARRAY_NEW:
        return static_cast<ArrayNewType *>(e)->dim;
    case TT_ARRAY_PRE:
        return static_cast<ArrayPreType *>(e)->bound;
    case TT_NODE:
        return static_cast<NodeType *>(e)->node;
    case TT_QUAL:
        return static_cast<QualType *>(e)->node;
    case TT_DECLTYPE:
        return static_cast<DecltypeType *>(e)->node;
    default:
        return nullptr;
    }
}

XSYM *XID(Btype b) {
    TypeElem *e = core(b);
    return e != nullptr && e->tag == TT_INST_ID ? static_cast<InstIdType *>(e)->ident : nullptr;
}

// Valid only for a fundamental type; callers test the kind first.
TPCODE FND(Btype b) { return static_cast<FundType *>(core(b))->code; }

TypeElem *CALC_TYPE(Btype b) {
    TypeElem *e = core(b);
    if (e != nullptr && e->tag == TT_ARRAY_PRE)
        return static_cast<ArrayPreType *>(e)->calculated;
    if (e != nullptr && e->tag == TT_DECLTYPE)
        return static_cast<DecltypeType *>(e)->computed;
    return nullptr;
}

bool isCalculated(Btype b) { return CALC_TYPE(b) != nullptr; }

Btype getPtrMembObjectType(Btype b) { return Btype(static_cast<PtrMembType *>(core(b))->cls); }

// A plain pack has no value field and counts as shift 0. Any other kind is read as one with a
// value, so r must be a pack.
int getPackShift(TypeElem *r) {
    TypeElem *e = Btype(r);
    return e->tag == TT_ENFOLDING ? 0 : static_cast<EnfoldingTypeWithValue *>(e)->value;
}

// Both kind-22 classes hold a pointer followed by an int32_t, so one cast reaches the value and
// the index alike. Their layouts must stay in step.
int getPackElemIndex(TypeElem *r) { return static_cast<EnfoldingTypeWithValue *>(elem(r))->value; }

int getNumPars(Btype b) { return fun(b)->numPars; }
TypeElem *getRetType(Btype b) { return fun(b)->ret; }
// Indexes from 0 without a range check. The result is a handle without top-level qualifiers,
// whereas getRetType keeps them.
Btype getParamType(Btype b, int i) { return fun(b)->pars[i]; }
bool getEllipsis(Btype b) { return fun(b)->ellipsis; }
bool getFunC(Btype b) { return fun(b)->isConst; }
bool getFunV(Btype b) { return fun(b)->isVolatile; }
Linkage getFunLink(Btype b) { return Linkage(fun(b)->linkage); }
unsigned getFunModf(Btype b) { return fun(b)->modifiers; }
RefQualE getFunRef(Btype b) { return fun(b)->refQual; }
Node *getFunExceptions(TypeElem *r) { return fun(r)->exceptions; }
// Null can mean that the function has no default list at all or that this parameter has no entry
// in it.
Node *getParamDef(Btype b, int i) {
    FuncType *f = fun(b);
    return f->defaults == nullptr ? nullptr : f->defaults[i];
}
Node **getAllDefs(Btype b) { return fun(b)->defaults; }

// Gives the number of pack parameters, plain or shifted, not just whether there is one: (int,
// T..., U...) gives 2.
int hasPack(TypeElem *r) {
    FuncType *f = fun(r);
    int n = 0;
    for (int i = 0; i < f->numPars; ++i)
        n += grpPACK(f->pars[i]) ? 1 : 0;
    return n;
}

int getInstIdNumPars(Btype b) { return static_cast<InstIdType *>(core(b))->numArgs; }
TypeElem **getInstIdParams(Btype b) { return static_cast<InstIdType *>(core(b))->args; }
TypeElem *getInstIdParam(Btype b, int i) { return static_cast<InstIdType *>(core(b))->args[i]; }
// The two instance kinds are separate classes, so the kind is tested before the cast; these
// accessors then serve both.
int getInstNumPars(Btype b) {
    if (kindIs(b, TT_INST_ID))
        return getInstIdNumPars(b);
    return static_cast<InstType *>(core(b))->numArgs;
}
TypeElem *getInstParam(Btype b, int i) {
    if (kindIs(b, TT_INST_ID))
        return getInstIdParam(b, i);
    return static_cast<InstType *>(core(b))->args[i];
}

bool grpBASIC(Btype b) { return kindIs(b, TT_FUND); }
// The grp tests pass memory spaces but not references: for a reference to int* this is false and
// classPOINTER is true.
bool grpPOINTER(Btype b) { return kindIs(b, TT_POINTER); }
bool grpLREF(Btype b) { return kindIs(b, TT_REFERENCE); }
bool grpRREF(Btype b) { return kindIs(b, TT_RREFERENCE); }
bool grpREFERENCE(Btype b) { return kindIs(b, TT_REFERENCE) || kindIs(b, TT_RREFERENCE); }
bool grpARRAY(Btype b) { return kindIs(b, TT_ARRAY); }
bool isArray(Btype b) {
    return kindIs(b, TT_ARRAY) || kindIs(b, TT_ARRAY_NEW) || kindIs(b, TT_ARRAY_PRE);
}
bool grpENUM(Btype b) { return kindIs(b, TT_ENUM); }
bool grpCLASS(Btype b) { return kindIs(b, TT_CLASS); }
bool grpFUNC(Btype b) { return kindIs(b, TT_FUNC); }
bool grpPTRMEMB(Btype b) { return kindIs(b, TT_PTRMEMB); }
bool grpARRAYNEW(Btype b) { return kindIs(b, TT_ARRAY_NEW); }
bool grpCLOSURE(Btype b) { return kindIs(b, TT_CLOSURE); }
// An element picked from a pack, TT_ENFOLDING_ELEM, is not itself a pack.
bool grpPACK(Btype b) { return kindIs(b, TT_ENFOLDING) || kindIs(b, TT_ENFOLDING_SHIFT); }

bool grpINTEGER(Btype b) { return fundIn(b, INTEGER_CODES); }
bool grpCHAR(Btype b) { return fundIn(b, codes({2, 3, 4, 14})); }
bool grpSHORT(Btype b) { return fundIn(b, codes({5, 6})); }
bool grpINT(Btype b) { return fundIn(b, codes({7, 8})); }
bool grpLONG(Btype b) { return fundIn(b, codes({9, 10})); }
bool grpLONGLONG(Btype b) { return fundIn(b, codes({11, 12})); }
// Plain TP_CHAR is in neither the signed nor the unsigned set.
bool grpSIGNED(Btype b) { return fundIn(b, codes({3, 5, 7, 9, 11})); }
bool grpUNSIGNED(Btype b) { return fundIn(b, codes({4, 6, 8, 10, 12})); }
bool grpBOOL(Btype b) { return fundIn(b, codes({13, 20})); }
bool grpBIT(Btype b) { return fundIn(b, codes({20})); }
bool grpFLOAT(Btype b) { return fundIn(b, codes({17})); }
bool grpDOUBLE(Btype b) { return fundIn(b, codes({18})); }
bool grpREAL(Btype b) { return fundIn(b, REAL_CODES); }
bool grpCOMPLEX(Btype b) { return fundIn(b, COMPLEX_CODES); }
bool grpNULLPTR(Btype b) { return fundIn(b, codes({24})); }
// TP_FLOAT is absent because it promotes to TP_DOUBLE; the integer types start at int for the same
// reason.
bool grpPROMOTED(Btype b) { return fundIn(b, codes({7, 8, 9, 10, 11, 12, 18, 19})); }

bool grpINTEGRAL(Btype b) { return grpENUM(b) || grpINTEGER(b); }
bool grpARITHMBASIC(TypeElem *r) { return fundIn(r, INTEGER_CODES | REAL_CODES | COMPLEX_CODES); }
bool grpUNSCOPED_ENUM(Btype b) { return grpENUM(b) && !getEnumScoped(OBJ(b)); }
bool grpARITHM(Btype b) { return grpUNSCOPED_ENUM(b) || grpARITHMBASIC(b); }
// Enumerations are named again because grpARITHM accepts only unscoped ones.
bool grpSCALAR(TypeElem *r) {
    return grpARITHM(r) || grpENUM(r) || grpPOINTER(r) || grpPTRMEMB(r) || grpNULLPTR(r);
}
bool grpLITERAL(TypeElem *r) {
    if (grpCLASS(r))
        return getClassLiteral(OBJ(r));
    if (grpARRAY(r))
        return grpLITERAL(NextCode(r, true, true));
    return grpSCALAR(r) || grpREFERENCE(r);
}
bool grpUNION(TypeElem *r) { return grpCLASS(r) && getClassMode(OBJ(r)) == CM_UNION; }
bool grpTERMINATE(Btype b) { return grpBASIC(b) || grpCLASS(b) || grpFUNC(b); }

// Must look at the element directly: throughRefs uses this test as its loop condition, so going
// through classKind would recurse without end.
bool classREFERENCE(Btype b) {
    TypeElem *e = core(b);
    return e != nullptr && (e->tag == TT_REFERENCE || e->tag == TT_RREFERENCE);
}
bool classFUNC(Btype b) { return classKind(b, TT_FUNC); }
bool classPTRMEMB(Btype b) { return classKind(b, TT_PTRMEMB); }
bool classENUM(Btype b) { return classKind(b, TT_ENUM); }
bool classCLASS(Btype b) { return classKind(b, TT_CLASS); }
bool classARRAY(Btype b) { return classKind(b, TT_ARRAY); }
bool classCLOSURE(Btype b) { return classKind(b, TT_CLOSURE); }
bool classPOINTER(Btype b) { return classKind(b, TT_POINTER); }
bool classFUNDAMENTAL(Btype b) { return fund_btype(b) != nullptr; }
bool classVOID(Btype b) { return fundCodeIn(b, codes({1})); }
bool classBOOL(Btype b) { return fundCodeIn(b, codes({13, 20})); }
bool classBIT(Btype b) { return fundCodeIn(b, codes({20})); }
bool classINTEGER(Btype b) { return fundCodeIn(b, INTEGER_CODES); }
// The fundamental type is found first, so an enumeration is not arithmetic here, while grpARITHM
// accepts an unscoped one.
bool classARITHM(Btype b) {
    TypeElem *e = fund_btype(b);
    return e != nullptr && grpARITHM(e);
}
bool classUNSIGNED(Btype b) { return fundCodeIn(b, codes({8})); }
bool classUNSIGNEDINT(Btype b) { return fundCodeIn(b, codes({8})); }
bool classLONG(Btype b) { return fundCodeIn(b, codes({9})); }
bool classUNSIGNEDLONG(Btype b) { return fundCodeIn(b, codes({10})); }
bool classLONGLONG(Btype b) { return fundCodeIn(b, codes({11})); }
bool classUNSIGNEDLONGLONG(Btype b) { return fundCodeIn(b, codes({12})); }
// Takes all three real codes, where grpFLOAT takes only TP_FLOAT.
bool classFLOAT(Btype b) { return fundCodeIn(b, REAL_CODES); }
bool classDOUBLE(Btype b) { return fundCodeIn(b, codes({18})); }

// Gives -1 when the size is not a known count: a variable-length array, or a TT_ARRAY_PRE not yet
// calculated. Since 0 stands for an array of count 0 as well as for a non-array, callers test the
// kind separately.
int SIZ(Btype b) {
    TypeElem *e = core(b);
    if (e == nullptr)
        return 0;
    if (e->tag == TT_ARRAY) {
        auto *a = static_cast<ArrayType *>(e);
        return (a->flags & 1) ? -1 : a->count;
    }
    if (e->tag == TT_ARRAY_PRE) {
        TypeElem *calc = static_cast<ArrayPreType *>(e)->calculated;
        return calc != nullptr ? SIZ(calc) : -1;
    }
    return 0;
}

int SIZ(Btype b, Node **dim) {
    // Cleared first, so the caller finds null on every path that has no dimension node.
    if (dim != nullptr)
        *dim = nullptr;
    TypeElem *e = core(b);
    if (e == nullptr || e->tag != TT_ARRAY)
        return 0;
    auto *a = static_cast<ArrayType *>(e);
    if (a->flags & 1) {
        if (dim != nullptr)
            *dim = a->dim;
        return -1;
    }
    return a->count;
}

bool isVLA(Btype b) {
    return kindIs(b, TT_ARRAY) && (static_cast<ArrayType *>(core(b))->flags & 1);
}
// Also true for a fixed array of variable-length ones: for int[3][n] isVLA is false at the outer
// level and this is true.
bool isVLADerived(Btype b) {
    return kindIs(b, TT_ARRAY) && static_cast<ArrayType *>(core(b))->vlaDerived;
}

int ArrayDimensions(Btype b) {
    int n = 0;
    for (TypeElem *e = b; e != nullptr && isArray(e); e = NextCode(e, true, true))
        ++n;
    return n;
}

// Once a level has been stepped over, the result keeps its qualifiers; a type that is no array
// comes back as the bare handle.
TypeElem *ArrayTermType(Btype b) {
    TypeElem *e = b;
    while (e != nullptr && isArray(e))
        e = NextCode(e, true, true);
    return e;
}

TypeElem *ArrayElemType(Btype b) { return isArray(b) ? NextCode(b, true, true) : nullptr; }
Node *ArrayNewDimension(TypeElem *r) { return NDE(r); }

// k counts from 1 at the outermost level. For int[2][3], k = 2 takes one step and gives 3. Walking
// past the end of the chain gives 0.
int ArrayDimension(Btype b, int k, Node **dim) {
    TypeElem *e = b;
    for (int i = 1; i < k && e != nullptr; ++i)
        e = NextCode(e, true, true);
    return SIZ(e, dim);
}

// Multiplies the levels, so int[2][3] gives 6 and a non-array gives 1. A variable-length level
// enters as -1, so the result is a count only for arrays without one.
int HowManyElements(Btype b) {
    int n = 1;
    int levels = ArrayDimensions(b);
    for (int i = 1; i <= levels; ++i)
        n *= ArrayDimension(b, i, nullptr);
    return n;
}

int getFundamentalSize(TypeElem *r) {
    TypeElem *e = Btype(r);
    // Zero is a valid cached size; only a negative one means not yet computed.
    if (e->size >= 0)
        return e->size;
    TTT *tree = TTT::get_ttt();
    TypesDescription *d = tree != nullptr ? tree->getTypesDescription(getTypeCore(r)) : nullptr;
    if (d == nullptr)
        return 0; // no description for the kernel: nothing to cache
    int bitsOfType = d->getFundTypePlacement(FND(r)).size * d->getCharBit();
    // The size is cached on the outermost element, which may be a memory-space layer. The bare
    // type below keeps its own cache, so one code can have different sizes under different
    // kernels.
    e->size = bitsOfType;
    return bitsOfType;
}

int getCValueSize(TypeElem *r) {
    // Must precede the integral test, which accepts enumerations too but would then read a
    // fundamental code from an enumeration element.
    if (grpENUM(r))
        return getCValueSize(getEnumUnder(OBJ(r)));
    // Turns bits into bytes, rounding up: 1 bit gives (1 + 7) / 8 = 1 byte, and 32 bits give 4.
    if (grpINTEGRAL(r))
        return (getFundamentalSize(r) + 7) / 8;
    if (grpREAL(r))
        return 8;
    if (grpPOINTER(r) || grpREFERENCE(r))
        return POINTER_IMAGE_SIZE;
    if (grpPTRMEMB(r))
        return PTRMEMB_IMAGE_SIZE;
    if (grpCLASS(r))
        return getClassInnerSize(r);
    // An array of three 32-bit integers takes 4 * 3 = 12 bytes.
    if (grpARRAY(r))
        return getCValueSize(NextCode(r, true, true)) * SIZ(r);
    return -1;
}

// Makes at most one dimension node per array element. The size field serves as the mark: it
// becomes 0 with the first call, and a later call finds that and gives null.
Node *calculateDimension(Btype b) {
    TypeElem *e = b;
    if (e->size == 0)
        return nullptr;
    Node *n = CreateNode(N_ARRAY_DIMENSION);
    // The node refers to the array element and not to the dimension expression, which stays
    // reachable through NDE.
    n->semantic = e;
    e->size = 0;
    return n;
}

bool variablyModifiedType(TypeElem *r, bool throughFunctions, bool unspecifiedOnly, Node **dims) {
    TypeElem *e = skipMemSpec(r);
    if (e == nullptr)
        return false;
    switch (e->tag) {
    case TT_ARRAY: {
        auto *a = static_cast<ArrayType *>(e);
        // Two questions share this walk: whether a variable-length array lacks its dimension node,
        // or whether the nest holds any variable-length array, which vlaDerived already answers.
        bool v = unspecifiedOnly ? (a->flags & 1) && a->dim == nullptr : a->vlaDerived;
        if (dims != nullptr) {
            // When nodes are collected the inner type is walked even if v is already true, since
            // stopping early would lose its dimensions. Inner dimensions are therefore added
            // before outer ones.
            bool w = variablyModifiedType(a->base, throughFunctions, unspecifiedOnly, dims);
            v = w || v;
            if (a->flags & 1) {
                Node *dim = calculateDimension(e);
                // Null means that the node for this array was made by an earlier walk, so it is
                // not added twice.
                if (dim != nullptr)
                    *dims = AddNode(*dims, dim);
            }
            return v;
        }
        return v || variablyModifiedType(a->base, throughFunctions, unspecifiedOnly, nullptr);
    }
    case TT_POINTER:
    case TT_PTRMEMB:
        return variablyModifiedType(NextCode(e, true, true), throughFunctions, unspecifiedOnly,
                                    dims);
    case TT_FUNC: {
        if (!throughFunctions)
            return false;
        auto *f = static_cast<FuncType *>(e);
        if (variablyModifiedType(f->ret, throughFunctions, unspecifiedOnly, dims))
            return true;
        for (int i = 0; i < f->numPars; ++i)
            if (variablyModifiedType(f->pars[i], throughFunctions, unspecifiedOnly, dims))
                return true;
        return false;
    }
    default:
        return false;
    }
}

SmallObject *FunctionParam(SmallObject *obj, int n) {
    SmallObject *fn = obj;
    // For a template the parameters belong to the function that owns its template parameter list,
    // so the block is taken from that object.
    if (isTemplate(obj)) {
        SmallObject *pars = getTmplPar(obj);
        if (pars != nullptr)
            fn = getTemplParsOwnTmpl(pars);
    }
    BlockTables *block = fn != nullptr ? getBlock(fn) : nullptr;
    if (block == nullptr || n < 1 || GiveBlockSize(block) < n)
        return nullptr;
    // n counts from 1 and the block from 0. An object there that is no formal parameter gives
    // null.
    SmallObject *par = GiveObjectByNum(n - 1, block);
    return par != nullptr && par->kind == ObFormPar ? par : nullptr;
}

// Walks the block backwards and gives the index of the earliest of its last n parameters. With 5
// objects, parameters at 3 and 4 and n = 2, it stops at 3. With n = 0 it gives the block size;
// with too few parameters or no block, 0.
int FirstDeclaredParam(BlockTables *block, int n) {
    int index = block != nullptr ? GiveBlockSize(block) : 0;
    for (int found = 0; found < n && index > 0;) {
        SmallObject *par = GiveObjectByNum(--index, block);
        if (par != nullptr && par->kind == ObFormPar)
            ++found;
    }
    return index;
}

// Counts parameters from 1 like FunctionParam, but without its range check, so n must be between 1
// and the number of parameters.
Btype FunctionParamType(SmallObject *obj, int n) { return getParamType(getType(obj), n - 1); }

} // namespace QOR::IRI
