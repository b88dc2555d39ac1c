// The data definitions that generation needs and this build makes: the initialisation of an
// automatic scalar or char array, the guard word of a local static, the labelled data of a string
// literal and the raw text of inline assembly.
//
// Every other definition (objects with static storage, arrays, aggregates, references, class
// objects) belongs to the data-definition layer, which this build does not contain: it ends the
// run as not available. A declaration of an external object without initialiser writes nothing.

#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <map>
#include <string>

namespace kvfront {

namespace {

bool scalar(TypeChain type) {
    TpWord code = SkipCV(&type);
    return IsBasicCode(code) || IsPointerCode(code);
}

// The labels of the string images that automatic char arrays are initialised from.
std::map<const Node *, std::string> stringImages;

void dropInitializer(Node *declaration) {
    FreeTree(declaration->firstChild, true);
    declaration->firstChild = nullptr;
}

// An automatic char array initialised by a string: its bound is the string's length when not
// given; the string and the zero fill of the rest of the array are data of their own, which the
// array is copied from.
void stringImage(Node *declaration, Object object, Node *string) {
    TypeChain type = getType(object);
    SkipCV(&type);
    const auto *counted = static_cast<const Cell *>(string->object);
    auto length = static_cast<int32_t>(counted != nullptr ? counted[0] : 1);
    const char *name = getName(object) != nullptr ? getName(object) : "";
    if (type[1] == 0) {
        type[1] = length;
    } else if (type[1] < length) {
        SourcePlace place = NodePlace(declaration);
        Error(310, &place, name);
        dropInitializer(declaration);
        return;
    }
    int32_t descriptor = 0, size = 0, alignment = 0;
    TypeLayout(type, &descriptor, &size, &alignment);
    PutDirective(3);
    char *label = NewLabelName();
    PutDirectiveText(10, label);
    PutStringData(counted != nullptr ? reinterpret_cast<const char *>(counted + 1) : "",
                  static_cast<size_t>(length));
    int32_t remaining = size - 32 * length;
    if (remaining > 0)
        PutDirectiveNumber(16, remaining / 32);
    stringImages[declaration] = label;
    FreeString(label);
    dropInitializer(declaration);
}

bool charArray(TypeChain type) {
    TpWord code = SkipCV(&type);
    if (code != tpArray)
        return false;
    TypeChain element = type + 2;
    return SkipCV(&element) == tpChar;
}

// The initialiser of an automatic scalar as an initialising assignment after its declaration.
void initialiseAutomatic(Node *declaration, Object object) {
    Node *cell = declaration->firstChild;
    Node *initializer = cell != nullptr ? cell->next : nullptr;
    if (initializer == nullptr)
        return;
    if (initializer->kind == 43 && charArray(getType(object))) {
        stringImage(declaration, object, initializer);
        return;
    }
    if (!scalar(getType(object)) || initializer->kind == 91)
        Unavailable("data definitions");
    cell->next = nullptr;
    initializer->previous = nullptr;
    FreeTree(declaration->firstChild, true);
    declaration->firstChild = nullptr;
    Node *target = CreateDataRefNode(object);
    Node *assignment = MakeBinaryNode(NewNode(44), target, initializer);
    assignment->scale = 1;
    assignment->line = target->line = declaration->line;
    assignment->file = target->file = declaration->file;
    InsertAfter(declaration, assignment);
}

} // namespace

int DefineData(Node *declaration, Node *) {
    auto *object = static_cast<Object>(declaration->object);
    if (object == nullptr)
        return 1;
    int32_t kind = objKind(object);
    int32_t storage = kind == 1 || kind == 2 || kind == 3 ? getStorage(object) : 0;
    bool hasInitializer = declaration->firstChild != nullptr;
    if (kind == 1 && (storage == 1 || storage == 2)) {
        initialiseAutomatic(declaration, object);
        return 1;
    }
    if (kind == 1 && storage == 4 && !hasInitializer)
        return 1;
    Unavailable("data definitions");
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
    PutDirective(4);
    PutDirectiveNumber(1, 1);
    PutDirectiveText(10, name);
    PutDirectiveNumber(16, 1);
}

void DefineStringLiteral(Node *string) {
    if (CompilerPass != 2 || string->mode == 1)
        return;
    if (string->kind == 97)
        Unavailable("wide string literals");
    auto *counted = static_cast<Cell *>(string->object);
    size_t length = counted != nullptr ? counted[0] : 1;
    const char *bytes = counted != nullptr ? reinterpret_cast<const char *>(counted + 1) : "";
    PutDirective(3);
    char *label = NewLabelName();
    PutDirectiveText(10, label);
    PutStringData(bytes, length);
    string->object = label;
    string->mode = 1;
    string->scale = static_cast<intptr_t>(length);
}

} // namespace kvfront
