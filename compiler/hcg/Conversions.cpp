// Conversions and casts: the value of a conversion node in its target type (arithmetic
// conversions, pointers and integers, derived and base classes with their null tests, null
// pointers, pointers to members moved between a base and a derived class), the conversions that
// call a converting constructor or a conversion function or build a class temporary,
// dynamic_cast through the run-time library, and the user-defined operators called as functions
// instead of the built-in operator.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/ObjectRelations.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

bool isClass(AllTTT &t, TypeElem *type) {
    return type != nullptr && t.NUM(type, true) == IRI::TT_CLASS;
}

// The class of a class type or of a pointer to one; null otherwise.
SmallObject *classOf(AllTTT &t, TypeElem *type) {
    if (type == nullptr)
        return nullptr;
    if (t.NUM(type, true) == IRI::TT_POINTER)
        type = t.nextCode(type, true, true);
    return isClass(t, type) ? t.getClassReal(t.OBJ(type)) : nullptr;
}

// The offset in bits of a base reached through a virtual base, from the start of that virtual
// base: the pointer at the record's place leads to the virtual base that holds it.
int offsetInVirtualBase(AllTTT &t, SmallObject *base, SmallObject *derived,
                        IRI::BDHashElem *record) {
    IRI::ClassRepresentation *repr = t.giveRepr(derived);
    for (IRI::BaseClassEntry *v = repr != nullptr ? repr->virtualBases : nullptr; v != nullptr;
         v = v->next) {
        SmallObject *holder = t.getClassReal(v->base);
        IRI::BDHashElem *own = t.findBaseDerived(holder, derived);
        if (own == nullptr || own->vbPtrOffset != record->vbPtrOffset)
            continue;
        if (holder == base)
            return 0;
        if (IRI::BDHashElem *inner = t.findBaseDerived(base, holder);
            inner != nullptr && inner->nonVirtualOffset != -1)
            return inner->nonVirtualOffset;
    }
    return 0;
}

bool isScalarKind(AllTTT &t, TypeElem *type) {
    switch (t.NUM(type, true)) {
    case IRI::TT_FUND:
        return t.grpARITHM(type);
    case IRI::TT_ENUM:
    case IRI::TT_FUNC:
    case IRI::TT_ARRAY:
    case IRI::TT_POINTER:
        return true;
    default:
        return false;
    }
}

bool isNullptrType(AllTTT &t, TypeElem *type) {
    return type != nullptr && t.NUM(type, true) == IRI::TT_FUND && t.FND(type) == IRI::TP_NULLPTR;
}

bool isOverloadableTag(int tag) {
    return (tag >= IRI::N_NEGATION && tag <= IRI::N_EXCLUSIV) || tag == IRI::N_ASSIGN ||
           (tag >= IRI::N_MULT_ASSIGN && tag <= IRI::N_OR_ASSIGN) ||
           (tag >= IRI::N_COMPLMNT && tag <= IRI::N_POST_DEC) || tag == IRI::N_INDEX ||
           tag == IRI::N_INDR_PTR || (tag >= IRI::N_UNARY_MUL && tag <= IRI::N_UNARY_MINUS) ||
           tag == IRI::N_COMMA;
}

bool isReferenceKind(AllTTT &t, TypeElem *type) {
    if (type == nullptr)
        return false;
    const IRI::TypeTag tag = t.NUM(type, true);
    return tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE;
}

// A type whose objects a reference cast can read as another's: arithmetic, enumeration or pointer.
bool isObjectScalar(AllTTT &t, TypeElem *type) {
    const IRI::TypeTag tag = t.NUM(type, true);
    return isScalarKind(t, type) && tag != IRI::TT_FUNC && tag != IRI::TT_ARRAY;
}

// A class prvalue of the type that its evaluation builds in the target temporary it is given: a
// call returning the class by value, a conversion by a converting constructor, or a class built
// from a braced list.
bool buildsInTarget(AllTTT &t, NodeIterator operand, TypeElem *type) {
    if (!isNode(operand) || !operand.isPrvalue() || operand.type() == nullptr ||
        !isClass(t, type) ||
        !t.eqTypesTTT(t.delQuals(t.skipRefs(operand.type())), t.delQuals(type)))
        return false;
    if (operand.tag() == IRI::N_FUN_CALL)
        return true;
    if (operand.tag() != IRI::N_TYPE_CONV)
        return false;
    if (isNode(operand.first()) && operand.first().tag() == IRI::N_AGGREGATE)
        return true;
    if (operand.reserve() == nullptr)
        return false;
    SmallObject *f = static_cast<const IRI::Conv *>(operand.reserve())->function;
    return f != nullptr && t.getObMode(f) == IRI::ObFunMemb && t.getFunMembCtorDtor(f) == 1 &&
           !t.isTrivial(f);
}

} // namespace

