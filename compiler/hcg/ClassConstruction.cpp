// Class objects built in place: by a constructor call, from a constant pattern when the whole
// initialiser is constant, member by member from a braced aggregate, or copied from a single
// expression of class type. Also the items of a constructor's initialiser list (bases, members,
// the virtual bases of the most derived object) and the function that destroys one array
// element for the run time.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/DebugGenerator.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/DebugInfo.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/TypeElem.h"

#include <algorithm>
#include <vector>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// The value an initialiser gives when no constructor takes it: the expression, or the one
// argument of a parenthesised list (m(v), T t(v)).
NodeIterator singleValue(NodeIterator init) {
    return isNode(init) && init.tag() == IRI::N_LIST ? init.first() : init;
}

// Where an anonymous union holding the member lies in the class around it, in bits: the offset
// of the unnamed data member of that union's type, added up through nested anonymous unions.
// A member of the class being constructed itself gives 0.
int enclosingUnionOffset(AllTTT &t, SmallObject *member, SmallObject *cls) {
    int bits = 0;
    SmallObject *owner = t.getMembOwner(member);
    for (int depth = 0; owner != nullptr && owner != cls && t.getClassReal(owner) != cls &&
                        t.getClassMode(owner) == IRI::CM_UNION && depth < 64;
         ++depth) {
        SmallObject *outer = t.getMembOwner(owner);
        if (outer == nullptr || t.getObMode(outer) != IRI::ObClass)
            break;
        IRI::BlockTables *block = t.getClassLocals(outer);
        int count = block != nullptr ? int(t.giveBlockSize(block)) : 0;
        SmallObject *holder = nullptr;
        for (int i = 0; i < count && holder == nullptr; ++i) {
            SmallObject *o = t.giveObjectByNum(i, block);
            TypeElem *type =
                o != nullptr && t.getObMode(o) == IRI::ObVarMemb ? t.getType(o) : nullptr;
            if (type != nullptr && t.NUM(type, true) == IRI::TT_CLASS && t.OBJ(type) == owner)
                holder = o;
        }
        if (holder == nullptr)
            break;
        bits += int(t.getOffset(holder));
        owner = outer;
    }
    return bits;
}

} // namespace

