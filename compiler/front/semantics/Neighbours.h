// What scopes, lookup, specifiers, DSP mode, the implicit entities and the special members need
// of front-end modules that are not built yet: templates, declarations and classes, expressions,
// the token layer's parse state and trial records, and the texts that name objects in messages.
//
// Each operation is declared here once. A query whose answer follows from the tree as it stands
// answers from it (the template predicates ask the tree's template headers); an operation that
// would need the missing module throws SubsystemUnavailable, which the pass driver reports as a
// step not available in this build.
#pragma once

#include "compiler/front/semantics/TemplateStack.h"

#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <string>

namespace QOR::IRI {
struct BlockTables;
struct ClassRepresentation;
} // namespace QOR::IRI

namespace QOR::FEC {

struct Lexem;
struct SemanticValue;
struct NestAccess;

// Templates. Whether an object is, lies in or was made from a template the tree answers
// (IRI::isTemplate and its kin); the parser asks through ParserServices.h.

// The template a class was made from (the origin of its template-instance record), or null.
IRI::SmallObject *templateOfClass(IRI::SmallObject *cls);
// The parameters of templates, their visibility and bindings: TemplateStack.h.

// Declarations and classes.
void setAccessListByLevel();
int do_class_offsets(IRI::SmallObject *cls);
void CreateExternName(const char *text, IRI::SmallObject *object);

// Names, scopes and types (the share built with the declarator types).
extern bool memInitProcessing;
extern int WeAreInTemplateHeader;
// The size type of the target; set by the type-size initialisation.
extern IRI::TypeElem *size_t_type;

// Type equivalence and parameter-list comparison are the type foundations' (Types2.h).

// Expressions.
IRI::SmallObject *GetContext();
void SetContext(IRI::SmallObject *object);
// The null-terminated list of a class's conversion functions, inherited ones included.
IRI::SmallObject **get_class_conversions(IRI::SmallObject *cls);

// What the semantics ask of the token layer, which lies above them: whether a declaration or an
// expression is being parsed, the open trials that must learn of a new name, and, for the
// classification of names, the lexems ahead (step, forget, recall), the last identifier and the
// semantic value of the token being classified. The token layer installs its answers when it
// starts; until then nothing is being parsed and there is no lexem to read.
// The token layer's flags the classification reads and writes.
struct TokenLayerFlags {
    bool *afterOperator;          // set after the name of a conversion function
    bool *afterUsing;             // set after the keyword using
    int32_t *templateBalance;     // parentheses open inside the current template argument list
    int32_t *templateDeclaration; // the depth of template declarations being parsed
    int32_t *wasFriend;           // positive while a friend declaration is parsed
    int32_t *wasClass;            // the keyword of the last elaborated name
    bool *packEncountered;        // a name denoted a parameter pack
    int32_t *wasStatic;           // the member declaration being parsed is static
    int32_t *wasPtrToMemb;        // a pointer-to-member declarator is being read
    // What the next identifier stands for, pushed back by a semantic routine: a class, the
    // specifier word that goes with it (bit 31: a destructor's class name), and a type.
    IRI::SmallObject **insertedEntity;
    uint64_t *insertedValue;
    IRI::SmallObject **insertedType;
};
struct ParserQueries {
    bool (*inDecl)();
    bool (*inExpr)();
    void (*registerNewSemword)(IRI::SmallObject *object, IRI::BlockTables *block);
    Lexem *(*step)();
    void (*forget)();
    void (*recall)();
    IRI::XSYM *(*lastId)();
    SemanticValue *value;
    // What the classification of names also asks.
    Lexem *(*lastLexem)();
    bool (*del)(int code);
    bool (*waitDel)(int code);
    void (*find)(int code);
    void (*insertIdentifierInside)(const char *name);
    uint64_t (*getState)();
    void (*setState)(uint64_t state);
    int (*getTypeSpec)();
    void (*setTypeSpec)(int value, bool keep);
    int (*exprOnly)();
    void (*setExprOnly)(int value);
    bool (*inClass)();
    bool (*inClassHeader)();
    bool (*inCtorInit)();
    bool (*inCondCtx)();
    int (*giveSDepth)();
    void (*setSDepth)(int depth);
    void (*clearSDepth)();
    TokenLayerFlags *flags;
    // Hands an access check to the current trial record (nested: it waits for the end of the
    // declaration once the trial commits; list: the template access list it belongs to).
    void (*postponeAccessCheck)(NestAccess *access, IRI::Node *node, bool nested, IRI::Node *list);
    // Hands a recorded template access check (node) and its list to the current trial record.
    void (*postponeTemplateCheck)(IRI::Node *node, IRI::Node *list);
    // The parser's lookahead token, or -2 when it holds none (the next token is then the one
    // step answers).
    int (*lookahead)();
    // Runs a nested parse over the input as it stands (a replayed template body).
    int (*parse)();
    // Hands the definition of a special member that a use asks for to the current trial record:
    // the class, the use and the member's kind, or (member given) the member to define.
    void (*postponeDefaultCtorCheck)(IRI::SmallObject *cls, IRI::Node *use, int kind,
                                     IRI::SmallObject *member);
};
extern ParserQueries parserQueries;

// The tree's texts and class relations, as far as these modules use them: the name of an
// object for a message, the qualified name of a class or namespace, whether a class is a base
// of another, and how a base is reached (1 the same class or one path, 2 several, 0 unrelated).
std::string objectName(IRI::SmallObject *object);
std::string qualifiedName(IRI::SmallObject *object);
bool isBaseOf(IRI::SmallObject *base, IRI::SmallObject *derived);
int baseUnambiguity(IRI::SmallObject *derived, IRI::SmallObject *base);

} // namespace QOR::FEC
