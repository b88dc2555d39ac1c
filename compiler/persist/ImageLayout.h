// What the tree image writes for each word that may hold a reference: the kind of the semantic
// and reserve words of every node, and of every attribute word of every object kind. The writer
// numbers, writes and the reader resolves by these same answers, and the object word kinds come
// from the tree's own attribute layout.
#pragma once

#include "compiler/tree/Node.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <vector>

namespace QOR::IRI {

// How a node's semantic or reserve word is written.
enum class NodeRef : uint8_t {
    Plain,  // the low 32 bits as they stand
    Node,   // node index
    Object, // object index
    Type,   // type index
    Block,  // block index
    Ident,  // identifier index
    Count,  // INDR-PTR->: the entry count of its zero-terminated object array
    Text,   // a literal's zero-terminated text
    Sized,  // a literal record: length word and bytes
    Lambda, // LAMBDA: its lambda description, among the extras
    Pack,   // PACKINFO: the pack body it holds, among the extras
};

NodeRef semanticRef(Node *n);
NodeRef reserveRef(Node *n);

// NEW, GLOBAL NEW and their array forms.
bool isNewForm(Node *n);
// The EMPTY holder of a new expression's initialiser (null when there is none). Its reserve word
// is a plain number: 1 marks an empty pair of parentheses as the initialiser.
Node *newInitialiserHolder(Node *n);

// How an attribute word of an object is written.
enum class WordKind : uint8_t {
    Plain,    // the low 32 bits; read back sign-extended
    Object,   // object index
    Node,     // node index
    Type,     // type index
    Block,    // block index
    Int64,    // pointer to a 64-bit constant, or null: bool present, 8 bytes
    NotKept,  // written as 0, read as null
    Text,     // pointer to a zero-terminated text: string
    Property, // PropertyInfo pointer, or null
    CValue,   // the constant value of the object's own type
    NameWord, // a function's external-name word: kept only while it holds the nesting pair
    Pack,     // PackInfo pointer, or null: the pack's state and its body
};

WordKind wordKind(ObModeE kind, int word);
// The kind whose layout an object of this kind uses (the rejected functions use their origins').
ObModeE layoutKind(ObModeE kind);

// The parts of a class's constant value, in image order: its base classes, then the data
// members the value holds (non-static members and named bit-fields).
std::vector<SmallObject *> classValueParts(SmallObject *cls);

// One part of an array's or a class's constant value: its type, where it starts and its size.
struct ValuePart {
    TypeElem *type;
    int offset;
    int size;
};
// The parts that may hold references of a constant value of an array or a class (not a union)
// type, one after the other from offset 0; parts of no size are left out. An array of integers
// or reals has none: its bytes are taken as they are.
std::vector<ValuePart> valueParts(TypeElem *type);

} // namespace QOR::IRI
