// The debug-entry generator.

#include "compiler/hcg/DebugGenerator.h"

#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/tree/TypesDescription.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

// The entries come from the compile unit's arena and the two maps from the high-code generator's
// arena, so the two may have different lifetimes. Members are initialized in the order the class
// declares them, so arena_ has to stay declared ahead of types_ and objects_, which are built from
// it. The root is installed here because addElement hangs the first top-level entry under it.
DebugGenerator::DebugGenerator(HighCodeGenerator *generator)
    : generator_(generator), tree_(generator->tree()),
      entries_(generator->getCompileUnit()->getArena()),
      info_(generator->getCompileUnit()->getDebugInfo()), arena_(generator->arena()),
      types_(arena_), objects_(arena_) {
    root_ = new (entries_) ICI::DebugCompileUnit();
    info_->setDebugEntryRoot(root_);
}

// Appends to the top level in constant time: the first entry becomes the root's child, and each
// later one the sibling of last_. Only top-level entries may pass through here, since last_ would
// otherwise point into some parent's child chain and the next entry would be linked there.
void DebugGenerator::addElement(ICI::DebugEntry *e) {
    if (last_ != nullptr)
        info_->addDebugEntrySibling(last_, e);
    else
        info_->addDebugEntryChild(root_, e);
    last_ = e;
}

// Appends e at the end of the parent's children. The hint must be a child already linked under
// this parent; callers that add many children pass the one they added last, so that the search
// doesn't restart at the first child each time. With no children yet the hint is ignored.
ICI::DebugEntry *DebugGenerator::addChildElement(ICI::DebugEntry *parent, ICI::DebugEntry *e,
                                                 ICI::DebugEntry *hint) {
    if (parent->firstChild == nullptr) {
        info_->addDebugEntryChild(parent, e);
        return e;
    }
    ICI::DebugEntry *at = hint != nullptr ? hint : parent->firstChild;
    // The walk is needed even from a hint. Between two members of a class, describing a member's
    // type can place a nested class under the same parent, and the hint is then no longer the last
    // child.
    while (at->nextSibling != nullptr)
        at = at->nextSibling;
    info_->addDebugEntrySibling(at, e);
    return e;
}

void DebugGenerator::place(ICI::DebugEntry *parent, ICI::DebugEntry *e) {
    if (parent != nullptr)
        addChildElement(parent, e, nullptr);
    else
        addElement(e);
}

ICI::DebugLexicalBlock *DebugGenerator::addBlock(ICI::DebugEntry *parent) {
    auto *block = new (entries_) ICI::DebugLexicalBlock(entries_);
    place(parent, block);
    return block;
}

// An object without a name gives an empty string; a std::string must not be built from the null
// pointer.
std::string DebugGenerator::identOf(SmallObject *object) const {
    const char *ident = tree_.getObIdent(object);
    return ident != nullptr ? ident : "";
}

// A function's name as the source spells it: an instance of a template with its arguments
// ("twice<int>"), a destructor with its tilde, a conversion function with its type ("operator
// int"); the encoded name is the label's business.
std::string DebugGenerator::functionName(SmallObject *function) const {
    if (tree_.getObMode(function) == IRI::ObFunConv)
        return "operator " +
               tree_.verbalizeType(tree_.getRetType(tree_.getType(function)), false, false);
    return tree_.verbalizeObjectName(function, false);
}

// Describes the owner on demand, so an entry can be placed under its class or namespace even when
// nobody asked for that one before. The result is null both without an owner and for an owner that
// addObject can't describe, and place then links at the top level.
ICI::DebugEntry *DebugGenerator::parentOf(SmallObject *object) {
    SmallObject *owner = tree_.getMembOwner(object);
    return owner != nullptr ? addObject(owner) : nullptr;
}

