// The declaration actions of objects, typedefs and parameters: the dispatch of one declarator of
// a simple declaration, the declarator entry points the grammar calls, the parameter-list
// actions and the declaration of objects without initialiser.
#pragma once

#include "compiler/base/kernel/ErrorCode.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TreeForward.h"

#include <cstdint>
#include <vector>

namespace QOR::IRI {
struct BlockTables;
}

namespace QOR::FEC {

// The lexem code after "=" of a function declarator: none, "delete" and "default".
constexpr int kNoLexem = 10476;
constexpr int kDeleteLexem = 10467;
constexpr int kDefaultLexem = 10452;

// ---- Simple-declaration dispatch and the declarations of objects and typedefs ----

// Declares one declarator; the declared (or earlier, merged) object, or null when rejected.
IRI::SmallObject *intNewObject(Specs specs, TSP *tsp, IRI::Node *init, int32_t initKind,
                               IRI::TypeElem *type, bool definition, int lexem);
IRI::SmallObject *ObjectDeclaration(IRI::SmallObject *object, uint64_t specifiers, uint64_t extra,
                                    IRI::TypeElem *type, IRI::SmallObject *qualifier);
bool TypedefDeclaration(IRI::SmallObject *t, IRI::TypeElem *type, TCCODE *code,
                        IRI::SmallObject *earlier, bool noHash);
IRI::Node *TypedefInitialization(IRI::SmallObject *t);
struct QualIdent;
// The two actions of an alias declaration: before its type (the alias reserved, marked forward)
// and after it (declared; its debug node, or null when rejected).
IRI::SmallObject *aliasDeclaration1(QualIdent *name, IRI::SmallObject **earlier,
                                    IRI::Node *attributes);
IRI::Node *aliasDeclaration2(IRI::SmallObject *t, IRI::SmallObject *earlier, IRI::TypeElem *type);
bool ParameterDeclaration(IRI::SmallObject *p, bool isRegister, IRI::TypeElem *type,
                          IRI::Node *defaultArgument);
// The pending SYNC node of a redeclaration, handed over once.
IRI::Node *getSyncNode();
void putObjectInArrayDimTree(IRI::Node *node, IRI::SmallObject *object);
void InitDeclaration1();

// ---- Declarator entry points and parameter-list actions ----

IRI::Node *NewObject(Specs specs, TSP *tsp, IRI::Node *init, int32_t initKind,
                     IRI::SmallObject **out);
// A member declarator of a class body: the member declared (null when rejected), after the
// checks that only a member declaration makes.
IRI::SmallObject *yNewObject(Specs specs, TSP *tsp);
void xNewObject(Specs specs, TSP *tsp, IRI::Node *defaultArgument);
void argDeclarator(IRI::SmallObject *parameter);
void haulUpLastParameter(int position);
bool ReserveDefaultParameter();
void ProcessParameters(int count);
int checkDefaultParameter();
void CheckOutsideDecl(IRI::SmallObject *member);
void DelIn(uint64_t &mask, uint64_t bits);
// Reports (with code) the first declaration of the statement's outermost block that redeclares a
// name the condition or for-init declarations declare.
void check_redeclaration(IRI::Node *declarations, IRI::Node *statement, ErrorCode code);

// ---- Function declarations and definitions ----

// Declares a function that is no member of the class being defined; the function that now
// stands for the declaration (an earlier one it merged into, or a rejected one).
IRI::SmallObject *FunctionDeclaration(IRI::SmallObject *f, IRI::Node *templateArguments,
                                      uint64_t mask, IRI::TypeElem *type, IRI::BlockTables *params,
                                      IRI::Node *exceptions, bool definition, uint64_t modifiers,
                                      int lexem, IRI::SmallObject *qualifier);
// The instance of functionTemplate that f specialises, deduced from f's type and the explicit
// template arguments; null when there is none.
IRI::SmallObject *specDeduction(IRI::SmallObject *functionTemplate, IRI::SmallObject *f,
                                IRI::Node *templateArguments, IRI::TypeElem *templateType,
                                IRI::TypeElem *fType);
// The instance an explicit specialisation f names among the instances deduced for it, chosen
// by partial ordering; null after an error (no instance more specialised than the others, or
// one that a use has instantiated already). A friend only names the instance.
IRI::SmallObject *specialisedInstance(IRI::ObjectsByCreation &instances,
                                      IRI::Node *templateArguments, bool isFriend);
// The template arguments of f's declarator when it is written as a template-id (`g<int>`), or
// null; taken once.
IRI::Node *declaratorTemplateArguments(IRI::SmallObject *f);
// The earlier function f repeats (f is then withdrawn), or f itself as a new or rejected one.
IRI::SmallObject *FindSameFunction(int kind, uint64_t mask, IRI::SmallObject *f,
                                   IRI::BlockTables *block, IRI::Node *templateArguments,
                                   IRI::Linkage linkage, bool inner, bool qualifiedFriend,
                                   IRI::SmallObject *qualifier);
// Merges f into the earlier declaration: 0, or 1 for a member redeclared in its class.
int ProcessSameFunction(IRI::SmallObject *f, IRI::SmallObject *earlier, int kind, uint64_t mask,
                        IRI::Linkage linkage, IRI::BlockTables *block, bool inner, bool rewrite);
void SetParameterNames(IRI::SmallObject *f, IRI::SmallObject *earlier, bool isFriend, bool rewrite);
// Once a parameter has a default argument, every later one has one: reports the first of the
// parameters, in order, that breaks this.
void checkLaterDefaultArguments(const std::vector<IRI::SmallObject *> &parameters);
// From start along its name's chain in a block, the first function entry; head is set to the
// head of the name's overload chain when still null.
IRI::SmallObject *SkipUselessFunctions(IRI::BlockTables *block, IRI::SmallObject *start,
                                       IRI::SmallObject *&head);
void adjustFunLinkage(IRI::SmallObject *f, IRI::SmallObject *earlier);
// Enters f into block's hash under name, in front of the overload chain the name has there.
void enterOverloadChain(IRI::BlockTables *block, IRI::SmallObject *f, IRI::XSYM *name);
// One parameter object per parameter of f's type, in a block of f's own.
void giveParameters(IRI::SmallObject *f);
void MislinkageError(IRI::Node *where, const char *name);
// The head of a function definition: the declared function, or null.
IRI::SmallObject *NewFunction(Specs specs, TSP *tsp, int defaultOrDelete);
// The function-body node of a definition, or null.
IRI::Node *OrdinaryFunction(IRI::SmallObject *function, IRI::Node *body);
// The declarators of constructors, destructors and conversion functions: the function
// declared, its block entered; a failed one stays as a rejected member whose body is dropped.
IRI::SmallObject *NewConstructor(Specs specs, TSP *tsp, int defaultOrDelete);
IRI::SmallObject *NewDestructor(Specs specs, TSP *tsp, int defaultOrDelete);
// The destructor of `context` (the object its name made) with no parameters; a nonzero tag
// says the pure-or-initialiser node is an initialiser.
IRI::SmallObject *CreateDestructor(IRI::SmallObject *context, Specs specs, uint64_t modifiers,
                                   IRI::Node *exceptionSpec, IRI::Node *pureOrInit, int tag,
                                   int defaultOrDelete);
IRI::SmallObject *NewConversion(Specs specs, TSP *tsp, IRI::TypeElem *target, uint64_t modifiers,
                                IRI::RefQualE refQual, int defaultOrDelete);
struct QualIdent;
IRI::SmallObject *CreateConversion(QualIdent *name, Specs specs, IRI::TypeElem *target,
                                   IRI::Node *exceptionSpec, uint64_t modifiers,
                                   IRI::Node *pureOrInit, int tag, IRI::RefQualE refQual,
                                   int defaultOrDelete);
// The definition tree of a constructor, destructor or conversion function defined in its class
// (CTOR, DESTRUCTOR or FUN-BODY), or null.
IRI::Node *SpecialFunction(IRI::SmallObject *f, IRI::Node *body);
// Whether f may be "= default"; error 870 when not.
bool checkDefaultCorrect1(IRI::SmallObject *f, bool forceAssignment);
// The return type given to destructors: pointer to function taking void* and returning void.
IRI::TypeElem *CreateDtorReturn();
// The destructor-call list a user-written destructor gets, or null when every call is trivial.
IRI::Node *ExtendExistingDtor(IRI::SmallObject *dtor, IRI::Node *body);
// The destructor-call list of a class, reported at use.
IRI::Node *AddDestructorCalls(IRI::SmallObject *cls, IRI::Node *use);
// Completes a function definition in pass 2: types and checks its body. Always 1.
int Function_Manufacture(IRI::Node *definition);
bool add_check_member(IRI::SmallObject *member);

} // namespace QOR::FEC
