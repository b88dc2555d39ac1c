// The data definitions: for every declaration of an object with static storage the data head
// (section, global name, alignment, label) and its data items, constants, addresses, strings and
// zero fill; initialisers that are not constants become code in the static-initialisation
// function, or after the declaration (behind a one-time guard for local statics). Automatic
// objects are initialised by assignments after their declarations.
//
// The records of a definition are buffered: at file level they are written at once, inside a
// function they become a piece after the declaration. A class object that needs construction
// is initialised by its constructor's call, an array of such objects by the run time's array
// iterator; a local one whose destructor does something was linked into the destructor chain
// where it was declared, a static one is destroyed by the static-finalisation function (a local
// static only when its guard says it was built). A reference is initialised as a pointer, with
// the address that its binding gives; the static temporary that a static reference is bound to
// is defined just before it. Pointers to members end the run as not available.

#include "compiler/kvfront/gen/DataDefinitions.h"
#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/gen/Stabs.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/lifetime/TemporaryRewrites.h"
#include "compiler/kvfront/members/ObjectArrays.h"
#include "compiler/kvfront/members/SpecialBodies.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameEncoding.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>
#include <map>
#include <string>

namespace kvfront {

DataProgress Progress;

namespace {

// The labels of the string images that automatic char arrays are initialised from, and the
// labels of local statics, which code names them by.
std::map<const Node *, std::string> stringImages;
std::map<Object, std::string> localStaticLabels;

std::string currentLabel;

// Whether the definition in progress is a static object that the finalisation destroys, and
// the piece that closes the one-time guard made for it (none yet).
bool destroyedStatic = false;
Node *guardClose = nullptr;

const char *nameOf(Object object) {
    const char *name = getName(object);
    return name != nullptr ? name : "";
}

SourcePlace placeOf() { return NodePlace(Progress.declaration); }

Node *detachInitializer(Node *declaration) {
    Node *cell = declaration->firstChild;
    Node *initializer = cell != nullptr ? cell->next : nullptr;
    if (cell != nullptr) {
        cell->next = nullptr;
        FreeTree(cell, true);
        declaration->firstChild = nullptr;
    }
    if (initializer != nullptr)
        initializer->previous = initializer->parent = nullptr;
    DataContext.initializer = nullptr;
    return initializer;
}

void dropInitializer(Node *declaration) { FreeTree(detachInitializer(declaration), true); }

bool layout(TypeChain type, int32_t *size, int32_t *alignment) {
    int32_t descriptor = 0;
    if (TypeLayout(type, &descriptor, size, alignment) != 0)
        return true;
    SourcePlace at = placeOf();
    Error(254, &at, "type", TypeText(type));
    return false;
}

bool atFileLevel() { return DataContext.function == nullptr; }

// The reservation of a static object's storage: &16; words, or the common block.
void reserve(int32_t bits) {
    if (DataContext.commonBlock)
        PutDataObjectB(bits / 32, currentLabel.c_str());
    else if (bits > 0)
        PutDirectiveNumberB(16, bits / 32);
}

// Sizeof and the constants without text of an initialiser, before it is typed; its string
// literals keep their text for folding.
Node *prepareInitializer(Node *node) {
    if (node->kind == 81)
        return EvaluateSizeof(node);
    if (((node->kind >= 40 && node->kind <= 42) || (node->kind >= 70 && node->kind <= 74)) &&
        node->object == nullptr)
        node->object = SaveString(node->kind == 41 ? "" : "0");
    return node;
}

Node *initialisingAssignment(Object object, Node *initializer) {
    Node *target = CreateDataRefNode(object);
    Node *assignment = MakeBinaryNode(NewNode(44), target, initializer);
    assignment->scale = 1;
    assignment->line = target->line = Progress.declaration->line;
    assignment->file = target->file = Progress.declaration->file;
    return assignment;
}

// The one-time guard around the initialisation of a local static (none to guard only that its
// definition was reached), placed after the declaration; the object's data go in front of it.
// The guard of an object that the finalisation destroys keeps its name for the destruction.
void guardedAfterDeclaration(Node *tree) {
    Node *declaration = Progress.declaration;
    if (guardClose == nullptr) {
        char *first = nullptr, *second = nullptr;
        GuardedInitBegin(declaration, &first, &second, destroyedStatic, false, destroyedStatic);
        Node *open = MakePiece(first, declaration);
        guardClose = MakePiece(second, declaration);
        InsertAfter(declaration, open);
        InsertAfter(open, guardClose);
    }
    if (tree != nullptr) {
        InsertBefore(guardClose, tree);
        PlaceWaitingTemporaries(tree);
    }
}

// The static temporary that binding a reference made while its initialiser was typed: its own
// declaration before the reference's, defined first.
void definePendingTemporary() {
    Object temporary = TakePendingTemporary();
    if (temporary == nullptr)
        return;
    DataDefinition definition = DataContext;
    DataProgress progress = Progress;
    bool destroyed = destroyedStatic;
    Node *close = guardClose;
    Node *declaration = NewNode(56);
    SetNodeObject(declaration, temporary, true);
    SetTreePosition(declaration, progress.declaration->line, progress.declaration->file);
    InsertBefore(progress.declaration, declaration);
    DefineData(declaration, nullptr);
    DataContext = definition;
    Progress = progress;
    destroyedStatic = destroyed;
    guardClose = close;
}

// Scalars: a constant initialiser of a static object is its data item, any other becomes code.
int initScalarData(Node *declaration) {
    DataDefinition &d = DataContext;
    int32_t size = 0, alignment = 0;
    if (!layout(d.type, &size, &alignment))
        return 0;
    TypeChain bare = d.type;
    TpWord code = SkipCV(&bare);
    if (d.storageMode == 4) {
        d.storageMode = 9;
        setStorage(d.object, 9);
    }
    if (d.objectKind == 2 && AutomaticMode(d.storageMode)) {
        // A local named constant's uses stand for its value, which every named constant has;
        // its frame slot and the store of the value come with the layout of the locals.
        if (ConstantRecordOf(d.object) == nullptr) {
            SourcePlace at = placeOf();
            InternalErrorIn(&at, "named constant without a value", "InitScalarData");
        }
        dropInitializer(declaration);
        return 1;
    }
    Node *initializer = detachInitializer(declaration);
    Node *assignment = initialisingAssignment(d.object, initializer);
    if (AutomaticMode(d.storageMode)) {
        AppendInitCode(assignment);
        return 1;
    }
    ConstValue value{};
    if (Tree_Type(assignment) != nullptr)
        FoldExpression(&value, Operand(assignment, 2));
    definePendingTemporary();
    // A class object or a pointer to member is copied, never a constant.
    bool constant = !IsClassCode(code) && !IsMemberPointerCode(code) &&
                    (value.kind == IntegerConstant || value.kind == FloatingConstant ||
                     value.kind == AddressConstant);
    bool localStatic = !atFileLevel() && d.storageMode == 3;
    if (constant && !d.commonBlock) {
        PutDataHead(false, alignment);
        PutConstantData(d.type, value, Operand(assignment, 2));
        FreeTree(assignment, true);
        // The temporaries of a tree that folded to its value are not needed.
        ForgetWaitingTemporaries();
        return 1;
    }
    if (localStatic || d.commonBlock)
        guardedAfterDeclaration(assignment);
    else
        AppendInitCode(assignment);
    PutDataHead(true, alignment);
    reserve(size);
    return 1;
}

int defineZeroData() {
    DataDefinition &d = DataContext;
    int32_t size = 0, alignment = 0;
    if (!layout(d.type, &size, &alignment))
        return 0;
    if (AutomaticMode(d.storageMode)) {
        // A file-level initialiser's temporaries are declared and placed with its code in the
        // initialisation function, so none is defined here at file level.
        if (atFileLevel())
            Unavailable("temporaries of static initialisation");
        return 1;
    }
    PutDataHead(true, alignment);
    if (d.commonBlock || (d.storageMode != 4 && (atFileLevel() || d.storageMode == 3)))
        reserve(size);
    return 1;
}

// The text of a string literal's record, its terminating NUL included.
const char *literalBytes(const Node *string) {
    const auto *counted = static_cast<const Cell *>(string->object);
    return counted != nullptr ? reinterpret_cast<const char *>(counted + 1) : "";
}

// A string literal's data: its bytes, or for a wide string one item per character.
void putLiteralData(const Node *string, int32_t length, bool buffered) {
    const char *bytes = literalBytes(string);
    if (string->kind != 97) {
        if (buffered)
            PutStringDataB(bytes, static_cast<size_t>(length));
        else
            PutStringData(bytes, static_cast<size_t>(length));
        return;
    }
    for (int32_t i = 0; i < length; ++i) {
        int32_t character = static_cast<signed char>(bytes[i]);
        if (buffered)
            PutDirectiveNumberB(5, character);
        else
            PutDirectiveNumber(5, character);
    }
}

// An automatic char array initialised by a string: the string and the zero fill of the rest of
// the array are data of their own, which the array is copied from.
// They are written at once, ahead of the function.
void automaticStringImage(Node *declaration, Node *string, int32_t size, int32_t length) {
    PutDirective(3);
    char *label = NewLabelName();
    PutDirectiveText(10, label);
    putLiteralData(string, length, false);
    int32_t remaining = size - 32 * length;
    if (remaining > 0)
        PutDirectiveNumber(16, remaining / 32);
    stringImages[declaration] = label;
    MemFree(label, 20);
}

// The data of an array that no brace list wrote: a string's bytes and the rest as zero fill.
void defineArrayData(Node *declaration, Node *string) {
    DataDefinition &d = DataContext;
    int32_t size = 0, alignment = 0;
    if (!layout(d.type, &size, &alignment))
        return;
    bool automatic = AutomaticMode(d.storageMode);
    if (automatic && string == nullptr)
        return;
    int32_t length = 0;
    if (string != nullptr) {
        const auto *counted = static_cast<const Cell *>(string->object);
        length = static_cast<int32_t>(counted != nullptr ? counted[0] : 1);
    }
    if (automatic) {
        automaticStringImage(declaration, string, size, length);
        return;
    }
    PutDataHead(string == nullptr, alignment);
    if (string != nullptr)
        putLiteralData(string, length, true);
    // The layout counts 64 bits beyond the elements.
    int32_t remaining = size - 32 * length - 64;
    if (d.commonBlock)
        PutDataObjectB(remaining / 32, currentLabel.c_str());
    else if (d.storageMode != 4 && remaining > 0)
        PutDirectiveNumberB(16, remaining / 32);
}

// A string initialiser of a char array: its bound when none is given; errors 210 and 310.
bool stringInitializer(Node *declaration, TypeChain array, Node *string) {
    TypeChain element = array + 2;
    TpWord code = SkipCV(&element);
    const char *name = nameOf(DataContext.object);
    SourcePlace at = placeOf();
    if ((string->kind == 43 && code != tpChar) || (string->kind == 97 && code != tpWChar)) {
        Error(210, &at, name);
        dropInitializer(declaration);
        return false;
    }
    const auto *counted = static_cast<const Cell *>(string->object);
    auto length = static_cast<int32_t>(counted != nullptr ? counted[0] : 1);
    if (array[1] == 0) {
        array[1] = length;
    } else if (array[1] < length) {
        Error(310, &at, name);
        dropInitializer(declaration);
        return false;
    }
    return true;
}

bool localStatic() { return !atFileLevel() && !AutomaticMode(DataContext.storageMode); }

// Code for a static object runs in a generated function as it stands: it is typed here, and a
// tree that fails its typing is dropped. Code inside a function is typed with the function's
// body.
Node *typedForStaticCode(Node *tree) {
    if (tree == nullptr)
        return nullptr;
    TypeChain typed = Tree_Type(tree);
    if (typed == nullptr) {
        FreeTree(tree, true);
        return nullptr;
    }
    FreeType(typed);
    return tree;
}

// Construction code: after the declaration, in the static initialisation outside functions,
// behind the one-time guard for local statics.
void placeConstruction(Node *tree) {
    if (tree == nullptr)
        return;
    SetTreePosition(tree, Progress.declaration->line, Progress.declaration->file);
    if (localStatic()) {
        guardedAfterDeclaration(tree);
        return;
    }
    // Static initialisation code is typed here; a tree that fails its typing is dropped.
    if (atFileLevel() && (tree = typedForStaticCode(tree)) == nullptr)
        return;
    AppendInitCode(tree);
}

// The destruction of a static object at the end of the program, in front of the finalisation:
// objects are destroyed in the reverse order of their definitions. A local static's is skipped
// while its guard says it was not built.
void destroyAtExit(Node *destruction) {
    SetTreePosition(destruction, Progress.declaration->line, Progress.declaration->file);
    destruction = typedForStaticCode(destruction);
    if (destruction == nullptr)
        return;
    if (!localStatic()) {
        PrependStaticFini(destruction);
        return;
    }
    if (guardClose == nullptr)
        guardedAfterDeclaration(nullptr);
    char *first = nullptr, *second = nullptr;
    GuardedTermBegin(Progress.declaration, &first, &second);
    PrependStaticFini(MakePiece(second, Progress.declaration));
    PrependStaticFini(destruction);
    PrependStaticFini(MakePiece(first, Progress.declaration));
}

Node *objectAddress() { return MakeUnaryNode(NewNode(24), CreateDataRefNode(DataContext.object)); }

// The destructor's call on a static class object, with 0 for its hidden argument.
void destroyStaticObject(Object cls) {
    Object destructor = static_cast<ClassLayout *>(GetClassLayout(cls))->destructor;
    MarkUsed(destructor);
    destroyAtExit(MemberCall(destructor, objectAddress(), MakeIntConstNode(0)));
}

// An array of class objects: without an initialiser its elements are built by the array
// iterator; a static one is destroyed by it at the end of the program (a local one was linked
// into the destructor chain where it was declared). An extern array is defined elsewhere.
void arrayObjects(TypeChain array, bool initialised) {
    Object cls = ArrayElementClass(array);
    if (cls == nullptr || DataContext.storageMode == 4)
        return;
    TypeChain element = array + 2;
    if (!initialised && ClassHasConstructorBody(element))
        placeConstruction(
            ArrayConstruction(AddressBefore(CreateDataRefNode(DataContext.object), ArrayCountWords),
                              HowManyElements(array), cls, Progress.declaration));
    if (destroyedStatic)
        destroyAtExit(ArrayDestruction(
            AddressBefore(CreateDataRefNode(DataContext.object), ArrayCountWords), cls));
}

int defineArray(Node *declaration, TypeChain array) {
    DataDefinition &d = DataContext;
    Node *initializer = Operand(declaration, 1);
    SourcePlace at = placeOf();
    if (initializer != nullptr && (initializer->kind == 43 || initializer->kind == 97)) {
        if (stringInitializer(declaration, array, initializer)) {
            defineArrayData(declaration, initializer);
            dropInitializer(declaration);
            return 1;
        }
        initializer = nullptr;
    }
    if (initializer == nullptr && array[1] == 0 && d.storageMode != 4) {
        Error(104, &at, ObjectText(d.object));
        return 0;
    }
    arrayObjects(array, initializer != nullptr);
    if (initializer != nullptr && initializer->kind == 91) {
        if (d.storageMode == 2)
            d.storageMode = 1;
        Progress.pendingFill = 0;
        InitArrayAggregate(declaration, array);
        dropInitializer(declaration);
        if (Progress.dataWritten) {
            FlushAggregatePad();
            return 1;
        }
        // No item was a constant: the array is zero data throughout.
        Progress.pendingFill = 0;
    } else if (initializer != nullptr) {
        Error(105, &at, ObjectText(d.object));
        dropInitializer(declaration);
    }
    defineArrayData(declaration, nullptr);
    return 1;
}

ClassLayout *classLayout(TypeChain type) {
    Object cls = ClassOfType(type);
    if (cls == nullptr)
        return nullptr;
    if (GetClassLayout(cls) == nullptr && ComputeClassLayout != nullptr)
        ComputeClassLayout(cls);
    return static_cast<ClassLayout *>(GetClassLayout(cls));
}

// The first constructor of the class's overload set, which the call's typing resolves among.
Object firstConstructor(Object cls) {
    for (Object f = FindConstructorObject(cls); f != nullptr; f = getOverload(f))
        if (objKind(f) == 7 && getKind7Byte22(f) == 1)
            return f;
    return nullptr;
}

// The constructor call that builds a class object: with an expression list its constructor
// chosen among all, with = its copy constructor from the initialiser, without one its default
// constructor. A class without the constructor the form needs answers none; so does a default
// constructor that does nothing.
Node *constructorCall(Object cls, Node *initializer) {
    const ClassLayout *layout = static_cast<ClassLayout *>(GetClassLayout(cls));
    Object constructor = nullptr;
    if (initializer != nullptr)
        constructor =
            getInitMode(DataContext.object) == 1 ? firstConstructor(cls) : layout->copyConstructor;
    else if (layout->defaultConstructor != nullptr)
        constructor = HasNoBody(layout->defaultConstructor) ? nullptr : layout->defaultConstructor;
    else
        // Without a default constructor, resolution among the others reports the missing one.
        constructor = firstConstructor(cls);
    if (constructor == nullptr)
        return nullptr;
    // After = a parenthesised comma expression is the copy's one argument, not a list of them.
    if (initializer != nullptr && initializer->kind == 58 && getInitMode(DataContext.object) != 1)
        initializer = MakeUnaryNode(NewNode(2), initializer);
    Node *call = MakeBinaryNode(NewNode(59), CreateDataRefNode(getAfter(constructor)), initializer);
    call->object = MakeUnaryNode(NewNode(24), CreateDataRefNode(DataContext.object));
    SetTreePosition(call, Progress.declaration->line, Progress.declaration->file);
    return call;
}

// A class object that needs construction: the constructor call is its initialisation, placed
// after the declaration (in the static initialisation outside functions, behind the one-time
// guard for local statics); its storage follows.
int constructClassObject(Node *declaration, TypeChain type) {
    DataDefinition &d = DataContext;
    Node *initializer = detachInitializer(declaration);
    SourcePlace at = placeOf();
    if (initializer != nullptr && initializer->kind == 91) {
        Error(182, &at, ObjectText(d.object));
        FreeTree(initializer, true);
        return 0;
    }
    Object cls = ClassOfType(type);
    Node *call = constructorCall(cls, initializer);
    if (call == nullptr && initializer != nullptr) {
        // No copy constructor: the object is assigned its initialiser.
        call = initialisingAssignment(d.object, initializer);
    }
    placeConstruction(call);
    return defineZeroData();
}

// A class object from a brace list: member by member; what no constant wrote is zero data.
int defineClassAggregate(Node *declaration, TypeChain type) {
    DataDefinition &d = DataContext;
    if (d.storageMode == 2)
        d.storageMode = 1;
    Progress.pendingFill = 0;
    int result = InitClassAggregate(declaration, type);
    dropInitializer(declaration);
    if (result == 1) {
        SourcePlace at = placeOf();
        Error(105, &at, ObjectText(d.object));
    }
    if (result != 0)
        return 0;
    if (Progress.dataWritten) {
        FlushAggregatePad();
        return 1;
    }
    Progress.pendingFill = 0;
    return defineZeroData();
}

bool isTemporary(Object object) {
    const char *name = getName(object);
    return name != nullptr && IsTemporaryName(name);
}

int defineObject(Node *declaration) {
    DataDefinition &d = DataContext;
    TypeChain bare = d.type;
    TpWord code = SkipCV(&bare);
    // A declaration of function type declares a function, which has no data.
    if (code == tpFunction)
        return 1;
    // An extern declaration of a class object defines nothing: the object is built and destroyed
    // where it is defined. With an initialiser it is that definition.
    if (d.storageMode == 4 && IsClassCode(code) && Operand(declaration, 1) != nullptr) {
        d.storageMode = 9;
        setStorage(d.object, 9);
    }
    // The destruction of a static object goes first: a local static's guard pieces take the
    // records buffered so far.
    TypeChain objects = code == tpArray ? bare + 2 : bare;
    destroyedStatic = !AutomaticMode(d.storageMode) && d.storageMode != 4 &&
                      classLayout(objects) != nullptr && ClassSpecialHasBody(objects);
    if (code == tpArray)
        return defineArray(declaration, bare);
    if (destroyedStatic)
        destroyStaticObject(ClassOfType(bare));
    // A static temporary is built by the expression that it was made for.
    if (IsClassCode(code) && ClassHasConstructorBody(bare) && !isTemporary(d.object) &&
        d.storageMode != 4)
        return constructClassObject(declaration, bare);
    Node *initializer = Operand(declaration, 1);
    if (IsClassCode(code) && initializer != nullptr && initializer->kind == 91)
        return defineClassAggregate(declaration, bare);
    if (initializer != nullptr) {
        WalkTree(initializer, HoistDefinitions);
        WalkTree(Operand(declaration, 1), prepareInitializer);
        initializer = detachInitializer(declaration);
        if (initializer->kind == 91) {
            Node *cell = initializer->firstChild;
            Node *only = cell != nullptr ? cell->next : nullptr;
            if (only == nullptr || cell->firstChild != nullptr || only->kind == 91) {
                SourcePlace at = placeOf();
                Error(145, &at, nameOf(d.object));
                FreeTree(initializer, true);
                return 0;
            }
            cell->next = nullptr;
            only->previous = nullptr;
            FreeTree(initializer, true);
            initializer = only;
        }
        MakeUnaryNode(declaration, initializer);
        d.initializer = initializer;
        return initScalarData(declaration);
    }
    if (IsReferenceCode(code) && d.storageMode != 4 && !isTemporary(d.object)) {
        SourcePlace at = placeOf();
        Error(176, &at, ObjectText(d.object));
        return 0;
    }
    return defineZeroData();
}

// A local static of an inline function that is external or a member is one common block for
// every unit that emits the function.
bool commonBlock(Object function, int32_t mode) {
    return function != nullptr && mode == 3 && getInline(function) != 0 &&
           (getStorage(function) != 3 || objKind(function) == 7);
}

// The debugger's record of a static object, named by its data label.
void dataStab() {
    const DataDefinition &d = DataContext;
    bool inFunction = d.function != nullptr;
    bool external = !inFunction && (d.storageMode != 3 || d.objectKind == 3);
    VariableStab(d.object, external, d.type, inFunction,
                 currentLabel.empty() ? nullptr : currentLabel.c_str());
}

void setContext(Node *declaration, Object object, Object function) {
    DataDefinition &d = DataContext;
    d.object = object;
    d.objectKind = objKind(object);
    d.type = getType(object);
    d.storageMode = getStorage(object);
    d.name = d.objectKind == 2 ? ConstantName(object) : getModName(object);
    if (d.name == nullptr)
        d.name = nameOf(object);
    d.initializer = Operand(declaration, 1);
    d.function = function;
    if (function == nullptr && InUnnamedNamespace(object)) {
        if (d.storageMode == 3) {
            SourcePlace at = placeOf();
            Warning(344, &at, ObjectNameText(object));
        } else {
            d.storageMode = 3;
        }
    }
    d.commonBlock = commonBlock(function, d.storageMode);
}

} // namespace

bool AutomaticMode(int32_t mode) { return mode == 1 || mode == 2; }

void PutDataHead(bool withoutInitialiser, int32_t alignmentBits) {
    // The label is table memory, or a label name the pools take back at the end of the run.
    const char *label = PutDataLabel(withoutInitialiser, alignmentBits);
    currentLabel = label;
    if (DataContext.function != nullptr && DataContext.storageMode == 3)
        localStaticLabels[DataContext.object] = label;
    Progress.dataWritten = true;
}

void FlushAggregatePad() {
    if (Progress.pendingFill != 0)
        PutDirectiveNumberB(16, Progress.pendingFill / 32);
    Progress.pendingFill = 0;
}

int DefineData(Node *declaration, Node *function) {
    auto *object = static_cast<Object>(declaration->object);
    if (object == nullptr)
        return 1;
    int32_t kind = objKind(object);
    if (kind != 1 && kind != 2 && kind != 3)
        return 1;
    Progress = DataProgress{declaration, nullptr, false, 0};
    destroyedStatic = false;
    guardClose = nullptr;
    Object enclosing =
        function != nullptr ? static_cast<Object>(function->object) : CurrentFunction();
    setContext(declaration, object, enclosing);
    currentLabel.clear();
    if (enclosing == nullptr)
        WriteBufferedLines();
    int result = defineObject(declaration);
    int32_t mode = DataContext.storageMode;
    if (OptionG != 0 && result != 0 && !AutomaticMode(mode))
        dataStab();
    if (result != 0 && mode != 4 && !AutomaticMode(mode))
        PutDirectiveB(2);
    if (atFileLevel()) {
        WriteBufferedLines();
    } else if (char *text = FlushLines()) {
        InsertAfter(declaration, MakePiece(text, declaration));
    }
    Progress = DataProgress{};
    // The common-block form ends with its object: a guard made later is an ordinary one.
    DataContext.commonBlock = false;
    return result;
}

void ResetDataDefinitions() {
    stringImages.clear();
    localStaticLabels.clear();
    ResetStaticInitFunctions();
}

const char *LocalStaticLabel(Object object) {
    auto found = localStaticLabels.find(object);
    return found != localStaticLabels.end() ? found->second.c_str() : nullptr;
}

const char *StringImage(const Node *declaration) {
    auto found = stringImages.find(declaration);
    return found != stringImages.end() ? found->second.c_str() : nullptr;
}

void PutAsmNodeText(const Node *node) {
    const auto *counted = static_cast<const Cell *>(node->object);
    if (counted == nullptr) {
        PutRawText("", 0);
        return;
    }
    PutRawText(reinterpret_cast<const char *>(counted + 1), counted[0]);
}

void DefineGuardWord(const char *name) {
    // The guard of a common-block object is a one-word common block of its own.
    if (DataContext.commonBlock) {
        PutDirective(3);
        PutDirectiveNumber(1, 1);
        PutDataObject(1, name);
        return;
    }
    PutDirective(4);
    PutDirectiveNumber(1, 1);
    PutDirectiveText(10, name);
    PutDirectiveNumber(16, 1);
}

void DefineStringLiteral(Node *string) {
    // A defined literal holds its label; a type-information object (mode 2) has its data.
    if (CompilerPass != 2 || string->mode == 1 || string->mode == 2)
        return;
    auto *counted = static_cast<Cell *>(string->object);
    auto length = static_cast<int32_t>(counted != nullptr ? counted[0] : 1);
    PutDirective(3);
    if (string->kind == 97)
        PutDirectiveNumber(1, 1);
    char *label = NewLabelName();
    PutDirectiveText(10, label);
    putLiteralData(string, length, false);
    string->object = label;
    string->mode = 1;
    string->scale = static_cast<intptr_t>(length);
}

} // namespace kvfront