Result FunctionGenerator::evaluateTypeConv(NodeIterator node, EvaluateDirection direction) {
    TypeElem *target = node.type();
    NodeIterator operand = node.first();
    TypeElem *source = operand.type();
    TypeElem *to = tt().skipRefs(target);
    TypeElem *from = tt().skipRefs(source);
    const auto *record = static_cast<const IRI::Conv *>(node.reserve());
    SmallObject *conversion = record != nullptr ? record->function : nullptr;
    TypeElem *constructed = record != nullptr ? record->type : nullptr;
    if (conversion != nullptr && tt().getObMode(conversion) == IRI::ObFunMemb &&
        tt().isTrivial(conversion))
        conversion = nullptr;
    bool reinterpret = node.tag() == IRI::N_REINT_CAST;

    if (conversion != nullptr)
        return callConversion(node, direction, conversion);
    if (constructed != nullptr) {
        IRI::TypeTag tag = tt().NUM(constructed, true);
        if (operand.tag() == IRI::N_AGGREGATE || tag == IRI::TT_CLASS || tag == IRI::TT_PTRMEMB)
            return temporaryConversion(node, direction, constructed);
        TempVariable own;
        TempVariable *temporary = targetOrOwn(direction.target(), own, constructed);
        Reg value = evaluate(operand, edValue).getRegister();
        Result slot = getTemporaryAddress(temporary);
        TypeHelper::TypeSpec s = types().getRValueTypeSpec(constructed, 0);
        if (from != nullptr) {
            // The temporary holds the operand's value converted to its own type.
            TypeHelper::TypeSpec fs = types().getRValueTypeSpec(from, 0);
            if (!(fs == s) && isScalarKind(tt(), from) && isScalarKind(tt(), constructed))
                value = convertValue(value, fs, s, node);
        }
        gen().storeRegOffset(s.spec, s.type, value, 10, slot.getRegister(), slot.getOffset(),
                             nodePosition(node), false, 0);
        // The temporary is where a reference bound to it points; its value is read from it
        // ((int)static_cast<const long long &>(7)), as from any storage a reference names.
        return convertResult(slot, node, direction);
    }
    if (from != nullptr && to != nullptr && tt().eqTypesTTT(from, to)) {
        if (operand.tag() == IRI::N_AGGREGATE)
            return temporaryConversion(node, direction, from);
        return evaluate(operand, direction);
    }
    // A braced list that carries no type of its own initialises a temporary of the target type.
    if (from == nullptr && to != nullptr && operand.tag() == IRI::N_AGGREGATE)
        return temporaryConversion(node, direction, to);
    if ((to != nullptr && tt().classVOID(to)) || EvaluateDirectionE(direction) == edNothing) {
        evaluate(operand, edNothing);
        return Result();
    }
    if (tt().classBOOL(to))
        return evaluateBranch(node);
    if (!reinterpret && classOf(tt(), from) != nullptr && classOf(tt(), to) != nullptr)
        return classConversion(node, direction, from, to);
    if (!reinterpret && tt().NUM(from, true) == IRI::TT_PTRMEMB &&
        tt().NUM(to, true) == IRI::TT_PTRMEMB) {
        SmallObject *a = tt().OBJ(from);
        SmallObject *b = tt().OBJ(to);
        if (a != nullptr && b != nullptr && a != b &&
            (tt().isBaseDerived(a, b) || tt().isBaseDerived(b, a)))
            return memberPointerConversion(node, direction);
    }
    TypeHelper::TypeSpec st = types().getRValueTypeSpec(to, types().getMemSpec(to));
    TypeHelper::TypeSpec ss = types().getRValueTypeSpec(from, types().getMemSpec(from));
    bool sourceNull = isNullptrType(tt(), from);
    if (st == ss && !sourceNull)
        return evaluate(operand, direction);
    if (tt().NUM(to, true) == IRI::TT_POINTER && sourceNull) {
        evaluate(operand, edNothing);
        return Result(Result::Register{}, loadConstant(st, createExpr(0), node, false), st);
    }
    // A cast to a reference that binds no temporary names the operand's own storage, which
    // the target type reads as it is (reinterpret_cast<int &>(f), (int &)f).
    if (isReferenceKind(tt(), target) && isObjectScalar(tt(), from) && isObjectScalar(tt(), to)) {
        Result location = evaluate(operand, edLocation);
        if (location.isLocation()) {
            Reg p = convertLValue2Poinetr(location, operand, 0);
            return convertResult(Result(Result::RegOffset{}, p, 0, st), node, direction);
        }
        return location;
    }
    if (reinterpret || (isScalarKind(tt(), from) && isScalarKind(tt(), to))) {
        if (EvaluateDirectionE(direction) == edLocation)
            return evaluate(operand, edLocation);
        Reg v = evaluate(operand, direction).getRegister();
        Reg r = newRegister();
        gen().convertSpec(st.spec, st.type, r, v, ss.type, ss.spec, nodePosition(node), 0);
        return Result(Result::Register{}, r, st);
    }
    if (tt().NUM(to, true) == IRI::TT_PTRMEMB) {
        if (sourceNull)
            evaluate(operand, edNothing);
        ICI::Variable *constant = highCodeGenerator->addNullPtrMemb(to);
        Result label(Result::RegOffset{}, 0,
                     exprs().installLabel(constant->getName().c_str(), nullptr), 0, 0);
        return convertResult(Result(Result::Register{}, convertLValue2Poinetr(label, node, 0),
                                    types().getRValueTypeSpec(to, 0)),
                             node, direction);
    }
    return Result();
}

