// The choice among a class's conversion functions for a target type, and the built-in operator
// candidates of an operator whose operands are class objects with conversion functions or
// enumerations: the operator typing says, for each pair of operand types the operands can
// become, which built-in operator function type would take them, and each distinct one is
// offered to the resolution. Candidates are offered in the order they were found, so the
// resolution and its messages never depend on where the types lie in memory.

#include "compiler/front/semantics/ClassConversion.h"

#include "compiler/front/semantics/CheckTypes.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

#include <algorithm>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// What one operand contributes: the types it can take part in the operator as, and its node
// (none for a class object, which takes part only through its conversion functions).
struct Operand {
    std::vector<TypeElem *> types;
    Node *node = nullptr;
    bool isEnum = false;
    bool hasConversions = false;
};

Operand operandOf(TypeElem *t, Node *holder) {
    Operand o;
    TypeElem *bare = t != nullptr ? skipRefs(t) : nullptr;
    if (bare != nullptr && grpCLASS(Btype(bare))) {
        for (SmallObject **p = get_class_conversions(OBJ(Btype(bare))); p != nullptr && *p; ++p) {
            o.hasConversions = true;
            SmallObject *f = PassAccmods(*p);
            if (f == nullptr || f->kind != ObFunConv || isFunctionTemplate(f))
                continue;
            TypeElem *ret = getRetType(Btype(getType(f)));
            if (ret != nullptr && !grpCLASS(Btype(ret)))
                o.types.push_back(ret);
        }
        return o;
    }
    o.types.push_back(bare);
    o.node = holder != nullptr ? Down(holder) : nullptr;
    o.isEnum = bare != nullptr && grpENUM(Btype(bare));
    return o;
}

} // namespace

int FindConversionForOper(TypeElem *t1, TypeElem *t2, Node *op, Bestmatcher *bm) {
    Node *first = Right(op);
    Node *second = first != nullptr ? Right(first) : nullptr;
    TypeElem *bare1 = t1 != nullptr ? skipRefs(t1) : nullptr;
    if (bare1 != nullptr && grpCLASS(Btype(bare1)) && Type(op) == N_ASSIGN)
        return 0;
    Operand a = operandOf(t1, first);
    Operand b;
    if (second != nullptr)
        b = operandOf(t2, second);
    else
        b.types.push_back(nullptr);
    if (!a.isEnum && !b.isEnum && !a.hasConversions && !b.hasConversions)
        return 1;
    std::vector<TypeElem *> found;
    for (TypeElem *a1 : a.types)
        for (TypeElem *a2 : b.types)
            if (TypeElem *type = check_default(op, a1, a2, a.node, b.node);
                type != nullptr && std::find(found.begin(), found.end(), type) == found.end())
                found.push_back(type);
    for (TypeElem *type : found)
        bm->addType(type);
    return 1;
}

TypeElem *check_default(Node *op, TypeElem *t1, TypeElem *t2, Node *e1, Node *e2) {
    TypeElem *result = nullptr;
    TypeElem *answer;
    if (Type(op) == N_QUESTION) {
        Node *condition = Right(op) != nullptr ? Down(Right(op)) : nullptr;
        answer = ProcessQuest(op, condition != nullptr ? NType(condition) : nullptr, &t1, &t2, e1,
                              e2, true, &result, nullptr);
    } else {
        answer = Check_Types(op, t1, t2, e1, e2, true, &result);
    }
    return answer != nullptr ? result : nullptr;
}

bool isConvertibleToBool(TypeElem *t) {
    Btype b(t);
    return grpARITHM(b) || grpPOINTER(b) || grpARRAY(b) || grpUNSCOPED_ENUM(b) || grpPTRMEMB(b);
}

bool isAssignOperator(NodeTag tag) {
    return tag == N_ASSIGN || (tag >= N_MULT_ASSIGN && tag <= N_OR_ASSIGN);
}

// conv is left as it is: the user-defined conversion search that calls this records the function
// found in its own record and leaves the rest of that record to the constructor search.
SmallObject *ConvBestmatching(TypeElem *sourceType, TypeElem *target, BestMatchCodes *code,
                              [[maybe_unused]] Conv *conv, Node *sourceNode, bool allowExplicit) {
    TypeElem *s = skipRefs(sourceType);
    unsigned q = getQuals(s) & 3;
    bool rvalue = !(sourceNode != nullptr && L_Value(sourceNode));
    Bestmatcher bm(BM_CONVERSION, (q & 1) != 0, (q & 2) != 0, rvalue);
    bm.setArgsNumber(1, -1);
    bm.setArg(0, target, nullptr);
    SmallObject *cls = OBJ(Btype(s));
    bm.setImplicitClass(cls);
    for (SmallObject **p = get_class_conversions(cls); p != nullptr && *p != nullptr; ++p) {
        SmallObject *named = PassAccmods(*p);
        if (named != nullptr && named->kind == ObFunConv && getFunConvExplicit(named) &&
            !allowExplicit)
            continue;
        bm.addFunction(*p, nullptr);
    }
    SmallObject *r = bm.run();
    if (code != nullptr)
        *code = BestMatchCodes(bm.getCode());
    return r;
}

} // namespace QOR::FEC
