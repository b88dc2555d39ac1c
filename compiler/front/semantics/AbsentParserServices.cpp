// Stand-ins for the services the token layer needs of the semantic subsystems that are not built
// yet: every one fails as not available. The scope display and lookup are real (Table, LookUp):
// ordinary lookup here is the display's.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ParserServices.h"

namespace QOR::FEC {

namespace {

// Because this never returns, the functions below that have a result type can end in the call with
// no return statement, and no caller receives an invented value.
[[noreturn]] void absent() { throw SubsystemUnavailable("the semantic analysis"); }

} // namespace

IRI::TypeElem *globDummy() { absent(); }
IRI::Node *ProcessParamThunk(IRI::SmallObject *, IRI::Node *) { absent(); }
// The seven-argument overload does the work, so this call does not recurse. StandaloneId relies on
// it for both kinds, and takes null to mean a plain identifier.
IRI::SmallObject *FindId(IRI::XSYM *name, int kind) {
    // Needed only to fill the third argument; its value is not read afterwards.
    int found = 0;
    return FindId(name, kind, found, false, nullptr, false, nullptr);
}
void IncDeclCoordLevel() { absent(); }
void DecDeclCoordLevel() { absent(); }
// Answering false instead would let CheckAccessRights carry on as if no parameter list were open.
bool inFormPar() { absent(); }
void setInFormPar(bool) { absent(); }
QualIdent *QualStruct() { absent(); }
QualIdent *QualStructBelow() { absent(); }
QualIdent *saveQualIdent(const QualIdent *) { absent(); }
void restoreQualIdent(QualIdent *, QualIdent *) { absent(); }
void releaseQualIdent(QualIdent *) { absent(); }
void UnqualifiedName(IRI::XSYM *, bool, IRI::SmallObject *, IRI::TypeElem *) { absent(); }
IRI::SmallObject *MakeContext(QualIdent *, IRI::SmallObject **) { absent(); }
void decQualParsingLevel() { absent(); }
IRI::SmallObject *LastQualifier(const QualIdent *) { absent(); }
IRI::XSYM *UnqualifiedIdent(const QualIdent *) { absent(); }
ContextState *saveContextState() { absent(); }
void restoreContextState(const ContextState *) { absent(); }
// The throw leaves the constructor unfinished, so the destructor never runs for that object.
ContextSentinel::ContextSentinel(IRI::SmallObject *, IRI::SmallObject *) : saved{} { absent(); }
// Has nothing to restore, since no construction through the constructor above completes.
ContextSentinel::~ContextSentinel() = default;
// A silent return would lose a check that instances are meant to replay.
void addToTemplateAccessList(IRI::SmallObject *, IRI::SmallObject *, IRI::SmallObject *,
                             IRI::Node *, IRI::Node *) {
    absent();
}
void add_nested_access_list(IRI::SmallObject *, IRI::SmallObject *, IRI::SmallObject *) {
    absent();
}
void CheckAccessRights(IRI::SmallObject *, IRI::Node *, IRI::SmallObject *, IRI::SmallObject *) {
    absent();
}
void CheckDefaultCtor(IRI::SmallObject *, IRI::Node *, int, bool, IRI::SmallObject *) { absent(); }
void CheckDefaultCtor(IRI::Node *, IRI::SmallObject *, bool) { absent(); }
void addToTemplateCheckList(IRI::Node *, IRI::Node *) { absent(); }

} // namespace QOR::FEC