void FunctionGenerator::generateInitClass(NodeIterator node, NodeIterator init, TypeElem *type,
                                          Ctor ctor, Reg address, int argumentLimit, bool noCopy,
                                          InitCallback, ICI::VariableBind bind,
                                          TempVariable *temporary, SmallObject *) {
    bool present = static_cast<IRI::Node *>(init) != nullptr;
    if (ctor.object != nullptr) {
        callCtorDtor(ctor, node, address, init, argumentLimit, noCopy, 1, nullptr);
    } else if (present && generateTryStaticInit(node, init, type, address, false)) {
        // The pattern holds the whole object.
    } else if (!present) {
        // A member or element that its aggregate leaves without an initialiser is zero.
        zeroClassObject(node, type, address);
    } else if (init.tag() == IRI::N_AGGREGATE) {
        SmallObject *cls = tt().getClassReal(tt().OBJ(type));
        if (cls == nullptr)
            cls = tt().OBJ(type);
        bool isUnion = tt().getClassMode(cls) == IRI::CM_UNION;
        if (isUnion)
            // The bytes past the member initialised are zero too.
            zeroClassObject(node, type, address);
        IRI::BlockTables *members = tt().getClassLocals(cls);
        int count = members != nullptr ? int(tt().giveBlockSize(members)) : 0;
        NodeIterator cell = init;
        for (int i = 0; i < count; ++i) {
            SmallObject *member = tt().giveObjectByNum(i, members);
            // Members past the end of a shorter list are value-initialised below.
            NodeIterator next =
                static_cast<IRI::Node *>(cell) != nullptr ? cell.getRight() : NodeIterator();
            if (isUnion && static_cast<IRI::Node *>(next) != nullptr && next.state() == 3)
                member = next.reserveObject();
            if (member == nullptr)
                continue;
            int kind = int(tt().getObMode(member));
            bool bitField = kind == IRI::ObBitField;
            if (bitField && tt().getObIdent(member) == nullptr)
                continue;
            if (!bitField && !(kind == IRI::ObVarMemb && tt().getStorage(member) != IRI::ST_STATIC))
                continue;
            TypeElem *memberType = tt().getType(member);
            int space = types().getMemSpec(memberType);
            int charBit = types().getCharBit(space) > 0 ? types().getCharBit(space) : 1;
            int bits =
                bitField ? int(tt().getBitFieldUnitOffset(member)) : int(tt().getOffset(member));
            TypeHelper::TypeSpec s = types().getRValueTypeSpec(memberType, space);
            if (bitField) {
                TypeHelper::Placement p = types().getPlacement(memberType, space);
                ICI::MemorySpec spec(p.size, int(tt().getBitFieldSize(member)),
                                     int(tt().getBitFieldOffset(member)) - bits, p.isSigned, true,
                                     true, space);
                s.spec = highCodeGenerator->processor().getMemorySpecTable()->installSpec(spec);
            }
            NodeIterator element;
            SmallObject *inPlace = nullptr;
            if (static_cast<IRI::Node *>(cell) != nullptr) {
                cell.right();
                if (static_cast<IRI::Node *>(cell) != nullptr) {
                    // The constructor chosen for the element, run in place.
                    IRI::Node *probe = cell;
                    inPlace = tt().determineInPlaceCtor(&probe, memberType);
                    element = NodeIterator(probe);
                    if (inPlace != nullptr && tt().isTrivial(inPlace))
                        inPlace = nullptr;
                }
            }
            IRI::TypeTag tag = tt().NUM(memberType, true);
            TempVariable referenced;
            TempVariable *target = nullptr;
            if ((tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE) &&
                static_cast<IRI::Node *>(element) != nullptr && bind != ICI::vbTemporary) {
                if (TypeElem *bound = types().determineRefTemporaryType(element, nullptr)) {
                    referenced = addTemporaryVariable(bound, bind, NodeIterator());
                    target = &referenced;
                }
            }
            generateInit(
                node, element, memberType, Ctor(inPlace, true),
                Result(Result::RegOffset{}, address, createExpr(unsigned(bits / charBit)), s), -1,
                false, nullptr, bind, target, nullptr);
            if (isUnion)
                break;
        }
    } else {
        Reg source = evaluate(singleValue(init), edValue).getRegister();
        SmallObject *cls = tt().OBJ(type);
        IRI::ClassRepresentation *repr = cls != nullptr ? tt().giveRepr(cls) : nullptr;
        int space = types().getMemSpec(type);
        int charBit = types().getCharBit(space) > 0 ? types().getCharBit(space) : 1;
        int size = repr != nullptr && tt().NUM(type, true) == IRI::TT_CLASS
                       ? int(tt().getTypeSize(type)) / charBit
                       : types().getPlacement(type, space).size;
        if (size != 0)
            gen().memoryCopy(address, source, createExpr(unsigned(size)), nodePosition(node), 0);
    }
    if (temporary != nullptr)
        addVariableToDestroy(address, temporary, node);
}

void FunctionGenerator::zeroClassObject(NodeIterator node, TypeElem *type, Reg address) {
    if (tt().NUM(type, true) != IRI::TT_CLASS)
        return;
    SmallObject *cls = tt().getClassReal(tt().OBJ(type));
    if (cls == nullptr)
        cls = tt().OBJ(type);
    if (cls == nullptr)
        return;
    if (tt().getClassHasMemPtr(cls)) {
        // A null pointer to a data member is not all zero bits: the class's zero pattern.
        generateValueInitFromPattern(node, cls, address);
        return;
    }
    int size = types().getPlacement(type, types().getMemSpec(type)).size;
    if (size != 0)
        dbgInsert(gen().memoryZero(address, createExpr(unsigned(size)), nodePosition(node), 0),
                  true);
}

