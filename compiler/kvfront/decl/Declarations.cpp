// Declarations: the common path of every declarator, variables and their redeclarations, named
// constants, typedef names, the declaration statement and its tree node, and the checks of
// complete types.
//
// Each check reports and the declaration goes on with a repaired state: an object that cannot
// be entered is discarded (DropObjectsTo), a refused initializer is freed. A redeclaration that
// adds nothing to the tree answers no object, so that no node is made for it.

#include "compiler/kvfront/decl/Declarations.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/Linkage.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/tables/DeclaratorTypes.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

namespace kvfront {

namespace {

// Offset of a flag byte used on two sorts of object: declareFunctionDeclarator sets it on a pure
// member function and on the class whose body is open, and CheckCompleteType reads it from the
// class to refuse it as abstract.
constexpr int abstractByte = 21;

// The array-completion node that the last redeclaration of an extern array queued.
Node *pendingCompletion = nullptr;
// The destructor-chain registration of the block-scope object declared last.
Node *pendingRegistration = nullptr;

// Type chains store object pointers as plain words: the word after a class or enumeration code is
// the class or enumeration, and the word after tpFunction is a function object. This turns such a
// word back into an Object.
Object O(TpWord word) { return reinterpret_cast<Object>(word); }

// Answers an empty text, never null, for no object or for an object without a name, so the result
// can go straight into a message.
const char *nameText(Object o) {
    NameRecord *name = o != nullptr ? getObjName(o) : nullptr;
    return name != nullptr ? name->text : "";
}

// Codes 44 to 55 are the member forms of a function type; functionFlags decodes the qualifiers and
// the ellipsis from the distance to 44.
bool isFunctionHead(TpWord code) { return code == tpFunction || (code >= 44 && code <= 55); }
bool inNamespace() { return objKind(CurrentScope()) == 17; }
bool outerOrNamespace() { return AtOuterLevel() || inNamespace(); }
// The class of the innermost scope while its body is still open.
bool openClassScope() { return InClassScope() && getForward(CurrentScope()) != 0; }

void multipleDeclaration(Object o) { Error(20, nullptr, nameText(o), CurrentScopeText()); }

// A variable or typedef name cannot be a template: a template parameter list still pending for
// it is reported and dropped.
void refusePendingTemplate(Object o) {
    if (PendingTemplateParList() == nullptr)
        return;
    Error(380, nullptr, nameText(o));
    DropPendingTemplateParList();
}

// Drops the declarator's object and everything made after it in the current block.
void discard(Object o) { DropObjectsTo(o); }

// A copy of the chain without its leading const (const volatile keeps the volatile).
TypeChain withoutLeadingConst(TypeChain type) {
    // The result may be the argument itself (none, or no leading const) or a fresh copy, so a
    // caller must not write through it.
    if (type == nullptr)
        return type;
    if (type[0] == 17) {
        // The chain is copied before its first word changes, because the caller's type must keep
        // its const. Code 17, const volatile, becomes tpVolatile in the copy; a plain const is one
        // word and is dropped by copying from the next word.
        TypeChain copy = CopyType(type);
        copy[0] = tpVolatile;
        return copy;
    }
    if (type[0] == tpConst)
        return CopyType(type + 1);
    return type;
}

bool isConstType(TypeChain type) { return type != nullptr && (type[0] == 15 || type[0] == 17); }

// Whether a const object of the type needs no construction (it must then be initialized).
bool needsNoConstruction(TypeChain type) { return !ClassHasConstructorBody(type); }

bool elementIsConst(TypeChain type) {
    // An array takes two words, its code and its bound, so each step goes on to the element type.
    // For an array of 3 arrays of 4 const int, t moves four words and stops at the const.
    TypeChain t = type;
    while (t != nullptr && IsArrayCode(t[0]))
        t += 2;
    return isConstType(t);
}

// Hangs an initializer on a variable that has none: under its node, when it has one. Only the
// parenthesised form is an expression list: after = a list is one comma expression.
void takeInitializer(Object earlier, Node *initializer, intptr_t form) {
    // The initializer is stored in the variable's cell and, when the variable's node has no child
    // yet, also hung under that node. Without the second step a node made by an earlier
    // declaration would not show an initializer that came later.
    setCellPtr(earlier, VariableInitializerCell, initializer);
    setObjByte(earlier, 32, initializer != nullptr && form != 0 ? 1 : 0);
    if (auto *node = reinterpret_cast<Node *>(getObjNode(earlier));
        node != nullptr && node->firstChild == nullptr)
        MakeUnaryNode(node, initializer);
}

// Two array types match when one of them has first bound 0 and their elements are the same.
bool sameOrCompletedArray(TypeChain a, TypeChain b) {
    // Identical types match at once; the rest deals with an open first bound. With int[] and
    // int[5] one first bound is 0, so only the element types are compared and they match. With
    // int[3] and int[5] both bounds are set and the answer is false.
    if (SameType(a, b) != 0)
        return true;
    TypeChain x = a, y = b;
    SkipCV(&x);
    SkipCV(&y);
    if (x == nullptr || y == nullptr || x[0] != tpArray || y[0] != tpArray)
        return false;
    if (x[1] != 0 && y[1] != 0)
        return false;
    return SameType(x + 2, y + 2) != 0;
}

// Two array types whose innermost elements are the same.
bool bothArraysOfOneElement(TypeChain a, TypeChain b) {
    // Bounds are ignored here on purpose: declareVariable uses this to let an array definition
    // past its general type test, and completeExternArray then compares dimensions and bounds and
    // gives the more exact error 200.
    TypeChain x = a, y = b;
    SkipCV(&x);
    SkipCV(&y);
    if (x == nullptr || y == nullptr || x[0] != tpArray || y[0] != tpArray)
        return false;
    return SameType(tpArrayBase(x), tpArrayBase(y)) != 0;
}

// An extern array completed by a later declaration: 1 when a completion node was queued.
int completeExternArray(TypeChain newType, Object newObject, Object earlier) {
    TypeChain x = newType, y = getType(earlier);
    SkipCV(&x);
    SkipCV(&y);
    if (x == nullptr || y == nullptr || x[0] != tpArray || y[0] != tpArray)
        return 0;
    // The number of dimensions must agree before the loop below walks the two chains side by side,
    // two words at a time.
    if (ArrayDimensions(x) != ArrayDimensions(y)) {
        Error(200, nullptr, ObjectNameText(earlier));
        return 0;
    }
    int result = 0;
    bool compareFirst = true;
    // An earlier first bound of 0 is open, so it is not compared with the new one. For extern int
    // a[][3] followed by int a[5][3], the 5 is skipped and 3 is compared with 3. If the new bound
    // is 0 too there is nothing to complete, and no node is made.
    if (y[1] == 0) {
        compareFirst = false;
        if (x[1] != 0) {
            // The node ties the two objects together: the new one, which has the bound, in its
            // object field, and the earlier one as an integer in its scale field.
            // TakeArrayCompletion hands it out.
            Node *node = NewNode(99);
            node->object = newObject;
            node->scale = reinterpret_cast<intptr_t>(earlier);
            pendingCompletion = node;
            result = 1;
        }
    }
    for (TypeChain a = x, b = y; a[0] == tpArray && b[0] == tpArray; a += 2, b += 2) {
        if (a == x && !compareFirst)
            continue;
        if (a[1] != b[1]) {
            Error(200, nullptr, ObjectNameText(earlier));
            return 0;
        }
    }
    return result;
}

// Variables and named constants outside class scopes.
Object declareVariable(intptr_t storageBits, TypeChain type, Node *initializer, intptr_t form,
                       Object o) {
    NameRecord *name = getObjName(o);
    // The lookup decides between a redeclaration and a new object. An entry of kind 18, such as
    // DeclareUndeclaredName makes, does not count as an earlier declaration, so a real declaration
    // of that name goes on as new.
    Object earlier = LookupWithUsing(CurrentBlock(), name, 1);
    bool asDefinition = false;
    if (earlier != nullptr && objKind(earlier) != 18) {
        int32_t kind = objKind(earlier);
        // Only a variable (kind 1) or a named constant (kind 2) can be redeclared as a variable; a
        // function, typedef name or other object under the same name is a clash.
        bool refused = kind != 1 && kind != 2;
        // A definition of an extern array compares its bounds itself (error 200).
        bool completes = (storageBits & SpExtern) == 0 && kind == 1 && getStorage(earlier) == 4 &&
                         bothArraysOfOneElement(type, getType(earlier));
        if (!refused && !completes && !sameOrCompletedArray(type, getType(earlier)))
            refused = true;
        if (!refused && isConstType(type)) {
            // A const redeclaration needs an earlier object that is const as well and is neither
            // static nor local.
            refused = !isConstType(getType(earlier)) || IsStaticOrLocal(earlier);
        } else if (!refused && (storageBits & SpExtern) == 0) {
            // Without extern this is a definition, which is allowed only at outer or namespace
            // level, without static, and only if the earlier object is still a mere extern
            // declaration (storage 4). So extern int n; int n; passes, and a second int n; is
            // refused because the storage is 9 by then.
            if (!outerOrNamespace() || kind != 1 || getStorage(earlier) != 4 ||
                (storageBits & SpStatic) != 0)
                refused = true;
            else if (completeExternArray(type, o, earlier) != 0)
                asDefinition = true;
            else
                setStorage(earlier, 9);
        }
        // The initializer belongs to this routine by now, so it is freed on refusal. The message
        // is left out for an object still of kind 18.
        if (refused) {
            if (objKind(o) != 18)
                multipleDeclaration(o);
            FreeTree(initializer, true);
            discard(o);
            return nullptr;
        }
        if (!asDefinition) {
            if (initializer != nullptr) {
                // The earlier object takes over the initializer if it is a variable that has none
                // yet. A second initializer, or one for a named constant, gives error 86 and is
                // freed.
                if (kind == 1 && cellPtr<Node>(earlier, VariableInitializerCell) == nullptr) {
                    takeInitializer(earlier, initializer, form);
                } else {
                    Error(86, nullptr, nameText(o));
                    FreeTree(initializer, true);
                }
            }
            discard(o);
            return nullptr;
        }
    }

    // 5 stands for "no storage specifier" and is replaced below once the scope is known; it is not
    // stored in an object. If several specifiers were given, the first one tested here wins.
    int32_t storage = 5;
    if ((storageBits & SpAuto) != 0)
        storage = 1;
    else if ((storageBits & SpRegister) != 0)
        storage = 2;
    else if ((storageBits & SpStatic) != 0)
        storage = 3;
    else if ((storageBits & SpExtern) != 0)
        storage = 4;

    // A const object whose initializer yields a value record becomes a named constant instead of a
    // variable. For const int n = 3; at outer level, the word after const is int, the initializer
    // folds to 3, and n gets kind 2, type int and storage 3. If no record can be made, the
    // initializer is kept and n goes on as a variable.
    if (initializer != nullptr && isConstType(type)) {
        TypeChain next = type + 1;
        SkipCV(&next);
        ConstValue value{};
        if (IsIntegralCode(next[0]))
            FoldExpression(&value, initializer);
        if (Node *record = ConstantValueRecord(value, type)) {
            setObjKind(o, 2);
            FreeTree(initializer, true);
            // The constant's type is stored without its const; being constant is told by kind 2
            // from here on.
            setType(o, withoutLeadingConst(type));
            setCellPtr(o, ConstantValueCell, record);
            if (storage == 5)
                storage = outerOrNamespace() ? 3 : 1;
            setStorage(o, storage);
            if (inNamespace())
                setMembOwner(o, CurrentScope());
            DeclareHere(o);
            return o;
        }
    }
    // A const object, or an array of const elements, that no constructor sets up must have an
    // initializer, unless it is extern and so defined elsewhere. After the message the object goes
    // on with storage 4, as if it had been declared extern.
    if (initializer == nullptr && elementIsConst(type) && needsNoConstruction(type) &&
        storage != 4) {
        Error(78, nullptr, nameText(o));
        type = withoutLeadingConst(type);
        storage = 4;
    }
    setObjKind(o, 1);
    // Without a specifier the scope decides: a local variable gets 1, while at outer or namespace
    // level a const one gets 3 and a plain one 9, the same 9 that an extern declaration takes when
    // it is defined later.
    if (storage == 5)
        storage = outerOrNamespace() ? (type[0] == tpConst ? 3 : 9) : 1;
    setStorage(o, storage);
    setType(o, type);
    setCellPtr(o, VariableInitializerCell, initializer);
    setObjByte(o, 32, initializer != nullptr && form != 0 ? 1 : 0);
    if (inNamespace())
        setMembOwner(o, CurrentScope());
    refusePendingTemplate(o);
    DeclareHere(o);
    return o;
}

// Typedef names.
Object declareTypedef(TypeChain type, Object o) {
    // Answers an object only when a new typedef name was entered. No object comes back for an
    // error, for a harmless repetition, or when the name went to an unnamed class.
    NameRecord *name = getObjName(o);
    if (InClassScope() && name != nullptr && getObjName(CurrentScope()) == name) {
        Error(267, nullptr, name->text);
        if (objKind(o) != 18)
            multipleDeclaration(o);
        discard(o);
        return nullptr;
    }
    // This comes before the type is compared with an earlier typedef's type and before it is
    // copied into the object, so both steps see the materialised chain.
    MaterialiseFunctionTypes(type);
    if (Object earlier = LookupWithUsing(CurrentBlock(), name, 1); earlier != nullptr) {
        // Repeating a typedef with the same type is allowed and adds nothing; the same name with
        // another type, or for another kind of object, is an error.
        if (objKind(earlier) == 11 && SameType(getType(earlier), type) != 0) {
            discard(o);
            return nullptr;
        }
        multipleDeclaration(o);
        discard(o);
        return nullptr;
    }
    TypeChain t = type;
    SkipCV(&t);
    // The class or enumeration that the typedef names directly, qualifiers aside. It lets typedef
    // struct S S; pass, because the tag found under the name is the named type itself, while
    // typedef int S; beside a struct S is refused.
    Object named = t != nullptr && (IsClassCode(t[0]) || t[0] == tpEnum) ? O(t[1]) : nullptr;
    if (Object tag = LookupWithUsing(CurrentBlock(), name, 3); tag != nullptr && tag != named) {
        multipleDeclaration(o);
        discard(o);
        return nullptr;
    }
    // An unnamed class takes the typedef name as its own: for typedef struct { int a; } P; the
    // class is entered as P and no typedef object is made. The test t == type requires a type
    // without qualifiers, as a const before the class would be lost if the class itself took the
    // name. The unused object is left with kind 0.
    if (named != nullptr && objKind(named) == 9 && getObjName(named) == nullptr && t == type) {
        setCellPtr(named, 1, name);
        DeclareHere(named);
        setObjByte(named, ClassNamedByTypedefByte, 1);
        setObjKind(o, 0);
        return nullptr;
    }
    setObjKind(o, 11);
    setType(o, CopyType(type));
    setMembOwner(o, CurrentBlockOwner());
    refusePendingTemplate(o);
    DeclareHere(o);
    return o;
}

// The function-flag word of a function declarator, or the messages of specifiers that a
// function cannot carry.
uint32_t functionFlags(intptr_t specifiers, TypeChain type, Object o) {
    uint32_t flags = 0;
    TpWord code = type[0];
    // The distance from 44 packs three properties: the remainder by 4 gives the qualifiers (1
    // const, 2 volatile, 3 both), and 8 or more means an ellipsis. Code 53 gives q = 9, which is
    // an ellipsis and, with remainder 1, const.
    int32_t q = code >= 44 && code <= 55 ? static_cast<int32_t>(code - 44) : 0;
    if (code == tpFunction && getEllipsis(O(type[1])) != 0)
        flags |= FfEllipsis;
    if (q >= 8)
        flags |= FfEllipsis;
    if (q % 4 == 1 || q % 4 == 3)
        flags |= FfConst;
    if (q % 4 == 2 || q % 4 == 3)
        flags |= FfVolatile;
    if ((specifiers & SpExtern) != 0) {
        if (InClassScope())
            Error(73, nullptr, "function member");
        else
            flags |= FfExternal;
    }
    if ((specifiers & SpStatic) != 0) {
        if (InClassScope()) {
            // Static belongs to the declaration inside the class body; on a definition written
            // after the class is closed it is error 199.
            if (openClassScope())
                flags |= FfStaticMember;
            else
                Error(199, nullptr, nameText(o));
        } else if (!outerOrNamespace()) {
            // A function declared inside a block cannot be static. At outer or namespace level
            // static is accepted, and its effect is that FfExternal stays unset.
            Error(65, nullptr);
        }
    } else if ((specifiers & SpExtern) == 0 && !InClassScope()) {
        flags |= FfExternal;
    }
    if ((specifiers & SpVirtual) != 0 && !InClassScope())
        Error(343, nullptr);
    // These five flags occupy the same bits in the specifier word and in the flag word, so a mask
    // carries them over.
    flags |= static_cast<uint32_t>(specifiers) &
             (FfInline | FfVirtual | FfFriend | FfConstructor | FfDestructor);
    return flags;
}

Object declareFunctionDeclarator(intptr_t specifiers, intptr_t extra, TypeChain type,
                                 Node *initializer, Object o) {
    Object companion = NewNamedObject(nullptr, 1);
    bool pure = false;
    if (initializer != nullptr && !InClassScope()) {
        // Only a member function can be pure.
        Error(67, nullptr, "function declaration");
        FreeTree(initializer, true);
    } else if (initializer != nullptr) {
        pure = IsPureSpecifier(initializer);
    }
    (void)extra;
    if ((specifiers & (SpAuto | SpRegister)) != 0)
        Error(64, nullptr, "in function declaration");
    if ((specifiers & SpDefines) != 0)
        Error(116, nullptr, "as a function result type");
    uint32_t flags = functionFlags(specifiers, type, o);
    // In the member forms the result type starts at the fifth word of the chain, after the code
    // and three more words.
    if (type[0] != tpFunction)
        MaterialiseResultType(type + 4);
    if (InClassScope()) {
        // The pure mark goes on the declared member and also on its class, but the class is marked
        // only while its body is open, so a definition written later does not change it.
        Object member = DeclareMemberFunction(flags, type, o, companion);
        if (member != nullptr && pure) {
            setObjByte(member, abstractByte, 1);
            if (openClassScope())
                setObjByte(CurrentScope(), abstractByte, 1);
        }
        return member;
    }
    return DeclareFunction(o, companion, flags, type);
}

Object declareObject(intptr_t specifiers, TypeChain type, Node *initializer, intptr_t form,
                     Object o) {
    // A static member may have an incomplete type while its class is still being read, even the
    // type of that class. Extern objects are exempt as well, since neither of the two creates
    // storage here.
    bool staticInOpenClass = (specifiers & SpStatic) != 0 && openClassScope();
    if ((specifiers & SpExtern) == 0 && !staticInOpenClass && CheckCompleteType(type, 1, nullptr)) {
        FreeTree(initializer, true);
        discard(o);
        return nullptr;
    }
    // Only an object of a block is registered: a namespace's objects are static.
    if (!InClassScope() && !outerOrNamespace() && (specifiers & (SpStatic | SpExtern)) == 0 &&
        ClassOfType(type) != nullptr && ClassSpecialHasBody(type))
        pendingRegistration = RegisterLocalObject(o, type, 0);
    // CheckCompleteType lets void pass, as it looks only at classes and enumerations, so void is
    // caught here. The object goes on as an int, which spares the later steps a type without a
    // size.
    if (type[0] == tpVoid) {
        Error(79, nullptr);
        type = SimpleType(tpInt);
    }
    if ((specifiers & (SpAuto | SpRegister)) != 0 && AtOuterLevel())
        Error(64, nullptr, "in external declaration");
    if ((specifiers & (SpInline | SpVirtual | SpFriend)) != 0)
        Error(70, nullptr, "in non-function declaration");
    if (!InClassScope())
        return declareVariable(specifiers & 0xF0, type, initializer, form, o);
    // No member object exists after this error: the initializer is freed and the declarator's
    // object discarded.
    if ((specifiers & SpExtern) != 0) {
        Error(73, nullptr, "class member");
        FreeTree(initializer, true);
        discard(o);
        return nullptr;
    }
    return DeclareDataMember(initializer, (specifiers & SpStatic) != 0, type, form, o);
}

// The class of the innermost class scope.
Object classScope() { return FindClassScope(); }

// Why a union cannot hold a member of the class type: the first special member with a body.
const char *unionRefusal(TypeChain type) {
    // A type that is not a class has no layout and raises no objection. The special members are
    // tried in a fixed order and only the first obstacle is named, so a class with both a copy
    // constructor and a destructor is reported for the copy constructor.
    Object cls = ClassOfType(type);
    auto *layout = cls != nullptr ? static_cast<ClassLayout *>(GetClassLayout(cls)) : nullptr;
    if (layout == nullptr)
        return nullptr;
    if (!HasNoBody(layout->defaultConstructor))
        return "default constructor";
    if (!HasNoBody(layout->copyConstructor))
        return "copy constructor";
    if (!HasNoBody(layout->assignment))
        return "default assignment operator";
    if (!HasNoBody(layout->destructor))
        return "destructor";
    return nullptr;
}

} // namespace

// Enters a data member into the innermost class scope, or completes a static member already there.
// Depending on the input the result is the earlier member, a named constant (kind 2), a member
// that keeps kind 4, or an ordinary member (kind 3). No object means that the declaration was
// refused; the initializer is then already freed.
Object DeclareDataMember(Node *initializer, bool isStatic, TypeChain type, intptr_t form,
                         Object o) {
    Object cls = classScope();
    NameRecord *name = getObjName(o);
    if (isStatic && name != nullptr && name == getObjName(cls)) {
        Error(267, nullptr, name->text);
        FreeTree(initializer, true);
        discard(o);
        return nullptr;
    }
    // The union errors only report: the member is still entered, so that later uses of its name do
    // not fail too.
    if (getStorage(cls) == tpUnion) {
        if (isStatic)
            Error(356, nullptr);
        if (type[0] == tpReference)
            Error(357, nullptr, TypeNameText(type), "reference type");
        else if (const char *why = unionRefusal(type))
            Error(357, nullptr, TypeNameText(type), why);
    }
    Block block = getBlock(cls);
    // An unnamed member is never looked up, so several of them can stand in one class.
    if (Object earlier = name != nullptr ? LookupInBlock(block, nullptr, name, 0) : nullptr) {
        // The definition of a static member outside its class body.
        Object outer = ScopeLevel() >= 1 ? DisplayScope(ScopeLevel() - 1) : nullptr;
        // True when the scope around the class is another class that is still open or that does
        // not own this class. A static member cannot be defined from such a place.
        bool nested = outer != nullptr && objKind(outer) == 9 &&
                      (getForward(outer) != 0 || getOwner(cls) != outer);
        // A repeated name is a definition only if the class is closed, the earlier member is a
        // static data member, and the types are the same. Anything else is a duplicate.
        if (getForward(cls) == 0 && objKind(earlier) == 3 && getStorage(earlier) == 3 &&
            SameType(getType(earlier), type) != 0 && !nested) {
            if (initializer != nullptr) {
                if (cellPtr<Node>(earlier, MemberInitializerCell) != nullptr) {
                    Error(111, nullptr, name->text);
                    FreeTree(initializer, true);
                } else {
                    setCellPtr(earlier, MemberInitializerCell, initializer);
                }
            }
            setCellInt(earlier, 8, static_cast<int32_t>(form));
            discard(o);
            // The earlier member is returned, not the discarded new object, and SimpleDeclaration
            // makes the definition node for it.
            return earlier;
        }
        if (objKind(o) != 18)
            multipleDeclaration(o);
        FreeTree(initializer, true);
        discard(o);
        return nullptr;
    }
    if (initializer != nullptr) {
        if (getForward(cls) == 0) {
            FreeTree(initializer, true);
            initializer = nullptr;
        } else if (!isStatic) {
            // After each of these errors the initializer is freed and cleared, and the member
            // itself is still declared below without it.
            Error(224, nullptr);
            FreeTree(initializer, true);
            initializer = nullptr;
        } else if (!TypeGroup(3, type) && !TypeGroup(15, type)) {
            Error(294, nullptr);
            FreeTree(initializer, true);
            initializer = nullptr;
        } else {
            ConstValue value{};
            FoldExpression(&value, initializer);
            // A value that depends on a template parameter keeps its tree as the record.
            Node *record =
                value.kind == DependentConstant ? initializer : ConstantValueRecord(value, type);
            // A static member whose initializer does not fold stays an ordinary static member.
            // With a record, static const int n = 4; becomes a constant of type int holding 4.
            if (record == nullptr) {
                Error(150, nullptr, "in static member initializer");
                FreeTree(initializer, true);
                initializer = nullptr;
            } else {
                // For a value that depends on a template parameter the record is the initializer
                // tree itself, and freeing it would leave the constant pointing at released nodes.
                if (record != initializer)
                    FreeTree(initializer, true);
                setObjKind(o, 2);
                setStorage(o, 3);
                setType(o, withoutLeadingConst(type));
                setCellPtr(o, ConstantValueCell, record);
                setMembOwner(o, cls);
                DeclareHere(o);
                return o;
            }
        }
    }
    // An object that arrives with kind 4 keeps it. It must not be static and needs an integral or
    // enumeration type; a breach is reported and the member is entered all the same.
    if (objKind(o) == 4) {
        if (isStatic)
            Error(220, nullptr);
        TypeChain t = type;
        SkipCV(&t);
        if (!IsIntegralOrEnumCode(t[0]))
            Error(221, nullptr);
        // An enumeration is judged by the type code in its cell 11, so one based on long is
        // refused just like long itself.
        TpWord code = t[0] == tpEnum ? static_cast<TpWord>(cellInt(O(t[1]), 11)) : t[0];
        if (code == tpLong || code == tpULong)
            Error(386, nullptr, TypeNameText(type));
        setType(o, type);
        setMembOwner(o, cls);
        DeclareHere(o);
        return o;
    }
    // A function scope around the class makes it a local class, which cannot have static data
    // members.
    if (isStatic && FindFunctionScope() != nullptr)
        Error(372, nullptr, nameText(o));
    setObjKind(o, 3);
    // Storage 3 marks a static member and 6 a member inside each object; the later steps tell the
    // two apart by this value.
    setStorage(o, isStatic ? 3 : 6);
    setCellInt(o, 8, static_cast<int32_t>(form));
    setType(o, type);
    setAccess(o, 0);
    setMembOwner(o, cls);
    DeclareHere(o);
    return o;
}

void MemberDeclaration(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator,
                       Node *initializer, intptr_t initializerForm) {
    // Declare enters the member first, since the checks below need its final kind and storage. It
    // also releases the declarator, which must not be used after this call.
    Object o = Declare(specifiers, extra, declarator, initializer, initializerForm);
    if (o == nullptr)
        return;
    Object cls = classScope();
    int32_t kind = objKind(o);
    TypeChain type = kind == 1 || kind == 2 || kind == 3 || kind == 4 ? getType(o) : nullptr;
    if (type != nullptr && type[0] == tpArray && type[1] == 0)
        Error(280, nullptr, "declare", "incomplete", TypeNameText(type));
    if ((specifiers & (SpAuto | SpRegister)) != 0)
        Error(368, nullptr);
    if (kind == 3) {
        if ((specifiers & SpMutable) != 0 && getStorage(o) == 3)
            Error(352, nullptr, nameText(o));
        // Only static data members get a name made with their class here; a non-static member is
        // reached through its object.
        if (getStorage(o) == 3)
            NameWithClass(cls, o);
        if ((specifiers & SpMutable) != 0 && getStorage(o) != 3) {
            if (TypeGroup(4, type))
                Error(353, nullptr, nameText(o));
            setCellInt(o, MemberMutableCell, 1);
        }
    }
    if (cls != nullptr && getObjName(o) == getObjName(cls) &&
        ((kind == 3 && getStorage(o) == 3) || kind == 14))
        Error(48, nullptr);
    if (kind == 7)
        MangleObject(o);
}

// The one path that each declarator takes: it completes the type with the specifiers, then hands
// over to the typedef, function or object routine. It takes ownership of the initializer and of
// the type buffer, and the buffer is released whatever the outcome.
Object Declare(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator, Node *initializer,
               intptr_t initializerForm) {
    Object o = declarator->object;
    TypeChain words = AddBaseType(specifiers, extra, declarator);
    Object result = nullptr;
    if (o == nullptr) {
        FreeTree(initializer, true);
    } else if (objKind(o) == 4) {
        // The words belong to the declarator's buffer, which is released at the end, so an object
        // gets its own copy of the chain.
        MaterialiseFunctionTypes(words);
        result = declareObject(specifiers, CopyType(words), initializer, initializerForm, o);
    } else {
        // A typedef cannot have an initializer. Dropping the typedef bit lets typedef int n = 3;
        // go on as a variable n, so that later uses of n still find a name.
        if ((specifiers & SpTypedef) != 0 && initializer != nullptr) {
            Error(67, nullptr, "typedef declaration");
            specifiers &= ~SpTypedef;
        }
        if ((specifiers & SpTypedef) != 0) {
            result = declareTypedef(words, o);
        } else if (isFunctionHead(words[0])) {
            // The function routines keep the parameter block and copy the chain they need.
            result = declareFunctionDeclarator(specifiers, extra, words, initializer, o);
        } else {
            MaterialiseFunctionTypes(words);
            result = declareObject(specifiers, CopyType(words), initializer, initializerForm, o);
        }
    }
    ClearStaticCount();
    ReleaseTypeArray(declarator->words);
    declarator->words = nullptr;
    ReleaseTypeBufferHeader(declarator);
    return result;
}

// Handles a declaration outside a class body: it removes specifiers that have no place there,
// declares the object and chooses a tree node by the kind that came out. No node is a normal
// answer, for instance for a function or for a redeclaration.
Node *SimpleDeclaration(intptr_t specifiers, intptr_t extra, TypeBuffer *declarator,
                        Node *initializer, intptr_t initializerForm) {
    static const struct {
        intptr_t bit;
        const char *text;
    } outsideClass[] = {{SpFriend, "friend"}, {SpVirtual, "virtual"}, {SpMutable, "mutable"}};
    for (const auto &row : outsideClass) {
        if ((specifiers & row.bit) != 0) {
            Error(71, nullptr, row.text);
            specifiers &= ~row.bit;
        }
    }
    if ((specifiers & SpStatic) != 0 && inNamespace()) {
        if (XDepr != 0)
            Warning(360, nullptr);
        specifiers &= ~SpStatic;
    }
    if (InCLinkage())
        specifiers |= SpExtern;
    // Cleared first, so that a registration left by an earlier declaration cannot be attached to
    // this one.
    pendingRegistration = nullptr;
    Object o = Declare(specifiers, extra, declarator, initializer, initializerForm);
    if (o == nullptr)
        return nullptr;
    switch (objKind(o)) {
    case 1: {
        MangleObject(o);
        // Building or destroying an object is a use of it.
        if (ClassHasConstructorBody(getType(o)) || ClassSpecialHasBody(getType(o)))
            SetReferenced(o, 1);
        Node *node = NewNode(56);
        SetNodeObject(node, o, true);
        if (Node *init = cellPtr<Node>(o, VariableInitializerCell))
            MakeUnaryNode(node, init);
        // For a registered object the registration is returned in place of the plain node, with
        // the object's node linked in beside it. The shared pointer is cleared so that it serves
        // one declaration.
        if (Node *registration = pendingRegistration) {
            pendingRegistration = nullptr;
            InsertBefore(registration->next != nullptr ? registration->next : registration, node);
            return registration;
        }
        return node;
    }
    case 2: {
        // The node carries a copy of the value record: freeing the statement leaves the record
        // that later uses of the constant fold.
        Node *node = NewNode(56);
        SetNodeObject(node, o, true);
        if (Node *record = ConstantRecordOf(o))
            MakeUnaryNode(node, CopyNode(record));
        return node;
    }
    case 3: {
        // The definition of a static data member outside its class.
        NameWithClass(getOwner(o), o);
        // The initializer may come from the declaration inside the class or from this definition;
        // both are kept in the same cell.
        Node *node = NewNode(56);
        SetNodeObject(node, o, true);
        if (Node *init = cellPtr<Node>(o, MemberInitializerCell))
            MakeUnaryNode(node, init);
        return node;
    }
    case 6:
        // A function that already has its linker name from an earlier declaration keeps it.
        if (getModName(o) == nullptr)
            MangleObject(o);
        if (getInline(o) != 0 && FindFunctionScope() != nullptr)
            Error(346, nullptr);
        return nullptr;
    // A member function can be declared only in its class, so naming one again in a plain
    // declaration is an error.
    case 7:
        Error(77, nullptr, ObjectNameText(o));
        return nullptr;
    case 11: {
        Node *node = MakeTypedefDebugNode(o);
        setDebugNode(o, node);
        return node;
    }
    default:
        return nullptr;
    }
}

// The union is stored in one hidden object, and its members are made visible by aliases in the
// surrounding scope. For union { int a; float f; }; the names a and f each become an alias that
// refers to the member and to the hidden object. Inside a class the hidden object is a data member
// and no node is returned.
Node *DeclareAnonymousUnion(Object unionClass) {
    auto *type = static_cast<TypeChain>(TableAlloc(2 * sizeof(TpWord)));
    type[0] = tpUnion;
    type[1] = reinterpret_cast<TpWord>(unionClass);
    Object cls = InClassScope() ? CurrentScope() : nullptr;
    Node *result = nullptr;
    Object hidden;
    if (cls != nullptr) {
        hidden = DeclareObject(PredefinedName(Pn::Hidden), 3);
        setStorage(hidden, 6);
        setMembOwner(hidden, cls);
        setType(hidden, type);
    } else {
        hidden = DeclareObject(PredefinedName(Pn::Hidden), 1);
        SetReferenced(hidden, 1);
        setType(hidden, type);
        // Objects at outer or namespace level each get a new label, so that several such unions in
        // one file do not share a name; in a block the fixed name is used.
        if (outerOrNamespace()) {
            setStorage(hidden, 3);
            setModName(hidden, NewLabelName());
        } else {
            setStorage(hidden, 1);
            setModName(hidden, "__hidden");
        }
        result = NewNode(56);
        SetNodeObject(result, hidden, true);
    }
    Block block = getBlock(unionClass);
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = 0; i < count; ++i) {
        Object member = GiveObject(i, block);
        NameRecord *name = getObjName(member);
        // A member whose declaration failed, or that it left under declaration, has had its error.
        if (name == nullptr || objKind(member) == 18 || objKind(member) == 0)
            continue;
        // Aliases are made for data members alone. Other kinds are errors, except member functions
        // that are still marked forward or that the compiler added itself.
        int32_t kind = objKind(member);
        // The special members that the compiler declared for the union are not the user's.
        bool madeByCompiler = kind == 7 && getObjByte(member, 24) != 0;
        if (cls != nullptr && name == getObjName(cls))
            Error(267, nullptr, name->text);
        if (kind == 3 && name != FictName()) {
            // The member's name must be free in the surrounding scope, because its alias is
            // entered there. On a clash the error replaces the alias, and the name keeps its
            // earlier meaning.
            if (LookupWithUsing(CurrentBlock(), name, 1) != nullptr) {
                Error(26, nullptr, name->text);
            } else {
                Object alias = DeclareObject(name, 28);
                setCellPtr(alias, 5, member);
                setCellPtr(alias, 6, hidden);
            }
            if (getAccess(member) >= 2)
                Error(367, nullptr, name->text);
        } else if (kind != 3 && !(kind == 7 && (getForward(member) != 0 || madeByCompiler))) {
            Error(366, nullptr, ObjectNameText(member));
        }
    }
    return result;
}

