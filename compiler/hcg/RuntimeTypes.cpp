// The constant records that the run-time library reads: the type information of a type (what
// typeid answers), the catch information that exception matching compares, the class
// information of a class (its virtual tables with their run-time type records and the adjustor
// stubs they name) and the constants of pointers to members. Each is a weak global of the unit,
// made once per type, class or member.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/hcg/StaticInit.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypesDescription.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// The first object of the kind and name in a scope table.
SmallObject *findInScope(AllTTT &tree, IRI::BlockTables *scope, IRI::ObModeE kind,
                         const char *name) {
    // A null scope is accepted, so the scope of an object can be passed on without a test.
    if (scope == nullptr)
        return nullptr;
    int size = int(tree.giveBlockSize(scope));
    for (int i = 0; i < size; ++i) {
        SmallObject *object = tree.giveObjectByNum(i, scope);
        const char *ident = object != nullptr ? tree.getObIdent(object) : nullptr;
        // The kind is compared as well as the name, as different kinds of object can share a name
        // in one scope. Unnamed objects are passed over.
        if (ident != nullptr && tree.getObMode(object) == kind && std::strcmp(ident, name) == 0)
            return object;
    }
    return nullptr;
}

} // namespace

// Brings different type elements of one class to the same one, so that the maps keyed by type find
// a record already made. Types that are not classes, and classes without a real one, come back
// unchanged.
TypeElem *HighCodeGenerator::realType(TypeElem *type) {
    if (type == nullptr || tree_.NUM(type, true) != IRI::TT_CLASS)
        return type;
    SmallObject *real = tree_.getClassReal(tree_.OBJ(type));
    if (real == nullptr)
        return type;
    TypeElem *result = IRI::getClassType(real);
    // The type taken from the class object carries no qualifiers of this use, so they are put
    // back; addCatchType makes separate records for them.
    if (tree_.isConst(type))
        result = tree_.addConst(result);
    if (tree_.isVolat(type))
        result = tree_.addVolat(result);
    return result;
}

// Looked up once and then kept. The program must have declared std::type_info by the time type
// information is first needed, or this throws.
SmallObject *HighCodeGenerator::typeInfoClass() {
    if (typeInfoClass_ != nullptr)
        return typeInfoClass_;
    SmallObject *std = findInScope(tree_, tree_.getTTT()->getRootBlock(), IRI::ObNamsp, "std");
    SmallObject *found = std != nullptr
                             ? findInScope(tree_, tree_.getBlock(std), IRI::ObClass, "type_info")
                             : nullptr;
    if (found == nullptr)
        throw std::logic_error("type information without the class std::type_info");
    typeInfoClass_ = tree_.getClassReal(found);
    if (typeInfoClass_ == nullptr)
        typeInfoClass_ = found;
    return typeInfoClass_;
}

