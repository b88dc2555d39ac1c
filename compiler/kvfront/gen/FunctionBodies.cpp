// Function bodies: one function definition written as intermediate code, with its head, its
// frame record, the code of every statement in order and its end records.
//
// The statements are generated into pieces first; then the parameters, the return value and the
// locals get their frame offsets (sibling blocks share their space), the frame records are put
// where the frame is known, and the pieces and expressions are written in order.

#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/gen/Stabs.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/members/ObjectArrays.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kvfront {

namespace {

constexpr int32_t FrameRegister = 14;

int32_t functionNumber = 1;

// The frame offset stack: bit offsets, level 0 the next free bit of the frame. It starts with
// room for 256 levels and doubles when full.
std::vector<int32_t> frameStack;
int32_t frameTop = 0;
int32_t frameSize = 0;
constexpr size_t MostFrameLevels = size_t{1} << 24;

void resetFrame() {
    if (frameStack.empty())
        frameStack.resize(256);
    frameTop = 0;
    frameStack[0] = 0;
    frameSize = 0;
}

int32_t alignUp(int32_t offset, int32_t alignment) {
    if (alignment < 32)
        alignment = 32;
    return (offset + alignment - 1) / alignment * alignment;
}

// Places an object of the layout at the top level's offset; its word offset.
int32_t allocate(int32_t size, int32_t alignment) {
    int32_t offset = alignUp(frameStack[frameTop], alignment);
    frameStack[frameTop] = offset + size;
    if (frameStack[frameTop] > frameSize)
        frameSize = frameStack[frameTop];
    return offset / 32;
}

// The frame slot of the hidden parameter that holds the address of a class result.
constexpr int32_t HiddenResultOffset = -5;
// The passing type of a parameter passed by its address.
TpWord addressWords[] = {tpPointer, tpVoid};

bool layoutOf(TypeChain type, int32_t *descriptor, int32_t *size, int32_t *alignment) {
    *descriptor = *size = *alignment = 0;
    return TypeLayout(type, descriptor, size, alignment) != 0;
}

Node *bodyOf(Node *definition) { return Operand(definition, 2); }

std::string frameText(int32_t function, int32_t size, bool section) {
    char text[80];
    std::snprintf(text, sizeof text, "%s[%d;%d;t6;13;t\n", section ? "&2;\n" : "", function, size);
    return text;
}

Node *textPiece(const std::string &text, const Node *place) {
    return MakePiece(PoolString(text.c_str()), place);
}

// The frame of one function as its body is laid out.
struct FrameWriter {
    int32_t function;
    int32_t returnType = 0;
    int32_t written = -1;
    Node *mainStart = nullptr; // main's store of 0 into its return value
    void place(Node *before) {
        if (written < 0) {
            InsertBefore(before, textPiece(frameText(function, frameSize, false), before));
            written = frameSize;
            if (mainStart != nullptr) {
                InsertBefore(before, mainStart);
                mainStart = nullptr;
            }
        } else if (frameSize > written) {
            InsertBefore(before, textPiece(frameText(function, frameSize, true), before));
            written = frameSize;
        }
    }
};

// The store of a local named constant's value into its frame slot: its uses stand for the value,
// but its address designates the slot.
Node *constantStore(Node *declaration, Object constant, int32_t offset) {
    Node *record = ConstantRecordOf(constant);
    if (record == nullptr)
        return nullptr;
    int32_t type = CoffTypeWord(getType(constant));
    SourcePlace place = NodePlace(declaration);
    PutLineB(&place);
    PutAssignB(type);
    PutFrameOperandB(offset, FrameRegister, type);
    PutConstantTextB(static_cast<const char *>(record->object), type, nullptr);
    return MakePiece(FlushLines(), declaration);
}

// The store of a local array's element count into its count word.
Node *countStore(Node *declaration, int32_t offset, int32_t count) {
    SourcePlace place = NodePlace(declaration);
    PutLineB(&place);
    PutAssignB(4);
    PutFrameOperandB(offset, FrameRegister, 4);
    PutConstantB(count, 4, nullptr);
    return MakePiece(FlushLines(), declaration);
}

// The copy of an automatic char array from its string image.
Node *stringCopy(Node *declaration, int32_t offset, int32_t size, const char *image) {
    SourcePlace place = NodePlace(declaration);
    PutLineB(&place);
    PutStructAssignB(210, size, 32);
    PutFrameOperandB(offset, FrameRegister, 50);
    PutConstantB(0, 210, image);
    return MakePiece(FlushLines(), declaration);
}

// A return that leaves objects to destroy, or that returns a class object, keeps its value for
// the return-value object: it becomes the assignment of the value to that object.
void storeReturnValue(Node *node, int32_t type) {
    Node *value = Operand(node, 1);
    if (value == nullptr || Generating.returnObject == nullptr)
        return;
    FreeNode(node->firstChild);
    node->firstChild = nullptr;
    value->previous = nullptr;
    Node *target = CreateDataRefNode(Generating.returnObject);
    target->valueCode = type;
    MakeBinaryNode(node, target, value);
    node->kind = 44;
    node->mode = 0;
    node->valueCode = type;
    ReturnIntoSlot(node);
}

// Offsets for the locals of the body: a block start pushes a frame level, a block end pops it,
// and a frame record goes before the first node that is not a declaration wherever the frame
// has grown.
void layoutLocals(Node *body, FrameWriter &frame) {
    for (Node *node = body; node != nullptr; node = node->next) {
        switch (node->kind) {
        case 5:
            if (node != body) {
                frame.place(node);
                PushFrameLevel();
            }
            continue;
        case 6:
            frame.place(node);
            if (node->next != nullptr)
                PopFrameLevel();
            continue;
        case 56: {
            auto *object = static_cast<Object>(node->object);
            if (object == nullptr || (objKind(object) != 1 && objKind(object) != 2) ||
                (getStorage(object) != 1 && getStorage(object) != 2))
                continue;
            int32_t descriptor, size, alignment;
            if (!layoutOf(getType(object), &descriptor, &size, &alignment)) {
                SourcePlace place = NodePlace(node);
                UnexpectedType(&place, TypeText(getType(object)));
                continue;
            }
            // An array of class objects has its count word and a spare word in front of it.
            bool counted = objKind(object) == 1 && ArrayElementClass(getType(object)) != nullptr;
            if (counted)
                allocate(32 * ArrayCountWords, 32);
            setOffset(object, allocate(size, alignment));
            if (counted)
                InsertAfter(node, countStore(node, getOffset(object) - ArrayCountWords,
                                             HowManyElements(getType(object))));
            if (objKind(object) == 2) {
                if (Node *store = constantStore(node, object, getOffset(object)))
                    InsertAfter(node, store);
                continue;
            }
            if (const char *image = StringImage(node))
                InsertAfter(node, stringCopy(node, getOffset(object), size, image));
            if (OptionG != 0) {
                LocalStab(getName(object), getType(object), getOffset(object));
                if (char *text = FlushLines()) {
                    Node *piece = MakeStabPiece(text, node);
                    InsertAfter(node, piece);
                    node = piece;
                }
            }
            continue;
        }
        case 100:
            continue;
        case 32:
            frame.place(node);
            storeReturnValue(node, frame.returnType);
            continue;
        case 108:
            // The registration's slot keeps the destructor chain as the block found it.
            node->scale = allocate(32, 32);
            frame.place(node);
            continue;
        default:
            // The debug records of a declaration belong with it, before the frame record.
            if (!IsStabPiece(node))
                frame.place(node);
            continue;
        }
    }
}

void writeBody(Node *body) {
    Node *node = body;
    while (node != nullptr) {
        Node *next = node->next;
        if (node->kind == 56 || node->kind == 100) {
            // taken out of the list
        } else if (node->kind == 3) {
            PutAsmNodeText(node);
        } else if (node->mode == 2 && node->kind == 2) {
            if (node->object != nullptr) {
                std::fputs(static_cast<const char *>(node->object), OutputFile);
                FreeString(static_cast<char *>(node->object));
                node->object = nullptr;
            }
        } else if (node->kind == 80 || node->kind == 89) {
            // constructor and destructor nodes are not written
        } else if (node->mode != 1 || node->kind == 43) {
            GenerateExpression(node);
        }
        node = next;
    }
}

// A function of internal linkage; a static member function is shared with other units as any
// member function is.
bool isStaticFunction(Object function) {
    return getStorage(function) == 3 && objKind(function) != 7;
}

void putExit(Node *end, int32_t type, bool hasValue, bool hiddenAddress) {
    PutLabelRecord(LabelNumber(Generating.returnLabel));
    if (hasValue) {
        SourcePlace place = NodePlace(end);
        PutLineB(&place);
        PutUnaryB(120, type);
        // A class result hands back the address of the caller's object, which its slot holds.
        int32_t offset = getOffset(Generating.returnObject);
        PutFrameOperandB(offset, FrameRegister, hiddenAddress ? 24 : type);
    }
    PutDirectiveB(25);
    FlushPiece(end);
}

} // namespace