Result FunctionGenerator::classConversion(NodeIterator node, EvaluateDirection direction,
                                          TypeElem *from, TypeElem *to) {
    SmallObject *fromClass = classOf(tt(), from);
    SmallObject *toClass = classOf(tt(), to);
    bool nullTest =
        tt().NUM(from, true) == IRI::TT_POINTER && tt().NUM(to, true) == IRI::TT_POINTER;
    Reg v = evaluate(node.first(), EvaluateDirection(edValue, direction.target())).getRegister();
    TypeHelper::TypeSpec st = types().getRValueTypeSpec(to, 0);
    TypeHelper::TypeSpec ss = types().getRValueTypeSpec(from, 0);
    int charBit = types().getCharBit(0);
    charBit = charBit > 0 ? charBit : 1;
    Expr at = nodePosition(node);

    bool up = fromClass != toClass && tt().isBaseDerived(toClass, fromClass);
    bool down = !up && fromClass != toClass && tt().isBaseDerived(fromClass, toClass);
    IRI::BDHashElem *record = up     ? tt().findBaseDerived(toClass, fromClass)
                              : down ? tt().findBaseDerived(fromClass, toClass)
                                     : nullptr;
    bool throughVirtual = up && record != nullptr && record->vbPtrOffset != -1;
    int offset = record != nullptr ? record->staticOffset : 0;
    bool adjusts =
        record != nullptr && (throughVirtual || (offset != -1 && offset != 0 && (up || down)));
    if (down && offset == 0)
        adjusts = false;
    if (adjusts) {
        ICI::Block *join = nullptr;
        if (nullTest) {
            Reg zero = loadConstant(ss, createExpr(0), node, false);
            Reg condition = newRegister();
            gen().compareNE(ss.type, condition, zero, v, at, 0);
            ICI::Block *adjust = newBlock();
            join = newBlock();
            branchOn(condition, adjust, join, at);
            setCurrentBlock(adjust, NodeIterator(), false, true);
        }
        Reg adjusted = v;
        if (throughVirtual) {
            adjusted = newRegister();
            gen().loadRegOffset(st.spec, st.type, adjusted, 10, v,
                                createExpr(unsigned(record->vbPtrOffset / charBit)), at, false, 0);
            offset = offsetInVirtualBase(tt(), toClass, fromClass, record);
        }
        if (offset != -1 && offset != 0) {
            Reg k = loadConstant(st, createExpr(unsigned(offset / charBit)), node, false);
            Reg sum = newRegister();
            if (down)
                gen().sub(st.type, sum, adjusted, k, at, 0);
            else
                gen().add(st.type, sum, adjusted, k, at, 0);
            adjusted = sum;
        }
        if (nullTest) {
            gen().copy(st.type, v, adjusted, at, 0);
            setCurrentBlock(join, node, true, true);
        } else {
            v = adjusted;
        }
    }
    return convertResult(Result(Result::Register{}, v, st), node, direction);
}