// Appends the record of an unqualified class and returns its size: a flag word, the number of
// bases, then for each base that can catch the address of its catch information and two numbers
// that locate it in the object. The caller owns the elements and sets the size on the variable.
int HighCodeGenerator::classCatchElements(SmallObject *cls, std::vector<ICI::InitElement> &elements,
                                          int space) {
    TypeElem *wordType = typeHelper_->fundamental(IRI::TP_UINT);
    TypeHelper::TypeSpec wordSpec = typeHelper_->getTypeSpec(wordType, space);
    int word = typeHelper_->getPlacement(wordType, space).size;
    int pointer =
        typeHelper_->getPlacement(tree_.addPtr(typeHelper_->fundamental(IRI::TP_VOID)), space).size;
    int charBit = typeHelper_->getCharBit(0);
    // Every base reachable from the class, once: the non-virtual ones depth first, then the
    // virtual ones; only the unambiguous, publicly accessible ones can catch.
    std::vector<SmallObject *> bases;
    auto seen = [&](SmallObject *b) {
        for (SmallObject *x : bases)
            if (x == b)
                return true;
        return false;
    };
    // Named before it is defined, because the two lambdas call each other: collect walks the
    // direct bases of a class, and collectEntries goes down into each of them.
    std::function<void(SmallObject *)> collect;
    // The bases of a list of entries, each followed by its own non-virtual bases.
    auto collectEntries = [&](IRI::BaseClassEntry *e) {
        for (; e != nullptr; e = e->next) {
            if (!seen(e->base))
                bases.push_back(e->base);
            // Goes down even when the base was seen before; seen keeps its bases from being
            // entered twice. The recursion ends because no class is its own base.
            collect(e->base);
        }
    };
    collect = [&](SmallObject *c) {
        IRI::ClassRepresentation *repr = tree_.giveRepr(c);
        collectEntries(repr != nullptr ? repr->directBases : nullptr);
    };
    collect(cls);
    IRI::ClassRepresentation *repr = tree_.giveRepr(cls);
    collectEntries(repr != nullptr ? repr->virtualBases : nullptr);
    auto number = [&](int value) {
        elements.emplace_back(std::to_string(value), wordSpec.type, wordSpec.spec, ICI::ikData);
    };
    number(32);
    // The number of bases is known only after the filter below, so a 0 holds its place. An index
    // is kept rather than an iterator, which growth of the vector would invalidate.
    std::size_t countAt = elements.size();
    number(0);
    int count = 0;
    for (SmallObject *base : bases) {
        // A base that is ambiguous or not accessible gets no entry, so a handler for it cannot
        // match an object of this class.
        IRI::BDHashElem *record = tree_.findBaseDerived(base, cls);
        if (record == nullptr || tree_.checkClassUnambigous(cls, base, 0, 0) != 1 ||
            tree_.intCheckClassPublic(cls, base) >= 4)
            continue;
        bool virtualPath = record->vbPtrOffset != -1;
        int offset = (virtualPath ? record->nonVirtualOffset : record->staticOffset) / charBit;
        // The -1 that means no virtual path is passed on undivided: -1 / 8 is 0 in integer
        // division and would read as a pointer at offset 0. With 8 bits to a unit, a static offset
        // of 64 gives 8 and -1; a virtual path with its pointer at 32 and a remaining offset of 0
        // gives 0 and 4.
        int through = virtualPath ? record->vbPtrOffset / charBit : -1;
        // The record of the base is made here if it does not exist yet, by way of addCatchType,
        // which calls this method in turn for that base.
        elements.emplace_back("0", 10, 0, ICI::ikReference,
                              addCatchType(IRI::getClassType(base))->getName(), true);
        number(offset);
        number(through);
        ++count;
    }
    auto counted = elements.begin();
    std::advance(counted, countAt);
    *counted = ICI::InitElement(std::to_string(count), wordSpec.type, wordSpec.spec, ICI::ikData);
    // Must agree with the elements appended above. With words and pointers of 4, two bases give 8
    // + 2 * 12 = 32.
    return 2 * word + count * (pointer + 2 * word);
}

// Makes the object that typeid answers: a reference to the class information of std::type_info,
// followed by the name of the type as text. The variable is kept by type, so later requests return
// the same one.
ICI::Variable *HighCodeGenerator::addTypeInfo(TypeElem *type) {
    // A class's qualifiers do not tell its type information apart.
    type = realType(type);
    // Only classes lose their qualifiers here; other types keep the ones they came with and are
    // looked up with them.
    if (tree_.NUM(type, true) == IRI::TT_CLASS)
        type = tree_.delQuals(type);
    auto found = typeInfos_.find(type);
    if (found != typeInfos_.end())
        return found->second;
    int space = typeHelper_->getMemSpec(type);
    // Must be put together just as addClassInfo names its record, suffix included, since the two
    // meet only by name.
    std::string classInfo =
        "_" + mangler_.mangle(typeInfoClass()) + (options_.rtti ? "__class_rinfo" : "__class_info");
    // The reference is declared once per name, however many types ask for it.
    if (declaredClassInfos_.insert(classInfo).second)
        unit_->addExternRefs(ICI::ExternalReference(classInfo, false, space));

    std::string text = tree_.verbalizeType(type, true, false);
    TypeElem *charType = typeHelper_->fundamental(IRI::TP_CHAR);
    TypeHelper::Placement pointer =
        typeHelper_->getPlacement(tree_.addPtr(typeHelper_->fundamental(IRI::TP_VOID)), space);
    int charSize = typeHelper_->getPlacement(charType, space).size;
    TypeHelper::TypeSpec charSpec = typeHelper_->getTypeSpec(charType, space);
    std::string name = "__" + typeHelper_->getMangledTypeName(type) + "__type_info";
    // Room for the pointer, the characters and one more for the terminator: a text of three
    // letters with a pointer of 4 and characters of 1 takes 4 + 4 = 8.
    ICI::Variable *variable =
        newGlobal(name, ICI::vbWeak, pointer.size + int(text.size() + 1) * charSize,
                  pointer.alignment, space, true);
    std::vector<ICI::InitElement> elements;
    elements.emplace_back("0", 10, 0, ICI::ikReference, classInfo, true);
    elements.emplace_back(text, charSpec.type, charSpec.spec, ICI::ikString, "", false);
    variable->setInit(elements);
    variable->setConst(true);
    variable->setRegister(false);
    unit_->globalVarTable()->newVariable(variable);
    typeInfos_.emplace(type, variable);
    return variable;
}

