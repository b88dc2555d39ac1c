// Template-ids as the parser reads them: the name token, the non-type arguments, the check of the
// argument list against the template's parameters, and the token that stands for the id after
// its ">" (the instance's name, or the name of a dependent id).
//
// A template-id names its instance through the instance's name: after the check, that name is
// put before the next token, so that the name classifier answers the instance class (or the
// function instance) as it answers any declared name.

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/TokenCodes.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/lexparse/AmbiguityBuffer.h"
#include "compiler/kvfront/lexparse/ExtendedLexer.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/Lookup.h"
#include "compiler/kvfront/tables/NameEncoding.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/templates/Templates.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvfront {

namespace {

constexpr int32_t TemplateNameTokenCode = 337, OperatorKeyword = 470;
// A class template's name whose template-id "::" "*" follows: the id qualifies a
// pointer-to-member declarator. Its own token keeps the parser from choosing, at a "(" that
// opens an abstract declarator, between that and a parameter list whose first type is an id.
constexpr int32_t MemberPointerTemplateNameCode = 366;

// The dependent template-ids read in this run.
int32_t dependentIds = 0;
// The variables that stand for function template-ids with dependent arguments.
std::unordered_map<Object, std::pair<Object, Node *>> dependentCalls;

Object O(TpWord w) { return reinterpret_cast<Object>(w); }
const char *nameOf(Object o) { return o != nullptr && getName(o) != nullptr ? getName(o) : ""; }

std::string ordinal(int32_t n) {
    switch (n) {
    case 1:
        return "1st";
    case 2:
        return "2nd";
    case 3:
        return "3rd";
    default:
        return std::to_string(n) + "th";
    }
}

bool isDependentChain(TypeChain chain) {
    for (TypeChain t = chain; t != nullptr && t[0] != 0;) {
        TpWord code = t[0];
        if (code >= tpArrayTmpl && code <= tpTemplateId)
            return true;
        if (code < 0 || code > 64 || TpRow(code).endFlag == 1)
            return false;
        t += 1 + TpRow(code).extraWords;
    }
    return false;
}

// The name put before the next token: it is read as the token after the id.
void nameNextToken(const char *name) {
    CurrentLexToken();
    PushBackToken();
    SetIdentifierToken(name);
}

// The instance named as the next token; one that the scopes open here do not see (its template
// was named with a qualifier) is entered here under its name too.
void nameInstance(Object instance) {
    NameRecord *name = getObjName(instance);
    int32_t status = 0;
    if (LookupInDisplay(name, 0, &status) != instance)
        InsertName(CurrentBlock(), instance);
    nameNextToken(name->text);
}

std::vector<Node *> actualsOf(Node *arguments) {
    std::vector<Node *> actuals;
    if (arguments == nullptr)
        return actuals;
    if (arguments->kind != 58) {
        actuals.push_back(arguments);
        return actuals;
    }
    for (int i = 1; Node *a = Operand(arguments, i); ++i)
        actuals.push_back(a);
    return actuals;
}

// The template-id chain of the template with the actuals: a type actual as its chain, any other
// actual as an expression element.
TypeChain templateIdChain(Object tmpl, const std::vector<Node *> &actuals) {
    std::vector<TpWord> words = {tpTemplateId, reinterpret_cast<TpWord>(tmpl),
                                 static_cast<TpWord>(actuals.size())};
    for (Node *a : actuals) {
        if (a->kind == 83) {
            TypeChain t = static_cast<TypeChain>(a->object);
            size_t n = TypeChainWords(t);
            words.insert(words.end(), t, t + n);
        } else {
            words.push_back(tpExprType);
            words.push_back(reinterpret_cast<TpWord>(a));
        }
    }
    words.push_back(0);
    TypeChain chain = NewTypeChainMem(words.size() * sizeof(TpWord));
    std::copy(words.begin(), words.end(), chain);
    return chain;
}

// A member of a class template defined outside it: A<T>:: where each actual is the parameter
// of the same position of the header just read. The id names the template, and the header's
// parameters stand for the template's own in the definition.
bool ownHeader(Object tmpl, const std::vector<Node *> &actuals) {
    Object header = PendingTemplateParList();
    if (header == nullptr || CurrentLexToken() != tok::ColonColon ||
        static_cast<int32_t>(actuals.size()) != GetTemplateParameters(tmpl))
        return false;
    std::vector<Object> parameters;
    for (size_t i = 0; i < actuals.size(); ++i) {
        Node *a = actuals[i];
        TypeChain t = a->kind == 83 ? static_cast<TypeChain>(a->object) : nullptr;
        Object p = t != nullptr && t[0] == tpTypeParam ? O(t[1])
                   : a->kind == 107                    ? static_cast<Object>(a->object)
                                                       : nullptr;
        if (p == nullptr || getOwner(p) != header)
            return false;
        parameters.push_back(p);
    }
    for (size_t i = 0; i < parameters.size(); ++i)
        AliasTemplateParameter(parameters[i], GetTemplateParameter(tmpl, static_cast<int32_t>(i)));
    return true;
}

} // namespace