// Hands the queued completion node over once and forgets it. There is room for a single node, so
// it has to be taken before another array completion is declared.
Node *TakeArrayCompletion() {
    Node *node = pendingCompletion;
    pendingCompletion = nullptr;
    return node;
}

// Answers true when the type was refused and an error has been given, false when the type may be
// used. The purpose picks the verb of the message and also relaxes the checks: 3 accepts an
// incomplete type and 4 an abstract one.
bool CheckCompleteType(TypeChain type, int purpose, Node *node) {
    static const char *const purposes[] = {"",       "define",       "create",
                                           "define", "operate with", "apply sizeof to type or"};
    const char *what = purpose >= 1 && purpose <= 5 ? purposes[purpose] : "";
    // Qualifiers and array bounds are stepped over, since an array is as complete as its elements:
    // for const S a[3] the check is made on S. Types other than classes and enumerations always
    // pass.
    TypeChain t = type;
    SkipCV(&t);
    while (t != nullptr && IsArrayCode(t[0])) {
        t += 2;
        SkipCV(&t);
    }
    if (t == nullptr || !(IsClassCode(t[0]) || t[0] == tpEnum))
        return false;
    Object cls = O(t[1]);
    // A type that names something other than a class or an enumeration was refused when its
    // specifiers were read.
    if (cls == nullptr || (objKind(cls) != 9 && objKind(cls) != 13))
        return false;
    SourcePlace place = NodePlace(node);
    const SourcePlace *at = node != nullptr ? &place : nullptr;
    if (getForward(cls) != 0 && purpose != 3) {
        // An incomplete class template instance may be completed on demand through the hook, if
        // one is installed. The state is therefore read again afterwards, and the error comes only
        // if the class is still incomplete.
        if (ClassInstanceRecord(cls) != nullptr && CompleteIncompleteType != nullptr) {
            // The instance itself, under the cv-qualifiers and array bounds of the type.
            CompleteIncompleteType(t, node);
        }
        // An instance made here is checked as any complete class (an abstract one is refused).
        if (getForward(cls) != 0) {
            Error(280, at, what, "incomplete", TypeNameText(type));
            return true;
        }
    }
    if (t[0] != tpEnum && purpose != 4 && objKind(cls) == 9 && getObjByte(cls, abstractByte) != 0) {
        Error(280, at, what, "abstract", TypeNameText(type));
        return true;
    }
    return false;
}