// Makes the record that matching compares for a type, and through it the records of all types it
// names. Qualifiers matter here: const T has a record of its own that refers to the one of T. The
// record starts with a flag word that tells its form, which decides what follows.
ICI::Variable *HighCodeGenerator::addCatchType(TypeElem *type) {
    type = realType(type);
    auto found = catchInfos_.find(type);
    if (found != catchInfos_.end())
        return found->second;
    int space = typeHelper_->getMemSpec(type);
    TypeElem *wordType = typeHelper_->fundamental(IRI::TP_UINT);
    TypeHelper::Placement word = typeHelper_->getPlacement(wordType, space);
    TypeHelper::TypeSpec wordSpec = typeHelper_->getTypeSpec(wordType, space);
    TypeHelper::Placement pointer =
        typeHelper_->getPlacement(tree_.addPtr(typeHelper_->fundamental(IRI::TP_VOID)), space);

    // Made before its elements, so that a record that refers to itself ends.
    std::string name = "__" + typeHelper_->getMangledTypeName(type) + "__catch_info";
    MMF::Arena &arena = unit_->getArena();
    // The size is 0 until the elements are known. Another record may meanwhile refer to this one,
    // which needs only the name.
    auto *variable = new (arena) ICI::Variable(arena, name, ICI::vbWeak, 0, word.alignment);
    variable->setRegister(false);
    unit_->globalVarTable()->newVariable(variable);
    catchInfos_.emplace(type, variable);

    std::vector<ICI::InitElement> elements;
    auto flags = [&](unsigned value) {
        elements.emplace_back(std::to_string(value), wordSpec.type, wordSpec.spec, ICI::ikData);
    };
    // Makes the record of the other type if need be and refers to it by name. Each form below adds
    // to size what it appends here, so the two have to change together.
    auto address = [&](TypeElem *of) {
        elements.emplace_back("0", 10, 0, ICI::ikReference, addCatchType(of)->getName(), true);
    };
    // 2 for const and 4 for volatile, so a type with both has 6.
    unsigned qualifiers = (tree_.isConst(type) ? 2u : 0u) | (tree_.isVolat(type) ? 4u : 0u);
    int size = 0;
    switch (tree_.NUM(type, true)) {
    case IRI::TT_FUND:
    case IRI::TT_ARRAY:
    case IRI::TT_FUNC:
    case IRI::TT_ENUM:
    case IRI::TT_PTRMEMB: {
        unsigned kind = 0;
        if (tree_.NUM(type, true) == IRI::TT_PTRMEMB) {
            TypeElem *member = tree_.nextCode(type, true, true);
            // 256 marks a pointer to a member function and 128 one to a data member, on top of the
            // 1 that all types of this group carry: an unqualified pointer to a member function
            // gives 257.
            kind = member != nullptr && tree_.grpFUNC(member) ? 256u : 128u;
        } else if (tree_.grpNULLPTR(type)) {
            kind = 64u;
        }
        flags(1u | qualifiers | kind);
        size = word.size;
        // const int gives the word 3 and the address of the record of int, whose own word is 1.
        // All qualifiers go in one step, so the chain has one link.
        if (qualifiers != 0) {
            address(tree_.delQuals(type));
            size += pointer.size;
        }
        break;
    }
    case IRI::TT_POINTER:
    case IRI::TT_REFERENCE:
    case IRI::TT_RREFERENCE:
        // The two kinds of reference share the 8. For a pointer to const char the record is 16
        // with the address of const char, whose record is 3 with the address of char: qualifiers
        // of the target are found one level down.
        flags((tree_.NUM(type, true) == IRI::TT_POINTER ? 16u : 8u) | qualifiers);
        address(tree_.nextCode(type, true, true));
        size = word.size + pointer.size;
        break;
    case IRI::TT_CLASS:
        // A qualified class has no list of bases of its own, only its qualifiers and the address
        // of the plain class. The flag word lacks the 1 of the simple types, which tells the two
        // forms apart.
        if (qualifiers != 0) {
            flags(qualifiers);
            address(tree_.delQuals(type));
            size = word.size + pointer.size;
            break;
        }
        size = classCatchElements(tree_.OBJ(type), elements, space);
        break;
    // A type of any other form leaves the record without elements and with size 0.
    default:
        break;
    }
    variable->setInit(elements);
    variable->setSize(size);
    variable->setConst(true);
    // Done last, when the size and the constness of the variable are settled.
    updatePlatformData(variable);
    return variable;
}

} // namespace QOR::HCG