namespace {

int charBitOf(TypeHelper &types, int space) {
    int bits = types.getCharBit(space);
    return bits > 0 ? bits : 1;
}

SmallObject *realClass(AllTTT &t, SmallObject *cls) {
    SmallObject *real = cls != nullptr ? t.getClassReal(cls) : nullptr;
    return real != nullptr ? real : cls;
}

// An implicit default constructor applied by an initialiser that asks for value-initialisation.
bool implicitDefault(AllTTT &t, SmallObject *constructor, NodeIterator init) {
    return constructor != nullptr && t.getFunMembImplicit(constructor) &&
           t.getNumPars(constructor) == 0 && init.state() == 2;
}

// The virtual-base pointers inside the subobjects of a class, in address units from the start
// of the object, sorted and one per place; the pointers to the class's own virtual bases are
// left out.
void collectVirtualPointers(AllTTT &t, SmallObject *cls, int offset, int charBit,
                            std::vector<std::pair<SmallObject *, int>> &out) {
    IRI::ClassRepresentation *repr = t.giveRepr(cls);
    if (repr == nullptr)
        return;
    for (IRI::BaseClassEntry *b = repr->directBases; b != nullptr; b = b->next)
        collectVirtualPointers(t, b->base, offset + int(b->words[0]) / charBit, charBit, out);
    for (IRI::BaseClassEntry *v = repr->virtualBases; v != nullptr; v = v->next) {
        collectVirtualPointers(t, v->base, offset + int(v->words[0]) / charBit, charBit, out);
        IRI::BDHashElem *record = t.findBaseDerived(v->base, cls);
        if (record != nullptr && record->vbPtrOffset != -1)
            out.emplace_back(realClass(t, v->base), offset + record->vbPtrOffset / charBit);
    }
}

std::vector<std::pair<SmallObject *, int>> virtualBasePointers(AllTTT &t, SmallObject *cls,
                                                               int charBit) {
    std::vector<std::pair<SmallObject *, int>> pointers;
    collectVirtualPointers(t, cls, 0, charBit, pointers);
    std::stable_sort(pointers.begin(), pointers.end(),
                     [](const auto &a, const auto &b) { return a.second < b.second; });
    pointers.erase(std::unique(pointers.begin(), pointers.end(),
                               [](const auto &a, const auto &b) { return a.second == b.second; }),
                   pointers.end());
    IRI::ClassRepresentation *repr = t.giveRepr(cls);
    for (IRI::BaseClassEntry *v = repr != nullptr ? repr->virtualBases : nullptr; v != nullptr;
         v = v->next) {
        IRI::BDHashElem *record = t.findBaseDerived(v->base, cls);
        if (record == nullptr || record->vbPtrOffset == -1)
            continue;
        int own = record->vbPtrOffset / charBit;
        std::erase_if(pointers, [own](const auto &p) { return p.second == own; });
    }
    return pointers;
}

} // namespace

void FunctionGenerator::registerBuiltSubobject(TypeElem *type, Reg address, NodeIterator position,
                                               bool base, int entry) {
    if (!highCodeGenerator->options().exceptions ||
        tt().getObMode(functionObject) != IRI::ObFunMemb ||
        int(tt().getFunMembCtorDtor(functionObject)) != 1 || tt().NUM(type, true) != IRI::TT_CLASS)
        return;
    SmallObject *destructor = types().destructable(type, nullptr);
    if (destructor == nullptr)
        return;
    if (entry < 0) {
        extendCurrentBlockExceptionTable(type, position);
        if (blockObjects.empty())
            return;
        entry = blockObjects.back().used++;
    }
    generateExceptionAddObject(blockObjects.back().objectTable, entry, destructor, address,
                               position, base);
}

int FunctionGenerator::reserveVirtualBaseEntry(TypeElem *type, NodeIterator position) {
    if (!highCodeGenerator->options().exceptions || types().destructable(type, nullptr) == nullptr)
        return -1;
    extendCurrentBlockExceptionTable(type, position);
    if (blockObjects.empty() || blockObjects.back().objectTable == nullptr)
        return -1;
    // An entry without an object is passed over by the run time, as when the flag says that a
    // larger object builds the base.
    int entry = blockObjects.back().used++;
    generateExceptionAddObject(blockObjects.back().objectTable, entry,
                               types().destructable(type, nullptr), 0, position, true);
    return entry;
}