TypeChain InstanceTemplateId(Object instance) {
    Object record = ClassInstanceRecord(instance);
    if (record == nullptr)
        return nullptr;
    TypeChain id = templateIdChain(cellPtr<Cell>(record, InstanceTemplateCell),
                                   actualsOf(cellPtr<Node>(record, InstanceArgumentsCell)));
    PrintTemplateIdLine(id);
    return id;
}

void PrintTemplateIdLine(TypeChain id) {
    std::printf("**** %s\n", TypeText(id));
    std::fflush(stdout);
}

void ReadDependentName(Object qualifier) {
    TypeChain type = getType(qualifier);
    TypeChain head = type != nullptr
                         ? CopyType(type)
                         : MakeChain({tpTypeParam, reinterpret_cast<TpWord>(qualifier)});
    Node *names = AppendToList(NewSelfNode(58), MakeTypeNode(83, head, false));
    while (AcceptToken(tok::ColonColon)) {
        if (CurrentLexToken() != tok::Identifier) {
            if (CurrentLexToken() == OperatorKeyword)
                InternalErrorIn(nullptr, "qualifications with template inst/par and operator",
                                "ReadDependentName");
            else
                Error(39, nullptr);
            break;
        }
        Node *member = NewNode(93);
        member->object = CurrentTokenName();
        AppendToList(names, member);
        SaveLexPosition();
    }
    Node *tree = MakeUnaryNode(NewNode(98), names);
    // After typename, in a declaration or before a declarator's name the name is a type;
    // elsewhere a value that depends on the parameter.
    bool isType = TypenameRead() || InDeclarationContext() || CurrentLexToken() == tok::Identifier;
    std::string spelling = std::string(nameOf(qualifier)) + "__Q" + std::to_string(++dependentIds);
    NameRecord *name = FindOrAddName(spelling.c_str());
    Object alias = DeclareObject(name, isType ? 11 : 2);
    NoteDependentAlias(alias);
    if (objKind(alias) == 11) {
        TypeChain chain = NewTypeChainMem(3 * sizeof(TpWord));
        chain[0] = tpQualified;
        chain[1] = reinterpret_cast<TpWord>(tree);
        setType(alias, chain);
    } else {
        setType(alias, SimpleType(tpInt));
        setCellPtr(alias, ConstantValueCell, tree);
    }
    alias[4] = 0;
    nameNextToken(name->text);
}

void ResetTemplateIds() {
    dependentIds = 0;
    dependentCalls.clear();
}

bool DependentFunctionId(Object alias, Object *tmpl, Node **arguments) {
    auto found = dependentCalls.find(alias);
    if (found == dependentCalls.end())
        return false;
    *tmpl = found->second.first;
    *arguments = found->second.second;
    return true;
}