int32_t NextFunctionNumber() { return functionNumber; }

void ResetFunctionNumbers() { functionNumber = 1; }

int32_t PushFrameLevel() {
    if (frameStack.empty())
        resetFrame();
    if (static_cast<size_t>(frameTop) + 1 >= frameStack.size()) {
        if (frameStack.size() >= MostFrameLevels)
            Fatal(102, nullptr);
        frameStack.resize(frameStack.size() * 2);
    }
    frameStack[frameTop + 1] = frameStack[frameTop];
    return ++frameTop;
}

void PopFrameLevel() {
    if (frameTop > 0)
        --frameTop;
}

namespace {

// The records of the return value and the parameters follow the function's head at once. A class
// result is reached through the address its hidden parameter holds.
void frameStabs(Object function, bool hasValue, bool hiddenAddress) {
    if (hasValue) {
        Object result = Generating.returnObject;
        TypeChain type = getType(result);
        TypeChain shown = hiddenAddress ? PrefixType(tpReference, type) : type;
        LocalStab(getName(result), shown, getOffset(result));
        if (shown != type)
            FreeType(shown);
    }
    int32_t count = getNumPars(function);
    for (int32_t n = 1; n <= count; ++n)
        if (Object parameter = FunctionParam(function, n))
            ParamStab(parameter);
    WriteBufferedLines();
}

// Parameters and the return value get their offsets; the exit code goes before the body's end.
void functionFrame(Node *definition, Object function, bool isMain, FrameWriter &frame) {
    resetFrame();
    Node *body = bodyOf(definition);
    auto *end = static_cast<Node *>(body->object);
    TypeChain result = isMain ? SimpleType(tpInt) : getType(function);
    TypeChain bare = result;
    TpWord code = SkipCV(&bare);
    // A class result is built where the caller says: the hidden first parameter holds the
    // address of the caller's object.
    bool hiddenAddress = IsClassCode(code);
    int32_t running = hiddenAddress ? 160 : 128;
    bool hasValue = code != tpVoid;
    int32_t type = 0;
    if (hasValue) {
        int32_t descriptor, size, alignment;
        layoutOf(result, &descriptor, &size, &alignment);
        type = descriptor;
        Generating.returnObject = MakeReturnObject(function);
        setOffset(Generating.returnObject,
                  hiddenAddress ? HiddenResultOffset : allocate(size, alignment));
        if (isMain) {
            SourcePlace place = NodePlace(body);
            PutLineB(&place);
            PutAssignB(4);
            PutFrameOperandB(getOffset(Generating.returnObject), FrameRegister, type);
            PutConstantB(0, 4, nullptr);
            frame.mainStart = MakePiece(FlushLines(), body);
        }
    }
    int32_t count = getNumPars(function);
    for (int32_t n = 1; n <= count; ++n) {
        Object parameter = FunctionParam(function, n);
        if (parameter == nullptr)
            continue;
        TypeChain passing = getType(parameter);
        TypeChain bareParameter = passing;
        TpWord parameterCode = SkipCV(&bareParameter);
        // A class object and a pointer to member are passed by their address.
        if (IsClassCode(parameterCode) || IsMemberPointerCode(parameterCode))
            passing = addressWords;
        int32_t descriptor, size, alignment;
        if (!layoutOf(passing, &descriptor, &size, &alignment))
            continue;
        running = alignUp(running, alignment) + size;
        setOffset(parameter, -(running / 32));
    }
    if (count == 0 && getEllipsis(function) != 0) {
        SourcePlace place = NodePlace(definition);
        Warning(285, &place, getName(function) != nullptr ? getName(function) : "");
    }
    if (OptionG != 0)
        frameStabs(function, hasValue, hiddenAddress);
    putExit(end, type, hasValue, hiddenAddress);
    frame.returnType = type;
    layoutLocals(body, frame);
}

void typeAndCheck(Node *definition, Object function, bool isMain) {
    Node *body = bodyOf(definition);
    TypeStatements(body);
    if (getInline(function) == 0)
        return;
    int before = ErrorCount;
    Node *copy = CopyTree(body);
    Generating.checking = true;
    // A return without value jumps to the return point; the check's code is dropped, so its
    // return point takes no label number.
    Label checkedReturn{};
    Generating.returnLabel = &checkedReturn;
    BeginFunctionStatements();
    GenerateStatements(copy);
    CheckMissingReturn(function, isMain, static_cast<Node *>(body->object));
    EndFunctionStatements();
    Generating.returnLabel = nullptr;
    Generating.checking = false;
    FlushLines();
    FreeTree(copy, true);
    if (ErrorCount == before)
        setInline(function, getInline(function) | InlineChecked);
}

} // namespace