Reg FunctionGenerator::generateInitBase(NodeIterator init, SmallObject *base, Reg self) {
    SmallObject *constructor = init.reserveObject();
    NodeIterator arguments = isNode(init.getRight()) ? init.first() : NodeIterator();
    SmallObject *cls = realClass(tt(), tt().getMembOwner(functionObject));
    SmallObject *wanted = realClass(tt(), base);
    int charBit = charBitOf(types(), 0);
    int bits = 0;
    bool virtualBase = false;
    if (wanted != cls) {
        IRI::ClassRepresentation *repr = tt().giveRepr(cls);
        bool found = false;
        for (IRI::BaseClassEntry *b = repr != nullptr ? repr->directBases : nullptr;
             b != nullptr && !found; b = b->next)
            if (realClass(tt(), b->base) == wanted) {
                bits = int(b->words[0]);
                found = true;
            }
        for (IRI::BaseClassEntry *v = repr != nullptr ? repr->virtualBases : nullptr;
             v != nullptr && !found; v = v->next)
            if (realClass(tt(), v->base) == wanted) {
                bits = int(v->words[0]);
                found = virtualBase = true;
            }
    }
    int offset = bits / charBit;
    Expr at = nodePosition(init);
    Reg address = self;
    if (offset != 0)
        address = convertLValue2Poinetr(
            Result(Result::RegOffset{}, self, createExpr(unsigned(offset)), pointerSpec()), init,
            0);
    const int code = int(tt().getFunMembCtorDtor(functionObject));
    if (virtualBase && code == 1) {
        IRI::BDHashElem *record = tt().findBaseDerived(base, cls);
        if (record != nullptr && record->vbPtrOffset != -1)
            gen().storeRegOffset(0, 10, address, 10, self,
                                 createExpr(unsigned(record->vbPtrOffset / charBit)), at, false, 0);
    } else if (virtualBase && code == 0) {
        // An assignment runs on an object that may be part of a larger one: its virtual base is
        // where its pointer says.
        address = adjustThroughPath(self, tt().findBaseDerived(base, cls), init);
    }
    TypeElem *baseType = IRI::getClassType(wanted);
    if (isNode(arguments) && arguments.tag() == IRI::N_AGGREGATE) {
        generateInit(init, arguments, baseType, Ctor(nullptr, false),
                     Result(Result::RegOffset{}, self, createExpr(unsigned(offset)), pointerSpec()),
                     -1, false, nullptr, ICI::vbLocal, nullptr, nullptr);
        return 0;
    }
    if (constructor == nullptr)
        return 0;
    bool valueInit = implicitDefault(tt(), constructor, init);
    if (!tt().isTrivial(constructor) || valueInit) {
        callCtorDtor(Ctor(constructor, valueInit), init, address, arguments, -1, false, 0, nullptr);
    } else if (tt().getNumPars(constructor) == 1 &&
               int(tt().getFunMembCtorDtor(constructor)) != 2 && isNode(arguments)) {
        // A trivial copy or assignment of the base: its one argument is the source.
        Reg source = evaluate(singleValue(arguments), edValue).getRegister();
        callCopyCtor(baseType, constructor, init, address, source, nullptr);
    }
    // A virtual base is registered by the caller, in the entry it reserved.
    if (!virtualBase)
        registerBuiltSubobject(baseType, address, init, true);
    return address;
}

ICI::Block *FunctionGenerator::branchOnVirtualFlag(unsigned mask, bool maskFirst, Expr at) {
    TypeHelper::TypeSpec u = types().getTypeSpec(types().fundamental(IRI::TP_UINT), 0);
    Reg flag = newRegister();
    gen().loadRegOffset(u.spec, u.type, flag, 10, framePointer, virtualFlagVariable->getOffset(),
                        at, false, 0);
    Reg maskRegister = newRegister();
    gen().loadConst(u.spec, u.type, maskRegister, createExpr(mask), at, 0);
    Reg bit = newRegister();
    if (maskFirst)
        gen().makeAnd(u.type, bit, maskRegister, flag, at, 0);
    else
        gen().makeAnd(u.type, bit, flag, maskRegister, at, 0);
    Reg zero = newRegister();
    gen().loadConst(u.spec, u.type, zero, createExpr(0), at, 0);
    Reg test = newRegister();
    gen().compareNE(u.type, test, bit, zero, at, 0);
    ICI::Block *set = newBlock();
    ICI::Block *clear = newBlock();
    branchOn(test, set, clear, at);
    setCurrentBlock(set, NodeIterator(), false, true);
    return clear;
}