const char *InstanceName(Object tmpl, Node *arguments) {
    std::string name = nameOf(tmpl);
    name += "__T";
    for (Node *a : actualsOf(arguments)) {
        if (a->kind == 40 && a->object != nullptr) {
            name += static_cast<const char *>(a->object);
        } else if (a->kind == 83) {
            EncodeType(name, static_cast<TypeChain>(a->object));
        } else {
            InternalErrorIn(nullptr, "template non-constant actuals", "InstanceName");
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "A%024ld", 0L);
            name += buffer;
        }
    }
    return SaveString(name.c_str());
}

const char *TemplateText(Object tmpl) {
    std::string text = nameOf(tmpl);
    text += '<';
    int32_t count = GetTemplateParameters(tmpl);
    for (int32_t n = 0; n < count; ++n) {
        Object p = GetTemplateParameter(tmpl, n);
        if (n != 0)
            text += ',';
        if (p == nullptr)
            continue;
        text += objKind(p) == 11 ? nameOf(p) : TypeText(getType(p));
    }
    text += '>';
    return SaveString(text.c_str());
}

Node *EvalNonTypeArg(Node *argument) {
    if (argument == nullptr)
        return nullptr;
    if (argument->kind == 107) {
        auto *p = static_cast<Object>(argument->object);
        Node *bound = p == nullptr      ? nullptr
                      : objKind(p) == 2 ? ConstantRecordOf(p)
                                        : cellPtr<Node>(p, VarParamBoundCell);
        if (bound == nullptr)
            return argument;
        FreeTree(argument, true);
        return CopyTree(bound);
    }
    // A floating argument stays floating, so that it is refused rather than cut to an integer.
    ConstValue value{};
    int32_t mode = FoldMode;
    SetFoldOptions(mode | FoldKeepFloating);
    FoldExpression(&value, argument);
    SetFoldOptions(mode);
    switch (value.kind) {
    case IntegerConstant: {
        Node *literal = ConstantValueRecord(value, SimpleType(tpLong));
        literal->valueCode = CoffTypeWord(SimpleType(tpInt));
        FreeTree(argument, true);
        return literal;
    }
    case DependentConstant:
        return argument;
    case NotConstant:
        Error(150, nullptr, "in template non-type argument");
        break;
    default:
        Error(330, nullptr, "template non-type argument");
        break;
    }
    FreeTree(argument, true);
    return nullptr;
}

int32_t TemplateNameToken(Object tmpl, TokenValue *value) {
    SaveLexPosition();
    value->value = ParseContext();
    value->object = reinterpret_cast<intptr_t>(tmpl);
    SetTemplateArguments(1);
    SetParseContext(ExpressionContext);
    if (objKind(tmpl) == 9 && MemberPointerAfterTemplateArguments())
        return MemberPointerTemplateNameCode;
    return TemplateNameTokenCode;
}