// Reports names that the second list declares again although the first already has them. Two lists
// are walked for nodes of kind 56, and the error is placed at the later declaration. Nothing is
// done if either list is missing.
void CheckDuplicateDatums(Node *first, Node *second, const char *context) {
    if (first == nullptr || second == nullptr)
        return;
    // Finds where the declarations of the second list start: behind an opening node of kind 5, or,
    // for a node of kind 28, behind its second child.
    auto entry = [](Node *list) -> Node * {
        if (list->kind == 5)
            return list->next;
        if (list->kind == 28 && list->firstChild != nullptr && list->firstChild->next != nullptr)
            return list->firstChild->next->next;
        return list;
    };
    auto declarations = [](Node *from, auto &&visit) {
        for (Node *n = from; n != nullptr && n->kind != 6; n = n->next) {
            if (n->kind == 56)
                visit(n);
            else if (n->kind == 5)
                for (Node *m = n->next; m != nullptr && m->kind != 6; m = m->next)
                    if (m->kind == 56)
                        visit(m);
        }
    };
    Node *firstEntry = first->kind == 5 ? first->next : first;
    Node *secondEntry = entry(second);
    declarations(firstEntry, [&](Node *a) {
        Object object = static_cast<Object>(a->object);
        NameRecord *name = object != nullptr ? getObjName(object) : nullptr;
        if (name == nullptr)
            return;
        // One message is enough for a name: after the first match the remaining nodes of the
        // second list are passed over.
        bool reported = false;
        declarations(secondEntry, [&](Node *b) {
            Object other = static_cast<Object>(b->object);
            if (reported || other == nullptr || getObjName(other) != name)
                return;
            SourcePlace place = NodePlace(b);
            Error(20, &place, name->text, context);
            reported = true;
        });
    });
}

Object DeclareUndeclaredName(int mode, NameRecord *name) {
    Block block = mode == 2 ? getBlock(DisplayScope(0)) : CurrentBlock();
    // The scope of a rejected function may have no block, and a parameter scope holds only the
    // parameters, which are read by position: the name goes to the block of the innermost
    // namespace around, where a later declaration of the name shadows it as it would any other
    // name of that namespace (in the file's block it would meet that declaration as a rival).
    int32_t scopeKind = CurrentScope() != nullptr ? objKind(CurrentScope()) : 0;
    if (block == nullptr || (scopeKind >= 6 && scopeKind <= 8)) {
        // Walks outwards to the nearest namespace that has a block. Level 0 ends the walk in any
        // case, so the file's scope is the last resort.
        int32_t at = ScopeLevel();
        while (at > 0 && (objKind(DisplayScope(at)) != 17 || getBlock(DisplayScope(at)) == nullptr))
            --at;
        block = getBlock(DisplayScope(at));
    }
    // Kind 18 marks a name without a proper declaration. declareVariable does not treat it as a
    // rival, so the name can still be declared later without a duplicate error.
    Object o = NewObject(block, 18);
    setCellPtr(o, 1, name);
    InsertName(block, o);
    return o;
}

} // namespace kvfront