void (*EnsureClassTable)(Object cls) = nullptr;
Node *(*VariantDefinition)(Node *definition) = nullptr;

namespace {

// A constructor or destructor of a class with virtual bases gets the definition of its second
// variant right after its own, made once from its typed body; the variant is needed when the
// function is.
void placeVariant(Node *definition, Object function, bool needed) {
    if ((definition->kind != 80 && definition->kind != 89) || VariantDefinition == nullptr)
        return;
    Object variant = cellPtr<Cell>(function, VariantCell);
    auto *made = variant != nullptr ? reinterpret_cast<Node *>(getObjNode(variant)) : nullptr;
    if (made == nullptr || made->kind != 4) {
        made = VariantDefinition(definition);
        if (made == nullptr)
            return;
        InsertAfter(definition, made);
        variant = static_cast<Object>(made->object);
    }
    setInline(variant, getInline(variant) | InlineChecked | (needed ? InlineNeeded : 0));
}

} // namespace

int Function_Manufacture(Node *definition, bool isMain, bool force) {
    auto *function = static_cast<Object>(definition->object);
    Node *body = bodyOf(definition);
    TypeChain result = isMain ? SimpleType(tpInt) : getType(function);
    int32_t descriptor = 0, size = 0, alignment = 0;
    if (!layoutOf(result, &descriptor, &size, &alignment)) {
        SourcePlace place = NodePlace(definition);
        UnexpectedType(&place, TypeText(result));
    }
    SetCurrentFunction(function);
    // A variant's body is a copy of its function's typed body.
    bool variantBody = objKind(function) == 7 && getObjByte(function, VariantByte) != 0;
    if (!force && !variantBody && body != nullptr)
        typeAndCheck(definition, function, isMain);
    bool isInline = getInline(function) != 0;
    bool needed = !isInline || force || (getInline(function) & InlineNeeded) != 0;
    // The virtual-table pointers that a constructor or destructor sets point into its class's
    // table.
    if ((definition->kind == 80 || definition->kind == 89 || variantBody) && needed &&
        EnsureClassTable != nullptr)
        EnsureClassTable(getOwner(function));
    if (body != nullptr)
        placeVariant(definition, function, needed);
    if (!needed)
        return definition->next != nullptr;
    WriteBufferedLines();
    PutDirective(2);
    bool global = !isStaticFunction(function) && !isInline;
    if (InUnnamedNamespace(function)) {
        if (isStaticFunction(function)) {
            SourcePlace place = NodePlace(definition);
            Warning(344, &place, ObjectNameText(function));
        }
        global = false;
    }
    const char *name = getModName(function);
    if (isMain) {
        name = XUscore == 1 ? "__main" : "_main";
        global = true;
    }
    if (OptionG != 0) {
        FunctionStab(function, name != nullptr ? name : "");
        WriteBufferedLines();
    }
    Label *exit = NewLabel();
    int32_t number = functionNumber++;
    PutFunctionHead(number, LabelNumber(exit), global, name != nullptr ? name : "", descriptor,
                    size, alignment);
    if (body != nullptr) {
        Generating.returnLabel = NewLabel();
        Generating.returnObject = nullptr;
        BeginFunctionStatements();
        GenerateStatements(body);
        CheckMissingReturn(function, isMain, static_cast<Node *>(body->object));
        EndFunctionStatements();
        FrameWriter frame{number};
        functionFrame(definition, function, isMain, frame);
        FreeLabel(Generating.returnLabel);
        Generating.returnLabel = nullptr;
        writeBody(body);
    }
    PutFunctionEnd(LabelNumber(exit));
    FreeLabel(exit);
    Node *cell = definition->firstChild != nullptr ? definition->firstChild->firstChild : nullptr;
    if (cell != nullptr && cell->next != nullptr) {
        Node *detached = cell->next;
        cell->next = nullptr;
        if (!force && !variantBody)
            FreeTree(detached, true);
    }
    definition->mode = 2;
    SetCurrentFunction(nullptr);
    return definition->next != nullptr;
}

} // namespace kvfront
