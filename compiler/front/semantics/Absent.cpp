// Stand-in for the semantic subsystems until they are built: every operation that needs them
// fails. Their module resets do nothing: a module that is not built keeps no state, and the
// compilation must get past the resets to reach the parse.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/semantics/Semantics.h"

namespace QOR::FEC {

namespace {

[[noreturn]] void absent() { throw SubsystemUnavailable("the semantic analysis"); }

} // namespace

int32_t PassNo = 0;
int32_t PassNo1 = 0;

IRI::Node *pass1(IRI::Node *) { absent(); }
IRI::Node *pass1a(IRI::Node *) { absent(); }
int pass2i(IRI::Node *) { absent(); }
IRI::Node *passRefs(IRI::Node *) { absent(); }
void checkInlineFunctions() { absent(); }
void completeArrays() { absent(); }
void InitContext() {}
void InitPass2() {}
void InitConstExpression() {}
void InitGenSwitch() {}
void InitGenLabel() {}
void InitGenBlock() {}
void InitGenStackFrame() {}
void InitAccessRights() {}
void InitCtorsDtors() {}
void InitClassEnum() {}
void InitDeclaration1() {}
void InitGenClassOffset() {}
void InitData() {}
void InitTemplates() {}
void InitDeducing() {}

void InstantiateSuspendedFunction() { absent(); }

} // namespace QOR::FEC