// Returns the entry of a type, creating it at the first request. The create functions put their
// entry in types_ before they describe the types it refers to, which is what ends the recursion:
// for struct N { N *next; } the member asks for the pointer, the pointer asks for N, and N is
// already in objects_. A null type or a kind without a case gives null, which numberOf turns into
// 0.
ICI::DebugEntry *DebugGenerator::addType(TypeElem *type) {
    if (type == nullptr)
        return nullptr;
    auto found = types_.find(type);
    if (found != types_.end())
        return found->second;
    // Qualifiers are peeled one per call, const before volatile, so const volatile int becomes a
    // const entry over a volatile entry over the base type.
    if (tree_.isConst(type))
        return createModifierType(type, tree_.delConst(type), ICI::tmConst);
    if (tree_.isVolat(type))
        return createModifierType(type, tree_.delVolat(type), ICI::tmVolatile);
    switch (tree_.NUM(type, true)) {
    case IRI::TT_FUND:
        return createBaseType(type);
    case IRI::TT_POINTER:
        return createModifierType(type, tree_.nextCode(type, true, true), ICI::tmPointer);
    case IRI::TT_REFERENCE:
        return createModifierType(type, tree_.nextCode(type, true, true), ICI::tmReference);
    case IRI::TT_ARRAY:
        return createModifierType(type, tree_.nextCode(type, true, true), ICI::tmArray);
    case IRI::TT_ENUM:
    case IRI::TT_CLASS: {
        // Enumerations and classes belong to their object, so different type nodes naming the same
        // class lead to one entry. It is stored under this node as well, to make the next lookup
        // direct.
        ICI::DebugEntry *e = addObject(tree_.OBJ(type));
        types_[type] = e;
        return e;
    }
    case IRI::TT_FUNC:
        return createFunType(type);
    case IRI::TT_PTRMEMB:
        return createPtrMemType(type);
    default:
        return nullptr;
    }
}

ICI::DebugEntry *DebugGenerator::createBaseType(TypeElem *type) {
    int code = int(tree_.FND(type));
    IRI::TypesDescription *d = tree_.getTTT()->getTypesDescription(0);
    auto *e = new (entries_)
        ICI::DebugBaseType(d != nullptr ? d->getFundTypeName(IRI::TPCODE(code)) : std::string());
    types_[type] = e;
    addElement(e);
    TypeHelper &types = generator_->typeHelper();
    TypeHelper::Placement p = types.getPlacement(type, 0);
    // The order of the tests decides the encoding: a character type is caught before the signed
    // and unsigned groups are asked, and the complex codes before the group of real types. A type
    // that fits no test, such as void, gets no encoding.
    if (tree_.grpCHAR(type))
        e->encoding = p.isSigned ? ICI::bteSignedChar : ICI::bteUnsignedChar;
    else if (code == IRI::TP_BOOL)
        e->encoding = ICI::bteBoolean;
    else if (code == IRI::TP_CFLOAT || code == IRI::TP_CDOUBLE || code == IRI::TP_CLDOUBLE)
        e->encoding = ICI::bteComplexFloat;
    else if (tree_.grpREAL(type))
        e->encoding = ICI::bteFloat;
    else if (tree_.grpSIGNED(type))
        e->encoding = ICI::bteSigned;
    else if (tree_.grpUNSIGNED(type))
        e->encoding = ICI::bteUnsigned;
    else
        e->encoding = ICI::bteNoEncoding;
    e->size = p.size;
    e->bitSize = p.bitSize;
    // Counts the bits of the storage that the value doesn't use. With 8-bit chars, a 4-byte type
    // of 32 value bits gives 4 * 8 - 32 = 0, and a 1-byte type with a single value bit gives 1 * 8
    // - 1 = 7.
    e->bitOffset = p.size * types.getCharBit(0) - p.bitSize;
    return e;
}

// Tells whether a type is a class still marked as forward, looking at the real class when the
// object has one. createModifierType asks this before it asks for a placement, as such a class has
// no layout to take a size from.
bool DebugGenerator::onlyDeclared(TypeElem *type) {
    if (type == nullptr || tree_.NUM(type, true) != IRI::TT_CLASS)
        return false;
    SmallObject *cls = tree_.OBJ(type);
    SmallObject *real = tree_.getClassReal(cls);
    return tree_.getClassForward(real != nullptr ? real : cls);
}

// Describes a type made from one other type: a qualifier, a pointer, a reference or an array. The
// entry is registered and linked before numberOf visits the inner type, so a type that leads back
// here finds it.
ICI::DebugEntry *DebugGenerator::createModifierType(TypeElem *type, TypeElem *inner, int modifier) {
    auto *e = new (entries_) ICI::DebugTypeModifier();
    types_[type] = e;
    addElement(e);
    e->modifier = ICI::TypeModifier(modifier);
    bool isArray = modifier == ICI::tmArray;
    // An array is judged by its element, the rest by the type itself. A pointer to a forward class
    // therefore keeps its size, while an array of that class, or the class with a qualifier, gets
    // 0.
    bool incomplete = isArray ? onlyDeclared(tree_.nextCode(type, true, true)) : onlyDeclared(type);
    // A variable-length array has its size at run time only: it is described as one without a
    // bound.
    const bool variable = isArray && IRI::isVLADerived(IRI::Btype(type));
    e->byteSize = incomplete || variable ? 0 : generator_->typeHelper().getPlacement(type, 0).size;
    // The bound is cleared by the isVLA test alone, so an array that passes isVLADerived but not
    // isVLA keeps its bound beside a byte size of 0.
    if (isArray)
        e->arraySize = IRI::isVLA(IRI::Btype(type)) ? 0 : tree_.SIZ(type);
    e->modifiedType = numberOf(inner);
    return e;
}