void FunctionGenerator::generateInitVirtual(NodeIterator list, Reg self) {
    Expr at = nodePosition(list);
    SmallObject *cls = realClass(tt(), tt().getMembOwner(functionObject));
    bool constructor = int(tt().getFunMembCtorDtor(functionObject)) == 1;
    // The support node holds the virtual bases' entries, or a built list of them (a list whose
    // semantic word points into the tree, at its last cell).
    std::vector<NodeIterator> elements;
    for (NodeIterator holder = list.getRight(); isNode(holder); holder.right()) {
        NodeIterator element = holder.getDown();
        if (isNode(element) && element.tag() == IRI::N_LIST &&
            element.state() == IRI::NS_PTR_TO_TREE) {
            for (NodeIterator cell = element.getRight(); isNode(cell); cell.right())
                if (isNode(cell.getDown()))
                    elements.push_back(cell.getDown());
        } else if (isNode(element)) {
            elements.push_back(element);
        }
    }
    if (!constructor)
        std::reverse(elements.begin(), elements.end());
    // A constructor's virtual bases take their object-table entries whether or not it builds
    // them, so that the entries of what follows stay where they are.
    std::vector<int> entries;
    for (NodeIterator element : elements)
        entries.push_back(
            constructor ? reserveVirtualBaseEntry(
                              IRI::getClassType(realClass(tt(), element.semanticObject())), element)
                        : -1);
    ICI::Block *skip = branchOnVirtualFlag(1, false, at);

    int charBit = charBitOf(types(), 0);
    if (constructor) {
        for (const auto &[base, field] : virtualBasePointers(tt(), cls, charBit)) {
            IRI::BDHashElem *record = tt().findBaseDerived(base, cls);
            int offset = record != nullptr ? record->staticOffset / charBit : 0;
            Reg address = convertLValue2Poinetr(
                Result(Result::RegOffset{}, self, createExpr(unsigned(offset)), pointerSpec()),
                list, 0);
            gen().storeRegOffset(0, 10, address, 10, self, createExpr(unsigned(field)), at, false,
                                 0);
        }
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        NodeIterator element = elements[i];
        SmallObject *base = element.semanticObject();
        Reg built = generateInitBase(element, base, self);
        if (entries[i] >= 0 && built != 0)
            registerBuiltSubobject(IRI::getClassType(realClass(tt(), base)), built, element, true,
                                   entries[i]);
    }
    setCurrentBlock(skip, list, true, true);
}

void FunctionGenerator::zeroInitMember(TypeElem *type, int space, TypeHelper::TypeSpec s,
                                       bool bitField, Reg self, Expr offset, NodeIterator init) {
    Expr at = nodePosition(init);
    if (bitField) {
        Reg zero = loadConstant(s, createExpr(0), init);
        gen().storeRegOffset(s.spec, s.type, zero, 10, self, offset, at, false, 0);
        return;
    }
    Reg address =
        convertLValue2Poinetr(Result(Result::RegOffset{}, self, offset, pointerSpec()), init, 0);
    gen().memoryZero(address, createExpr(unsigned(types().getPlacement(type, space).size)), at, 0);
}

