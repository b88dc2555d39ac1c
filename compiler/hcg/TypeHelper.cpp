// The per-core type tables and the type questions of the generator.

#include "compiler/hcg/TypeHelper.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/Mangler.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/TypesDescription.h"

namespace QOR::HCG {

using IRI::TypeElem;

TypeHelper::TypeHelper(AllTTT &tree, ICI::ProcessorSpecific &processor, Mangler &mangler)
    : tree_(tree), processor_(processor), mangler_(mangler) {
    IRI::TTT *ttt = tree.getTTT();
    int cores = ttt->nKernel() < 1 ? 1 : ttt->nKernel();
    cores_.resize(std::size_t(cores));
    for (int c = 0; c < cores; ++c) {
        Core &core = cores_[std::size_t(c)];
        IRI::TypesDescription *d = ttt->getTypesDescription(c);
        if (d == nullptr)
            continue;
        core.charBit = d->getCharBit();
        for (int j = 0; j < kFundamentalCodes; ++j) {
            IRI::TypesDescription::TypePlacement p = d->getFundTypePlacement(IRI::TPCODE(j));
            core.placements[j] = Placement{p.size, p.alignment, p.bits, false, false};
        }
        // A complex value aligns as its real part, as the front end's layout has it.
        core.placements[IRI::TP_CFLOAT].alignment = core.placements[IRI::TP_FLOAT].alignment;
        core.placements[IRI::TP_CDOUBLE].alignment = core.placements[IRI::TP_DOUBLE].alignment;
        core.placements[IRI::TP_CLDOUBLE].alignment = core.placements[IRI::TP_LDOUBLE].alignment;
        for (int j : {IRI::TP_SCHAR, IRI::TP_SHORT, IRI::TP_INT, IRI::TP_LONG, IRI::TP_LLONG})
            core.placements[j].registerCandidate = core.placements[j].isSigned = true;
        for (int j : {IRI::TP_UCHAR, IRI::TP_USHORT, IRI::TP_UINT, IRI::TP_ULONG, IRI::TP_ULLONG})
            core.placements[j].registerCandidate = true;
        const Placement &under = core.placements[d->getCharUnder()];
        core.placements[IRI::TP_CHAR].registerCandidate = under.registerCandidate;
        core.placements[IRI::TP_CHAR].isSigned = under.isSigned;

        for (int j = IRI::TP_SCHAR; j <= IRI::TP_USHORT; ++j) {
            const Placement &p = core.placements[j];
            processor.setCurCore(c);
            ICI::MemorySpec spec(p.size, p.bitSize, 0, p.isSigned, true, false, c);
            core.specs[j] = TypeSpec{1, processor.getMemorySpecTable()->installSpec(spec)};
        }
        for (int j = IRI::TP_INT; j <= IRI::TP_ULLONG; ++j)
            core.specs[j] = TypeSpec{ICI::Type(j - IRI::TP_INT + 1), 0};
        core.specs[IRI::TP_FLOAT] = TypeSpec{7, 0};
        core.specs[IRI::TP_DOUBLE] = TypeSpec{8, 0};
        core.specs[IRI::TP_LDOUBLE] = TypeSpec{9, 0};
        core.specs[IRI::TP_NULLPTR] = TypeSpec{10, 0};
        core.specs[IRI::TP_BOOL] = core.specs[d->getBoolUnder()];
        core.specs[IRI::TP_CHAR] = core.specs[d->getCharUnder()];
        core.specs[IRI::TP_WCHAR] = core.specs[d->getWcharTUnder()];
        // char16_t and char32_t are held as the types that implement them, so that their
        // values and string images keep their units.
        core.specs[IRI::TP_CHAR16] = core.specs[d->getChar16TUnder()];
        core.specs[IRI::TP_CHAR32] = core.specs[d->getChar32TUnder()];
    }
}

int TypeHelper::getMemSpec(TypeElem *type) const {
    if (type == nullptr)
        return 0;
    return int(IRI::getMemSpec(IRI::Btype(tree_.delQuals(type))));
}

int TypeHelper::fundCode(TypeElem *type) const {
    int code = int(tree_.FND(type));
    return code >= 0 && code < kFundamentalCodes ? code : 0;
}

TypeHelper::Placement TypeHelper::getFundPlacement(TypeElem *type, int core) const {
    return cores_[index(core)].placements[fundCode(type)];
}

TypeHelper::Placement TypeHelper::getPointerPlacement(TypeElem *type, int core) const {
    IRI::TypesDescription *d = tree_.getTTT()->getTypesDescription(int(index(core)));
    TypeElem *target = tree_.nextCode(type, true, true);
    IRI::TypesDescription::TypeInfo info = target != nullptr && tree_.grpFUNC(target)
                                               ? d->getFunPointerPlacement()
                                               : d->getVarPointerPlacement();
    return Placement{info.size, info.alignment, info.size * getCharBit(core), true, false};
}

TypeHelper::Placement TypeHelper::getMemPtrPlacement(TypeElem *type, int core) const {
    IRI::TypesDescription *d = tree_.getTTT()->getTypesDescription(int(index(core)));
    TypeElem *member = tree_.nextCode(type, true, true);
    IRI::TypesDescription::TypeInfo info = member != nullptr && tree_.grpFUNC(member)
                                               ? d->getFunMemPtrVarPointerPlacement()
                                               : d->getVarMemPtrVarPointerPlacement();
    return Placement{info.size, info.alignment, info.size * getCharBit(core), true, false};
}

TypeHelper::Placement TypeHelper::getClassPlacement(TypeElem *type, int core) const {
    int bits = getCharBit(core) > 0 ? getCharBit(core) : 1;
    IRI::SmallObject *real = tree_.getClassReal(tree_.OBJ(type));
    TypeElem *classType =
        real != nullptr ? static_cast<TypeElem *>(tree_.TTTObjects::getClassType(real)) : type;
    Placement p;
    p.size = tree_.getTypeSize(classType) / bits;
    // The layout's alignment, which alignas and the members raise; the packing without one.
    IRI::ClassRepresentation *repr = real != nullptr ? tree_.giveRepr(real) : nullptr;
    int alignment = real != nullptr ? int(tree_.getClassAlign(real)) : 0;
    if (repr != nullptr && repr->alignment > 0)
        alignment = repr->alignment;
    p.alignment = alignment / bits;
    return p;
}

TypeHelper::Placement TypeHelper::getPlacement(TypeElem *type, int core) const {
    switch (tree_.NUM(type, true)) {
    case IRI::TT_FUND:
        return getFundPlacement(type, core);
    case IRI::TT_POINTER:
    case IRI::TT_REFERENCE:
    case IRI::TT_RREFERENCE:
        return getPointerPlacement(type, core);
    case IRI::TT_ARRAY: {
        // Unreachable: the function generator computes variable-length arrays' sizes itself.
        if (IRI::isVLA(IRI::Btype(type)))
            notAvailable("variable-length arrays");
        Placement p = getPlacement(tree_.nextCode(type, true, true), core);
        p.size *= tree_.SIZ(type);
        p.bitSize = 0;
        p.registerCandidate = p.isSigned = false;
        return p;
    }
    case IRI::TT_ENUM:
        return getPlacement(tree_.getEnumUnder(tree_.OBJ(type)), core);
    case IRI::TT_CLASS:
        return getClassPlacement(type, core);
    case IRI::TT_PTRMEMB:
        return getMemPtrPlacement(type, core);
    default:
        return Placement{};
    }
}

int TypeHelper::alignSize(int size, int core) const {
    int a = cores_[index(core)].placements[IRI::TP_DOUBLE].alignment;
    return a <= 1 ? size : (size + a - 1) / a * a;
}

TypeHelper::TypeSpec TypeHelper::getTypeSpec(TypeElem *type, int core) const {
    if (type == nullptr)
        return TypeSpec{};
    if (tree_.NUM(type, true) == IRI::TT_ENUM)
        type = integralPromotion(type);
    switch (tree_.NUM(type, true)) {
    case IRI::TT_FUND:
        // A complex value is two of the real type under it, which the function generator
        // handles apart: no operand type holds one (the entries stay (0, 0)).
        return cores_[index(core)].specs[fundCode(type)];
    case IRI::TT_POINTER:
    case IRI::TT_REFERENCE:
    case IRI::TT_RREFERENCE:
        return TypeSpec{10, 0};
    default:
        return TypeSpec{};
    }
}

TypeElem *TypeHelper::fundamental(int code) const {
    return tree_.getFundamentalType(IRI::TPCODE(code));
}

TypeElem *TypeHelper::getRValueType(TypeElem *type) const {
    type = tree_.skipRefs(type);
    switch (tree_.NUM(type, true)) {
    case IRI::TT_CLASS:
    case IRI::TT_PTRMEMB:
    case IRI::TT_FUNC:
        return tree_.addPtr(type);
    case IRI::TT_ARRAY:
        return tree_.addPtr(tree_.nextCode(type, true, true));
    default:
        return type;
    }
}

TypeElem *TypeHelper::integralPromotion(TypeElem *type) const {
    switch (tree_.NUM(type, true)) {
    case IRI::TT_ENUM:
        return tree_.getEnumUnder(tree_.OBJ(type));
    case IRI::TT_FUND:
        switch (fundCode(type)) {
        case IRI::TP_CHAR:
        case IRI::TP_SCHAR:
        case IRI::TP_UCHAR:
        case IRI::TP_SHORT:
        case IRI::TP_USHORT:
        case IRI::TP_BOOL:
        case IRI::TP_WCHAR:
            return fundamental(IRI::TP_INT);
        default:
            return type;
        }
    default:
        return type;
    }
}

std::string TypeHelper::getMangledTypeName(TypeElem *type) const {
    return mangler_.mangle(tree_.verbalizeType(type, false, false));
}

IRI::SmallObject *TypeHelper::destructable(TypeElem *type, TypeElem **element) const {
    while (type != nullptr && tree_.NUM(type, true) == IRI::TT_ARRAY)
        type = tree_.nextCode(type, true, true);
    if (element != nullptr)
        *element = type;
    if (type == nullptr || tree_.NUM(type, true) != IRI::TT_CLASS)
        return nullptr;
    // The tree records only whether a class has a destructor; the destructor is the member
    // function of the class that the front end marked as one.
    IRI::SmallObject *cls = tree_.OBJ(type);
    IRI::SmallObject *real = cls != nullptr ? tree_.getClassReal(cls) : nullptr;
    if (real != nullptr)
        cls = real;
    if (cls == nullptr || !IRI::getClassDtor(cls))
        return nullptr;
    IRI::BlockTables *members = tree_.getClassLocals(cls);
    int count = members != nullptr ? int(tree_.giveBlockSize(members)) : 0;
    for (int i = 0; i < count; ++i) {
        IRI::SmallObject *member = tree_.giveObjectByNum(i, members);
        if (member != nullptr && tree_.getObMode(member) == IRI::ObFunMemb &&
            int(tree_.getFunMembCtorDtor(member)) == 2)
            return tree_.isTrivial(member) ? nullptr : member;
    }
    return nullptr;
}

IRI::TypeElem *TypeHelper::determineRefTemporaryType(NodeIterator expression,
                                                     IRI::SmallObject **constructor) const {
    if (constructor != nullptr)
        *constructor = nullptr;
    if (static_cast<IRI::Node *>(expression) == nullptr)
        return nullptr;
    if (!IRI::isPrvalue(expression)) {
        // A conversion that binds a temporary: its record names the temporary's type.
        if (expression.tag() != IRI::N_TYPE_CONV || expression.reserve() == nullptr)
            return nullptr;
        const auto *record = static_cast<const IRI::Conv *>(expression.reserve());
        TypeElem *temporary = record->type;
        // A class object that a converting constructor or a conversion function makes is the
        // temporary itself, built in place.
        if (record->function != nullptr) {
            if (temporary == nullptr)
                return nullptr;
            if (tree_.NUM(temporary, true) == IRI::TT_CLASS)
                return tree_.delQuals(temporary);
            // A scalar that a conversion function returns by value is held in a temporary of
            // the referenced type.
            return tree_.getObMode(record->function) == IRI::ObFunConv ? temporary : nullptr;
        }
        expression = expression.first();
        if (temporary != nullptr) {
            TypeElem *element = temporary;
            while (tree_.NUM(element, true) == IRI::TT_ARRAY)
                element = tree_.nextCode(element, true, true);
            if (constructor != nullptr && tree_.NUM(element, true) == IRI::TT_CLASS)
                *constructor = tree_.getPrvalueCopyCtor(tree_.OBJ(element));
            return temporary;
        }
        if (static_cast<IRI::Node *>(expression) == nullptr || !IRI::isPrvalue(expression))
            return nullptr;
    }
    for (;;) {
        int tag = expression.tag();
        if (tag == 60 || tag == 86) {
            NodeIterator object = expression.getRight();
            if (static_cast<IRI::Node *>(object) == nullptr ||
                static_cast<IRI::Node *>(object.getDown()) == nullptr)
                break;
            expression = object.getDown();
        } else if (tag == 62 || tag == 102 || tag == 105) {
            const auto *record = static_cast<const IRI::Conv *>(expression.reserve());
            if (record != nullptr && record->type != nullptr)
                break;
            NodeIterator operand = expression.first();
            if (static_cast<IRI::Node *>(operand) == nullptr)
                break;
            expression = operand;
        } else {
            break;
        }
    }
    return tree_.delQuals(tree_.skipRefs(expression.type()));
}

bool TypeHelper::isConversionFunctionTemporary(NodeIterator expression) const {
    if (static_cast<IRI::Node *>(expression) == nullptr || expression.tag() != IRI::N_TYPE_CONV ||
        expression.reserve() == nullptr)
        return false;
    const auto *record = static_cast<const IRI::Conv *>(expression.reserve());
    return record->function != nullptr && record->type != nullptr &&
           tree_.getObMode(record->function) == IRI::ObFunConv &&
           tree_.NUM(record->type, true) != IRI::TT_CLASS;
}

TypeHelper::Placement TypeHelper::getInnerFunctionStubPlacement(int core) const {
    int size = processor_.getInnerFunctionStubSize();
    return Placement{size, cores_[index(core)].placements[IRI::TP_ULLONG].alignment,
                     size * getCharBit(core), false, false};
}

// The record layouts follow from the placements of unsigned int (U), of data and function
// pointers (P, FP), of char and of unsigned long.
TypeHelper::ObjectTableLayout TypeHelper::getExceptionObjectTable(int core) const {
    const Core &c = cores_[index(core)];
    IRI::TypesDescription *d = tree_.getTTT()->getTypesDescription(int(index(core)));
    int u = c.placements[IRI::TP_UINT].size;
    int p = d->getVarPointerPlacement().size;
    int fp = d->getFunPointerPlacement().size;
    ObjectTableLayout l;
    l.headerSize = u + p;
    l.alignment = c.placements[IRI::TP_UINT].alignment;
    l.count = c.specs[IRI::TP_UINT];
    l.countOffset = 0;
    l.previous = TypeSpec{10, 0};
    l.previousOffset = u;
    l.entrySize = p + fp;
    l.firstEntryOffset = u + p;
    l.object = TypeSpec{10, 0};
    l.objectOffset = 0;
    l.destructor = TypeSpec{10, 0};
    l.destructorOffset = p;
    return l;
}

TypeHelper::TryBlockLayout TypeHelper::getExceptionTryBlock(int core) const {
    const Core &c = cores_[index(core)];
    IRI::TypesDescription *d = tree_.getTTT()->getTypesDescription(int(index(core)));
    int u = c.placements[IRI::TP_UINT].size;
    int p = d->getVarPointerPlacement().size;
    TryBlockLayout l;
    l.jumpBufferOffset = 3 * p + (u == 1 ? 1 : 0);
    l.size = l.jumpBufferOffset + (u == 1 ? 14 : 20);
    l.alignment = c.placements[IRI::TP_ULONG].alignment;
    l.previous = l.objectTable = l.catchTypes = l.pointer = TypeSpec{10, 0};
    l.previousOffset = 0;
    l.objectTableOffset = p;
    l.catchTypesOffset = 2 * p;
    l.word = c.specs[IRI::TP_UINT];
    l.character = c.specs[IRI::TP_CHAR];
    l.jumpBufferType = 10;
    l.resultType = c.specs[IRI::TP_UINT].type;
    l.convention = 1;
    return l;
}

TypeHelper::CatchTypesLayout TypeHelper::getExceptionCatchTypes(int core) const {
    const Core &c = cores_[index(core)];
    IRI::TypesDescription *d = tree_.getTTT()->getTypesDescription(int(index(core)));
    CatchTypesLayout l;
    l.headerSize = 2 * c.placements[IRI::TP_UINT].size;
    l.alignment = c.placements[IRI::TP_UINT].alignment;
    l.kind = l.count = c.specs[IRI::TP_UINT];
    l.entry = TypeSpec{10, 0};
    l.entrySize = d->getVarPointerPlacement().size;
    return l;
}

} // namespace QOR::HCG