// The parameters become unnamed children in declaration order, each linked after the one before
// it. For int(const char *, ...) the entry has two children: one parameter and then the marker for
// the unspecified ones, which has to come last.
ICI::DebugEntry *DebugGenerator::createFunType(TypeElem *type) {
    auto *e = new (entries_) ICI::DebugFunctionType();
    types_[type] = e;
    addElement(e);
    e->returnType = numberOf(tree_.getRetType(type));
    ICI::DebugEntry *previous = nullptr;
    int n = tree_.TTTTypes::getNumPars(IRI::Btype(type));
    for (int i = 0; i < n; ++i) {
        auto *parameter = new (entries_) ICI::DebugVariable("");
        parameter->variableKind = ICI::dvkParameter;
        previous = addChildElement(e, parameter, previous);
        parameter->type = numberOf(tree_.getParamType(type, i));
    }
    if (tree_.TTTTypes::getEllipsis(IRI::Btype(type))) {
        auto *rest = new (entries_) ICI::DebugVariable("");
        rest->variableKind = ICI::dvkUnspecifiedParameters;
        addChildElement(e, rest, previous);
    }
    return e;
}

ICI::DebugEntry *DebugGenerator::createPtrMemType(TypeElem *type) {
    auto *e = new (entries_) ICI::DebugMemberPtr();
    types_[type] = e;
    addElement(e);
    e->size = generator_->typeHelper().getPlacement(type, 0).size;
    TypeElem *member = tree_.nextCode(type, true, true);
    // The flag separates pointers to member functions from pointers to data members; the
    // pointed-to type is recorded in both cases, and a class without an entry leaves
    // containingClass at 0.
    e->function = member != nullptr && tree_.grpFUNC(member);
    e->pointedType = numberOf(member);
    ICI::DebugEntry *cls = addObject(tree_.OBJ(type));
    e->containingClass = cls != nullptr ? cls->number : 0;
    return e;
}

ICI::DebugEntry *DebugGenerator::addObject(SmallObject *object) {
    if (object == nullptr)
        return nullptr;
    // A class object that stands for another is replaced by the real one before the lookup, so a
    // forward declaration and its definition share the map key and the entry.
    if (tree_.getObMode(object) == IRI::ObClass && tree_.getClassReal(object) != nullptr)
        object = tree_.getClassReal(object);
    // Functions, variables and constants that were handed over are found here too, but the switch
    // below can't create them: asked for earlier, they give null.
    auto found = objects_.find(object);
    if (found != objects_.end())
        return found->second;
    switch (tree_.getObMode(object)) {
    case IRI::ObEnum:
        return createEnumObject(object);
    case IRI::ObNamsp:
        return createNamespaceObject(object);
    case IRI::ObClass:
        return createClassObject(object);
    default:
        return nullptr;
    }
}

ICI::DebugEntry *DebugGenerator::createNamespaceObject(SmallObject *object) {
    ICI::DebugEntry *parent = parentOf(object);
    auto *e = new (entries_) ICI::DebugNamespace(identOf(object));
    objects_[object] = e;
    place(parent, e);
    return e;
}

ICI::DebugEntry *DebugGenerator::createEnumObject(SmallObject *object) {
    ICI::DebugEntry *parent = parentOf(object);
    auto *e = new (entries_) ICI::DebugEnum(entries_, identOf(object));
    objects_[object] = e;
    place(parent, e);
    e->baseType = numberOf(tree_.getEnumUnder(object));
    // The chain of constants ends at null or at the first object that isn't an enumeration
    // constant. Values are kept as text, so no integer type has to hold them here.
    for (SmallObject *c = tree_.getEnumFirst(object);
         c != nullptr && tree_.getObMode(c) == IRI::ObEnumConst; c = tree_.getEnumConstNext(c))
        e->elements.emplace_back(identOf(c), tree_.getEnumConstValueString(c));
    return e;
}