void FunctionGenerator::generateInitMember(NodeIterator init, SmallObject *member, Reg self) {
    TypeElem *type = tt().getType(member);
    int space = types().getMemSpec(type);
    int charBit = charBitOf(types(), space);
    bool bitField = int(tt().getObMode(member)) == IRI::ObBitField;
    int bits = bitField ? int(tt().getBitFieldUnitOffset(member)) : int(tt().getOffset(member));
    SmallObject *owner = tt().getMembOwner(functionObject);
    SmallObject *cls =
        owner != nullptr && tt().getClassReal(owner) != nullptr ? tt().getClassReal(owner) : owner;
    int place = bits + enclosingUnionOffset(tt(), member, cls);
    Expr offset = createExpr(unsigned(place / charBit));
    TypeHelper::TypeSpec s = typeSpecOf(type);
    if (bitField) {
        TypeHelper::Placement p = types().getPlacement(type, space);
        ICI::MemorySpec spec(p.size, int(tt().getBitFieldSize(member)),
                             int(tt().getBitFieldOffset(member)) - bits, p.isSigned, true, true,
                             space);
        s.spec = highCodeGenerator->processor().getMemorySpecTable()->installSpec(spec);
    }
    NodeIterator value = isNode(init.getRight()) ? init.first() : NodeIterator();
    if (isNode(value) && value.tag() == IRI::N_AGGREGATE) {
        generateInit(init, value, type, Ctor(nullptr, false),
                     Result(Result::RegOffset{}, self, offset, s), -1, false, nullptr, ICI::vbLocal,
                     nullptr, nullptr);
        return;
    }
    IRI::TypeTag tag = tt().NUM(type, true);
    TypeElem *element = type;
    int count = 1;
    while (tt().NUM(element, true) == IRI::TT_ARRAY) {
        count *= tt().SIZ(element);
        element = tt().nextCode(element, true, true);
    }
    bool classArray = tag == IRI::TT_ARRAY && tt().NUM(element, true) == IRI::TT_CLASS;
    Expr at = nodePosition(init);
    if (tag == IRI::TT_CLASS || tag == IRI::TT_PTRMEMB || classArray) {
        SmallObject *constructor = init.reserveObject();
        bool trivial = constructor != nullptr && tt().isTrivial(constructor);
        // A written "m()" over an implicit default constructor still zeroes the member.
        bool valueInit = implicitDefault(tt(), constructor, init);
        if (trivial && !valueInit &&
            (tt().getNumPars(constructor) == 0 || int(tt().getFunMembCtorDtor(constructor)) == 2))
            return;
        Reg address = convertLValue2Poinetr(
            Result(Result::RegOffset{}, self, offset, pointerSpec()), init, 0);
        if (constructor == nullptr || (trivial && !valueInit)) {
            if (isNode(value))
                callCopyCtor(type, constructor, init, address,
                             evaluate(singleValue(value), edValue).getRegister(), nullptr);
            return;
        }
        if (tag != IRI::TT_ARRAY) {
            callCtorDtor(Ctor(constructor, valueInit), init, address, value, -1, false, 1, nullptr);
            registerBuiltSubobject(type, address, init);
            return;
        }
        // An array of class objects, element by element; a copy reads each source element in
        // place of the source array.
        int size = types().getPlacement(element, types().getMemSpec(element)).size;
        TypeHelper::TypeSpec v = types().getRValueTypeSpec(element, 0);
        NodeIterator source;
        Reg from = 0;
        if (isNode(value)) {
            source = value;
            while (isNode(source) && !tt().eqTypesTTT(tt().delQuals(tt().skipRefs(source.type())),
                                                      tt().delQuals(type)))
                source = source.first();
            if (isNode(source))
                from = convertLValue2Poinetr(evaluate(source, edLocation), source, 0);
        }
        bool destructor = int(tt().getFunMembCtorDtor(constructor)) == 2;
        for (int i = 0; i < count; ++i) {
            int index = destructor ? count - 1 - i : i;
            if (from != 0) {
                substitutedNode = source;
                substitutedResult =
                    Result(Result::RegOffset{}, from, createExpr(unsigned(index * size)), v);
            }
            Reg at = convertLValue2Poinetr(
                Result(Result::RegOffset{}, address, createExpr(unsigned(index * size)), v), init,
                0);
            callCtorDtor(Ctor(constructor, valueInit), init, at, value, -1, false, 1, nullptr);
            registerBuiltSubobject(element, at, init);
        }
        substitutedNode = NodeIterator();
        substitutedResult = Result();
        return;
    }
    // Parenthesised arguments come as a list: a scalar member takes its one element.
    value = singleValue(value);
    if (!isNode(value)) {
        // A scalar or array member has an entry without a value only when written "m()", which
        // value-initialises it: it becomes zero.
        if (tag != IRI::TT_REFERENCE && tag != IRI::TT_RREFERENCE)
            zeroInitMember(type, space, s, bitField, self, offset, init);
        return;
    }
    Reg stored = 0;
    if (tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE) {
        TempVariable referenced;
        TempVariable *target = nullptr;
        if (TypeElem *bound = types().determineRefTemporaryType(value, nullptr)) {
            referenced = addTemporaryVariable(bound, ICI::vbLocal, NodeIterator());
            target = &referenced;
        }
        stored =
            convertLValue2Poinetr(evaluate(value, EvaluateDirection(edLocation, target)), value, 0);
    } else {
        stored = evaluate(value, edValue).getRegister();
    }
    if (tag == IRI::TT_ARRAY) {
        Reg address = convertLValue2Poinetr(
            Result(Result::RegOffset{}, self, offset, pointerSpec()), init, 0);
        gen().memoryCopy(address, stored,
                         createExpr(unsigned(types().getPlacement(type, space).size)), at, 0);
        return;
    }
    gen().storeRegOffset(s.spec, s.type, stored, 10, self, offset, at, false, 0);
}