void CheckTemplateArgs(int32_t, Object tmpl, Node *arguments) {
    if (tmpl == nullptr)
        return;
    std::vector<Node *> actuals = actualsOf(arguments);
    int32_t count = GetTemplateParameters(tmpl);
    if (static_cast<int32_t>(actuals.size()) > count) {
        Error(239, nullptr, "extra", TemplateText(tmpl));
        return;
    }
    bool dependent = false, own = true;
    for (size_t i = 0; i < actuals.size(); ++i) {
        Object p = GetTemplateParameter(tmpl, static_cast<int32_t>(i));
        Node *a = actuals[i];
        bool isType = a->kind == 83;
        if ((objKind(p) == 11) != isType) {
            Error(240, nullptr, ordinal(static_cast<int32_t>(i) + 1).c_str(), TemplateText(tmpl),
                  objKind(p) == 11 ? "a type" : "constant expression");
            return;
        }
        TypeChain t = isType ? static_cast<TypeChain>(a->object) : nullptr;
        if (isType ? isDependentChain(t) : a->kind != 40)
            dependent = true;
        bool same = isType ? (t != nullptr && t[0] == tpTypeParam && O(t[1]) == p)
                           : (a->kind == 107 && a->object == p);
        own = own && same;
    }
    // Missing trailing actuals take the parameters' defaults.
    for (int32_t i = static_cast<int32_t>(actuals.size()); i < count; ++i) {
        own = false;
        Node *fallback = DefaultArgument(tmpl, i, arguments);
        if (fallback == nullptr) {
            Error(239, nullptr, "missing", TemplateText(tmpl));
            return;
        }
        if (arguments == nullptr)
            arguments = NewSelfNode(58);
        else if (arguments->kind != 58)
            arguments = AppendToList(NewSelfNode(58), arguments);
        AppendToList(arguments, fallback);
        actuals.push_back(fallback);
    }
    // A constant parameter whose type is an earlier type parameter takes the type bound to it,
    // which must not be a class.
    for (int32_t i = 0; i < count; ++i) {
        Object p = GetTemplateParameter(tmpl, i);
        TypeChain type = objKind(p) == 2 ? getType(p) : nullptr;
        if (type == nullptr || type[0] != tpTypeParam)
            continue;
        Object typeParameter = O(type[1]);
        TypeChain bound = nullptr;
        for (int32_t j = 0; j < i; ++j)
            if (GetTemplateParameter(tmpl, j) == typeParameter && actuals[j]->kind == 83)
                bound = static_cast<TypeChain>(actuals[j]->object);
        if (bound == nullptr)
            return;
        TypeChain bare = bound;
        if (IsClassCode(SkipCV(&bare))) {
            Error(240, nullptr, "", TypeText(bound),
                  "a non-class type because it is used in a template parameter declaration");
            return;
        }
    }
    if (objKind(tmpl) != 9) {
        // A function template named with its arguments: the instance for them. With arguments
        // that depend on parameters, a variable that each instance of the enclosing template
        // replaces by the instance for its arguments.
        if (dependent) {
            std::string spelling =
                std::string(nameOf(tmpl)) + "__D" + std::to_string(++dependentIds);
            Object alias = DeclareObject(FindOrAddName(spelling.c_str()), 1);
            setStorage(alias, 3);
            if (Object companion = getAfter(tmpl))
                setType(alias, getType(companion));
            alias[4] = 0;
            NoteDependentAlias(alias);
            dependentCalls[alias] = {tmpl, arguments};
            nameNextToken(getName(alias));
            return;
        }
        BindTemplateParams(tmpl, arguments);
        bool created = false;
        Object instance = InstantiateFunction(tmpl, &created);
        UnbindTemplateParams(tmpl);
        if (instance != nullptr)
            nameInstance(instance);
        return;
    }
    if (own && getForward(tmpl) != 0) {
        nameNextToken(nameOf(tmpl));
        return;
    }
    if (ownHeader(tmpl, actuals)) {
        nameNextToken(nameOf(tmpl));
        return;
    }
    TypeChain id = templateIdChain(tmpl, actuals);
    if (dependent) {
        // A dependent id names a typedef of its template-id chain, one for each id read: the
        // parameters of two templates may share their names.
        std::string spelling = std::string(nameOf(tmpl)) + "__D" + std::to_string(++dependentIds);
        NameRecord *name = FindOrAddName(spelling.c_str());
        Block home = TemplateHome(tmpl);
        Object alias = NewObject(home, 11);
        setCellPtr(alias, 1, name);
        setType(alias, CopyType(id));
        InsertName(home, alias);
        NoteDependentAlias(alias);
        nameNextToken(name->text);
        return;
    }
    TypeChain instance = SubstituteType(id);
    if (instance != nullptr && IsClassCode(instance[0]))
        nameInstance(O(instance[1]));
}

} // namespace kvfront