ICI::DebugEntry *DebugGenerator::createClassObject(SmallObject *object) {
    ICI::DebugEntry *parent = parentOf(object);
    auto *e = new (entries_) ICI::DebugClass(identOf(object));
    // Registered before the members are visited, because a member may refer back to its own class,
    // for instance through a pointer.
    objects_[object] = e;
    place(parent, e);
    switch (tree_.getClassMode(object)) {
    case IRI::CM_STRUCT:
        e->classKind = ICI::dctStructure;
        break;
    case IRI::CM_CLASS:
        e->classKind = ICI::dctClass;
        break;
    case IRI::CM_UNION:
        e->classKind = ICI::dctUnion;
        break;
    default:
        break;
    }
    // A forward class has no layout and no members to list; the entry is only marked incomplete,
    // and its size isn't set.
    if (tree_.getClassForward(object)) {
        e->incomplete = true;
        return e;
    }
    TypeHelper &types = generator_->typeHelper();
    // Offsets below are divided by charBit, so a value that isn't positive is replaced by 1 to
    // rule out a division by zero.
    int charBit = types.getCharBit(0) > 0 ? types.getCharBit(0) : 1;
    TypeElem *classType = tree_.TTTObjects::getClassType(object);
    e->size = types.getPlacement(classType, 0).size;
    IRI::BlockTables *block = tree_.getClassLocals(object);
    int count = block != nullptr ? int(tree_.giveBlockSize(block)) : 0;
    // The base classes occupy the first places of the class block. The index is thus what tells a
    // base from a nested class, as both are ObClass objects; a nested class gets no member entry
    // in this loop.
    int bases = int(tree_.getClassNumBase(object));
    ICI::DebugEntry *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        SmallObject *m = tree_.giveObjectByNum(i, block);
        if (m == nullptr)
            continue;
        IRI::ObModeE kind = tree_.getObMode(m);
        // An unnamed bit-field only pads the layout. It matches none of the branches, so it gets
        // no entry.
        if (kind == IRI::ObBitField && tree_.getObIdent(m) != nullptr) {
            auto *member = new (entries_) ICI::DebugMember(identOf(m));
            previous = addChildElement(e, member, previous);
            TypeElem *t = tree_.getType(m);
            member->type = numberOf(t);
            int unit = int(tree_.getBitFieldUnitOffset(m));
            member->offset = unit / charBit;
            member->byteSize = types.getPlacement(t, 0).size;
            member->bitSize = int(tree_.getBitFieldSize(m));
            // The layout counts a field's bits from the storage unit's least significant bit;
            // DWARF 2 counts the bits to the left of the field's most significant bit.
            const int fromLow = int(tree_.getBitFieldOffset(m)) - unit;
            // For struct { int a : 3; int b : 5; } with a 4-byte int and 8-bit chars, laid out
            // from bit 0, b has fromLow 3 and gets 32 - 3 - 5 = 24, while a gets 32 - 0 - 3 = 29.
            member->bitOffset = member->byteSize * charBit - fromLow - member->bitSize;
        } else if (kind == IRI::ObClass && i < bases) {
            auto *base = new (entries_) ICI::DebugBaseClassMember(identOf(m));
            previous = addChildElement(e, base, previous);
            SmallObject *real = tree_.getClassReal(m);
            ICI::DebugEntry *baseEntry = addObject(real != nullptr ? real : m);
            base->type = baseEntry != nullptr ? baseEntry->number : 0;
            base->isVirtual = tree_.getClassVirtual(m);
            IRI::BDHashElem *bd = tree_.findBaseDerived(m, object);
            // A vbPtrOffset of -1 means the base lies at a fixed place: its bit offset is turned
            // into bytes, or is 0 when no record is found. Otherwise the fixed offset is 0 and
            // vbPtrOffset is passed on unchanged.
            if (bd == nullptr || bd->vbPtrOffset == -1) {
                base->offset = bd != nullptr ? bd->staticOffset / charBit : 0;
                base->virtualBaseOffset = -1;
            } else {
                base->offset = 0;
                base->virtualBaseOffset = bd->vbPtrOffset;
            }
        } else if (kind == IRI::ObVarMemb) {
            auto *member = new (entries_) ICI::DebugMember(identOf(m));
            previous = addChildElement(e, member, previous);
            member->type = numberOf(tree_.getType(m));
            member->isStatic = tree_.getStorage(m) == IRI::ST_STATIC;
            // A static member is located by its label, which the unit declares only where it
            // defines or uses the member: declaring it for the debug information alone would
            // make the link of a member never defined fail.
            if (member->isStatic)
                member->addressName = generator_->mangler().mangle(m);
            else
                member->offset = int(tree_.getOffset(m)) / charBit;
        }
    }
    return e;
}

