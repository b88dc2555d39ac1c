// Type and object names in messages.
//
// Each routine appends to the text it is given; the declarator (pointer signs, qualifiers and the
// declared name) is built apart and put where C++ puts it: after the type, or in parentheses
// before a function's parameters or an array's brackets.

#include "compiler/kvfront/expr/TypeNames.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>

namespace kvfront {

namespace {

// The type code is the index, so the order is fixed: code 6 gives "int". Entry 0 is a filler,
// since BasicTypeText reads the table only for codes 1 to 14.
const char *const basicNames[] = {nullptr, "char",           "signed char", "unsigned char",
                                  "short", "unsigned short", "int",         "unsigned",
                                  "long",  "unsigned long",  "bool",        "wchar_t",
                                  "float", "double",         "long double"};

// TypeText and ObjectText both build their text here and return a pointer into it, so the next
// call of either replaces what the last one returned. The appending routines must not call those
// two, because the text they are adding to would be cleared half built.
std::string messageText;
// Kept apart from messageText so that a later TypeText or ObjectText leaves the scope's text
// intact.
std::string scopeText;

// Valid only for codes whose second word is an object record, such as functions, classes and
// pointers to members; an array keeps its size there and an expression type a tree node.
Object chainObject(TypeChain chain) { return reinterpret_cast<Object>(chain[1]); }

const char *nameOr(Object o, const char *otherwise) {
    const char *name = getName(o);
    return name != nullptr ? name : otherwise;
}

bool isEmpty(const char *name) { return name == nullptr || *name == 0; }

// The element must start with a code that isSign accepts, because whatever is neither a member
// pointer nor a reference comes out as "*".
void appendSign(std::string &declarator, TypeChain element) {
    if (element[0] == tpMemberPointer)
        MemberPointerText(chainObject(element), declarator);
    else
        declarator += element[0] == tpReference ? "&" : "*";
}

bool isSign(TpWord code) {
    return code == tpPointer || code == tpReference || code == tpMemberPointer;
}

// Only a class (kind 9) or a namespace (kind 17) qualifies the name. The owner's own owners come
// along through QualifiedObjectText, while the last part is the plain declared name.
void ownerQualifiedName(std::string &out, Object o) {
    Object owner = getOwner(o);
    if (owner != nullptr && (objKind(owner) == 9 || objKind(owner) == 17)) {
        QualifiedObjectText(out, owner);
        out += "::";
    }
    if (const char *name = getName(o))
        out += name;
}

} // namespace

void BasicTypeText(TpWord code, const char *name, std::string &out) {
    if (code == tpVoid)
        out += "void";
    else if (code >= 1 && code <= 14)
        out += basicNames[code];
    else
        out += "???";
    if (!isEmpty(name)) {
        out += ' ';
        out += name;
    }
}

void MemberPointerText(Object cls, std::string &out) {
    // The parentheses belong to the text, so callers can put it before a parameter list as it is:
    // "int (C::*)(char)".
    const char *name = getName(cls);
    if (name == nullptr) {
        out += "(class::*)";
        return;
    }
    out += '(';
    out += name;
    out += "::*)";
}

void ClassKeyText(std::string &out, Object object, TpWord code) {
    static const char *const keys[] = {"enum", "class", "struct", "union"};
    // The subtraction relies on the four codes being consecutive in the order enum, class, struct,
    // union. A code outside that range reads as "class".
    out += code >= tpEnum && code <= tpUnion ? keys[code - tpEnum] : "class";
    if (object == nullptr)
        return;
    // An enum is shown by its bare name without owners, and an unnamed one as just "enum"; the
    // other keys get the qualified name, with "UNNAM" where a name is missing.
    if (code == tpEnum) {
        if (const char *name = getName(object)) {
            out += ' ';
            out += name;
        }
        return;
    }
    out += ' ';
    QualifiedObjectText(out, object);
}

namespace {

// The template's name with the instance's arguments: integer constants as their text, types
// as their type text, anything else "?".
std::string InstanceNamePart(Object record) {
    std::string text = nameOr(cellPtr<Cell>(record, InstanceTemplateCell), "");
    text += '<';
    // The cells of the list are linked through firstChild, and the next field of each cell leads
    // to its argument. A missing list still leaves the brackets, as in "A<>".
    auto *list = cellPtr<Node>(record, InstanceArgumentsCell);
    bool first = true;
    for (Node *cell = list != nullptr ? list->firstChild : nullptr; cell != nullptr;
         cell = cell->firstChild) {
        if (!first)
            text += ',';
        first = false;
        Node *argument = cell->next;
        if (argument != nullptr && argument->kind == 40 && argument->object != nullptr)
            text += static_cast<const char *>(argument->object);
        else if (argument != nullptr && argument->kind == 83)
            TypeToText(text, nullptr, static_cast<TypeChain>(argument->object));
        else
            text += '?';
    }
    text += '>';
    return text;
}

} // namespace

// The instance record is asked for first, so that an instance shows its template and arguments
// instead of its declared name. An empty result means that the object has no name, and
// QualifiedObjectText relies on that to write "UNNAM".
std::string NamePart(Object object) {
    if (Object record = ClassInstanceRecord(object))
        return InstanceNamePart(record);
    const char *name = getName(object);
    if (name == nullptr)
        return std::string();
    // A namespace whose name begins with two underscores is shown as "unique", so a variable y in
    // "__unique" reads "unique::y".
    if (objKind(object) == 17 && std::strncmp(name, "__", 2) == 0)
        return "unique";
    return name;
}

void QualifiedObjectText(std::string &out, Object object) {
    std::string text = NamePart(object);
    if (text.empty())
        text = "UNNAM";
    // The walk goes outward and puts each owner in front: A in N becomes "N::A". It ends at the
    // first owner that is neither class nor namespace, so nothing beyond that one appears.
    for (Object owner = getOwner(object);
         owner != nullptr && (objKind(owner) == 9 || objKind(owner) == 17);
         owner = getOwner(owner)) {
        std::string part = NamePart(owner);
        text = (part.empty() ? std::string("UNNAM") : part) + "::" + text;
    }
    out += text;
}

void ArrayText(std::string &out, const char *name, TypeChain array) {
    // Each dimension takes two words, its code and its size. The element type has to come before
    // the name, so this pass skips the dimensions and the loop below returns to the outermost one
    // to print them in order: the chain 39, 10, 6 with "a" gives "int a[10]".
    TypeChain element = array;
    while (IsArrayCode(element[0]))
        element += 2;
    TypeToText(out, nullptr, element);
    if (!isEmpty(name)) {
        out += ' ';
        out += name;
    }
    for (TypeChain d = array; IsArrayCode(d[0]); d += 2) {
        out += '[';
        // For these two codes the size word is a tree node, not a number, and it is printed only
        // if the node names an object. For other arrays a size of 0 gives "[]".
        if (d[0] == tpArrayNew || d[0] == tpArrayTmpl) {
            auto *size = reinterpret_cast<Node *>(d[1]);
            if (size != nullptr && size->kind == 107)
                out += nameOr(static_cast<Object>(size->object), "");
        } else if (d[1] != 0) {
            out += std::to_string(static_cast<long>(d[1]));
        }
        out += ']';
    }
}

namespace {

// "(T1,T2,...)" of a function's parameters from the one numbered first (a member function's
// hidden object parameter is skipped by starting at 2).
void ParameterListText(std::string &out, Object function, int32_t first) {
    out += '(';
    bool printed = false;
    for (int32_t i = first; i <= getNumPars(function); ++i) {
        if (printed)
            out += ',';
        TypeToText(out, nullptr, FunctionParamType(function, i));
        printed = true;
    }
    // The comma depends on whether a parameter was written before: "(int,...)" but "(...)".
    if (getEllipsis(function) != 0)
        out += printed ? ",..." : "...";
    out += ')';
}

} // namespace

void FunctionText(const char *name, std::string &out, Object function) {
    // A conversion function is named by the type it converts to, so the result type goes after
    // "operator" instead of in front, and the name passed in is not used.
    if (getObjName(function) == ConversionName()) {
        QualifiedObjectText(out, blockOwner(getBlock(function)));
        out += "::operator ";
        TypeToText(out, nullptr, getType(function));
        out += "()";
        return;
    }
    TypeToText(out, nullptr, getType(function));
    if (isEmpty(name)) {
        out += ' ';
    } else if (name[0] == '*' || name[0] == '&') {
        // Without the parentheses the sign would belong to the result type: "int(*f)(int,char)" is
        // a pointer to a function, not a function returning a pointer. A pointer-to-member
        // declarator already begins with "(" and takes the branch below.
        out += '(';
        out += name;
        out += ')';
    } else {
        out += ' ';
        out += name;
    }
    // A member function (kind 7) has its hidden object parameter as number 1, unless its storage
    // is 3, which marks a static member; that one lists its parameters from the first.
    ParameterListText(out, function, objKind(function) == 7 && getStorage(function) != 3 ? 2 : 1);
}

void MemberFunctionText(std::string &out, Object function) {
    // The value 1 marks a constructor and 2 a destructor: both are written with the class's name,
    // and any value but 0 leaves out the result type.
    int32_t special = getKind7Byte22(function);
    // If the function's block does not belong to a class, FindClassScope is asked instead; if that
    // finds none either, the text says "UNKNOWN::".
    Object cls = blockOwner(getBlock(function));
    if (cls == nullptr || objKind(cls) != 9)
        cls = FindClassScope();
    if (special == 0) {
        TypeToText(out, nullptr, getType(function));
        out += ' ';
    }
    if (cls != nullptr) {
        QualifiedObjectText(out, cls);
        out += "::";
    } else {
        out += "UNKNOWN::";
    }
    if (special == 2) {
        out += '~';
        out += nameOr(cls, "");
        out += "()";
        return;
    }
    if (special == 1)
        out += nameOr(cls, "");
    else if (const char *name = getName(function))
        out += name;
    ParameterListText(out, function, getStorage(function) == 3 ? 1 : 2);
}

// Works on the head of the chain and recurs for the rest. A null type adds nothing, not even the
// name.
void TypeToText(std::string &out, const char *name, TypeChain type) {
    if (type == nullptr)
        return;
    TpWord code = type[0];
    if (IsBasicCode(code) || code == tpVoid || (IsTerminalCode(code) && code > 64)) {
        BasicTypeText(code, name, out);
        return;
    }
    // Qualifiers may come in either order and are gathered first. In front of a plain type they
    // are written as a prefix; in front of a pointer sign they qualify the pointer itself and go
    // after the sign.
    if (IsCVCode(code)) {
        bool isConst = false, isVolatile = false;
        TypeChain rest = type;
        while (IsCVCode(rest[0]))
            (rest[0] == tpConst ? isConst : isVolatile) = true, ++rest;
        if (!isSign(rest[0])) {
            if (isConst)
                out += "const ";
            if (isVolatile)
                out += "volatile ";
            TypeToText(out, name, rest);
            return;
        }
        // For the chain 15, 18, 6 with "p" the declarator grows from "*" to "*const" to "*const
        // p"; the text of the remaining 6 goes out before it, giving "int*const p".
        std::string declarator;
        appendSign(declarator, rest);
        declarator += isConst && isVolatile ? "const volatile" : (isConst ? "const" : "volatile");
        if (!isEmpty(name)) {
            declarator += ' ';
            declarator += name;
        }
        TypeChain after = rest;
        NextTypeElem(&after);
        TypeToText(out, nullptr, after);
        out += declarator;
        return;
    }
    if (code == tpPointer || code == tpReference) {
        std::string declarator;
        TypeChain rest = type;
        // The run of signs ends at a qualifier too, which then belongs to the type pointed to: 18,
        // 15, 1 leaves "*" here and the rest gives "const char", together "const char*".
        while (isSign(rest[0])) {
            appendSign(declarator, rest);
            NextTypeElem(&rest);
        }
        if (!isEmpty(name))
            declarator += name;
        if (rest[0] == tpFunction) {
            FunctionText(declarator.c_str(), out, chainObject(rest));
        } else if (IsArrayCode(rest[0])) {
            // ArrayText writes the name as it gets it, unlike FunctionText, so the parentheses of
            // "int (*p)[10]" are added here.
            ArrayText(out, ("(" + declarator + ")").c_str(), rest);
        } else {
            TypeToText(out, nullptr, rest);
            out += declarator;
        }
        return;
    }
    if (code == tpMemberPointer) {
        std::string declarator;
        MemberPointerText(chainObject(type), declarator);
        // The element is two words long, its code and its class; the type of the member follows.
        TypeChain rest = type + 2;
        if (rest[0] == tpFunction) {
            FunctionText(declarator.c_str(), out, chainObject(rest));
        } else if (IsArrayCode(rest[0])) {
            ArrayText(out, declarator.c_str(), rest);
        } else {
            TypeToText(out, nullptr, rest);
            out += ' ';
            out += declarator;
        }
        return;
    }
    switch (code) {
    case tpFunction:
        FunctionText(name, out, chainObject(type));
        return;
    case tpArray:
    case tpArrayNew:
    case tpArrayTmpl:
        ArrayText(out, name, type);
        return;
    case tpEnum:
    case tpClass:
    case tpStruct:
    case tpUnion:
        ClassKeyText(out, chainObject(type), code);
        if (!isEmpty(name)) {
            out += ' ';
            out += name;
        }
        return;
    case tpTypeParam:
        out += nameOr(chainObject(type), "Unnamed");
        return;
    case tpExprType: {
        auto *node = reinterpret_cast<Node *>(type[1]);
        if (node != nullptr && node->kind == 107)
            out += nameOr(static_cast<Object>(node->object), "");
        else
            out += "-expr-";
        return;
    }
    case tpQualified: {
        // A qualified name node holding a list: the qualifier's type, then the member names.
        auto *tree = reinterpret_cast<Node *>(type[1]);
        Node *names = tree != nullptr ? Operand(tree, 1) : nullptr;
        // Operands count from 1, and the first missing one ends the list.
        for (int i = 1; Node *part = names != nullptr ? Operand(names, i) : nullptr; ++i) {
            if (i != 1)
                out += "::";
            if (part->kind == 83)
                TypeToText(out, nullptr, static_cast<TypeChain>(part->object));
            else if (part->object != nullptr)
                out += static_cast<NameRecord *>(part->object)->text;
        }
        if (!isEmpty(name)) {
            out += ' ';
            out += name;
        }
        return;
    }
    case tpTemplateId: {
        out += nameOr(chainObject(type), "");
        out += '<';
        // The argument count is in word 2 and the argument chains lie one after another from word
        // 3. Their lengths differ, so each is measured to find the next: after an argument of two
        // words at 3, the next starts at 5.
        TypeChain argument = type + 3;
        for (TpWord i = 0; i < type[2]; ++i) {
            if (i != 0)
                out += ',';
            TypeToText(out, nullptr, argument);
            argument += TypeChainWords(argument);
        }
        out += '>';
        return;
    }
    default:
        if (IsTerminalCode(code) && (code < 15 || code > 64))
            BasicTypeText(code, name, out);
        return;
    }
}

const char *TypeText(TypeChain type) {
    messageText.clear();
    TypeToText(messageText, nullptr, type);
    return messageText.c_str();
}

const char *ObjectText(Object object) {
    messageText.clear();
    if (object == nullptr)
        return messageText.c_str();
    switch (objKind(object)) {
    case 6: {
        // The qualified name is passed as the declarator, so that FunctionText places it between
        // the result type and the parameters.
        std::string name;
        ownerQualifiedName(name, object);
        FunctionText(name.c_str(), messageText, object);
        break;
    }
    case 7:
        MemberFunctionText(messageText, object);
        break;
    case 8:
        FunctionText("", messageText, object);
        break;
    case 9:
        // A class object keeps the code of its key (class, struct or union) in its storage field.
        ClassKeyText(messageText, object, getStorage(object));
        break;
    case 11:
        messageText += "typedef ";
        TypeToText(messageText, getName(object), getType(object));
        break;
    case 13:
        messageText += "enum ";
        if (const char *name = getName(object))
            messageText += name;
        break;
    case 17:
        QualifiedObjectText(messageText, object);
        break;
    default: {
        // Variables and all other kinds: the name is qualified first and then handed to
        // TypeToText, which puts it where the declarator belongs, as in "double N::x".
        std::string name;
        Object owner = getOwner(object);
        if (owner != nullptr && (objKind(owner) == 9 || objKind(owner) == 17)) {
            QualifiedObjectText(name, owner);
            name += "::";
        }
        if (const char *own = getName(object))
            name += own;
        TypeToText(messageText, name.c_str(), getType(object));
        break;
    }
    }
    return messageText.c_str();
}

const char *CurrentScopeText() {
    Object scope = CurrentScope();
    if (objKind(scope) == 10) {
        scopeText = "current block";
    } else if (objKind(scope) == 17) {
        scopeText = "namespace ";
        QualifiedObjectText(scopeText, scope);
    } else {
        // ObjectText builds in messageText, so the text there is set aside and put back once the
        // scope's text has been copied.
        std::string saved = messageText;
        scopeText = ObjectText(scope);
        messageText = saved;
    }
    return scopeText.c_str();
}

void TypeMismatchError(int code, Node *node, TypeChain a, TypeChain b) {
    // The first text must be copied before the second TypeText call, which reuses the same buffer.
    // A null second type reads "any type".
    std::string first = TypeText(a);
    std::string second = b != nullptr ? TypeText(b) : "any type";
    IssueWithTexts(code, node, first.c_str(), second.c_str());
}

void TypeError(int code, Node *node, Object a, Object b) {
    // Copied for the same reason as the types above; a null object gives an empty text.
    std::string first = a != nullptr ? ObjectText(a) : "";
    std::string second = b != nullptr ? ObjectText(b) : "";
    IssueWithTexts(code, node, first.c_str(), second.c_str());
}

void InstallTypeNames() {
    TypeTextHook = TypeText;
    ObjectTextHook = ObjectText;
}

} // namespace kvfront