bool FunctionGenerator::checkOverloadOperator(NodeIterator node, Result *result) {
    if (static_cast<IRI::Node *>(node) == nullptr || !isOverloadableTag(node.tag()))
        return false;
    SmallObject *function = node.semanticObject();
    if (function == nullptr)
        return false;
    int kind = int(tt().getObMode(function));
    if (kind != IRI::ObFun && kind != IRI::ObFunMemb)
        return false;
    if (kind == IRI::ObFunMemb && tt().isTrivial(function))
        return false;
    return overloadedOperatorCall(node, result);
}

Result FunctionGenerator::callConversion(NodeIterator node, EvaluateDirection direction,
                                         SmallObject *function) {
    NodeIterator operand = node.first();
    Expr at = nodePosition(node);
    TempVariable own;
    TempVariable *temporary = direction.target();
    auto useTemporary = [&](TypeElem *type) {
        temporary = targetOrOwn(temporary, own, type);
        return convertLValue2Poinetr(getTemporaryAddress(temporary), node, 0);
    };
    TypeElem *functionType = tt().getType(function);
    auto convention = uint16_t(types().getCallConvention(functionType));

    // A converting constructor builds the class object in the temporary from the operand.
    if (tt().getObMode(function) == IRI::ObFunMemb && tt().getFunMembCtorDtor(function) == 1) {
        TypeElem *cls = IRI::getClassType(tt().getMembOwner(function));
        Reg address = useTemporary(cls);
        callCtorDtor(Ctor(function, false), node, address, operand, -1, false, 1, temporary);
        // Where its location is asked for (a reference bound to it) the temporary is the answer.
        TypeHelper::TypeSpec s = types().getRValueTypeSpec(cls, 0);
        if (EvaluateDirectionE(direction) == edLocation)
            return Result(Result::RegOffset{}, address, 0, s);
        return Result(Result::Register{}, address, s);
    }

    // A conversion function is called on the operand's object; a class or pointer-to-member
    // result is built in the temporary whose address goes after the object.
    // Direct initialisation converts its parenthesised argument list: the object is its element.
    if (operand.tag() == IRI::N_LIST)
        operand = operand.first();
    Reg object = convertLValue2Poinetr(evaluate(operand, edLocation), operand, 0);
    MMF::Arena scratch(highCodeGenerator->chunkPool());
    CallArguments arguments(scratch);
    arguments.push_back(
        CallArgument{objectParameterType(tt(), function), nullptr, object, nullptr});
    TypeElem *returnType = returnTypeOf(functionType);
    bool slot = passedByAddress(tt(), returnType);
    Reg result = slot ? useTemporary(returnType) : 0;
    if (slot)
        arguments.push_back(CallArgument{tt().addPtr(returnType), nullptr, result, nullptr});
    bool isVirtual = tt().getStorage(function) == IRI::ST_VIRTUAL;
    Result callee = getFunMembAddress(function, isVirtual ? object : 0, node, true, false);
    (void)at;
    Result value = callFunction(callee, node, returnType, arguments, convention, temporary,
                                isVirtual ? nullptr : function);
    // Like a converting constructor's, the class result is the temporary's address, or the
    // temporary itself where its location is asked for.
    if (slot) {
        TypeHelper::TypeSpec s = types().getRValueTypeSpec(returnType, 0);
        if (EvaluateDirectionE(direction) == edLocation)
            return Result(Result::RegOffset{}, result, 0, s);
        return Result(Result::Register{}, result, s);
    }
    // A scalar returned by value that a reference binds lives in its temporary, converted to
    // the referenced type; the reference names the temporary.
    const auto *record = static_cast<const IRI::Conv *>(node.reserve());
    if (EvaluateDirectionE(direction) == edLocation && !isReferenceKind(tt(), returnType) &&
        record != nullptr && record->type != nullptr && isScalarTemporary(record->type)) {
        TypeHelper::TypeSpec fs = types().getRValueTypeSpec(returnType, 0);
        TypeHelper::TypeSpec s = types().getRValueTypeSpec(record->type, 0);
        Reg held = value.getRegister();
        if (!(fs == s))
            held = convertValue(held, fs, s, node);
        temporary = targetOrOwn(temporary, own, record->type);
        Result place = getTemporaryAddress(temporary);
        dbgInsert(storeValue(place, held, node, false), true);
        return place;
    }
    return convertResult(value, node, direction);
}

