// The services that the layers above the tables lend to the tables, the lexer and the grammar,
// installed when a run sets up its scope display, and the release of the run's trees and blocks.
//
// The tables name types in messages, fold, type conditions and calls, judge access and read
// member names through these services; each layer installs its own here, so that the layers
// below it link without it (their unit tests do) and fail honestly as not available when a test
// reaches a service it did not install.

#include "compiler/kvfront/classes/Classes.h"
#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/driver/Passes.h"
#include "compiler/kvfront/expr/Conversions.h"
#include "compiler/kvfront/expr/MemberPointers.h"
#include "compiler/kvfront/expr/NewDelete.h"
#include "compiler/kvfront/expr/TreeTyping.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/expr/TypingSteps.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/lexparse/FunctionalConversion.h"
#include "compiler/kvfront/lexparse/GrammarSteps.h"
#include "compiler/kvfront/lifetime/Exceptions.h"
#include "compiler/kvfront/lifetime/Namespaces.h"
#include "compiler/kvfront/lifetime/RuntimeTypes.h"
#include "compiler/kvfront/members/Access.h"
#include "compiler/kvfront/members/MemberSelection.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/overload/OperatorFunctions.h"
#include "compiler/kvfront/overload/Overload.h"
#include "compiler/kvfront/tables/DeclaratorTypes.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"
#include "compiler/kvfront/templates/Templates.h"

namespace kvfront {

// The tables' messages name types and objects with the expression layer's texts, case labels
// fold with the constant folder, sizeof is evaluated as the folder meets it, and the conditions the
// parser builds get their conversion to bool from the typing layer, and calls are typed by the call
// layer, which also makes the constructor calls of C(arguments) (the declarator layer builds the
// type of T(argument) for other types), member access is judged by the
// access layer, the names after . and -> are read by the member-selection layer, the names after
// "operator" by the operator-function layer, the namespace heads and using forms by the namespace
// layer, and the class, enumeration and template layers install their services; the exception
// layer types throw expressions, typeid and dynamic_cast.
void InitScopeDisplay() {
    InstallTypeNames();
    InstallAccessControl();
    InstallMemberSelection();
    InstallNamespaces();
    InstallOperatorNames();
    InstallFolding();
    SizeofEvaluation = EvaluateSizeof;
    ConvertToTruthValue = MakeCondition;
    CallTyping = CallType;
    ConversionServices.typeOfSpecifiers = [](intptr_t specifiers, Object typeName) {
        return TypeOfTypeId(specifiers, reinterpret_cast<intptr_t>(typeName), NewTypeBuffer());
    };
    ConversionServices.constructorCall = ConstructorCallNode;
    NewTyping = NewType;
    DeleteTyping = DeleteType;
    MemberPointerTyping = {MemberPointerOperatorType, MemberPointerComparison,
                           MemberPointerConversion, MemberAddressType, PutMemberPointerWords};
    MemberSelectionTyping = ProcessSelector;
    ExceptionTyping = {ThrowType, DynamicClassCast, PolymorphicTypeid, TypeInfoObject};
    InstallClasses();
    InstallTemplates();
    // A run abandoned halfway leaves neither a written constant nor a static temporary behind.
    ForgetMemberPointerConstants();
    TakePendingTemporary();
    InitScopes();
}

// The nodes go back with the pools; the program list must not outlive them, or the next unit run
// in the same process (the tests run many) would find the last unit's items at its head.
void FreeSyntaxTree() { ResetProgram(); }

void FreeScopeBlocks() { FreeAllBlocks(); }

void FreeBaseClassArray() {}

} // namespace kvfront