namespace QOR::HCG {

namespace {

// The access of a path: the larger of two access values is the more restricted one.
int combine(int a, int b) { return a > b ? a : b; }

// Turns an offset in bits into addressable units: 64 bits at 8 to a unit give 8. A unit size that
// is not positive leaves the number as it is and avoids a division by zero.
int bitsOf(int bits, int charBit) { return charBit > 0 ? bits / charBit : bits; }

// Goes through pointers and other outer layers to the function type and gives its return type, or
// null when there is no function inside.
TypeElem *returnOf(AllTTT &tree, TypeElem *type) {
    while (type != nullptr && type->tag != IRI::TT_FUNC)
        type = tree.nextCode(type, true, true);
    return type != nullptr ? static_cast<IRI::FuncType *>(type)->ret : nullptr;
}

} // namespace

// Makes the virtual tables of a class as one variable, and the list of where each table pointer of
// an object sits and which place in the variable it must hold. A caller that wants only the
// variable passes null for offsets. Both are kept per real class, so a second call returns the
// same pair.
ICI::Variable *HighCodeGenerator::addClassInfo(SmallObject *cls, const VTableOffsets **offsets) {
    SmallObject *real = tree_.getClassReal(cls);
    if (real != nullptr)
        cls = real;
    if (const auto *found = classInfos_.find(cls)) {
        if (offsets != nullptr)
            *offsets = found->second;
        return found->first;
    }
    int space = typeHelper_->getMemSpec(tree_.addPtr(typeHelper_->fundamental(IRI::TP_VOID)));
    TypeHelper::Placement pointer =
        typeHelper_->getPlacement(tree_.addPtr(typeHelper_->fundamental(IRI::TP_VOID)), space);
    std::string name =
        "_" + mangler_.mangle(cls) + (options_.rtti ? "__class_rinfo" : "__class_info");
    ICI::Variable *variable = newGlobal(name, ICI::vbWeak, 0, pointer.alignment, space, true);
    variable->setRegister(false);
    unit_->globalVarTable()->newVariable(variable);
    // The address of the new list is kept in classInfos_ and handed to callers, so the container
    // must not move its elements when it grows.
    VTableOffsets *list = &vtableOffsetLists_.emplace_back();
    classInfos_[cls] = std::make_pair(variable, list);
    if (offsets != nullptr)
        *offsets = list;

    std::vector<ICI::InitElement> elements;
    AddClassInfoParam parameter;
    parameter.cls = cls;
    parameter.offsets = list;
    parameter.elements = &elements;
    IRI::ClassRepresentation *repr = tree_.giveRepr(cls);
    // The slots of every sub-object come from the table of the complete class, which knows the
    // final overriders; a base's own table serves only to count them.
    parameter.table = repr != nullptr ? repr->virtualTable : nullptr;
    parameter.pointer = pointer;
    parameter.name = name;
    // Both names are taken before the walk, as every run-time type record made during it refers to
    // them.
    if (options_.rtti) {
        TypeElem *type = IRI::getClassType(cls);
        parameter.catchInfo = addCatchType(type)->getName();
        parameter.typeInfo = addTypeInfo(type)->getName();
    }
    int slotIndex = 0;
    // The walk starts at the complete object: offset 0, slot 0, and -1 twice for not being reached
    // through a virtual base.
    int size = addClassInfo(0, -1, -1, 0, 0, slotIndex, false, cls, parameter, 0);
    variable->setSize(size);
    variable->setInit(elements);
    variable->setConst(true);
    return variable;
}

// Writes the table part of one sub-object, then visits its bases, and returns the size so far.
// slotIndex is shared by the whole walk and moves with it, so the order of the visits has to be
// the order in which the class's slots were laid out. offset counts from the complete object,
// objectOffset from the complete object or from the virtual base last entered.
int HighCodeGenerator::addClassInfo(int offset, int virtualBase, int virtualBasePointer,
                                    int objectOffset, int size, int &slotIndex, bool sharesPointer,
                                    SmallObject *cls, AddClassInfoParam &parameter, int access) {
    SmallObject *real = tree_.getClassReal(cls);
    if (real != nullptr)
        cls = real;
    // The stack is the path from the complete class to this sub-object. The type record and the
    // stubs read it, so it must be popped when this visit ends.
    parameter.stack.push_back(AddClassInfoParam::SubObject{cls, offset, virtualBase, access});
    IRI::ClassRepresentation *repr = tree_.giveRepr(cls);
    int charBit = typeHelper_->getCharBit(0);
    // A base that shares the pointer of its derived class gets no part of its own, because the
    // derived part already serves it. Its bases are still visited, as they may lie elsewhere.
    if (!sharesPointer && repr != nullptr && repr->virtualTable != nullptr) {
        if (options_.rtti) {
            // The record goes in before the size is noted below, so a table pointer points at the
            // first slot and the record lies one pointer before it. With pointers of 4 and three
            // slots, the first table is at 4 and ends at 16, and the next one starts at 20.
            std::string record = addRuntimeTypeRecord(offset, virtualBase, parameter);
            parameter.elements->emplace_back("0", 10, 0, ICI::ikReference, record, true);
            size += parameter.pointer.size;
        }
        // The class layout places the pointer of every class that has a table.
        if (repr->vtablePointerOffset < 0)
            notAvailable("virtual-table pointers the class layout has not placed");
        parameter.offsets->push_back(VTableOffset{
            virtualBasePointer, objectOffset + bitsOf(repr->vtablePointerOffset, charBit), size});
        // The slots of this sub-object are the next entries of the complete class's table, as
        // many as the class's own table has.
        int count = repr->virtualTable->second;
        const auto &slots = parameter.table->slots;
        int first = slotIndex < 0 ? 0 : slotIndex;
        int last = first + count;
        // Keeps the range inside the table of the complete class. slotIndex still moves on by the
        // full count, so that later bases keep their places.
        if (last > int(slots.size()))
            last = int(slots.size());
        if (first < last)
            size += outputVTablePart(slots.data() + first, slots.data() + last, parameter);
        slotIndex += count;
    }
    for (IRI::BaseClassEntry *b = repr != nullptr ? repr->directBases : nullptr; b != nullptr;
         b = b->next) {
        IRI::ClassRepresentation *base = tree_.giveRepr(b->base);
        if (base == nullptr || base->virtualTable == nullptr)
            continue;
        // The first word of an entry is the place of the base in bits.
        int at = bitsOf(int(b->words[0]), charBit);
        IRI::BDHashElem *path = tree_.findBaseDerived(b->base, cls);
        int baseAccess = path != nullptr ? path->publicAccess : 0;
        // virtualBase counts from the start of the sub-object, so a step of 4 into a base turns 12
        // into 8, while -1 remains the mark for none. A base at distance 0 shares the pointer. The
        // access is the most restricted one met on the path.
        size = addClassInfo(offset + at, virtualBase == -1 ? -1 : virtualBase - at,
                            virtualBasePointer, objectOffset + at, size, slotIndex, at == 0,
                            b->base, parameter, combine(access, baseAccess));
    }
    // Virtual bases are visited from the complete class alone, after all others. Visiting them
    // from each base as well would write their tables more than once.
    if (cls == parameter.cls) {
        for (IRI::BaseClassEntry *v = repr != nullptr ? repr->virtualBases : nullptr; v != nullptr;
             v = v->next) {
            IRI::ClassRepresentation *base = tree_.giveRepr(v->base);
            if (base == nullptr || base->virtualTable == nullptr)
                continue;
            IRI::BDHashElem *path = tree_.findBaseDerived(v->base, cls);
            if (path == nullptr)
                continue;
            // The slots of a virtual base do not follow those written last; the layout says where
            // they begin.
            slotIndex = path->vtOffset;
            int fullObject = bitsOf(base->completeObjectPointerOffset, charBit);
            // objectOffset starts again at 0, because the table pointer of a virtual base is found
            // from the place its base pointer leads to, not from the start of the object.
            size = addClassInfo(offset + bitsOf(int(v->words[0]), charBit), fullObject,
                                bitsOf(path->vbPtrOffset, charBit), 0, size, slotIndex, false,
                                v->base, parameter, combine(access, path->publicAccess));
        }
    }
    parameter.stack.pop_back();
    return size;
}

// Makes the record that lies before a virtual table and returns its name: the way back to the
// complete object, the catch and type information of the complete class, and the number of bases
// followed by a pair for each. The top of parameter.stack must be the sub-object the table belongs
// to.
std::string HighCodeGenerator::addRuntimeTypeRecord(int offset, int virtualBase,
                                                    AddClassInfoParam &parameter) {
    std::string name = parameter.name + "__rtti" + std::to_string(offset);
    int pointer = parameter.pointer.size;
    std::vector<ICI::InitElement> elements;
    auto number = [&](int value) {
        // Numbers are written as references to 0 with an addend, so that each takes a full
        // pointer; the size below counts on that.
        elements.emplace_back(std::to_string(value), 10, 0, ICI::ikReference, "0", true);
    };
    auto address = [&](const std::string &target) {
        elements.emplace_back("0", 10, 0, ICI::ikReference, target, true);
    };
    // The sign tells the two ways back apart: a sub-object at 8 gives 8, while one inside a
    // virtual base with the pointer to the complete object at 12 gives -12.
    number(virtualBase == -1 ? offset : -virtualBase);
    address(parameter.catchInfo);
    address(parameter.typeInfo);
    std::size_t countAt = elements.size();
    number(0);
    int entries = 0;
    auto entry = [&](SmallObject *cls, int access) {
        address(addCatchType(IRI::getClassType(cls))->getName());
        // The list holds only whether the base is reached publicly, not the access itself.
        number(access > int(IRI::AC_PUBLIC) ? 1 : 0);
        ++entries;
    };
    // Entry 0 of the stack is the complete class, which the two addresses above already describe.
    for (std::size_t i = 1; i < parameter.stack.size(); ++i)
        entry(parameter.stack[i].cls, parameter.stack[i].access);
    // The bases that share this table's pointer: the first base at offset 0 with a table, and
    // its own such base, and so on.
    SmallObject *at = parameter.stack.back().cls;
    int access = parameter.stack.back().access;
    int charBit = typeHelper_->getCharBit(0);
    // Each round goes down one base, adds its entry and starts over from there; it ends when no
    // base at offset 0 has a table.
    for (bool found = true; found;) {
        found = false;
        IRI::ClassRepresentation *repr = tree_.giveRepr(at);
        for (IRI::BaseClassEntry *b = repr != nullptr ? repr->directBases : nullptr; b != nullptr;
             b = b->next) {
            IRI::ClassRepresentation *base = tree_.giveRepr(b->base);
            if (base == nullptr || base->virtualTable == nullptr ||
                bitsOf(int(b->words[0]), charBit) != 0)
                continue;
            // Looked up before at moves on, since the access wanted is that of the base in the
            // class just left.
            IRI::BDHashElem *path = tree_.findBaseDerived(b->base, at);
            access = combine(access, path != nullptr ? path->publicAccess : 0);
            SmallObject *real = tree_.getClassReal(b->base);
            at = real != nullptr ? real : b->base;
            entry(at, access);
            found = true;
            break;
        }
    }
    auto counted = elements.begin();
    std::advance(counted, countAt);
    *counted = ICI::InitElement(std::to_string(entries), 10, 0, ICI::ikReference, "0", true);
    int space = typeHelper_->getMemSpec(tree_.addPtr(typeHelper_->fundamental(IRI::TP_VOID)));
    // Four fixed words and two for each entry: with two entries and pointers of 4 this is 8 * 4 =
    // 32.
    ICI::Variable *record = newGlobal(name, ICI::vbWeak, (4 + 2 * entries) * pointer,
                                      parameter.pointer.alignment, space, true);
    record->setInit(elements);
    record->setConst(true);
    record->setRegister(false);
    unit_->globalVarTable()->newVariable(record);
    return name;
}

// Writes one pointer for each slot from first up to but not including last, and returns only the
// size added, not a running total. A slot names the overrider itself, a stub that adjusts the
// object pointer or the result on the way to it, or the run-time function for pure calls.
int HighCodeGenerator::outputVTablePart(const IRI::VTEntry *first, const IRI::VTEntry *last,
                                        AddClassInfoParam &parameter) {
    int size = 0;
    for (const IRI::VTEntry *e = first; e != last; ++e) {
        // A slot without an overrider is served by the function that introduced it.
        SmallObject *overrider = e->overrider != nullptr ? e->overrider : e->introducer;
        std::string target;
        if (overrider == nullptr || tree_.getPureVirtual(overrider)) {
            target = "__pureCall";
            addRuntimeExternal(rtPureCall, 0);
        } else {
            // Notes the function as used by the table. The test keeps an entry that is already
            // there from being replaced by null.
            if (!functions_.contains(overrider))
                functions_[overrider] = nullptr;
            target = mangler_.mangle(overrider);
            SmallObject *owner = tree_.getClassReal(tree_.getMembOwner(overrider));
            SmallObject *declaring = e->introducer != nullptr
                                         ? tree_.getClassReal(tree_.getMembOwner(e->introducer))
                                         : owner;
            // A caller has a pointer to the class that introduced the function, while the
            // overrider expects its own class. When both are the same class there is nothing to
            // adjust.
            if (declaring != owner) {
                const AddClassInfoParam::SubObject *ownerAt = nullptr;
                const AddClassInfoParam::SubObject *declaringAt = nullptr;
                // The search runs from the complete class inwards and keeps the first match, so
                // the outermost sub-object of each class counts.
                for (const auto &s : parameter.stack) {
                    if (ownerAt == nullptr && s.cls == owner)
                        ownerAt = &s;
                    if (declaringAt == nullptr && s.cls == declaring)
                        declaringAt = &s;
                }
                int d0 = 0;
                if (ownerAt != nullptr) {
                    d0 = ownerAt->offset;
                } else if (IRI::BDHashElem *path = tree_.findBaseDerived(owner, parameter.cls)) {
                    int bits =
                        typeHelper_->getCharBit(typeHelper_->getMemSpec(IRI::getClassType(owner)));
                    d0 = bitsOf(path->staticOffset, bits);
                }
                if (declaringAt == nullptr)
                    declaringAt = &parameter.stack.back();
                // A class that overrides a function of its base at 8 has d0 = 0 and delta = 8, so
                // the slot names a stub that makes up for 8. For a base at 0 the difference is 0
                // and the slot can name the function itself.
                int delta = declaringAt->offset - d0;
                int virtualBase = declaringAt->virtualBase;
                TypeElem *returned = nullptr;
                TypeElem *declared = returnOf(tree_, tree_.getType(e->introducer));
                TypeElem *overriding = returnOf(tree_, tree_.getType(overrider));
                if (declared != nullptr && overriding != nullptr && declared != overriding) {
                    TypeElem *to = tree_.nextCode(declared, true, true);
                    TypeElem *from = tree_.nextCode(overriding, true, true);
                    if (to != nullptr && from != nullptr && tree_.NUM(to, true) == IRI::TT_CLASS &&
                        tree_.NUM(from, true) == IRI::TT_CLASS) {
                        IRI::BDHashElem *path =
                            tree_.findBaseDerived(tree_.OBJ(to), tree_.OBJ(from));
                        // An overrider may return a pointer or reference to a derived class. A
                        // stub is needed only if the declared class lies at another place in it;
                        // at offset 0 the returned address serves for both.
                        if (path != nullptr && (path->vbPtrOffset != -1 || path->staticOffset != 0))
                            returned = to;
                    }
                }
                if (delta != 0 || virtualBase != -1 || returned != nullptr) {
                    StubInfo stub{overrider, delta, virtualBase, parameter.cls, returned};
                    bool known = false;
                    // Several tables may want the same stub, but it is listed once. What is
                    // compared matches what goes into the name below: the function and delta, or
                    // the function, the virtual base and the class.
                    for (const StubInfo &s : stubs_)
                        if (s.function == overrider &&
                            (virtualBase == -1
                                 ? s.virtualBase == -1 && s.delta == delta
                                 : s.cls == parameter.cls && s.virtualBase == virtualBase))
                            known = true;
                    if (!known)
                        stubs_.push_back(stub);
                    char suffix[64];
                    if (virtualBase == -1)
                        std::snprintf(suffix, sizeof suffix, "__stub%d", delta);
                    else
                        std::snprintf(suffix, sizeof suffix, "__vstub%d__", virtualBase);
                    target += suffix;
                    if (virtualBase != -1)
                        target += mangler_.mangle(parameter.cls);
                }
            }
        }
        parameter.elements->emplace_back("0", 10, 0, ICI::ikReference, target, false);
        size += parameter.pointer.size;
    }
    return size;
}

// Makes the constant for a pointer to the given member as seen from cls, or the null constant when
// cls is null. The words depend on the member: one for data, three for a function, where the first
// tells a virtual one from a plain one.
ICI::Variable *HighCodeGenerator::addPtrMemb(SmallObject *cls, SmallObject *member,
                                             TypeElem *type) {
    if (cls != nullptr) {
        SmallObject *real = tree_.getClassReal(cls);
        if (real != nullptr)
            cls = real;
    }
    auto found = ptrMembs_.find({cls, member});
    if (found != ptrMembs_.end())
        return found->second;
    int space = typeHelper_->getMemSpec(type);
    TypeElem *pointed = tree_.nextCode(type, true, true);
    // Without a class there is no member to ask, and the type alone tells a function from data.
    bool isFunction = cls == nullptr ? pointed != nullptr && tree_.grpFUNC(pointed)
                                     : tree_.getObMode(member) == IRI::ObFunMemb ||
                                           tree_.getObMode(member) == IRI::ObFunConv;
    StaticInit::Elements elements;
    if (cls == nullptr) {
        StaticInit evaluator(this, elements, nullptr, false);
        evaluator.initZero(type);
    } else {
        // The adjustment from the class to the member's own class when that is a base.
        int charBit = typeHelper_->getCharBit(0);
        int adjust = 0;
        SmallObject *owner = tree_.getClassReal(tree_.getMembOwner(member));
        // A member inherited from a base has its offsets counted from that base, and adjust leads
        // there.
        if (owner != nullptr && owner != cls)
            if (IRI::BDHashElem *path = tree_.findBaseDerived(owner, cls))
                adjust = bitsOf(path->staticOffset, charBit);
        auto word = [&](const std::string &value) {
            elements.emplace_back(value, 10, 0, ICI::ikData);
        };
        if (!isFunction) {
            // A member at 32 bits in a base that starts at 64 bits gives 4 + 8 = 12 with 8 bits to
            // a unit.
            word(std::to_string(bitsOf(tree_.getOffset(member), charBit) + adjust));
        } else if (tree_.getStorage(member) == IRI::ST_VIRTUAL) {
            // The table described is that of the member's own class, since the adjustment in the
            // third word brings the object pointer there first. The slot index counts in that same
            // table.
            IRI::ClassRepresentation *repr = tree_.giveRepr(owner != nullptr ? owner : cls);
            // The class layout places the pointer of every class with a virtual function.
            if (repr == nullptr || repr->vtablePointerOffset < 0)
                notAvailable("virtual-table pointers the class layout has not placed");
            int pointer =
                typeHelper_->getPlacement(tree_.addPtr(typeHelper_->fundamental(IRI::TP_VOID)), 0)
                    .size;
            word(std::to_string(bitsOf(repr->vtablePointerOffset, charBit)));
            // The place of the slot in the table: index 2 with pointers of 4 gives 8.
            word(std::to_string(tree_.getIndexVT(member) * pointer));
            word(std::to_string(adjust));
        } else {
            // The virtual form has the offset of the table pointer here, which was checked not to
            // be negative, so -2 cannot be mistaken for one. The address of the function follows.
            word("-2");
            elements.emplace_back("0", 10, 0, ICI::ikReference, mangler_.mangle(member), false);
            if (!functions_.contains(member))
                functions_[member] = nullptr;
            word(std::to_string(adjust));
        }
    }
    IRI::TypesDescription *d = tree_.getTTT()->getTypesDescription(space);
    // The size is what the target lays down for such a pointer; it is not counted from the
    // elements, so the words written above have to fit it.
    IRI::TypesDescription::TypeInfo placement =
        isFunction ? d->getFunMemPtrVarPointerPlacement() : d->getVarMemPtrVarPointerPlacement();
    // The null constants carry no class in their names, so every class shares one for functions
    // and one for data.
    std::string name = cls == nullptr
                           ? (isFunction ? "__NULL_fun__ptr_memb" : "__NULL_data__ptr_memb")
                           : "_" + mangler_.mangle(cls) + mangler_.mangle(member) + "__ptr_memb";
    ICI::Variable *variable =
        newGlobal(name, ICI::vbWeak, placement.size, placement.alignment, space, true);
    variable->setRegister(false);
    // The elements are given away here and must not be read afterwards.
    StaticInit::moveInto(variable, elements);
    variable->setConst(true);
    unit_->globalVarTable()->newVariable(variable);
    ptrMembs_.emplace(std::make_pair(cls, member), variable);
    return variable;
}

} // namespace QOR::HCG