Result FunctionGenerator::temporaryConversion(NodeIterator node, EvaluateDirection direction,
                                              TypeElem *type) {
    NodeIterator operand = node.first();
    TempVariable own;
    TempVariable *temporary = targetOrOwn(direction.target(), own, type);
    TypeHelper::TypeSpec s = types().getRValueTypeSpec(type, 0);
    // A temporary of a class derived from the target's holds the whole object; the answer is
    // its base part.
    SmallObject *held = classOf(tt(), type);
    SmallObject *wanted = classOf(tt(), tt().skipRefs(node.type()));
    IRI::BDHashElem *path =
        held != nullptr && wanted != nullptr && held != wanted && tt().isBaseDerived(wanted, held)
            ? tt().findBaseDerived(wanted, held)
            : nullptr;
    // The temporary's address is the value of a class operand; where its location is asked for
    // (a reference bound to it) the temporary itself is the answer.
    const bool location = EvaluateDirectionE(direction) == edLocation;
    auto answer = [&](Reg address) {
        address = adjustThroughPath(address, path, node);
        return location ? Result(Result::RegOffset{}, address, 0, s)
                        : Result(Result::Register{}, address, s);
    };
    if (operand.tag() == IRI::N_AGGREGATE)
        return answer(initTemporaryAggregate(operand, temporary));
    // A class value that a call or a converting constructor makes is built in the temporary
    // itself: a reference bound to it names that object, and it is destroyed once, with the
    // temporary.
    if (buildsInTarget(tt(), operand, type)) {
        evaluate(operand, EvaluateDirection(edValue, temporary));
        return answer(convertLValue2Poinetr(getTemporaryAddress(temporary), node, 0));
    }
    // A copy of the operand's value: by the class's copy constructor, or a plain copy of a
    // pointer-to-member record.
    Reg value = evaluate(operand, edValue).getRegister();
    Reg address = convertLValue2Poinetr(getTemporaryAddress(temporary), node, 0);
    SmallObject *copy = nullptr;
    if (isClass(tt(), type))
        copy = IRI::getPrvalueCopyCtor(tt().getClassReal(tt().OBJ(type)));
    callCopyCtor(type, copy, node, address, value, temporary);
    return answer(address);
}

Result FunctionGenerator::memberPointerConversion(NodeIterator node, EvaluateDirection direction) {
    NodeIterator operand = node.first();
    TypeElem *to = tt().skipRefs(node.type());
    TypeElem *from = tt().skipRefs(operand.type());
    SmallObject *toClass = tt().getClassReal(tt().OBJ(to));
    SmallObject *fromClass = tt().getClassReal(tt().OBJ(from));
    int charBit = types().getCharBit(0);
    charBit = charBit > 0 ? charBit : 1;
    int delta = 0;
    if (tt().isBaseDerived(toClass, fromClass)) {
        IRI::BDHashElem *path = tt().findBaseDerived(toClass, fromClass);
        if (path != nullptr && path->staticOffset != -1)
            delta = -(path->staticOffset / charBit);
    } else if (tt().isBaseDerived(fromClass, toClass)) {
        IRI::BDHashElem *path = tt().findBaseDerived(fromClass, toClass);
        if (path != nullptr && path->staticOffset != -1)
            delta = path->staticOffset / charBit;
    }
    if (delta == 0)
        return evaluate(operand, direction);

    Expr at = nodePosition(node);
    TypeHelper::TypeSpec word = pointerSpec();
    int pointerSize = types().getPlacement(tt().addPtr(types().fundamental(IRI::TP_VOID)), 0).size;
    Reg source = evaluate(operand, edValue).getRegister();
    // The new record's address is taken before the null test: both paths store into it.
    TempVariable temporary = addTemporaryVariable(to, ICI::vbNone, NodeIterator());
    Reg target = convertLValue2Poinetr(getTemporaryAddress(&temporary), node, 0);
    auto load = [&](int index) {
        Reg value = newRegister();
        gen().loadRegOffset(word.spec, word.type, value, 10, source,
                            createExpr(unsigned(index * pointerSize)), at, false, 0);
        return value;
    };
    auto store = [&](int index, Reg value) {
        gen().storeRegOffset(word.spec, word.type, value, 10, target,
                             createExpr(unsigned(index * pointerSize)), at, false, 0);
    };
    auto constant = [&](int value) {
        return loadConstant(word, exprs().installNumber(std::to_string(value).c_str()), node,
                            false);
    };
    auto plusDelta = [&](Reg value) {
        Reg sum = newRegister();
        gen().add(word.type, sum, value, constant(delta), at, 0);
        return sum;
    };

    Reg null = constant(-1);
    Reg first = load(0);
    Reg test = newRegister();
    gen().compareNE(word.type, test, null, first, at, 0);
    ICI::Block *set = newBlock();
    ICI::Block *empty = newBlock();
    ICI::Block *join = newBlock();
    branchOn(test, set, empty, at);
    setCurrentBlock(set, NodeIterator(), false, true);
    TypeElem *member = tt().nextCode(to, true, true);
    if (member != nullptr && tt().grpFUNC(member)) {
        // The table offset and the slot or address stay: the table pointer is read from the
        // object the adjusted pointer designates. Only the adjustment moves.
        store(0, first);
        store(1, load(1));
        store(2, plusDelta(load(2)));
    } else {
        store(0, plusDelta(first));
    }
    setCurrentBlock(join, node, true, false);
    setCurrentBlock(empty, NodeIterator(), false, true);
    store(0, constant(-1));
    setCurrentBlock(join, node, true, true);
    return Result(Result::Register{}, target, types().getRValueTypeSpec(to, 0));
}

