// The tree dumps. PrintTree writes a header per node (tag name, number, position, flags) and then
// the part of its tag: the semantic and reserve words read as the tag defines them, and the
// operands and statements below it four blanks deeper. Links that a damaged or half-built tree
// leaves null are shown as NULL, NONE or 0 rather than followed.

#include "compiler/tree/TreeDump.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ConstValues.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace QOR::IRI {

// Writes a tree as indented text through Message at level 3, so nothing appears unless a debug
// hook is installed. PrintTree prints a node's header and hands the node to tagPart, which picks a
// helper by tag; the helpers print the node's words and call PrintTree again for the operands.
// Operands hang on a chain of slot nodes linked by right, statements on a chain linked by down.
// seeCopyCtor carries a request from a call to the argument list directly below it, and PrintTree
// clears it for other tags. print_node and PrintNodes give a flat listing of nodes and their links
// instead.
bool seeCopyCtor = false;

namespace {

// The blank is itself the character printed, padded on the left to w columns, so a width of 0
// still gives one blank.
void pad(int w) { Message(3, "%*c", w, ' '); }

// Passing null to a %s conversion is undefined, so missing text becomes an empty string here.
const char *text(const char *s) { return s != nullptr ? s : ""; }

long number(Node *n) { return n != nullptr ? long(n->number) : 0; }

// The semantic and reserve words are untyped, and the tag, sometimes with the state, decides what
// they hold. These casts check nothing: a caller must have settled the tag first and must pass a
// node that is not null.
SmallObject *semanticObject(Node *n) { return static_cast<SmallObject *>(n->semantic); }
SmallObject *reserveObject(Node *n) { return static_cast<SmallObject *>(n->reserve); }
Node *semanticNode(Node *n) { return static_cast<Node *>(n->semantic); }
Node *reserveNode(Node *n) { return static_cast<Node *>(n->reserve); }
TypeElem *semanticType(Node *n) { return static_cast<TypeElem *>(n->semantic); }
const char *semanticText(Node *n) { return text(static_cast<const char *>(n->semantic)); }
// Reads the reserve word as a small number instead of a link. Tags that use it this way must not
// have the word followed as a pointer.
int count(Node *n) { return int(intptr_t(ReserveOffset(n))); }

const char *objectText(SmallObject *o) { return VerbalizeObject(o, false, false, false); }
// The string is returned by value, so its c_str() is good only until the end of the full
// expression that uses it. Callers therefore pass it straight into one Message call.
std::string typeText(TypeElem *t) { return VerbalizeType(t, false, false, false); }
const char *ident(SmallObject *o) { return o != nullptr ? text(getObIdent(o)) : ""; }

// The k-th operand slot (an EMPTY node on the right chain) and its operand.
Node *slot(Node *n, int k) {
    // Slot 1 is the node's right link itself, and slot 3 is two more steps along right. A chain
    // that is too short gives null, which callers must expect.
    Node *s = n->right;
    for (int i = 1; i < k && s != nullptr; ++i)
        s = s->right;
    return s;
}
Node *operand(Node *n, int k) {
    // A missing slot and a slot without an operand both come back as null. Code that must tell
    // them apart has to look at the slot itself.
    Node *s = slot(n, k);
    return s != nullptr ? s->down : nullptr;
}

// A missing operand still shows up as a NO SUB-TREE line, which suits operands a complete tree
// should have. dumpSlotIfPresent is the silent form for optional ones.
void dumpSlot(Node *n, int k, int w) { PrintTree(operand(n, k), w + 4); }
void dumpSlotIfPresent(Node *n, int k, int w) {
    if (Node *s = slot(n, k); s != nullptr && s->down != nullptr)
        PrintTree(s->down, w + 4);
}
// The copy constructor for an operand is recorded in the reserve word of its slot, not on the
// operand, so the slot is what gets passed on.
void copyCtorOfSlot(Node *n, int k, int w) {
    if (Node *s = slot(n, k))
        printCopyCtor(s, w);
}

bool isBlockStart(Node *n) { return n->tag == N_START_BLCK || n->tag == N_DECL_BLOCK; }

// The statement after s in its chain: a block is passed over through its END BLOCK.
Node *nextStatement(Node *s) {
    // The down link of a block start leads to the first statement inside it, while its semantic
    // word names the END BLOCK, whose down link carries on after the block. Taking down directly
    // would list the inner statements a second time, one level too high. A block without an END
    // leaves no other way on than down.
    if (isBlockStart(s) && s->semantic != nullptr)
        return semanticNode(s)->down;
    return s->down;
}

// The format must hold one %s and nothing else to fill. A node without a type prints nothing at
// all, unlike nodeTypeOrNull.
void nodeType(Node *n, const char *format) {
    if (n->ntype != nullptr)
        Message(3, format, typeText(n->ntype).c_str());
}
void nodeTypeOrNull(Node *n, const char *format, const char *null) {
    if (n->ntype != nullptr)
        Message(3, format, typeText(n->ntype).c_str());
    else
        Message(3, "%s", null);
}
// The same format is used for both outcomes, so the label in it is printed even when the object is
// missing.
void objectOrNone(const char *format, SmallObject *o) {
    Message(3, format, o != nullptr ? objectText(o) : "NONE");
}
// Both branches end the output line, so a caller must print whatever belongs on that line
// beforehand.
void enclosingStart(Node *n) {
    if (n->reserve != nullptr)
        Message(3, "; Enclosing START.%03ld\n", number(reserveNode(n)));
    else
        Message(3, "; Enclosing START = NULL\n");
}
void blockNumber(Node *n, const char *format, const char *null) {
    // The reserve word is read as a block table here, so this may be called only for tags that
    // keep their block there.
    auto *block = static_cast<BlockTables *>(n->reserve);
    if (block != nullptr)
        Message(3, format, GiveUnique(block));
    else
        Message(3, "%s", null);
}
void constantValue(Node *holder, const char *format, int w) {
    // The holder is a slot whose semantic word, when set, points to a folded constant. The value
    // gets a line of its own, indented like the operand, and the format has to supply the line
    // end.
    if (holder != nullptr && holder->semantic != nullptr) {
        pad(w + 4);
        Message(3, format, printGTS(static_cast<general_type_str *>(holder->semantic)).c_str());
    }
}

// Both ends count as inside. The test relies on the order of the NodeTag enumerators, so a tag
// inserted into one of the ranges used below changes which helper handles it.
bool inRange(NodeTag t, NodeTag first, NodeTag last) { return t >= first && t <= last; }

// The units of a character or string literal record (a byte count, then the bytes) as narrow
// characters; the wide tags convert their units first.
std::string literalCharacters(Node *n) {
    const char *record = static_cast<const char *>(n->semantic);
    int32_t bytes;
    // The count is copied out bytewise because the record is reached through a char pointer, which
    // promises no alignment for an int32_t.
    std::memcpy(&bytes, record, sizeof bytes);
    // A negative count would turn into an enormous size once converted to size_t, so it is treated
    // as an empty literal.
    if (bytes < 0)
        bytes = 0;
    const char *units = record + sizeof bytes;
    if (n->tag == N_CHAR16 || n->tag == N_STRING16) {
        // An odd trailing byte is dropped: 7 bytes give 3 units, 6 bytes are copied, and the
        // vector has 4 elements. The extra element stays zero and keeps data() usable even for an
        // empty literal.
        std::vector<unsigned short> wide(std::size_t(bytes) / 2 + 1);
        std::memcpy(wide.data(), units, std::size_t(bytes) / 2 * 2);
        return convertWideCharToChar(wide.data(), bytes / 2);
    }
    // The wchar_t tags are read with 4-byte units, just like the 32-bit ones. A count of 10 bytes
    // gives 2 units and copies 8 bytes.
    if (n->tag == N_CHAR32 || n->tag == N_STRING32 || n->tag == N_WCHAR || n->tag == N_WSTRING) {
        std::vector<unsigned int> wide(std::size_t(bytes) / 4 + 1);
        std::memcpy(wide.data(), units, std::size_t(bytes) / 4 * 4);
        return convertWideCharToChar(wide.data(), bytes / 4);
    }
    // The length is passed explicitly, so zero bytes inside a narrow literal are kept and later
    // shown as escapes instead of ending the text.
    return std::string(units, std::size_t(bytes));
}

void characterLiteral(Node *n) {
    nodeType(n, " TYPE=%s;");
    if (n->semantic == nullptr) {
        Message(3, " Literal: NULL");
        return;
    }
    char quote = n->tag == N_CHARACTER ? '\'' : '"';
    Message(3, " Literal: %c", quote);
    for (char c : literalCharacters(n)) {
        // std::isprint is defined only for values of unsigned char and EOF. A plain char above 127
        // may be negative, so it is converted first.
        auto u = static_cast<unsigned char>(c);
        // A quote of the kind that encloses the literal gets a backslash, so a string holding a
        // double quote shows it escaped. Bytes that cannot be printed appear in hex without
        // padding: a line feed, value 10, becomes \xa.
        if (std::isprint(u))
            Message(3, c == quote ? "\\%c" : "%c", c);
        else
            Message(3, "\\x%x", unsigned(u));
    }
    Message(3, "%c\n", quote);
}

void asmStatement(Node *n) {
    // The text is copied because it is altered for display, and the node's own text has to stay as
    // it is. Line breaks also become dots, which keeps the statement on one output line.
    std::string shown = semanticText(n);
    for (char &c : shown)
        if (!std::isprint(static_cast<unsigned char>(c)))
            c = '.';
    static const char *const forms[] = {"asm(\"<string-literal>\")", "_asm <assembly-command>",
                                        "__asm <assembly-command>", "_asm { <assembly-commands> }"};
    // The reserve number picks the source form. Numbers 0 to 3 index the table, so 2 shows the
    // double-underscore form with a single command, and a number outside that range falls back to
    // the braced double-underscore form.
    int form = count(n);
    Message(3, " String: `%s' (`%s')\n", shown.c_str(),
            form >= 0 && form < 4 ? forms[form] : "__asm { <assembly-commands> }");
}

void block(Node *n, int w) {
    // The END BLOCK is found through the semantic word. It is both the stop mark for the statement
    // walk and the node printed last.
    Node *end = semanticNode(n);
    Message(3, " its END.%ld", number(end));
    blockNumber(n, "; its BLOCK %03d", "; its BLOCK == NULL");
    // Even an empty block should lead down to its END, so a null link here means the tree is
    // broken and there is nothing to walk.
    if (n->down == nullptr) {
        pad(w);
        Message(3, "ERROR IN SUB-TREE\n");
        return;
    }
    // The enclosed START is recorded on the END node, in its reserve word, not on the block start
    // being printed.
    if (end != nullptr && end->reserve != nullptr)
        Message(3, "; Enclosed START.%03ld\n", number(reserveNode(end)));
    else
        Message(3, "; Enclosed = NULL\n");
    // Nested blocks print their own contents through PrintTree, and nextStatement then jumps past
    // them. The null test stops the walk when the chain breaks off before reaching the END.
    for (Node *s = n->down; s != nullptr && s != end; s = nextStatement(s))
        PrintTree(s, w + 4);
    // The END gets the indentation of its START, so the pair lines up around the deeper
    // statements. A null END prints NO SUB-TREE.
    PrintTree(end, w);
}

// Operators 9 to 26, the assignments and the plain two-operand statements.
void operatorNode(Node *n, int w) {
    static const char *const compound[] = {"*", "/", "%", "+", "-", ">>", "<<", "&", "^", "|"};
    // The line is left open here, because twoOperands, which tagPart calls next, ends it before
    // printing the operands.
    Message(3, " State =%d();", n->state);
    if (n->state == NS_PTR_TO_TREE) {
        Message(3, "Overloaded function stubs: \n");
        dumpSlot(n, 1, w);
    } else if (n->semantic != nullptr) {
        Message(3, " OP=%s();", ident(semanticObject(n)));
    }
    nodeType(n, " TYPE=%s");
    // The tag's distance from N_MULT_ASSIGN indexes the table, so the table must keep the order of
    // the enumerators. A distance of 3 picks the plus sign. For these tags the reserve word holds
    // a type.
    if (inRange(n->tag, N_MULT_ASSIGN, N_OR_ASSIGN) && n->reserve != nullptr)
        Message(3, " TYPE OF %s = %s", compound[n->tag - N_MULT_ASSIGN],
                typeText(static_cast<TypeElem *>(n->reserve)).c_str());
}

void twoOperands(Node *n, int w, bool alwaysSecond) {
    // A switch names its first CASE, and a CASE in turn prints the number of the next one, so the
    // chain can be followed through the dump by node numbers.
    if (n->tag == N_SWITCH) {
        if (n->semantic != nullptr)
            Message(3, " First CASE.%03ld\n", number(semanticNode(n)));
        else
            Message(3, " First CASE = NULL\n");
    } else {
        Message(3, "\n");
    }
    // The constructor line goes before the operand it belongs to, since the dump of the operand
    // may run over many lines.
    copyCtorOfSlot(n, 1, w);
    dumpSlot(n, 1, w);
    // A second slot that exists but is empty is reported through dumpSlot. When the slot itself is
    // missing, alwaysSecond decides between a NO SUB-TREE line and silence.
    if (slot(n, 2) != nullptr) {
        copyCtorOfSlot(n, 2, w);
        dumpSlot(n, 2, w);
    } else if (alwaysSecond) {
        PrintTree(nullptr, w + 4);
    }
}

void declaration(Node *n, int w) {
    // The state tells what the semantic word is: a declared object, a set of functions, plain text
    // or nothing. It has to be tested before the word is cast.
    if (n->state == NS_PTR_TO_TABLE) {
        SmallObject *o = semanticObject(n);
        if (o == nullptr) {
            Message(3, " EMPTY semantic for data!?");
        } else {
            Message(3, " ");
            ObModeE kind = getObMode(o);
            SmallObject *owner = getMembOwner(o);
            // The owner is shown as a qualifier, except for constants, formal parameters and
            // enumerators, and except where the owner is a template parameter list.
            if (kind != ObCnst && kind != ObFormPar && kind != ObEnumConst && owner != nullptr &&
                getObMode(owner) != ObTemplPars) {
                std::string name = MakeNestedClass(owner, false, false);
                // A class owner is followed by the number of its block of locals, so member m of a
                // class C whose block is 12 appears as C.12::m.
                if (getObMode(owner) == ObCmpd)
                    Message(3, "%s.%d::", name.c_str(), GiveUnique(getCmpdLocals(owner)));
                else
                    Message(3, "%s::", name.c_str());
            }
            if (getObIdent(o) != nullptr) {
                Message(3, "%s", VerbalizeObjectName(o, false, false).c_str());
            } else {
                Message(3, "NO NAME");
                TypeElem *t = getType(o);
                // An unnamed object whose type is a pointer to a function can still be recognised
                // by the function it starts with, so that name is printed in its place.
                if (t != nullptr && grpPOINTER(t) && grpFUNC(NextCode(t, false, false))) {
                    // The function the pointer is initialised with, when it is named.
                    Node *init = getInit(o);
                    SmallObject *f =
                        init != nullptr && init->tag == N_DATA_REF && init->state == NS_PTR_TO_TABLE
                            ? semanticObject(init)
                            : nullptr;
                    Message(3, " = %s",
                            f != nullptr && getObIdent(f) != nullptr ? getObIdent(f)
                                                                     : "NONAME fun");
                }
            }
            if (kind == ObUndefined)
                Message(3, "; Type=ERROR");
            else
                Message(3, "; Type=%s", typeText(getType(o)).c_str());
            // A reference has a type of its own in addition to the type of the object it names,
            // and the upper-case label marks the node's one.
            if (n->tag == N_DATA_REF)
                nodeTypeOrNull(n, "; TYPE=%s", "; TYPE=NULL");
            if (seeCopyCtor && n->up != nullptr && n->up->reserve != nullptr)
                Message(3, "; CopyCtor=%s", objectText(reserveObject(n->up)));
        }
        if (n->tag == N_DATUM) {
            if (n->reserve != nullptr)
                Message(3, "; Ctor=%s", objectText(reserveObject(n)));
            else
                Message(3, "; Ctor=NULL");
        }
        Message(3, "\n");
    } else if (n->state == NS_OVERLOADED_SET) {
        Message(3, " Set of functions\n");
    } else if (n->state != NS_NOT_DEFINED) {
        Message(3, " Semantic: %s\n", semanticText(n));
    } else {
        Message(3, " Not defined\n");
    }
    // Template parameters end here, without any look at their slots.
    if (n->tag == N_TMPL_PARAM)
        return;
    if (n->tag == N_DATUM) {
        // The first slot of a declared datum serves three ends: its semantic word holds a folded
        // constant, its reserve word a copy constructor, and its down link the operand that is
        // dumped below.
        if (Node *s = slot(n, 1)) {
            constantValue(s, "Constant value: %s\n", w);
            printCopyCtor(s, w);
        }
    }
    dumpSlotIfPresent(n, 1, w);
}

void list(Node *n, int w) {
    // A comma has an object in its semantic word only when an operator function was chosen for it.
    // Otherwise neither the operator nor the type is printed.
    if (n->tag == N_COMMA && n->semantic != nullptr) {
        Message(3, " OP=%s;", objectText(semanticObject(n)));
        nodeType(n, " TYPE=%s");
    }
    // The request is taken over and cleared before any element is printed. An element that is
    // itself a list would otherwise inherit it, since PrintTree leaves the flag alone for lists.
    bool passed = seeCopyCtor;
    seeCopyCtor = false;
    if (n->tag == N_LIST && n->semantic != nullptr)
        Message(3, " LAST=.%03ld", number(semanticNode(n)));
    if (n->tag == N_AGGREGATE) {
        if (n->reserve != nullptr && n->state != 0)
            Message(3, " MEMBER=%s ", objectText(reserveObject(n)));
        nodeType(n, " Type=%s");
    }
    Message(3, "\n");
    // The elements are the operands of the slots along right, however many there are. The
    // per-element constructor and constant sit on the slot e, and the element itself is below it.
    for (Node *e = n->right; e != nullptr; e = e->right) {
        if (n->tag == N_AGGREGATE) {
            printCopyCtor(e, w);
            constantValue(e, "Constant value %s\n", w);
        }
        if (n->tag == N_LIST && passed)
            printCopyCtor(e, w);
        PrintTree(e->down, w + 4);
    }
}

void call(Node *n, int w) {
    nodeTypeOrNull(n, " TYPE=%s", " TYPE=NULL");
    if (n->semantic != nullptr) {
        Message(3, "; First param: EXIST");
        // The callee's type decides how the semantic word is read. For a callee of class type the
        // word is an object and its name is enough; otherwise it is a tree and is dumped. Without
        // this test an object would be walked as a node.
        Node *callee = operand(n, 1);
        if (callee != nullptr && callee->ntype != nullptr && classCLASS(callee->ntype)) {
            Message(3, " sem.word: %s\n", ident(semanticObject(n)));
        } else {
            Message(3, "\n");
            PrintTree(semanticNode(n), w + 4);
        }
    } else {
        Message(3, "; First param: NULL\n");
    }
    dumpSlot(n, 1, w);
    // The flag asks the argument list to show the copy constructor recorded for its arguments. It
    // is set just before the arguments, after the callee has been printed, because PrintTree on
    // the callee would clear it.
    seeCopyCtor = true;
    if (Node *s = slot(n, 2); s != nullptr && s->down != nullptr) {
        // With a single argument that is not in a list, no list will print the constructor, so it
        // is printed here from the slot.
        if (s->down->tag != N_LIST)
            printCopyCtor(s, w);
        PrintTree(s->down, w + 4);
    }
    // A call without arguments enters no PrintTree that could use up the request, so it is
    // withdrawn explicitly.
    seeCopyCtor = false;
}

void conversion(Node *n, int w) {
    Message(3, " ");
    // The conversion record is optional. Only three of its status values have a word in the dump;
    // another status prints none, and the remaining fields are still shown.
    if (auto *conv = static_cast<Conv *>(n->reserve)) {
        if (conv->status == CS_CONVERTIBLE)
            Message(3, "CONV;");
        else if (conv->status == CS_NONE)
            Message(3, "DIFF;");
        else if (conv->status == CS_IDENTITY)
            Message(3, "EQU;");
        if (conv->ambiguous)
            Message(3, "Inserted;");
        if (conv->type != nullptr)
            Message(3, "Temporary type = %s;", typeText(conv->type).c_str());
        if (conv->function != nullptr)
            Message(3, "Function=%s;", objectText(conv->function));
    }
    nodeTypeOrNull(n, "Type=%s;", "Type=NULL;");
    // The semantic word holds the type converted to, while the node's own type printed before it
    // is the type of the result.
    if (n->semantic != nullptr)
        Message(3, "Target Type=%s\n", typeText(semanticType(n)).c_str());
    else
        Message(3, "Target Type=NULL????\n");
    copyCtorOfSlot(n, 1, w);
    dumpSlot(n, 1, w);
}

void allocation(Node *n, int w) {
    Node *init = slot(n, 2);
    // A non-null reserve word on the second slot serves as a mark for an empty initialiser list.
    // It is tested but not followed.
    bool emptyInit = init != nullptr && init->reserve != nullptr;
    // The state settles the meaning of the semantic word: after the first pass it is still the
    // allocated type, and otherwise it is the constructor, with the allocator in the reserve word.
    if (n->state == NS_PASS1_DONE) {
        Message(3, " type = %s", typeText(semanticType(n)).c_str());
        if (emptyInit)
            Message(3, "; with empty init list");
    } else {
        if (emptyInit) {
            Message(3, " with empty init list\n");
            pad(w + 14);
        }
        objectOrNone(" ctor = %s;", semanticObject(n));
        objectOrNone(" allocator = %s", reserveObject(n));
    }
    // The node's own two words are taken by constructor and allocator, so the destructor and
    // deallocator are kept on the first slot. Without that slot both are reported as NONE.
    Node *object = slot(n, 1);
    SmallObject *dtor = object != nullptr ? semanticObject(object) : nullptr;
    SmallObject *deallocator = object != nullptr ? reserveObject(object) : nullptr;
    // The width w + 15 brings this second line to a fixed distance from the node's indentation, at
    // any depth of the tree.
    Message(3, "\n%*cdtor = %s", w + 15, ' ', dtor != nullptr ? objectText(dtor) : "NONE");
    objectOrNone("; deallocator = %s", deallocator);
    Message(3, "\n");
    dumpSlot(n, 1, w);
    dumpSlot(n, 2, w);
}

void memberAccess(Node *n, int w) {
    nodeType(n, " TYPE=%s");
    if (n->tag == N_INDR_PTR && n->semantic != nullptr) {
        Message(3, " with overloaded operators:\n");
        // The semantic word points to an array of functions that ends with a null entry. There is
        // no count, so an array without that entry would be read past its end.
        for (auto **f = static_cast<SmallObject **>(n->semantic); *f != nullptr; ++f) {
            pad(w + 20);
            Message(3, "%s\n", objectText(*f));
        }
    } else if (n->tag == N_INDR_PTR) {
        Message(3, "\n");
    }
    if (n->tag == N_CTOR) {
        if (n->semantic != nullptr)
            Message(3, " %s", ident(semanticObject(n)));
        else
            Message(3, " NONE");
        // No slot at all means there is neither an initialiser part nor a body to show, so the
        // word TRIVIAL takes the place of the operands.
        if (n->right == nullptr) {
            Message(3, " TRIVIAL\n");
            return;
        }
        Message(3, "\n");
    }
    if (n->tag == N_QUAL_NAME) {
        if (n->reserve != nullptr)
            Message(3, " inside %s", objectText(reserveObject(n)));
        else
            Message(3, " outside class");
        // The slot's semantic word is a mere mark that the name stood in parentheses, and only its
        // being non-null matters.
        if (Node *s = slot(n, 1); s != nullptr && s->semantic != nullptr)
            Message(3, "; parenth-enclosed");
        Message(3, "\n");
    }
    // The other tags handled here have already ended their line above. These two have not, and
    // their operands would otherwise start on the header's line.
    if (n->tag == N_DIR_PTR || n->tag == N_QUESTION)
        Message(3, "\n");
    // One loop covers tags with one, two or three operands, such as the conditional operator with
    // its three. Slots a tag does not have are passed over silently.
    for (int k = 1; k <= 3; ++k)
        dumpSlotIfPresent(n, k, w);
}

// Suits only tags that keep a type in the semantic word. The line is left open, so the caller can
// add to it before ending it.
void semanticTypeOr(Node *n, const char *format, const char *null) {
    if (n->semantic != nullptr)
        Message(3, format, typeText(semanticType(n)).c_str());
    else
        Message(3, "%s", null);
}

void underscored(Node *n) { Message(3, "; %s underscored\n", count(n) == 1 ? "once" : "twice"); }

// The tags whose part names no semantic detail.
bool plainLine(NodeTag t) {
    return t == N_UNKNOWN || t == N_BREAK || t == N_CONTINUE || t == N_PSEUDO_DESTR ||
           t == N_REGISTRY;
}
bool numberLiteral(NodeTag t) {
    return t == N_INTEGER || t == N_FLOAT || inRange(t, N_U_INTEGER, N_LONG) || t == N_LL_INTEGER ||
           t == N_ULL_INTEGER;
}
bool characterLiteralTag(NodeTag t) {
    return t == N_CHARACTER || t == N_STRING || t == N_WCHAR || t == N_WSTRING ||
           inRange(t, N_CHAR16, N_STRING32);
}
bool unaryOperator(NodeTag t) {
    return t == N_NEGATION || inRange(t, N_COMPLMNT, N_POST_DEC) || t == N_SIZEOF;
}
bool binaryOperator(NodeTag t) {
    return inRange(t, N_PLUS, N_EXCLUSIV) || t == N_ASSIGN ||
           inRange(t, N_MULT_ASSIGN, N_OR_ASSIGN);
}
// These tags have no dump of their own and get the same marker line as a tag the switch in tagPart
// does not know.
bool unknownNode(NodeTag t) {
    return inRange(t, N_BIT, N_ACCESS_CHECK) || t == N_DELPHIRTTI || t == N_ENCLOSED ||
           inRange(t, N_PACKSHIFT, N_PACKINFO) || t == N_LAMBDA || t == N_SHARED;
}

// The tag-specific part of n's dump.
void tagPart(Node *n, int w) {
    NodeTag t = n->tag;
    // The predicates are tried in this order before the switch. A tag that one of them accepts
    // does not reach the switch, so a new case for such a tag takes effect only after it is
    // removed from the predicate.
    if (plainLine(t)) {
        Message(3, "\n");
    } else if (numberLiteral(t)) {
        nodeType(n, " TYPE=%s;");
        // Numbers are kept as text in the semantic word, so the literal is printed as stored and
        // no conversion can alter it.
        Message(3, " Literal: %s\n", semanticText(n));
    } else if (characterLiteralTag(t)) {
        characterLiteral(n);
    } else if (unaryOperator(t)) {
        if (n->semantic != nullptr) {
            // In this state the semantic word is a tree of functions; otherwise it is a single
            // operator function. Treating one as the other would follow a wrong pointer.
            if (n->state == NS_PTR_TO_TREE) {
                Message(3, "functions:\n");
                PrintTree(semanticNode(n), w + 4);
            } else {
                Message(3, " OP=%s();", ident(semanticObject(n)));
            }
        }
        nodeType(n, " TYPE=%s");
        // For sizeof the reserve word is the computed number itself, not a link.
        if (t == N_SIZEOF)
            Message(3, " SIZE=%d", count(n));
        Message(3, "\n");
        dumpSlot(n, 1, w);
    } else if (binaryOperator(t)) {
        operatorNode(n, w);
        twoOperands(n, w, inRange(t, N_PLUS, N_EXCLUSIV));
    } else if (unknownNode(t)) {
        Message(3, " !!!!!!!!!WHAT A NODE!!!!!!!\n");
    } else {
        switch (t) {
        case N_START:
            Message(3, "\n");
            // Top-level statements are linked by down, and nextStatement steps over whole blocks,
            // since PrintTree has already shown their contents.
            for (Node *s = n->down; s != nullptr; s = nextStatement(s))
                PrintTree(s, w + 4);
            break;
        // The other parts step through slots without printing them. A slot node reached directly
        // shows both of its links, and the recursion along right lists the slots after it.
        case N_EMPTY:
            Message(3, " EMPTY\n");
            pad(w);
            Message(3, "DOWN\n");
            PrintTree(n->down, w + 4);
            pad(w);
            Message(3, "RIGHT\n");
            PrintTree(n->right, w + 4);
            break;
        case N_ASM:
        case N_LINKAGE:
            asmStatement(n);
            break;
        case N_FUN_BODY:
        case N_DESTRUCTOR:
            if (n->semantic != nullptr)
                Message(3, " %s", ident(semanticObject(n)));
            else
                Message(3, " NONE");
            if (n->right == nullptr) {
                Message(3, " TRIVIAL\n");
                break;
            }
            Message(3, "\n");
            dumpSlot(n, 1, w);
            dumpSlot(n, 2, w);
            break;
        case N_START_BLCK:
        case N_DECL_BLOCK:
            block(n, w);
            break;
        case N_END_BLOCK:
            Message(3, " its START.%03ld\n", number(semanticNode(n)));
            break;
        case N_THROW:
        case N_RETURN: {
            // A throw keeps the copy constructor in its semantic word and a return keeps it in its
            // reserve word, so the tag has to choose.
            SmallObject *ctor = t == N_THROW ? semanticObject(n) : reserveObject(n);
            if (ctor != nullptr)
                Message(3, " CopyCtor=%s", objectText(ctor));
            Message(3, "\n");
            dumpSlotIfPresent(n, 1, w);
            break;
        }
        case N_WHILE:
            twoOperands(n, w, true);
            break;
        case N_DO:
        case N_SWITCH:
        case N_DOT_STAR:
        case N_ARROW_STAR:
        case N_INDEX:
            twoOperands(n, w, false);
            break;
        case N_IF:
            Message(3, "\n");
            dumpSlot(n, 1, w);
            dumpSlot(n, 2, w);
            // The third operand of an if is optional and leaves no trace when absent, while the
            // first two are reported even when missing.
            dumpSlotIfPresent(n, 3, w);
            break;
        case N_COMPOUND:
            blockNumber(n, " its BLOCK %03d\n", " its BLOCK == NULL\n");
            PrintTree(n->right != nullptr ? n->right->down : nullptr, w + 4);
            break;
        case N_GOTO:
            if (n->semantic != nullptr)
                Message(3, " LABEL.%03ld", number(semanticNode(n)));
            else
                Message(3, " LABEL=NULL");
            enclosingStart(n);
            break;
        case N_FOR:
            // All three slots are reported, an absent one as NO SUB-TREE, so the position of a
            // line still tells which slot it stands for.
            Message(3, "\n");
            dumpSlot(n, 1, w);
            dumpSlot(n, 2, w);
            dumpSlot(n, 3, w);
            break;
        // The line shows the next CASE of the chain and then the enclosing START. Both are printed
        // as numbers, because dumping the linked nodes here would repeat them.
        case N_CASE:
            if (n->semantic != nullptr)
                Message(3, " Next CASE.%03ld", number(semanticNode(n)));
            else
                Message(3, " Next CASE = NULL");
            enclosingStart(n);
            dumpSlot(n, 1, w);
            break;
        case N_DEFAULT:
            if (n->reserve != nullptr)
                Message(3, " Enclosing START.%03ld\n", number(reserveNode(n)));
            else
                Message(3, " Enclosing START = NULL\n");
            break;
        case N_LABEL:
            Message(3, " %s", ident(semanticObject(n)));
            enclosingStart(n);
            break;
        case N_THIS:
            Message(3, " This node cannot exist!?\n");
            break;
        case N_DATUM:
        case N_DATA_REF:
        case N_TMPL_PARAM:
            declaration(n, w);
            break;
        case N_LIST:
        case N_AGGREGATE:
        case N_DESIGNATORS:
        case N_COMMA:
            list(n, w);
            break;
        case N_FUN_CALL:
            call(n, w);
            break;
        case N_TYPE_CONV:
        case N_CONST_CAST:
        case N_DYN_CAST:
        case N_REINT_CAST:
        case N_STATC_CAST:
            conversion(n, w);
            break;
        case N_NEW:
        case N_GLOBAL_NEW:
        case N_NEW_ARRAY:
        case N_GLOBAL_NEW_ARRAY:
            allocation(n, w);
            break;
        case N_DELETE:
        case N_GLOBAL_DELETE:
        case N_DELETE_ARRAY:
        case N_GLOBAL_DELETE_ARRAY:
            // In a delete expression the destructor and deallocator sit on the node itself,
            // whereas a new expression keeps them on its first slot.
            objectOrNone(" dtor = %s", semanticObject(n));
            objectOrNone("; deallocator = %s", reserveObject(n));
            Message(3, "\n");
            dumpSlot(n, 1, w);
            break;
        case N_CTOR:
        case N_DIR_PTR:
        case N_INDR_PTR:
        case N_QUESTION:
        case N_QUAL_NAME:
            memberAccess(n, w);
            break;
        case N_TYPEID:
        case N_MEMBER_CONV:
        case N_INCOMPLETE:
            semanticTypeOr(n, " Type=%s", " Type=NULL????");
            if (t == N_TYPEID)
                nodeTypeOrNull(n, "; TYPE=%s", "; TYPE=NULL");
            Message(3, "\n");
            break;
        case N_TRY:
            if (n->semantic != nullptr)
                Message(3, " With ctor-inits from LIST.%03ld", number(semanticNode(n)));
            if (n->isTryBody)
                Message(3, "; body");
            Message(3, "\n");
            dumpSlot(n, 1, w);
            dumpSlot(n, 2, w);
            break;
        case N_CATCH:
            semanticTypeOr(n, " Type = %s;", " NO Type;");
            if (n->reserve != nullptr)
                Message(3, " Param = %s", objectText(reserveObject(n)));
            else
                Message(3, " Param = NULL");
            // The copy constructor is read from the node above, not from the handler, and it is
            // shown whether or not a call has set seeCopyCtor.
            if (n->up != nullptr && n->up->reserve != nullptr)
                Message(3, "; CopyCtor=%s", objectText(reserveObject(n->up)));
            Message(3, "\n");
            dumpSlot(n, 1, w);
            break;
        case N_MEMBER:
        case N_TEMPLATE_REF: {
            Message(3, t == N_MEMBER ? " Member: " : " Template member: ");
            // For a member name a non-null reserve word marks a destructor, so a member named T is
            // shown as ~T.
            if (t == N_MEMBER && n->reserve != nullptr)
                Message(3, "~");
            // The record's first word is its name text.
            if (n->semantic != nullptr)
                Message(3, "%s\n", text(*static_cast<const char *const *>(n->semantic)));
            else
                Message(3, "NULL\n");
            break;
        }
        case N_BOOL:
            nodeType(n, " TYPE=%s;");
            Message(3, " Literal: ");
            // The first character of the stored text decides. A null word reads as an empty
            // string, whose first character is the terminating zero, and so lands in the last
            // branch.
            if (semanticText(n)[0] == '0')
                Message(3, "false\n");
            else if (semanticText(n)[0] == '1')
                Message(3, "true\n");
            else
                Message(3, "neither false nor true?\n");
            break;
        case N_SYNC:
            if (n->reserve == nullptr && n->semantic == nullptr) {
                Message(3, " DECL=NO, DEFN=NO\n");
                break;
            }
            Message(3, "\n");
            pad(w + 4);
            Message(3, n->reserve != nullptr ? "DECL = " : "DECL = NO");
            pad(w + 4);
            Message(3, n->semantic != nullptr ? "DEFN = " : "DEFN = NO\n");
            break;
        case N_TYPEDEB:
            if (n->semantic != nullptr)
                Message(3, " Type object=%s\n", objectText(semanticObject(n)));
            else
                Message(3, " Type object=NULL????\n");
            break;
        case N_TYPEIDENT:
            semanticTypeOr(n, " Arg Type=%s", " Arg Type=NULL??");
            if (count(n) != 0)
                Message(3, " (+%d refs)", count(n));
            nodeTypeOrNull(n, "; TYPE=%s", "; TYPE=NULL");
            Message(3, "\n");
            dumpSlot(n, 1, w);
            break;
        case N_QUAL:
        case N_PRAGMA:
        case N_ALIGNAS:
            if (t == N_QUAL)
                Message(3, "\n");
            else if (t == N_ALIGNAS)
                Message(3, " Value=%d\n", count(n));
            else if (count(n) == 2)
                Message(3, " syscall(vm,...\n");
            else if (count(n) == 13) {
                // The literal's record is read only after both the operand and its semantic word
                // are known to exist, because literalCharacters copies from the record without a
                // test of its own.
                Node *literal = operand(n, 1);
                Message(3, " user: %s\n",
                        literal != nullptr && literal->semantic != nullptr
                            ? literalCharacters(literal).c_str()
                            : "");
            } else if (count(n) == 1)
                Message(3, " syscall(dll,...\n");
            else
                Message(3, "\n");
            // These nodes may carry any number of operands, so the loop follows the slot chain to
            // its end instead of asking for fixed positions.
            for (Node *e = n->right; e != nullptr; e = e->right)
                PrintTree(e->down, w + 4);
            break;
        case N_RELEASE:
        case N_UNREGISTRY:
            Message(3, " (Registry = %ld)\n", number(semanticNode(n)));
            break;
        case N_VIRTL_SUPP:
            Message(3, "\n");
            dumpSlotIfPresent(n, 1, w);
            break;
        case N_CASE_TEMPL:
        case N_PACK_EXP:
            Message(3, "\n");
            dumpSlot(n, 1, w);
            break;
        case N_INCOMPLFUN:
            // The functions hang below the first slot, while the actual arguments printed
            // afterwards come from the reserve word, which is a tree as well.
            if (n->right != nullptr && n->right->down != nullptr) {
                Message(3, "\n");
                pad(w + 4);
                Message(3, "FUNCTIONS:\n");
                PrintTree(n->right->down, w + 4);
            } else {
                Message(3, " ???? no functions");
            }
            pad(w + 4);
            Message(3, " Actuals=%s \n",
                    VerbalizeIncompleteTemplFun(nullptr, reserveNode(n), false, false).c_str());
            break;
        case N_UNARY_MUL:
        case N_UNARY_AND:
        case N_UNARY_PLUS:
        case N_UNARY_MINUS:
            nodeType(n, " TYPE=%s");
            Message(3, "\n");
            dumpSlot(n, 1, w);
            break;
        case N_INIT_MEMBER: {
            SmallObject *member = semanticObject(n);
            if (member != nullptr)
                Message(3, " %s", ident(member));
            else
                Message(3, " no member??");
            if (n->reserve != nullptr)
                Message(3, " with ctor %s\n", objectText(reserveObject(n)));
            else
                Message(3, "\n");
            // Without a slot there is no initialiser, and leaving here avoids a NO SUB-TREE line
            // for something that is not an error.
            if (n->right == nullptr)
                break;
            copyCtorOfSlot(n, 1, w);
            dumpSlot(n, 1, w);
            break;
        }
        case N_SEHTRY:
        case N_FINALLY:
        case N_EXCEPT:
            underscored(n);
            dumpSlot(n, 1, w);
            dumpSlot(n, 2, w);
            break;
        case N_LEAVE:
            if (n->semantic != nullptr)
                Message(3, "; Enclosed by SEHTRY.%03ld", number(semanticNode(n)));
            underscored(n);
            break;
        case N_DESIGNATOR: {
            Node *d = n->right != nullptr ? n->right->down : nullptr;
            // The reserve number selects the form: with 82 the operand is a tree, printed below
            // the brackets, and with 86 its semantic word points to a record whose first word is
            // the member's name. Both need the operand, so without it the node is reported as
            // illegal.
            if (count(n) == 82 && d != nullptr) {
                Message(3, " []\n");
                PrintTree(d, w + 4);
            } else if (count(n) == 86 && d != nullptr) {
                Message(3, " .%s\n",
                        d->semantic != nullptr
                            ? text(*static_cast<const char *const *>(d->semantic))
                            : "");
            } else {
                Message(3, "ILLEGAL SUBTREE ");
            }
            break;
        }
        case N_COMP_LITERAL:
            semanticTypeOr(n, " Specified type=%s", " Specified type=NULL????");
            nodeTypeOrNull(n, " Type=%s", " Type=NULL");
            if (n->reserve != nullptr)
                Message(3, " Object=%s\n", objectText(reserveObject(n)));
            else
                Message(3, " Object=NULL\n");
            constantValue(slot(n, 1), "Constant value: %s\n", w);
            dumpSlotIfPresent(n, 1, w);
            break;
        case N_ARRAY_DIMENSION:
            if (n->semantic == nullptr) {
                Message(3, " Type=NULL????\n");
                break;
            }
            // Addresses fold to 32 bits, as the format shows them.
            Message(3, " Type=%s (%x)", typeText(semanticType(n)).c_str(),
                    unsigned(uintptr_t(n->semantic)));
            if (n->reserve != nullptr)
                Message(3, " Entity=%s (%x)\n", objectText(reserveObject(n)),
                        unsigned(uintptr_t(n->reserve)));
            else
                Message(3, "\n");
            // The dimension is obtained from the type in the semantic word, so there is no slot of
            // this node to go through.
            PrintTree(NDE(semanticType(n)), w + 4);
            break;
        case N_IMAGINARY_UNIT:
            nodeType(n, " TYPE=%s;");
            Message(3, " __I__\n");
            break;
        case N_CLASSID:
        case N_UUIDOF:
            if (n->semantic != nullptr)
                Message(3, " CLASS=%s();", typeText(semanticType(n)).c_str());
            nodeType(n, " TYPE=%s");
            Message(3, "\n");
            dumpSlot(n, 1, w);
            break;
        case N_UNEVAL:
            if (n->reserve != nullptr)
                Message(3, " %s", text(*static_cast<const char *const *>(n->reserve)));
            else
                Message(3, " NO NAME");
            semanticTypeOr(n, "; VALUE TYPE=%s", "; VALUE TYPE=NULL");
            nodeTypeOrNull(n, "; NODE TYPE=%s\n", "; NODE TYPE=NULL\n");
            break;
        case N_STATIC_ASSERT:
        case N_ATTRIBUTE:
            if (t == N_ATTRIBUTE) {
                // A non-zero reserve number is an attribute code with a known name. Zero stands
                // for an attribute that was not recognised, whose spelling is kept as text in the
                // semantic word.
                if (count(n) != 0)
                    Message(3, " [[%s]]", AttrName(AttrCode(count(n))));
                else
                    Message(3, " [[%s]] (unknown)", semanticText(n));
            }
            Message(3, "\n");
            dumpSlotIfPresent(n, 1, w);
            dumpSlotIfPresent(n, 2, w);
            break;
        case N_NULLPTR:
            nodeType(n, " TYPE=%s;\n");
            break;
        case N_SIZEOF_PACK:
            if (n->semantic != nullptr)
                Message(3, " PACK=%s();", objectText(semanticObject(n)));
            nodeType(n, " TYPE=%s;\n");
            break;
        case N_TEMPORARY:
        case N_TEMPORARY_INIT:
            // The semantic word is the temporary's number, stored in place of a pointer, so it is
            // converted and must not be followed.
            Message(3, " #%d", int(intptr_t(n->semantic)));
            nodeTypeOrNull(n, "; TYPE=%s", "; TYPE=NULL");
            if (seeCopyCtor && n->up != nullptr && n->up->reserve != nullptr)
                Message(3, "; CopyCtor=%s", objectText(reserveObject(n->up)));
            if (t == N_TEMPORARY_INIT) {
                if (n->reserve != nullptr)
                    Message(3, "; Ctor=%s", objectText(reserveObject(n)));
                else
                    Message(3, "; Ctor=NULL");
                // Only the initialised form can have a folded value on its slot; the operand below
                // is printed for both tags.
                constantValue(slot(n, 1), "Constant value: %s\n", w);
            }
            dumpSlotIfPresent(n, 1, w);
            Message(3, "\n");
            break;
        case N_BEGIN_FOR:
        case N_END_FOR:
            if (n->semantic != nullptr)
                Message(3, " range: %s (%x)\n", objectText(semanticObject(n)),
                        unsigned(uintptr_t(n->semantic)));
            else
                Message(3, " range: NULL????\n");
            break;
        case N_ALIGNOF:
            if (n->semantic != nullptr)
                Message(3, " TYPE=%s;", typeText(semanticType(n)).c_str());
            Message(3, " ALIGNOF=%d\n", count(n));
            break;
        case N_NOEXCEPT:
        case N_NOEXCEPT2:
            // The reserve number counts as a result only once the node has been processed. Then 1
            // is true, 0 is false and another number is reported as an error.
            if (n->treeProcessed)
                Message(3, count(n) == 1 ? " true\n" : count(n) == 0 ? " false\n" : " ERROR\n");
            dumpSlotIfPresent(n, 1, w);
            break;
        default:
            Message(3, " !!!!!!!!!WHAT A NODE!!!!!!!\n");
            break;
        }
    }
}

void linkNumber(const char *label, Node *link) {
    // Links are shown as plain numbers without leading zeros, and a missing link is spelled out,
    // so it cannot be mistaken for a node number.
    if (link != nullptr)
        Message(3, "%s%ld", label, long(link->number));
    else
        Message(3, "%sNONE", label);
}

} // namespace

