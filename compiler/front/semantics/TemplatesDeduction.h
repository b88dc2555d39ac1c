// Deduction of template arguments: the answer codes of one comparison of a parameter type P with
// an argument type A, the comparisons themselves (compound types included), the checks that a
// deduction gave every parameter a value, and the templates on the two sides of the comparison
// under way.

#pragma once

#include "compiler/front/semantics/Packs.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

struct ParamInfo;

// The answer of one comparison.
enum DeductionResult : int {
    resYES = 1,                    // P and A match; a value may have been recorded
    resAMBIG = 3,                  // a parameter would get a value other than the one it has
    resDIFF_TYPE = 4,              // P and A cannot match
    resNO = 6,                     // a context that deduces nothing; no failure
    resSTOP = 7,                   // the arguments ran out while a trailing expansion was walked
    resCORRECTED = 8,              // an overloaded set was resolved to one function
    resPACK_OVERRUN = kPackOverrun // an element past the end of a pack of fixed length
};

// True unless the comparison matched or deduced nothing.
inline bool grpDED_WRONG(int r) { return r != resYES && r != resNO; }
// False for a match; true for a mismatch, a conflict and nothing deduced.
bool grpDED_NO(int r);

// The function template on the parameter side of the deduction under way, and the template on
// the argument side (partial ordering and partial specialisations).
extern IRI::SmallObject *TemplateFunction;
extern IRI::SmallObject *TemplateFunctionActual;
void SetDeductionTemplateFunction(IRI::SmallObject *tmpl);
void SetDeductionTemplateFunctionActual(IRI::SmallObject *tmpl);

// The placeholder behind a bare auto that names no object of its own.
extern IRI::SmallObject *simpleAutoTypedef;
// The typedef object behind a template parameter or auto type.
IRI::SmallObject *OBJAuto(IRI::TypeElem *t);

// One parameter against one argument, with the adjustments of a call (or of a conversion
// function's required type).
int callComparePA(IRI::TypeElem *P, IRI::TypeElem *A, bool adjust, bool conversion, bool partial,
                  int depth, IRI::Node *arg);
// P against A; records the deduced values in the parameters.
int ComparePA(IRI::TypeElem *P, IRI::TypeElem *A, bool cvCheck = true, bool qualConv = false,
              bool reverse = false, int depth = 0, bool refSide = false, IRI::Node *arg = nullptr);

// The compound forms of P.
int CmpPtrFunPA(IRI::TypeElem *P, IRI::TypeElem *A);
int CmpPtrMembPA(IRI::TypeElem *P, IRI::TypeElem *A, bool qualConv);
// The elements keep the qualification conversion of a reference to the array.
int CmpArrayPrePA(IRI::TypeElem *P, IRI::TypeElem *A, bool qualConv = false);
int CmpInstPA(IRI::TypeElem *P, IRI::TypeElem *A, int depth);
int cmpInst0(IRI::TypeElem *A, IRI::TypeElem *P);
int deduceBaseDerived(IRI::SmallObject *cls, IRI::SmallObject *ptmpl, IRI::TypeElem *P,
                      IRI::SmallObject **found);
int comparePNode(IRI::Node *A, IRI::Node *P);
IRI::TypeElem *checkExpansion(IRI::TypeElem *P, IRI::TypeElem *A);
IRI::Node *checkExpansion(IRI::SmallObject *param, IRI::Node *A);
// Whether an argument is an overloaded set (a function name that no type has chosen yet).
bool isOverloadedSetArgument(IRI::Node *arg);
int CmpPFS(IRI::TypeElem *P, IRI::Node *arg, IRI::TypeElem *&A);
int CmpInitList(IRI::TypeElem *P, IRI::Node *list);

// Whether every template parameter of tmpl has a value, defaults filled in unless noDefaults;
// *last is the parameter looked at last (the failing one on failure).
bool IsAllDeduct(IRI::SmallObject *tmpl, bool noDefaults, IRI::SmallObject **last);

// The engine of the deductions: tmpl's parameters from count argument types.
int DoDeduction(IRI::SmallObject *tmpl, IRI::TypeElem **A, ParamInfo *info, int count, bool adjust,
                bool all, bool partial);
// tmpl deduced from the function type of argTmpl (count -1: all its parameters), with an
// object parameter in front when one is given.
int Deduction(IRI::SmallObject *tmpl, IRI::SmallObject *argTmpl, IRI::TypeElem *argType,
              IRI::Node *explicitArgs, bool partial, int count, IRI::TypeElem *objectParam);
// tmpl deduced from argTmpl's function type with argTmpl's parameters left in place (partial
// ordering).
int Deduction(IRI::SmallObject *tmpl, IRI::SmallObject *argTmpl, IRI::Node *explicitArgs,
              bool partial, int count, bool memberAdjust);

// The instance of tmpl whose function type is target (or that the explicit arguments alone
// name), or null; *argsOk tells whether the explicit arguments were acceptable. force makes the
// instance from explicit arguments that leave parameters to their defaults.
IRI::SmallObject *fullFunctionDeduction(IRI::SmallObject *tmpl, IRI::TypeElem *target,
                                        IRI::Node *explicitArgs, bool *argsOk, bool force);

// A pack expansion type and its pattern.
bool isPackExpansionType(IRI::TypeElem *t);
IRI::TypeElem *expansionPattern(IRI::TypeElem *t);

} // namespace QOR::FEC