Result FunctionGenerator::evaluateDynamicCast(NodeIterator node) {
    TypeElem *target = tt().skipRefs(node.type());
    NodeIterator operand = node.first();
    TypeElem *source = tt().skipRefs(operand.type());
    SmallObject *to = classOf(tt(), target);
    SmallObject *from = classOf(tt(), source);
    if (from != nullptr && !tt().isPolymorphicClass(from))
        from = nullptr;
    const auto *record = static_cast<const IRI::Conv *>(node.reserve());
    bool userConversion =
        record != nullptr && (record->function != nullptr || record->type != nullptr);
    bool toVoid = to == nullptr && tt().NUM(target, true) == IRI::TT_POINTER &&
                  tt().classVOID(tt().nextCode(target, true, true));
    if (userConversion || from == nullptr || to == from ||
        (to != nullptr && tt().isBaseDerived(to, from)) || (to == nullptr && !toVoid))
        return evaluateTypeConv(node, edValue);

    Expr at = nodePosition(node);
    bool reference = tt().NUM(node.type(), true) == IRI::TT_REFERENCE ||
                     tt().NUM(node.type(), true) == IRI::TT_RREFERENCE;
    TypeHelper::TypeSpec st = types().getRValueTypeSpec(target, 0);
    TypeHelper::TypeSpec ss = types().getRValueTypeSpec(source, 0);
    Reg object = evaluate(operand, edValue).getRegister();
    IRI::ClassRepresentation *repr = tt().giveRepr(from);
    // The class layout places the table pointer of every polymorphic class before generation.
    if (repr == nullptr || repr->vtablePointerOffset < 0)
        notAvailable("dynamic_cast of a class whose virtual-table pointer the layout has not "
                     "placed");
    int charBit = types().getCharBit(0);
    charBit = charBit > 0 ? charBit : 1;
    auto label = [&](TypeElem *type) {
        ICI::Variable *info = highCodeGenerator->addCatchType(type);
        return loadConstant(pointerSpec(), exprs().installLabel(info->getName().c_str(), nullptr),
                            node, false);
    };

    Reg sourceInfo = label(IRI::getClassType(from));
    Reg result = newRegister();
    ICI::Block *failed = nullptr;
    ICI::Block *join = nullptr;
    if (!reference) {
        Reg zero = loadConstant(ss, createExpr(0), node, false);
        Reg test = newRegister();
        gen().compareNE(ss.type, test, object, zero, at, 0);
        ICI::Block *call = newBlock();
        failed = newBlock();
        join = newBlock();
        branchOn(test, call, failed, at);
        setCurrentBlock(call, NodeIterator(), false, true);
    }
    Reg table = newRegister();
    gen().loadRegOffset(0, 10, table, 10, object,
                        createExpr(unsigned(repr->vtablePointerOffset / charBit)), at, false, 0);
    TypeElem *wanted = nullptr;
    if (reference)
        wanted = IRI::getClassType(to);
    else if (to != nullptr)
        wanted = tt().addPtr(IRI::getClassType(to));
    else
        wanted = tt().addPtr(types().fundamental(IRI::TP_VOID));
    Reg targetInfo = label(wanted);
    ICI::ParamList arguments;
    arguments.emplace_back(10, object);
    arguments.emplace_back(10, sourceInfo);
    arguments.emplace_back(10, table);
    arguments.emplace_back(10, targetInfo);
    const RuntimeEntry &entry = runtimeEntry(rtDynamicCast);
    highCodeGenerator->addRuntimeExternal(
        rtDynamicCast, int(encodePlatformData(types().getMemSpec(target), false)));
    dbgInsert(gen().callLabel(st.type, result, exprs().installLabel(entry.name, nullptr), arguments,
                              at, 1, 0),
              false);
    dbgEscape();
    if (!reference) {
        setCurrentBlock(join, node, true, false);
        setCurrentBlock(failed, NodeIterator(), false, true);
        gen().loadConst(st.spec, st.type, result, createExpr(0), at, 0);
        setCurrentBlock(join, node, true, true);
    }
    return Result(Result::Register{}, result, st);
}