// Makes a new entry at each call and registers it for the function, so it is meant to be called
// once per function. The label is the encoded name and f must not be null, since the two are
// linked in both directions at the end.
ICI::DebugFunction *DebugGenerator::addFunction(SmallObject *function, const std::string &label,
                                                ICI::Function *f) {
    ICI::DebugEntry *parent = parentOf(function);
    auto *e = new (entries_) ICI::DebugFunction(functionName(function), label);
    objects_[function] = e;
    place(parent, e);
    e->isExtern = tree_.getStorage(function) != IRI::ST_STATIC;
    e->declared = false;
    e->function = f;
    IRI::ObModeE kind = tree_.getObMode(function);
    // Constructors and destructors have no return type in the source and are described as
    // returning void.
    bool ctorDtor = kind == IRI::ObFunMemb && tree_.getCtorDtor(function) != 0;
    e->returnType = ctorDtor ? numberOf(tree_.getFundamentalType(IRI::TP_VOID))
                             : numberOf(tree_.getRetType(tree_.getType(function)));
    int n = tree_.getNumPars(function);
    // The count from the tree leaves out the hidden object parameter, but the block holds it at
    // index 0. A non-static member f(int) therefore has n raised from 1 to 2, and index 0 is then
    // renamed below; a static member keeps its count.
    bool hidden = kind == IRI::ObFunConv ||
                  (kind == IRI::ObFunMemb && tree_.getStorage(function) != IRI::ST_STATIC);
    if (hidden)
        ++n;
    // A member function whose getCtorDtor is 2 gets no parameter entries at all, not even the one
    // for this. For other functions a missing block also leaves the parameters out.
    if (!(kind == IRI::ObFunMemb && tree_.getCtorDtor(function) == 2)) {
        IRI::BlockTables *block = tree_.getBlock(function);
        for (int i = 0; i < n && block != nullptr; ++i) {
            ICI::DebugVariable *v =
                addVariable(tree_.giveObjectByNum(i, block), e, std::string(), 0, nullptr);
            // The hidden object parameter is the program's `this`, whatever the tree calls it.
            if (i == 0 && hidden) {
                v->artificial = true;
                v->name = "this";
            }
        }
    }
    if (tree_.getEllipsis(function)) {
        auto *rest = new (entries_) ICI::DebugVariable("");
        rest->variableKind = ICI::dvkUnspecifiedParameters;
        addChildElement(e, rest, nullptr);
    }
    f->setDebugInfo(e);
    return e;
}

// Describes a variable or parameter and, when v is given, ties it and the entry to each other. The
// parameters that addFunction passes have no v, no label and offset 0.
ICI::DebugVariable *DebugGenerator::addVariable(SmallObject *object, ICI::DebugEntry *parent,
                                                const std::string &label, int offset,
                                                ICI::Variable *v) {
    auto *e = new (entries_) ICI::DebugVariable(identOf(object));
    objects_[object] = e;
    place(parent, e);
    e->type = numberOf(tree_.getType(object));
    e->object = v;
    if (v != nullptr)
        v->setDebugVariable(e);
    switch (tree_.getStorage(object)) {
    case IRI::ST_AUTO:
    // Automatic and register storage cover parameters as well as locals, so the object's mode has
    // to separate them. A storage class without a case leaves the kind as the entry's constructor
    // set it.
    case IRI::ST_REGISTER:
        e->variableKind =
            tree_.getObMode(object) == IRI::ObFormPar ? ICI::dvkParameter : ICI::dvkLocal;
        break;
    case IRI::ST_STATIC:
        e->variableKind = ICI::dvkStatic;
        break;
    case IRI::ST_EXTERN:
    case IRI::ST_NAMESPACE_DEFINITION:
        e->variableKind = ICI::dvkGlobal;
        break;
    default:
        break;
    }
    e->offset = offset;
    e->label = label;
    return e;
}

// Resolves the parent object to its entry first, describing it if needed. A parent that can't be
// described counts as none, and the variable goes to the top level.
ICI::DebugVariable *DebugGenerator::addVariable(SmallObject *object, SmallObject *parentObject,
                                                const std::string &label, int offset,
                                                ICI::Variable *v) {
    ICI::DebugEntry *parent = parentObject != nullptr ? addObject(parentObject) : nullptr;
    return addVariable(object, parent, label, offset, v);
}

// A named constant is described like a variable, but carries its value as text and no link to a
// variable of the unit.
ICI::DebugVariable *DebugGenerator::addConst(SmallObject *constant, ICI::DebugEntry *parent,
                                             const std::string &label) {
    auto *e = new (entries_) ICI::DebugVariable(identOf(constant));
    objects_[constant] = e;
    place(parent, e);
    e->constValue = tree_.getCnstValueString(constant);
    e->type = numberOf(tree_.getType(constant));
    e->variableKind = ICI::dvkConst;
    e->label = label;
    return e;
}

} // namespace QOR::HCG