Result FunctionGenerator::subobjectDtorAddress(SmallObject *destructor) {
    if (!isSecondParamCtorDtor(destructor))
        return getFunMembAddress(destructor, 0, NodeIterator(), true, false);
    if (!highCodeGenerator->functions().contains(destructor))
        highCodeGenerator->functions()[destructor] = nullptr;
    highCodeGenerator->subobjectDtorClasses()[destructor] = true;
    std::string name = highCodeGenerator->mangler().mangle(destructor) + "__subobject";
    return Result(Result::Constant{}, exprs().installLabel(name.c_str(), nullptr),
                  typeSpecOf(tt().addPtr(tt().getType(destructor))));
}

void FunctionGenerator::generateVectorDtor(SmallObject *destructor, bool completeObject) {
    vectorDtorMode = true;
    functionObject = destructor;
    TypeElem *type = tt().getType(destructor);
    std::string name = highCodeGenerator->mangler().mangle(destructor) +
                       (completeObject ? "__vector" : "__subobject");
    MMF::Arena &unitArena = unit().getArena();
    function = new (unitArena) ICI::Function(unitArena, name, ICI::fbWeak, gen());
    unit().addNewFunction(function);
    function->setFuncLabel(exprs().installLabel(name.c_str(), nullptr));
    function->setCallingConvention(uint16_t(types().getCallConvention(type)));
    updatePlatformData(function);
    function->setPlatformData(encodePlatformData(types().getMemSpec(type), false));
    addDebugEntry(destructor, name);
    auto *definition = static_cast<IRI::Node *>(tt().getObBackRef(destructor));
    openEntryBlock(definition);
    beginFullExpression();
    createFunctionParameters(definition);
    endFullExpression(definition, true);

    Expr at = nodePosition(definition);
    SmallObject *self = tt().giveObjectByNum(0, tt().getBlock(destructor));
    TypeElem *selfType = tt().getType(self);
    TypeHelper::TypeSpec p = types().getTypeSpec(selfType, 0);
    Reg object = newRegister();
    gen().loadRegOffset(p.spec, p.type, object, 10, framePointer, getVariable(self)->getOffset(),
                        at, false, 0);
    MMF::Arena scratch(highCodeGenerator->chunkPool());
    CallArguments arguments(scratch);
    arguments.push_back(CallArgument{selfType, nullptr, object, nullptr});
    TypeElem *flagType = types().fundamental(IRI::TP_UINT);
    Reg flag = loadConstant(typeSpecOf(flagType), createExpr(completeObject ? 1 : 0), definition);
    arguments.push_back(CallArgument{flagType, nullptr, flag, nullptr});
    callFunction(getFunMembAddress(destructor, 0, NodeIterator(), false, false), definition,
                 nullptr, arguments, uint16_t(types().getCallConvention(type)), nullptr,
                 destructor);
    gen().makeReturn(0, 0, at, 0);
    function->getCFG()->addEdge(currentBlock, function->getCFG()->getEndBlock(), ICI::edgeNormal);
}

} // namespace QOR::HCG