bool FunctionGenerator::overloadedOperatorCall(NodeIterator node, Result *result) {
    SmallObject *function = node.semanticObject();
    TypeElem *functionType = tt().getType(function);
    bool member = tt().getObMode(function) == IRI::ObFunMemb;
    bool isVirtual = member && tt().getStorage(function) == IRI::ST_VIRTUAL;
    Result callee;
    if (!isVirtual) {
        if (!highCodeGenerator->functions().contains(function))
            highCodeGenerator->functions()[function] = nullptr;
        std::string label = highCodeGenerator->mangler().mangle(function);
        callee = Result(Result::Constant{}, exprs().installLabel(label.c_str(), nullptr),
                        types().getRValueTypeSpec(tt().addPtr(functionType), 0));
    }

    MMF::Arena scratch(highCodeGenerator->chunkPool());
    CallArguments arguments(scratch);
    NodeIterator first = node.first();
    if (member && tt().getStorage(function) != IRI::ST_STATIC) {
        Reg object = evaluate(first, edValue).getRegister();
        arguments.push_back(
            CallArgument{objectParameterType(tt(), function), nullptr, object, nullptr});
    }
    TypeElem *returnType = returnTypeOf(functionType);
    std::size_t slot = SIZE_MAX;
    if (passedByAddress(tt(), returnType)) {
        slot = arguments.size();
        arguments.push_back(CallArgument{tt().addPtr(returnType), nullptr, 0, nullptr});
    }
    if (member) {
        NodeIterator second = node.second();
        if (isNode(second)) {
            auto *type = static_cast<TypeElem *>(tt().getParamType(IRI::Btype(functionType), 0));
            IRI::TypeTag tag = tt().NUM(type, true);
            if (tag == IRI::TT_FUND || tag == IRI::TT_ENUM)
                type = types().integralPromotion(type);
            CallArgument argument{type, nullptr, 0, nullptr};
            if (tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE)
                argument.value = convertLValue2Poinetr(evaluate(second, edLocation), second, 0);
            else
                argument.value = evaluate(second, edValue).getRegister();
            SmallObject *copy = second.getUp().reserveObject();
            argument.copyConstructor = copy != nullptr && !tt().isTrivial(copy) ? copy : nullptr;
            arguments.push_back(argument);
        }
    } else {
        calculateCallArguments(NodeIterator(node.getRight()), functionType, arguments, -1, false,
                               0);
    }
    TempVariable temporary;
    if (slot != SIZE_MAX) {
        temporary = addTemporaryVariable(returnType, ICI::vbNone, NodeIterator());
        arguments[slot].value = convertLValue2Poinetr(getTemporaryAddress(&temporary), node, 0);
    }
    if (isVirtual)
        callee = virtualFunctionAddress(function, arguments.front().value, node);
    auto convention = uint16_t(types().getCallConvention(functionType));
    *result = callFunction(callee, node, returnType, arguments, convention, &temporary, nullptr);
    if (temporary.variable != nullptr) {
        Result address = getTemporaryAddress(&temporary);
        TypeHelper::TypeSpec s = types().getRValueTypeSpec(node.type(), 0);
        *result = Result(Result::RegOffset{}, address.getRegister(), address.getOffset(), s);
    }
    return true;
}

} // namespace QOR::HCG
