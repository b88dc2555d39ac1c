// Stand-ins for the names, scopes, types and statement trees still to be built: the typing
// passes over function bodies, the qualified-name reader with its records and contexts, and the
// classification of names that need it.
//
// What C needs works: unqualified names are classified as C's three kinds of identifier through
// the real lookup, a parameter list without cv-qualifiers has none, and the coordinates are not
// kept. Everything else fails as not available. The module resets do nothing: a module that is not
// built keeps no state, and the compilation must get past the resets to reach the parse.

#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/parser/ExtendedLexan.h"

namespace QOR::FEC {

namespace {

constexpr const char *kAnalysis = "the semantic analysis";
constexpr const char *kNames = "the qualified-name reader";

} // namespace

KV_STAND_IN void InitContext() {}
KV_STAND_IN void InitPass2() {}
KV_STAND_IN void InitGenSwitch() {}
KV_STAND_IN void InitGenLabel() {}
KV_STAND_IN void InitGenBlock() {}
KV_STAND_IN void InitGenStackFrame() {}

// The typing passes.

KV_STAND_IN IRI::Node *pass1(IRI::Node *) { notAvailable(kAnalysis); }
KV_STAND_IN IRI::Node *pass1a(IRI::Node *) { notAvailable(kAnalysis); }
KV_STAND_IN int pass2i(IRI::Node *) { notAvailable(kAnalysis); }
KV_STAND_IN IRI::Node *passRefs(IRI::Node *) { notAvailable(kAnalysis); }
KV_STAND_IN void checkInlineFunctions() { notAvailable(kAnalysis); }
KV_STAND_IN void completeArrays() { notAvailable(kAnalysis); }

// What the token layer asks of the declarations being parsed.

KV_STAND_IN IRI::TypeElem *globDummy() { notAvailable(kAnalysis); }
KV_STAND_IN IRI::Node *ProcessParamThunk(IRI::SmallObject *, IRI::Node *) {
    notAvailable(kAnalysis);
}
KV_STAND_IN void IncDeclCoordLevel() { notAvailable(kAnalysis); }
KV_STAND_IN void DecDeclCoordLevel() { notAvailable(kAnalysis); }
KV_STAND_IN bool inFormPar() { notAvailable(kAnalysis); }
KV_STAND_IN void setInFormPar(bool) { notAvailable(kAnalysis); }
KV_STAND_IN void SetDeclarationCoordinates(Lexem *) {}
KV_STAND_IN void SetQualCoordinates(Lexem *) {}

// Qualified-identifier records and contexts.

KV_STAND_IN QualIdent *QualStruct() { notAvailable(kAnalysis); }
KV_STAND_IN QualIdent *QualStructBelow() { notAvailable(kAnalysis); }
KV_STAND_IN QualIdent *saveQualIdent(const QualIdent *) { notAvailable(kAnalysis); }
KV_STAND_IN void restoreQualIdent(QualIdent *, QualIdent *) { notAvailable(kAnalysis); }
KV_STAND_IN void releaseQualIdent(QualIdent *) { notAvailable(kAnalysis); }
KV_STAND_IN void UnqualifiedName(IRI::XSYM *, bool, IRI::SmallObject *, IRI::TypeElem *) {
    notAvailable(kAnalysis);
}
KV_STAND_IN IRI::SmallObject *MakeContext(QualIdent *, IRI::SmallObject **) {
    notAvailable(kAnalysis);
}
KV_STAND_IN void decQualParsingLevel() { notAvailable(kAnalysis); }
KV_STAND_IN IRI::SmallObject *LastQualifier(const QualIdent *) { notAvailable(kAnalysis); }
KV_STAND_IN IRI::XSYM *UnqualifiedIdent(const QualIdent *) { notAvailable(kAnalysis); }
KV_STAND_IN ContextState *saveContextState() { notAvailable(kAnalysis); }
KV_STAND_IN void restoreContextState(const ContextState *) { notAvailable(kAnalysis); }
KV_STAND_IN ContextSentinel::ContextSentinel(IRI::SmallObject *, IRI::SmallObject *) : saved{} {
    notAvailable(kAnalysis);
}
KV_STAND_IN ContextSentinel::~ContextSentinel() = default;

// The classification of names.

KV_STAND_IN int QualifiedItem(int mode, int, bool, IRI::SmallObject *, IRI::TypeElem *) {
    // A name after "::" (mode 2) or followed by "::" is qualified; anything else is left to
    // StandaloneId.
    if (mode == 2)
        notAvailable(kNames);
    parserQueries.step();
    parserQueries.forget();
    const bool qualified = parserQueries.step()->code == LEX_COLONCOLON;
    parserQueries.recall();
    if (qualified)
        notAvailable(kNames);
    return 0;
}

KV_STAND_IN int StandaloneId(int, int afterClass, Lexem *) {
    parserQueries.forget();
    IRI::XSYM *name = parserQueries.lastId();
    SemanticValue &value = *parserQueries.value;
    if (afterClass != 0) {
        IRI::SmallObject *tag = FindId(name, SK_CLASS_ONLY);
        value = {};
        if (tag != nullptr && IRI::getObMode(tag) == IRI::ObClass) {
            value.specifier.specs.typeObject = tag;
            return TOK_QUALCLASSSPEC;
        }
        if (tag != nullptr && IRI::getObMode(tag) == IRI::ObEnum) {
            value.specifier.specs.typeObject = tag;
            return TOK_QUALENUMSPEC;
        }
        value.name.ident = name;
        return TOK_IDENTIFIER;
    }
    IRI::SmallObject *object = FindId(name, SK_ORDINARY);
    value = {};
    if (object != nullptr && IRI::getObMode(object) == IRI::ObTypedef) {
        value.specifier.specs.typeObject = object;
        return TOK_QUALTYPESPEC;
    }
    value.name.ident = name;
    return TOK_IDENTIFIER;
}

// No cv-qualifier after a parameter list reads as none; one would need the reader.
KV_STAND_IN uint64_t CVQualCode(IRI::Node *) {
    const int next = parserQueries.step()->code;
    if (next == LEX_CONST || next == LEX_VOLATILE)
        notAvailable(kNames);
    return 0;
}
KV_STAND_IN void AddQualification(IRI::SmallObject *, IRI::TypeElem *) { notAvailable(kNames); }
KV_STAND_IN int CheckTemplateName(IRI::SmallObject *, IRI::Node *, int, bool) {
    notAvailable(kNames);
}
KV_STAND_IN bool getFromTypename() { return false; }
KV_STAND_IN void setFromTypename(bool) { notAvailable(kNames); }
KV_STAND_IN void ProcessNamespaceAlias(IRI::XSYM *) { notAvailable(kNames); }
KV_STAND_IN IRI::SmallObject *NewNamespace(IRI::XSYM *, bool) { notAvailable(kNames); }
KV_STAND_IN void incQualParsingLevel() { notAvailable(kNames); }
KV_STAND_IN void setQualMemberNode(QualIdent *, IRI::Node *) { notAvailable(kNames); }
KV_STAND_IN bool getIncomplete() { return false; }

} // namespace QOR::FEC
