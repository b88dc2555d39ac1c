// Stand-ins for the classifier's services of subsystems not built yet. Every one fails as not
// available, except what C needs: unqualified names are classified as C's three kinds of
// identifier through the real lookup, a parameter list without cv-qualifiers has none, and the
// coordinates are not kept.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ParserServices.h"

namespace QOR::FEC {

namespace {

[[noreturn]] void absent(const char *what) { throw SubsystemUnavailable(what); }

constexpr const char *kNames = "the qualified-name reader";

} // namespace

void SetDeclarationCoordinates(Lexem *) {}
void SetQualCoordinates(Lexem *) {}

int QualifiedItem(int mode, int, bool, IRI::SmallObject *, IRI::TypeElem *) {
    // A name after "::" (mode 2) or followed by "::" is qualified; anything else is left to
    // StandaloneId.
    if (mode == 2)
        absent(kNames);
    Step();
    Forget();
    const bool qualified = Step()->code == LEX_COLONCOLON;
    Recall();
    if (qualified)
        absent(kNames);
    return 0;
}

int StandaloneId(int, int afterClass, Lexem *) {
    Forget();
    IRI::XSYM *name = lastId();
    if (afterClass != 0) {
        IRI::SmallObject *tag = FindId(name, SK_CLASS_ONLY);
        yylval = {};
        if (tag != nullptr && IRI::getObMode(tag) == IRI::ObClass) {
            yylval.specifier.specs.typeObject = tag;
            return TOK_QUALCLASSSPEC;
        }
        if (tag != nullptr && IRI::getObMode(tag) == IRI::ObEnum) {
            yylval.specifier.specs.typeObject = tag;
            return TOK_QUALENUMSPEC;
        }
        yylval.name.ident = name;
        return TOK_IDENTIFIER;
    }
    IRI::SmallObject *object = FindId(name, SK_ORDINARY);
    yylval = {};
    if (object != nullptr && IRI::getObMode(object) == IRI::ObTypedef) {
        yylval.specifier.specs.typeObject = object;
        return TOK_QUALTYPESPEC;
    }
    yylval.name.ident = name;
    return TOK_IDENTIFIER;
}

// No cv-qualifier after a parameter list reads as none; one would need the reader.
uint64_t CVQualCode(IRI::Node *) {
    const int next = Step()->code;
    if (next == LEX_CONST || next == LEX_VOLATILE)
        absent(kNames);
    return 0;
}
void AddQualification(IRI::SmallObject *, IRI::TypeElem *) { absent(kNames); }
int CheckTemplateName(IRI::SmallObject *, IRI::Node *, int, bool) { absent(kNames); }
bool getFromTypename() { return false; }
void setFromTypename(bool) { absent(kNames); }
void ProcessNamespaceAlias(IRI::XSYM *) { absent(kNames); }
IRI::SmallObject *NewNamespace(IRI::XSYM *, bool) { absent(kNames); }
void incQualParsingLevel() { absent(kNames); }
void setQualMemberNode(QualIdent *, IRI::Node *) { absent(kNames); }
void IncTemplateHeaderLevel() { absent("the templates"); }
int MemberSelectorNew(bool) { absent("the expression analysis"); }
void CurrentObject1(IRI::SmallObject *) { absent("the declaration analysis"); }
IRI::SmallObject *Enumerator(IRI::XSYM *) { absent("the declaration analysis"); }
void BeginExternSpec(int) { absent("the declaration analysis"); }
IRI::Node *CreateStartWord(bool) { absent("the templates"); }
bool getIncomplete() { return false; }
int ProcessIncompleteName(IRI::Node *, bool) { absent("the templates"); }
int SpecialFunctionId(IRI::SmallObject *, bool) { absent("the operator functions"); }
IRI::Node *selectLiteralOperator(Lexem *, IRI::Node *) { absent("the literal operators"); }

} // namespace QOR::FEC
