// Rendering of node subtrees as source text. The tags of a simple pattern are rendered from
// TreeForms.def; statements, declarations, calls and the other shaped nodes are written out here.

#include "compiler/tree/TreeText.h"

#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ConstValues.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>
#include <vector>

namespace QOR::IRI {

namespace {

enum class Form { None, Prefix, Postfix, Binary, Wrap, Fixed, Number, Chars, Special };

struct TreeForm {
    Form form = Form::None;
    const char *before = "";
    const char *after = "";
};

#define KV_TREE_FORM_PREFIX Form::Prefix
#define KV_TREE_FORM_POSTFIX Form::Postfix
#define KV_TREE_FORM_BINARY Form::Binary
#define KV_TREE_FORM_WRAP Form::Wrap
#define KV_TREE_FORM_FIXED Form::Fixed
#define KV_TREE_FORM_NUMBER Form::Number
#define KV_TREE_FORM_CHARS Form::Chars
#define KV_TREE_FORM_SPECIAL Form::Special

struct FormTable {
    TreeForm forms[NODE_TAG_COUNT];
    constexpr FormTable() : forms{} {
#define KV_TREE_FORM(tag, form, before, after)                                                     \
    forms[N_##tag] = TreeForm{KV_TREE_FORM_##form, before, after};
#include "compiler/tree/TreeForms.def"
#undef KV_TREE_FORM
    }
};

constexpr FormTable formTable;

Node *slot(Node *n, int k) {
    Node *s = n->right;
    for (int i = 1; i < k && s != nullptr; ++i)
        s = s->right;
    return s;
}

Node *operand(Node *n, int k) {
    Node *s = slot(n, k);
    return s != nullptr ? s->down : nullptr;
}

std::string sub(Node *n) { return MakeTree(0, n); }

SmallObject *objectOf(Node *n) {
    return n != nullptr ? static_cast<SmallObject *>(n->semantic) : nullptr;
}
TypeElem *typeOf(Node *n) { return static_cast<TypeElem *>(n->semantic); }

std::string objectText(SmallObject *o) {
    return o != nullptr ? VerbalizeObject(o, false, false, false) : std::string();
}
std::string typeText(TypeElem *t) { return VerbalizeType(t, false, false, false); }
std::string textOf(const void *word) {
    return word != nullptr ? static_cast<const char *>(word) : "";
}
// A record whose first word is a name text.
std::string recordText(const void *record) {
    return record != nullptr ? textOf(*static_cast<const char *const *>(record)) : "";
}

// The elements of a list: "..." for an empty element (the walk ends there), nothing for an array
// dimension, commas between the others.
std::string elements(Node *head) {
    std::string text;
    for (Node *e = head != nullptr ? head->right : nullptr; e != nullptr; e = e->right) {
        if (e->down == nullptr) {
            text += "...";
            break;
        }
        if (e->down->tag == N_ARRAY_DIMENSION)
            continue;
        text += sub(e->down);
        if (e->right != nullptr)
            text += ",";
    }
    return text;
}

// An initialiser or placement: a list is already parenthesised.
std::string parenthesised(Node *n) {
    return n != nullptr && n->tag == N_LIST ? sub(n) : "(" + sub(n) + ")";
}

// A nested statement: a block at the statement's own indentation, others four blanks deeper.
std::string statement(int indent, Node *n) {
    return MakeTree(n != nullptr && n->tag == N_START_BLCK ? indent : indent + 4, n);
}

std::string block(int indent, Node *start) {
    if (start == nullptr)
        return "???";
    auto *end = static_cast<Node *>(start->semantic);
    std::string text = "{\n";
    for (Node *s = start->down; s != nullptr && s != end;) {
        text += MakeTree(indent + 4, s) + "\n";
        bool nested = s->tag == N_START_BLCK || s->tag == N_DECL_BLOCK;
        Node *nestedEnd = nested ? static_cast<Node *>(s->semantic) : nullptr;
        s = nestedEnd != nullptr ? nestedEnd->down : s->down;
    }
    return text + MakeTree(indent, end) + "\n";
}

// The condition of a loop: a condition declaration is a block holding its declaration.
std::string condition(Node *loop) {
    Node *c = operand(loop, 1);
    if (c == nullptr || c->tag != N_START_BLCK)
        return sub(c);
    Node *first = c->down;
    return objectText(objectOf(loop)) + " = " + sub(first) + ", " +
           sub(first != nullptr ? first->down : nullptr);
}

std::string functionText(Node *n) {
    std::string text = objectText(objectOf(n));
    if (n->right == nullptr)
        return text + " { /* TRIVIAL */ }";
    if (n->tag == N_CTOR && operand(n, 1) != nullptr) {
        text += " : ";
        Node *list = operand(n, 1);
        for (Node *e = list->right; e != nullptr; e = e->right) {
            text += sub(e->down);
            if (e->right != nullptr)
                text += ", ";
        }
    }
    return text + "\n" + sub(operand(n, 2));
}

std::string binary(Node *n, const char *op) {
    Node *a = operand(n, 1);
    Node *b = operand(n, 2);
    if (slot(n, 2) == nullptr && a != nullptr) {
        Node *list = a;
        a = list->right != nullptr ? list->right->down : nullptr;
        b = list->right != nullptr && list->right->right != nullptr ? list->right->right->down
                                                                    : nullptr;
    }
    return sub(a) + op + sub(b);
}

// The characters of a literal record: a byte count, then the units.
std::string characters(Node *n) {
    if (n->semantic == nullptr)
        return std::string();
    const char *record = static_cast<const char *>(n->semantic);
    int32_t bytes;
    std::memcpy(&bytes, record, sizeof bytes);
    const char *units = record + sizeof bytes;
    if (bytes < 0)
        bytes = 0;
    if (n->tag == N_CHAR16 || n->tag == N_STRING16) {
        std::vector<unsigned short> wide(std::size_t(bytes) / 2 + 1);
        std::memcpy(wide.data(), units, std::size_t(bytes) / 2 * 2);
        return convertWideCharToChar(wide.data(), bytes / 2);
    }
    if (n->tag == N_CHAR32 || n->tag == N_STRING32 || n->tag == N_WCHAR || n->tag == N_WSTRING) {
        std::vector<unsigned int> wide(std::size_t(bytes) / 4 + 1);
        std::memcpy(wide.data(), units, std::size_t(bytes) / 4 * 4);
        return convertWideCharToChar(wide.data(), bytes / 4);
    }
    return units;
}

std::string allocation(Node *n) {
    std::string text = n->tag == N_GLOBAL_NEW || n->tag == N_GLOBAL_NEW_ARRAY ? "::" : "";
    if (Node *placement = operand(n, 1))
        text += parenthesised(placement);
    TypeElem *type = nullptr;
    if (n->state == NS_PASS1_DONE)
        type = typeOf(n);
    else if (SmallObject *ctor = objectOf(n))
        if (SmallObject *cls = getMembOwner(ctor))
            type = getType(cls);
    if (type != nullptr)
        text += typeText(type);
    if (Node *init = operand(n, 2))
        text += parenthesised(init);
    return text;
}

std::string packEntries(Node *n) {
    auto *pack = static_cast<PackBody *>(n->semantic);
    if (pack == nullptr)
        return std::string();
    std::string text;
    for (std::size_t i = 0; i < pack->elements.size(); ++i) {
        if (pack->kind == EK_TYPES)
            text += typeText(pack->elements[i].type());
        else if (pack->kind == EK_VALUES)
            text += sub(pack->elements[i].node());
        if (i + 1 < pack->elements.size())
            text += ",";
    }
    return text;
}

std::string special(int b, Node *n, const TreeForm &f) {
    switch (n->tag) {
    case N_START: {
        std::string text;
        for (Node *x = n->down; x != nullptr; x = x->down)
            text += MakeTree(b, x) + "\n";
        return text;
    }
    case N_ASM:
        return "asm(" + textOf(n->semantic) + ");";
    case N_FUN_BODY:
    case N_DESTRUCTOR:
    case N_CTOR:
        return functionText(n);
    case N_START_BLCK:
    case N_DECL_BLOCK:
        return block(b, n);
    case N_COMPOUND:
        return block(b, operand(n, 1)); // the block hangs below the operand holder
    case N_IF: {
        std::string text = "if ( " + sub(operand(n, 1)) + " )\n" + statement(b, operand(n, 2));
        if (Node *otherwise = operand(n, 3))
            text += "else\n" + statement(b, otherwise);
        return text;
    }
    case N_GOTO:
        return "goto " + std::string(getObIdentString(objectOf(static_cast<Node *>(n->semantic)))) +
               ";";
    case N_RETURN: {
        Node *value = operand(n, 1);
        return value != nullptr ? "return " + sub(value) + ";" : "return;";
    }
    case N_WHILE:
        return "while ( " + condition(n) + " )\n" + statement(b, operand(n, 2));
    case N_DO:
        return "do\n" + statement(b, operand(n, 1)) + "while ( " + sub(operand(n, 2)) + " );";
    case N_FOR:
        return "for ( ; " + condition(n) + "; " + sub(operand(n, 2)) + " )\n" +
               statement(b, operand(n, 3));
    case N_SWITCH:
        return "switch ( " + sub(operand(n, 1)) + " )\n" + MakeTree(b, operand(n, 2));
    case N_LABEL:
        return std::string(getObIdentString(objectOf(n))) + ":";
    case N_DATUM: {
        SmallObject *o = objectOf(n);
        std::string text = objectText(o);
        if (n->right != nullptr) {
            bool direct = o != nullptr && (o->kind == ObVar || o->kind == ObVarMemb) &&
                          getInitMode(o) == IT_PARENTHESISED;
            text += direct ? parenthesised(operand(n, 1)) : " = " + sub(operand(n, 1));
        }
        return text + ";";
    }
    case N_DATA_REF: {
        SmallObject *o = objectOf(n);
        return o != nullptr ? VerbalizeObject(o, false, true, false) : "__unname";
    }
    case N_LIST:
    case N_COMMA:
        return "(" + elements(n) + ")";
    case N_AGGREGATE:
        return "{" + elements(n) + "}";
    case N_FUN_CALL: {
        Node *callee = operand(n, 1);
        Node *args = operand(n, 2);
        std::string text = sub(callee) + "(";
        if (callee != nullptr && callee->ntype != nullptr && !classCLASS(callee->ntype) &&
            n->semantic != nullptr) {
            text += sub(static_cast<Node *>(n->semantic));
            if (args != nullptr)
                text += ",";
        }
        if (args != nullptr)
            text += args->tag == N_LIST ? elements(args) : sub(args);
        return text + ")";
    }
    case N_TYPE_CONV:
    case N_COMP_LITERAL: {
        Node *value = operand(n, 1);
        return "(" + typeText(typeOf(n)) + ")" + (value != nullptr ? sub(value) : "()");
    }
    case N_NEW:
    case N_GLOBAL_NEW:
    case N_NEW_ARRAY:
    case N_GLOBAL_NEW_ARRAY:
        return allocation(n);
    case N_LINKAGE:
        return "extern " + sub(operand(n, 1)) + "\n" + MakeTree(b, operand(n, 2));
    case N_INDEX:
        return sub(operand(n, 1)) + "[" + sub(operand(n, 2)) + "]";
    case N_TYPEID:
    case N_INCOMPLETE:
        return typeText(typeOf(n));
    case N_TRY: {
        std::string text = "try\n" + MakeTree(b, operand(n, 1));
        Node *handlers = operand(n, 2);
        for (Node *e = handlers != nullptr ? handlers->right : nullptr; e != nullptr;
             e = e->right) {
            Node *handler = e->down;
            if (handler == nullptr)
                continue;
            std::string caught = handler->semantic != nullptr ? typeText(typeOf(handler)) : "...";
            text += "catch(" + caught + ")\n" + MakeTree(b, operand(handler, 1));
        }
        return text;
    }
    case N_DIR_PTR:
    case N_INDR_PTR:
        return sub(operand(n, 1)) + f.before + sub(operand(n, 3));
    case N_QUESTION:
        return sub(operand(n, 1)) + " ? " + sub(operand(n, 2)) + " : " + sub(operand(n, 3));
    case N_MEMBER:
        return recordText(n->semantic);
    case N_MEMBER_CONV:
        return "operator " + typeText(typeOf(n));
    case N_BOOL:
        return textOf(n->semantic) == "0" ? "false" : "true";
    case N_QUAL_NAME: {
        std::string text;
        if (Node *object = operand(n, 1))
            text = sub(object) + "->";
        return text + objectText(objectOf(operand(n, 2))) + "::" + sub(operand(n, 3));
    }
    case N_CONST_CAST:
    case N_DYN_CAST:
    case N_REINT_CAST:
    case N_STATC_CAST:
        return f.before + typeText(typeOf(n)) + "> " + sub(operand(n, 1));
    case N_QUAL: {
        std::string text;
        for (Node *e = n->right; e != nullptr; e = e->right)
            text += sub(e->down) + (e->right != nullptr ? "::" : "");
        return text;
    }
    case N_TMPL_PARAM: {
        SmallObject *o = objectOf(n);
        const char *name = o != nullptr ? getObIdent(o) : nullptr;
        return name != nullptr ? name : "__unname";
    }
    case N_INIT_MEMBER:
        return std::string(getObIdentString(objectOf(n))) + parenthesised(operand(n, 1));
    case N_UNEVAL:
        if (n->reserve != nullptr)
            return recordText(n->reserve);
        return "some value of type " + typeText(typeOf(n));
    case N_PACKINFO:
        return packEntries(n);
    case N_SIZEOF_PACK:
        return "sizeof...(" + objectText(objectOf(n)) + ")";
    default:
        return " # ";
    }
}

} // namespace

std::string MakeTree(int indent, Node *n) {
    if (n == nullptr)
        return "???";
    std::string text(std::size_t(indent > 0 ? indent : 0), ' ');
    const TreeForm &f = formTable.forms[n->tag >= 0 && n->tag < NODE_TAG_COUNT ? n->tag : 0];
    switch (f.form) {
    case Form::Prefix:
        return text + f.before + sub(operand(n, 1));
    case Form::Postfix:
        return text + sub(operand(n, 1)) + f.before;
    case Form::Binary:
        return text + binary(n, f.before);
    case Form::Wrap:
        return text + f.before + sub(operand(n, 1)) + f.after;
    case Form::Fixed:
        return text + f.before;
    case Form::Number:
        if (n->semantic == nullptr)
            return text + "int()";
        return text + textOf(n->semantic) + f.before;
    case Form::Chars: {
        std::string chars = characters(n);
        return text + f.before + (chars.empty() ? "\\0" : chars) + f.before;
    }
    case Form::Special:
        return text + special(indent, n, f);
    case Form::None:
        break;
    }
    return text + " # ";
}

std::string VerbalizeTree(Node *n) { return MakeTree(0, n); }

} // namespace QOR::IRI
