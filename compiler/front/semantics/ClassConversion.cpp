// The conversion functions of a class and the choice among them for a target type. A class's
// own function hides an inherited one; of two inherited ones the one that dominates stays.

#include "compiler/front/semantics/ClassConversion.h"

#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

int add2table(std::vector<SmallObject *> &table, SmallObject *f, SmallObject *cls) {
    for (SmallObject *&e : table) {
        if (e == f)
            return 0;
        SmallObject *d = functionDomination(e, f);
        if (d == nullptr)
            continue;
        if (sameClass(getMembOwner(e), cls))
            return 0;
        SmallObject *loser = d == e ? f : e;
        if (check_class_unambigous(cls, getMembOwner(loser), 0, 0) ==
            check_class_unambigous(getMembOwner(d), getMembOwner(loser), 0, 0)) {
            if (d == f)
                e = f;
            return 0;
        }
    }
    table.push_back(f);
    return 1;
}

std::vector<SmallObject *> collectClassConversions(SmallObject *cls) {
    std::vector<SmallObject *> table;
    cls = getClassReal(cls);
    if (cls == nullptr || getClassLocals(cls) == nullptr)
        return table;
    for (SmallObject *f = FindNextConversionFunction(getClassLocals(cls), nullptr); f != nullptr;
         f = FindNextConversionFunction(getClassLocals(cls), f))
        add2table(table, f, cls);
    for (ClassIterator it(cls, IK_DIRECT_BASES); *it != nullptr; ++it) {
        SmallObject *base = *it;
        if (getObMode(base) != ObClass)
            continue;
        for (SmallObject *f : collectClassConversions(base))
            add2table(table, f, cls);
    }
    return table;
}

bool isConvertibleToBool(TypeElem *t) {
    Btype b(t);
    return grpARITHM(b) || grpPOINTER(b) || grpARRAY(b) || grpUNSCOPED_ENUM(b) || grpPTRMEMB(b);
}

bool isAssignOperator(NodeTag tag) { return tag == N_ASSIGN || (tag >= 46 && tag <= 55); }

SmallObject *ConvBestmatching(TypeElem *sourceType, TypeElem *target, BestMatchCodes *code, Conv *,
                              Node *sourceNode, bool allowExplicit) {
    TypeElem *s = skipRefs(sourceType);
    unsigned q = getQuals(s) & 3;
    bool rvalue = !(sourceNode != nullptr && L_Value(sourceNode));
    Bestmatcher bm(BM_CONVERSION, (q & 1) != 0, (q & 2) != 0, rvalue);
    bm.setArgsNumber(1, -1);
    bm.setArg(0, target, nullptr);
    SmallObject *cls = OBJ(Btype(s));
    bm.setImplicitClass(cls);
    for (SmallObject *f : collectClassConversions(cls)) {
        SmallObject *named = getObMode(f) == ObAcc ? getAccOverload(f) : f;
        if (named != nullptr && getObMode(named) == ObFunConv && getFunConvExplicit(named) &&
            !allowExplicit)
            continue;
        bm.addFunction(f, nullptr);
    }
    SmallObject *r = bm.run();
    if (code != nullptr)
        *code = BestMatchCodes(bm.getCode());
    return r;
}

} // namespace QOR::FEC