void printCopyCtor(Node *n, int w) {
    // Takes a slot, not an operand. It accepts null so that callers need not check whether the
    // slot exists, and it prints nothing where no constructor is recorded.
    if (n == nullptr || n->reserve == nullptr)
        return;
    pad(w + 4);
    Message(3, "CopyCtor=%s\n", objectText(reserveObject(n)));
}

void PrintTree(Node *n, int w) {
    if (n == nullptr) {
        Message(3, "%*cNO SUB-TREE\n", w, ' ');
        return;
    }
    // Only a list may receive the request a call has left in seeCopyCtor. Any other node drops it,
    // so the request cannot travel down into an unrelated list deeper in the tree.
    if (n->tag != N_LIST)
        seeCopyCtor = false;
    Message(3, "%*c%s.%03ld(%d,%d)", w, ' ', NodeName(n), long(n->number), n->pos.line, n->pos.col);
    if (n->treeProcessed)
        Message(3, " Procd;");
    if (n->typeDependent)
        Message(3, " TD");
    if (n->valueDependent)
        Message(3, " VD");
    if (n->lValue)
        Message(3, " L-VALUE;");
    if (n->xValue)
        Message(3, " X-VALUE;");
    tagPart(n, w);
}

Node *print_node(Node *n) {
    // The node is returned unchanged, which lets for_all use this function as its visitor on a
    // walk of the tree.
    if (n == nullptr)
        return nullptr;
    Message(3, "%3ld %s: %s; ", long(n->number), NodeName(n), StateName(n));
    linkNumber("right:", n->right);
    linkNumber("; left:", n->left);
    linkNumber("; up:", n->up);
    linkNumber("; down:", n->down);
    if (n->lValue)
        Message(3, "; LValue    This is l-value\n");
    if (n->xValue)
        Message(3, "; XValue    This is x-value\n");
    if (n->ntype != nullptr)
        Message(3, " [Type: %s]", typeText(n->ntype).c_str());
    Message(3, "\n");
    return n;
}

void PrintNodes() {
    Message(3, "Tree structure\n--------------\n");
    // Without a current tree only the heading and the closing line appear.
    if (TTT *tree = TTT::get_ttt())
        for_all(tree->getRoot(), print_node, false);
    Message(3, "-----------EOT--------------\n");
}

void PrintNodes(Node *n) {
    if (n == nullptr)
        return;
    print_node(n);
    // The node comes first, then everything along right, then everything below. Left and up links
    // are printed but not followed. The recursion goes one level deeper for each link, so long
    // statement chains use a correspondingly deep stack.
    PrintNodes(n->right);
    PrintNodes(n->down);
}

} // namespace QOR::IRI
