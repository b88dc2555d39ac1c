// Stand-in for the semantic subsystems until they are built: every operation that needs them
// fails.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/semantics/Semantics.h"

namespace QOR::FEC {

namespace {

[[noreturn]] void absent() { throw SubsystemUnavailable("the semantic analysis"); }

} // namespace

int32_t PassNo = 0;
int32_t PassNo1 = 0;

void InitContext() { absent(); }
void InitPass2() { absent(); }
IRI::Node *pass1(IRI::Node *) { absent(); }
IRI::Node *pass1a(IRI::Node *) { absent(); }
int pass2i(IRI::Node *) { absent(); }
IRI::Node *passRefs(IRI::Node *) { absent(); }
void checkInlineFunctions() { absent(); }
void completeArrays() { absent(); }
void InitConstExpression() { absent(); }
void InitGenSwitch() { absent(); }
void InitGenLabel() { absent(); }
void InitGenBlock() { absent(); }
void InitGenStackFrame() { absent(); }
void InitAccessRights() { absent(); }
void InitCtorsDtors() { absent(); }
void InitClassEnum() { absent(); }
void InitDeclaration1() { absent(); }
void InitGenClassOffset() { absent(); }
void InitData() { absent(); }
void InitTemplates() { absent(); }
void InitDeducing() { absent(); }
void InstantiateSuspendedFunction() { absent(); }

} // namespace QOR::FEC
