// The static-image builder.

#include "compiler/hcg/StaticInit.h"

#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "compiler/tree/TypeQueries.h"

#include <algorithm>
#include <cstring>

namespace QOR::HCG {

using IRI::general_type_str;
using IRI::Node;
using IRI::SmallObject;
using IRI::TypeElem;

namespace {

bool isNull(NodeIterator n) { return static_cast<Node *>(n) == nullptr; }

// The node has an operand cell with a node under it.
bool hasOperand(NodeIterator n) {
    return !isNull(n) && n.getRight() != nullptr && n.getRight().getDown() != nullptr;
}

// A constant word without text reads as zero, so the callers can build strings from it without a
// test of their own.
const char *text(uintptr_t word) {
    const char *t = reinterpret_cast<const char *>(word);
    return t != nullptr ? t : "0";
}

bool isStringTag(int tag) {
    return tag == IRI::N_STRING || tag == IRI::N_WSTRING || tag == IRI::N_STRING16 ||
           tag == IRI::N_STRING32;
}

} // namespace

// This form collects the elements in a list that the caller owns; variable_ stays null.
StaticInit::StaticInit(HighCodeGenerator *generator, Elements &output, FunctionGenerator *function,
                       bool dynamicInit)
    : generator_(generator), tree_(generator->tree()), output_(&output), variable_(nullptr),
      function_(function), dynamicInit_(dynamicInit) {}

// This form targets a variable directly; output_ stays null.
StaticInit::StaticInit(HighCodeGenerator *generator, ICI::Variable *output,
                       FunctionGenerator *function, bool dynamicInit)
    : generator_(generator), tree_(generator->tree()), output_(nullptr), variable_(output),
      function_(function), dynamicInit_(dynamicInit) {}

// Moves the elements over from the front, so their order, which is their layout in memory, is
// kept. The list is empty afterwards.
void StaticInit::moveInto(ICI::Variable *variable, Elements &elements) {
    while (!elements.empty()) {
        variable->addInit(std::move(elements.front()));
        elements.pop_front();
    }
    elements.shrink_to_fit();
}

// The evaluated constant hangs on the semantic word of the operand cell, not on the expression
// below it. Null means that there is no cell or no value in it.
general_type_str *StaticInit::cellValue(NodeIterator cell) {
    return isNull(cell) ? nullptr : static_cast<general_type_str *>(cell.semantic());
}

void StaticInit::zeroChars(int count, int space) {
    TypeHelper::TypeSpec s = generator_->typeHelper().getFundTypeSpec(IRI::TP_CHAR, space);
    // A count of zero or less adds nothing, so callers may pass a difference without testing it
    // first.
    for (int i = 0; i < count; ++i)
        append(ICI::InitElement("0", s.type, s.spec, ICI::ikData));
}

// Turns a gap in bits into zero chars of the memory space: 24 bits with 8-bit chars give three
// elements. A negative gap or an unknown char size adds nothing.
void StaticInit::padding(int bits, int space) {
    int charBit = generator_->typeHelper().getCharBit(space);
    if (bits > 0 && charBit > 0)
        zeroChars(bits / charBit, space);
}

// Chooses the builder by type and finds the constant by trying the given value, then the cell of
// the node. Scalars are finished here; arrays, classes and member pointers go to their own
// methods, which come back through initClass and initArray for nested parts.
void StaticInit::init(SmallObject *object, ICI::Variable *variable, TypeElem *type,
                      NodeIterator node, general_type_str *value) {
    // A static build without a node falls back on the one that the object refers to.
    if (isNull(node) && !dynamicInit_ && object != nullptr)
        node = NodeIterator(tree_.getObBackRef(object));
    // The object's own type wins over the argument; the argument counts when there is no object,
    // as in the inner build at the end of this method.
    TypeElem *t = object != nullptr ? tree_.getType(object) : type;
    NodeIterator initialiser = hasOperand(node) && !dynamicInit_ ? node.first() : NodeIterator();
    // Without an initialiser the builder goes over to dynamic mode for the rest of its work, in
    // which initClass lays out the bases even though no image holds their values.
    if (isNull(initialiser))
        dynamicInit_ = true;
    if (value == nullptr && hasOperand(node))
        value = cellValue(node.getRight());
    // An object constant carries a memory image of the whole value; the class and array builders
    // then read the bytes from it instead of walking the initialiser.
    char *image = value != nullptr && value->words[0] == IRI::CT_OBJECT
                      ? tree_.getMemoryStart(*value)
                      : nullptr;

    IRI::TypeTag tag = tree_.NUM(t, true);
    bool reference = tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE;
    if (tag == IRI::TT_FUND || tag == IRI::TT_ENUM || tag == IRI::TT_POINTER ||
        (reference && variable == nullptr)) {
        // Braces around a scalar, as in "int x = {5};", are stepped through. The value found
        // outside them is dropped so that the one beside the inner expression is read.
        while (hasOperand(node) && node.first().tag() == IRI::N_AGGREGATE) {
            node = node.first();
            value = nullptr;
        }
        if (hasOperand(node) && value == nullptr)
            value = cellValue(node.getRight());
        // A named constant keeps its value itself: its definition outside the class repeats no
        // initialiser, or one an instance of a class template has left unevaluated.
        if (value == nullptr && object != nullptr && tree_.getObMode(object) == IRI::ObCnst) {
            TypeHelper::TypeSpec s = generator_->typeHelper().getTypeSpec(t, 0);
            append(ICI::InitElement(tree_.getCnstValueString(object), s.type, s.spec, ICI::ikData));
            return;
        }
        if (!hasOperand(node)) {
            initZero(t);
            return;
        }
        // An initialiser is present but has no constant. Zero would be a wrong image, so the build
        // is given up with an exception that the caller has to expect.
        if (value == nullptr)
            throw EvaluateExplicitError();
        appendValue(value, t, node.first());
        return;
    }
    switch (tag) {
    case IRI::TT_ARRAY:
        initArray(initialiser, t, image);
        return;
    case IRI::TT_CLASS:
        initClass(initialiser, t, true, image);
        return;
    case IRI::TT_PTRMEMB:
        // A member-pointer constant without an image is used directly; otherwise the image or the
        // cell above the initialiser supplies it.
        if (value != nullptr && image == nullptr)
            initPtrMemb(value, t);
        else
            initPtrMemb(initialiser, t, image);
        return;
    default:
        break;
    }
    // Of the references, only those with a variable behind them get this far; the others were
    // handled as scalars above.
    if (!reference)
        return;
    // A reference bound to the variable: its address plus the base offset, then the image of
    // the variable itself.
    TypeHelper::TypeSpec s = generator_->typeHelper().getTypeSpec(t, 0);
    TypeElem *r = tree_.delQuals(tree_.skipRefs(t));
    if (!dynamicInit_) {
        int offset = 0;
        // A reference to a base class must point at the base part of the variable. The static
        // offset is in bits: 64 with 8-bit chars becomes "8". For equal types, or when neither
        // side leads to a base, the offset stays 0.
        if (type != nullptr && !tree_.eqTypesTTT(r, type) && tree_.grpCLASS(r) &&
            tree_.grpCLASS(type)) {
            IRI::BDHashElem *bd = tree_.findBaseDerived(tree_.OBJ(r), tree_.OBJ(type));
            int charBit = generator_->typeHelper().getCharBit(0);
            if (bd != nullptr && charBit > 0)
                offset = bd->staticOffset / charBit;
        }
        append(ICI::InitElement(std::to_string(offset), s.type, s.spec, ICI::ikReference,
                                variable->getName(), true));
    }
    MMF::Arena scratch(generator_->chunkPool());
    // The referenced variable gets its image from a second builder with its own list, so its
    // elements do not mix with those of the reference. No object is passed, so the type argument
    // decides the layout.
    Elements inner;
    StaticInit second(generator_, inner, function_, dynamicInit_);
    second.init(nullptr, variable, type, initialiser, value);
    variable->setInit(inner);
}

// Emits the class in layout order: bases, members, virtual bases, then tail padding. Gaps become
// zero chars on the way, so the elements add up to the size of the class. Values come from the
// memory image if there is one, and otherwise from the cells of the aggregate.
void StaticInit::initClass(NodeIterator node, TypeElem *classType, bool complete, char *image) {
    // A class initialised by an expression, not by a brace list, has no cells to walk: its value
    // is in the cell above the node, and its image replaces the list.
    if (!isNull(node) && node.tag() != IRI::N_AGGREGATE && image == nullptr) {
        general_type_str *value = cellValue(node.getUp());
        if (value == nullptr)
            throw EvaluateExplicitError();
        image = tree_.getMemoryStart(*value);
    }
    TypeHelper &types = generator_->typeHelper();
    SmallObject *cls = tree_.getClassReal(tree_.OBJ(classType));
    if (cls == nullptr)
        cls = tree_.OBJ(classType);
    bool isUnion = tree_.getClassMode(cls) == IRI::CM_UNION;
    int space = types.getMemSpec(classType);
    // The fallback to 1 keeps the divisions by charBit defined.
    int charBit = types.getCharBit(space) > 0 ? types.getCharBit(space) : 1;
    // Position reached so far, in bits from the start of the class. It is compared with the offset
    // of each part to find the gap before it.
    int p = 0;
    bool pending = false;
    // Bit-fields that share a storage unit are gathered in this one element, which is appended
    // when the unit is complete.
    ICI::InitElement unit("0", 0, 0, ICI::ikData);
    TypeElem *unitType = nullptr;
    auto flushUnit = [&] {
        if (!pending)
            return;
        // The type of the last field in the unit gives the size by which the position moves on,
        // since p stays at the start of the unit while fields are being gathered.
        append(std::move(unit));
        p += types.getPlacement(unitType, space).size * charBit;
        pending = false;
        unit = ICI::InitElement("0", 0, 0, ICI::ikData);
    };

    IRI::ClassRepresentation *repr = tree_.giveRepr(cls);
    // Bases take no cells from a brace list, so they are laid out only from an image or in dynamic
    // mode.
    if ((dynamicInit_ || image != nullptr) && repr != nullptr) {
        for (IRI::BaseClassEntry *b = repr->directBases; b != nullptr; b = b->next) {
            // The first word is the offset in the object in bits, the second the place in the
            // memory image. The two are separate layouts and must not be exchanged.
            int offset = int(b->words[0]);
            padding(offset - p, space);
            TypeElem *baseType = tree_.TTTObjects::getClassType(b->base);
            // A base part is not a complete object, so it leaves virtual bases to the class that
            // contains it.
            initClass(NodeIterator(), baseType, false,
                      image != nullptr ? image + int(b->words[1]) : nullptr);
            p = offset + types.getPlacement(baseType, space).size * charBit;
        }
    }

    IRI::BlockTables *block = tree_.getClassLocals(cls);
    int count = block != nullptr ? int(tree_.giveBlockSize(block)) : 0;
    // A union emits one member. An image names it in its first word, and a node in state 3 names
    // it in its reserved object. Failing both, it is the first usable member of the block.
    SmallObject *unionMember = nullptr;
    if (isUnion && image != nullptr)
        unionMember = *reinterpret_cast<SmallObject **>(image);
    else if (isUnion && !isNull(node) && node.state() == 3)
        unionMember = node.reserveObject();
    for (int i = 0; i < count; ++i) {
        SmallObject *m = unionMember != nullptr ? unionMember : tree_.giveObjectByNum(i, block);
        if (m == nullptr)
            continue;
        IRI::ObModeE kind = tree_.getObMode(m);
        bool dataMember = kind == IRI::ObVarMemb && tree_.getStorage(m) != IRI::ST_STATIC;
        bool bitField = kind == IRI::ObBitField;
        // An unnamed bit-field takes no initialiser cell. The space it covers is filled by the
        // padding before the next part.
        if (bitField && tree_.getObIdent(m) == nullptr) {
            if (isUnion)
                break;
            continue;
        }
        // Static members, functions and nested names are passed over before the cell moves on, so
        // the cells stay in step with the data members.
        if (!dataMember && !bitField)
            continue;
        TypeElem *tm = tree_.getType(m);
        int sm = types.getMemSpec(tm);
        int smBits = types.getCharBit(sm) > 0 ? types.getCharBit(sm) : 1;
        NodeIterator memberInit = node;
        if (image == nullptr && !isNull(node)) {
            // The iterator moves one cell per initialised member. Once the list has run out it
            // stays null, and the remaining members are built as zero.
            node.right();
            memberInit = isNull(node) ? NodeIterator() : node.getDown();
        }
        // Each member reads its bytes at its offset in the memory image, which is not its offset
        // in the generated object.
        char *bytes = image != nullptr ? image + tree_.getInnerOffset(m) : nullptr;
        // Declared outside the lambda because scalarValue returns a pointer to it; that pointer
        // holds for this member only.
        general_type_str held;
        auto scalarValue = [&]() -> general_type_str * {
            if (bytes != nullptr) {
                held = tree_.CValueToGTS(tm, bytes, 0, nullptr, false);
                return &held;
            }
            if (!isNull(node) && !isNull(node.getDown()))
                return cellValue(node);
            return nullptr;
        };
        if (dataMember) {
            // An ordinary member ends the current bit-field unit, which must be appended before
            // the gap is measured.
            flushUnit();
            int offset = int(tree_.getOffset(m));
            // For "struct { char c; int i; }" with 8-bit chars and i at bit 32, p is 8 after c, so
            // (32 - 8) / 8 = 3 zero chars come before i.
            if (offset != p) {
                zeroChars((offset - p) / charBit, space);
                p = offset;
            }
            IRI::TypeTag mt = tree_.NUM(tm, true);
            if (mt == IRI::TT_CLASS) {
                // A member left out of the list that its default constructor builds has no
                // image.
                if (image == nullptr && !isNull(node) && isNull(node.getDown()) &&
                    node.reserveObject() != nullptr && !tree_.isTrivial(node.reserveObject()))
                    throw EvaluateExplicitError();
                initClass(memberInit, tm, true, bytes);
            } else if (mt == IRI::TT_ARRAY) {
                initArray(memberInit, tm, bytes);
            } else if (mt == IRI::TT_PTRMEMB) {
                initPtrMemb(memberInit, tm, bytes);
            } else if (bytes != nullptr || (!isNull(node) && !isNull(node.getDown()))) {
                general_type_str *value = scalarValue();
                if (value == nullptr)
                    throw EvaluateExplicitError();
                // A reference that must bind to a temporary has no object to point at in a static
                // image, so the build is given up.
                if (bytes == nullptr && (mt == IRI::TT_REFERENCE || mt == IRI::TT_RREFERENCE) &&
                    types.determineRefTemporaryType(memberInit, nullptr) != nullptr)
                    throw EvaluateExplicitError();
                appendValue(value, tm, memberInit);
            } else {
                initZero(tm);
            }
            p += types.getPlacement(tm, sm).size * smBits;
        } else {
            int unitOffset = int(tree_.getBitFieldUnitOffset(m));
            // A field whose unit starts elsewhere closes the previous unit; fields of the same
            // unit keep adding to it.
            if (pending && unitOffset != p)
                flushUnit();
            if (!pending) {
                TypeHelper::TypeSpec s = types.getTypeSpec(tm, sm);
                unit = ICI::InitElement("0", s.type, s.spec, ICI::ikData);
                // p is not advanced here, because it is set to the start of the unit below.
                if (unitOffset != p)
                    zeroChars((unitOffset - p) / smBits, sm);
            }
            std::string v = "0";
            if (bytes != nullptr || (!isNull(node) && !isNull(node.getDown()))) {
                general_type_str *value = scalarValue();
                if (value == nullptr)
                    throw EvaluateExplicitError();
                // The conversion is wanted for its text alone; the element itself is never
                // appended.
                ICI::InitElement element("", 0, 0, ICI::ikNone);
                convert(value, element, tm, memberInit);
                v = element.getValue();
            }
            // Constants are held as text, so the masks and shifts go through the operation table
            // of the unit's type and follow the width of the target and not that of the host.
            ICI::OpType *o = generator_->processor().getTypesTable()->getType(unit.getType());
            int width = int(tree_.getBitFieldSize(m));
            // The field's offset counts from the start of the class, so the start of the unit is
            // taken off to get the shift within it.
            int shift = int(tree_.getBitFieldOffset(m)) - unitOffset;
            int unitBits = types.getPlacement(tm, sm).bitSize;
            // A field as wide as its unit (or wider) keeps every bit: the shift of "1" by the
            // width would wrap to nothing.
            std::string mask =
                width >= unitBits || width >= 64
                    ? o->sub(o->makeConst(0), o->makeConst(1))
                    : o->sub(o->logicalShiftLeft(o->makeConst(1), o->makeConst(width)),
                             o->makeConst(1));
            // Masking comes before shifting, so a negative or too large value cannot spill into
            // its neighbours. With widths 3 and 5 at shifts 0 and 3, the values 5 and 2 give (5 &
            // 7) | ((2 & 31) << 3) = 21.
            v = o->logicalShiftLeft(o->doAnd(mask, v), o->makeConst(shift));
            unit = ICI::InitElement(o->doOr(unit.getValue(), v), unit.getType(), unit.getSpec(),
                                    ICI::ikData);
            // The position stays at the start of the unit until flushUnit adds its size.
            p = unitOffset;
            unitType = tm;
            pending = true;
        }
        if (isUnion)
            break;
    }
    // A class that ends in a bit-field still has its unit pending here; it must go out before the
    // virtual bases and the tail.
    flushUnit();
    // Virtual bases are placed once, by the complete object; parts built with complete false skip
    // them.
    if (dynamicInit_ && complete && repr != nullptr) {
        for (IRI::BaseClassEntry *v = repr->virtualBases; v != nullptr; v = v->next) {
            int offset = int(v->words[0]);
            padding(offset - p, space);
            TypeElem *baseType = tree_.TTTObjects::getClassType(v->base);
            initClass(NodeIterator(), baseType, false, nullptr);
            p = offset + types.getPlacement(baseType, space).size * charBit;
        }
    }
    // Tail padding brings the image to the full size of the class. Without it, the next element of
    // an array would start too early.
    int size = types.getPlacement(classType, space).size * charBit;
    if (p < size)
        zeroChars((size - p) / charBit, space);
}

// Emits a string literal of 2- or 4-byte units as numbers. The record starts with its length in
// bytes, followed by the units. A count of 0 takes the length of the literal. With 6 bytes of
// 2-byte units and a count of 5, three units are followed by two zeros; a smaller count cuts the
// literal off.
void StaticInit::unitString(NodeIterator node, TypeElem *element, int count) {
    TypeHelper::TypeSpec s = generator_->typeHelper().getTypeSpec(element, 0);
    const char *record = static_cast<const char *>(node.semantic());
    uint32_t length = 0;
    if (record != nullptr)
        std::memcpy(&length, record, 4);
    std::size_t width = node.tag() == IRI::N_STRING16 ? 2 : 4;
    std::size_t units = length / width;
    if (count == 0)
        count = int(units);
    for (int i = 0; i < count; ++i) {
        uint32_t unit = 0;
        if (std::size_t(i) < units) {
            if (width == 2) {
                uint16_t u16 = 0;
                // Copied bytewise, because the units follow a 4-byte length in a char record and
                // need not be aligned for their type.
                std::memcpy(&u16, record + 4 + std::size_t(i) * 2, 2);
                unit = u16;
            } else {
                std::memcpy(&unit, record + 4 + std::size_t(i) * 4, 4);
            }
        }
        append(ICI::InitElement(std::to_string(unit), s.type, s.spec, ICI::ikData));
    }
}

void StaticInit::initArray(NodeIterator node, TypeElem *arrayType, char *image) {
    TypeElem *e = tree_.nextCode(arrayType, true, true);
    // A size of 0 means an open bound: the number of cells then decides the number of elements.
    int n = tree_.SIZ(arrayType);
    if (!isNull(node) && isStringTag(node.tag())) {
        // Wide, 16- and 32-bit literals hold units, not bytes: one element per unit.
        if (node.tag() != IRI::N_STRING) {
            unitString(node, e, n);
            return;
        }
        general_type_str *value = cellValue(node.getUp());
        general_type_str own;
        // The bytes of the literal are in its node, so a missing constant is no obstacle: a local
        // one of the string kind is enough for convert to read them.
        if (value == nullptr) {
            own.words[0] = IRI::CT_STRING;
            value = &own;
        }
        ICI::InitElement element("", 0, 0, ICI::ikNone);
        convert(value, element, e, node);
        std::string v = element.getValue();
        // The text is brought to the bound, filled with zero bytes or cut. An open bound keeps the
        // length of the literal.
        if (n != 0)
            v.resize(std::size_t(n), '\0');
        append(ICI::InitElement(v, element.getType(), element.getSpec(), element.getKind()));
        return;
    }
    IRI::TypeTag et = tree_.NUM(e, true);
    // The step through the memory image is the size of an element in that image, not its size on
    // the target.
    int elementSize = image != nullptr ? tree_.getCValueSize(e) : 0;
    NodeIterator cell = node;
    for (int i = 0;; ++i) {
        if (n != 0 && i >= n)
            break;
        NodeIterator elementInit = cell;
        if (image == nullptr && !isNull(cell)) {
            // The iterator starts on the aggregate itself, so it moves right before the first
            // element is read. In "int a[3] = {1};" the first move finds the 1, the second finds
            // the end, and elements two and three become zero.
            cell.right();
            elementInit = isNull(cell) ? NodeIterator() : cell.getDown();
        }
        // An open bound stops when the cells run out; a fixed bound goes on and zero-fills.
        if (isNull(cell) && n == 0)
            break;
        char *bytes =
            image != nullptr ? image + std::size_t(i) * std::size_t(elementSize) : nullptr;
        if (et == IRI::TT_CLASS) {
            // An element its constructor builds has no image.
            if (image == nullptr && !isNull(cell) && cell.reserveObject() != nullptr &&
                !tree_.isTrivial(cell.reserveObject()))
                throw EvaluateExplicitError();
            initClass(elementInit, e, true, bytes);
        } else if (et == IRI::TT_PTRMEMB) {
            initPtrMemb(elementInit, e, bytes);
        } else if (et == IRI::TT_ARRAY) {
            initArray(elementInit, e, bytes);
        } else if (bytes != nullptr || (!isNull(cell) && !isNull(cell.getDown()))) {
            general_type_str held;
            general_type_str *value = nullptr;
            if (bytes != nullptr) {
                // The image is read one element at a time into a local record, which lives until
                // the value has been appended.
                held = tree_.CValueToGTS(e, bytes, 0, nullptr, false);
                value = &held;
            } else {
                value = cellValue(cell);
            }
            if (value == nullptr)
                throw EvaluateExplicitError();
            // A scalar element in braces reads the value inside them.
            NodeIterator scalar = elementInit;
            appendValue(value, e, scalar);
        } else {
            initZero(e);
        }
    }
}

void StaticInit::initPtrMemb(NodeIterator node, TypeElem *type, char *image) {
    // The value comes from the object's memory image or from the cell above the initialiser; a
    // value that is no constant leaves the object to generated code.
    general_type_str held;
    general_type_str *value = nullptr;
    if (image != nullptr) {
        held = tree_.CValueToGTS(type, image, 0, nullptr, false);
        value = &held;
    } else {
        // An omitted initialiser gives the null member pointer, while one that is present without
        // a value gives up the build.
        if (isNull(node)) {
            initZero(type);
            return;
        }
        value = cellValue(node.getUp());
        if (value == nullptr)
            throw EvaluateExplicitError();
    }
    initPtrMemb(value, type);
}

void StaticInit::initPtrMemb(general_type_str *value, TypeElem *type) {
    auto *cls = reinterpret_cast<SmallObject *>(value->words[1]);
    auto *member = reinterpret_cast<SmallObject *>(value->words[2]);
    // A constant of another kind, or one that names no class or no member, is a null member
    // pointer.
    if (value->words[0] != IRI::CT_PTRMEMB || cls == nullptr || member == nullptr) {
        initZero(type);
        return;
    }
    // The pointer's constant record holds its image; the object gets a copy of it.
    for (const ICI::InitElement &element : generator_->addPtrMemb(cls, member, type)->getInit())
        append(ICI::InitElement(element));
}

// Appends the zero value of a type, which is not the same as zero bits for all of them.
void StaticInit::initZero(TypeElem *type) {
    TypeHelper::TypeSpec s = generator_->typeHelper().getTypeSpec(type, 0);
    if (tree_.NUM(type, true) == IRI::TT_PTRMEMB) {
        TypeElem *member = tree_.nextCode(type, true, true);
        // A null member pointer starts with -1, because 0 is the offset of a first member and must
        // stay distinct from it. A pointer to member function has two more elements, both zero.
        append(ICI::InitElement("-1", 10, 0, ICI::ikData));
        if (member != nullptr && tree_.grpFUNC(member)) {
            append(ICI::InitElement("0", 10, 0, ICI::ikData));
            append(ICI::InitElement("0", 10, 0, ICI::ikData));
        }
        return;
    }
    if (IRI::grpCOMPLEX(IRI::Btype(type))) {
        complexImage("0", "0", type);
        return;
    }
    append(ICI::InitElement("0", s.type, s.spec, ICI::ikData));
}

void StaticInit::complexImage(const char *re, const char *im, TypeElem *type) {
    // The real and the imaginary part, each of the real type under the complex one, then zero
    // chars up to the object's size.
    const int code = int(tree_.FND(type));
    TypeHelper &types = generator_->typeHelper();
    TypeElem *part = types.fundamental(code == IRI::TP_CFLOAT    ? IRI::TP_FLOAT
                                       : code == IRI::TP_CDOUBLE ? IRI::TP_DOUBLE
                                                                 : IRI::TP_LDOUBLE);
    const int space = types.getMemSpec(type);
    TypeHelper::TypeSpec p = types.getTypeSpec(part, space);
    append(ICI::InitElement(re, p.type, p.spec, ICI::ikData));
    append(ICI::InitElement(im, p.type, p.spec, ICI::ikData));
    // Sizes are in chars: an object of 32 with two parts of 12 gets 32 - 24 = 8 zero chars.
    zeroChars(types.getPlacement(type, space).size - 2 * types.getPlacement(part, space).size,
              space);
}

void StaticInit::appendValue(general_type_str *value, TypeElem *type, NodeIterator node) {
    if (IRI::grpCOMPLEX(IRI::Btype(type))) {
        // A real or integer value has no imaginary part.
        const bool complex = value->words[0] == IRI::CT_COMPLEX;
        // Only numbers can become a complex image; a constant of another kind gives up the build.
        if (!complex && value->words[0] != IRI::CT_INTEGER && value->words[0] != IRI::CT_REAL)
            throw EvaluateExplicitError();
        complexImage(text(value->words[1]), complex ? text(value->words[2]) : "0", type);
        return;
    }
    // Starts as an element of no kind, which convert fills in by the kind of the constant.
    ICI::InitElement element("", 0, 0, ICI::ikNone);
    convert(value, element, type, node);
    append(std::move(element));
}

// Turns one constant into one element. The type supplies the type code and memory space, the first
// word of the constant selects the form. Numbers stay as text; addresses become a symbol name and
// an offset.
void StaticInit::convert(general_type_str *value, ICI::InitElement &element, TypeElem *type,
                         NodeIterator node) {
    TypeHelper::TypeSpec s = generator_->typeHelper().getTypeSpec(type, 0);
    switch (value->words[0]) {
    case IRI::CT_INTEGER:
    case IRI::CT_REAL:
        element = ICI::InitElement(text(value->words[1]), s.type, s.spec, ICI::ikData);
        return;
    case IRI::CT_POINTER:
    case IRI::CT_REFERENCE: {
        // For an address the first word after the kind tells what it is based on, the next holds
        // the object or literal, and the last the offset.
        std::string offset = text(value->words[3]);
        uintptr_t sub = value->words[1];
        auto *object = reinterpret_cast<SmallObject *>(value->words[2]);
        // An address without an object is a plain number, as in "(int *)16", so it goes out as
        // data and not as a reference.
        if (sub == IRI::GT_BASE_OBJECT && object == nullptr) {
            element = ICI::InitElement(offset, s.type, s.spec, ICI::ikData);
            return;
        }
        if (sub == IRI::GT_BASE_OBJECT) {
            IRI::ObModeE kind = tree_.getObMode(object);
            if (kind >= IRI::ObVar && kind <= IRI::ObVarMemb) {
                auto &variables = generator_->variables();
                // Asked with contains first, so that the lookup itself adds no entry to the
                // generator's table.
                ICI::Variable *v = variables.contains(object) ? variables[object] : nullptr;
                std::string name;
                if (v != nullptr) {
                    name = v->getName();
                } else {
                    name = generator_->mangler().mangle(object);
                    // The subscript is there for its effect: it enters the object in the table,
                    // although it has no variable yet. The reference meanwhile uses the mangled
                    // name.
                    variables[object];
                }
                element = ICI::InitElement(offset, s.type, s.spec, ICI::ikReference, name, true);
                return;
            }
            if (kind >= IRI::ObFun && kind <= IRI::ObFunConv) {
                // Enters the function in the generator's table in the same way, if it is not there
                // already.
                generator_->functions()[object];
                element = ICI::InitElement(offset, s.type, s.spec, ICI::ikReference,
                                           generator_->mangler().mangle(object), false);
                return;
            }
            if (kind == IRI::ObComp) {
                // A compound literal has no name of its own, so the generator makes a variable for
                // it, and the element refers to that variable's name.
                ICI::Variable *v = generator_->createCompoundLiteral(
                    NodeIterator(static_cast<Node *>(tree_.getObBackRef(object))));
                element =
                    ICI::InitElement(offset, s.type, s.spec, ICI::ikReference, v->getName(), true);
                return;
            }
            element = ICI::InitElement(offset, s.type, s.spec, ICI::ikReference);
            return;
        }
        if (sub == IRI::GT_BASE_STRING) {
            NodeIterator literal(reinterpret_cast<Node *>(object));
            // The literal becomes a variable in the memory space derived from the type being
            // initialised, and the element points at it.
            ICI::Variable *v = generator_->createStringVariable(
                literal, generator_->typeHelper().getMemSpec(type));
            element =
                ICI::InitElement(offset, s.type, s.spec, ICI::ikReference, v->getName(), true);
            return;
        }
        element = ICI::InitElement(offset, s.type, s.spec, ICI::ikReference);
        return;
    }
    case IRI::CT_NULLPTR:
        element = ICI::InitElement("0", s.type, s.spec, ICI::ikData);
        return;
    case IRI::CT_STRING: {
        std::string bytes;
        if (!isNull(node) && node.semantic() != nullptr) {
            const char *record = static_cast<const char *>(node.semantic());
            uint32_t length = 0;
            std::memcpy(&length, record, 4);
            // The bytes are taken by their recorded length, so zero bytes inside the literal are
            // kept.
            bytes.assign(record + 4, length);
        }
        element = ICI::InitElement(bytes, s.type, s.spec,
                                   !isNull(node) && node.tag() == IRI::N_STRING ? ICI::ikString
                                                                                : ICI::ikWString);
        return;
    }
    default:
        // The element stays as the caller made it.
        return;
    }
}

} // namespace QOR::HCG
