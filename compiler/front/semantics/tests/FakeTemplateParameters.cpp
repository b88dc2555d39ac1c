// The templates as the tests of the type foundations see them, which link no templates: no unit
// of these tests declares a template, so the stack stays empty, there is never a parameter to
// hide or to find redeclared, no header waits for a class, no template body is replayed and
// nothing was made from a template.

#include "compiler/front/semantics/Templates.h"

namespace QOR::FEC {

TemplateStack Templates;

void SwitchTemplateParameters(IRI::SmallObject *, int) {}
void CheckParameterRedeclaration(IRI::SmallObject *, IRI::XSYM *, bool) {}
void CheckTemplateHeader(IRI::SmallObject *, int, bool *) {}
bool TemplateStack::InTemplate() { return false; }
bool TemplateStack::IsCurrent(IRI::SmallObject *) { return false; }
STemplateHeader *TemplateStack::LinkTemplate(IRI::SmallObject *, IRI::TypeElem *, int, bool *,
                                             bool) {
    return nullptr;
}
IRI::SmallObject *getBodyLexemOriginal() { return nullptr; }
IRI::SmallObject *getTemplateOrigin(IRI::SmallObject *, bool, bool) { return nullptr; }
STemplateHeader *TemplateStack::GetFirstFree() { return nullptr; }
STemplateHeader *TemplateStack::AssociateTemplate(IRI::SmallObject *, bool) { return nullptr; }
void TemplateStack::RelocateTemplate(IRI::BlockTables *) {}
bool TemplateStack::PostProcessing(IRI::SmallObject *, bool) { return false; }
bool TemplateStack::ExplInstDeclared() { return false; }
bool TemplateStack::CheckExplInst(IRI::SmallObject *) { return false; }
IRI::SmallObject *TemplateStack::AssociateClassTemplate(IRI::SmallObject *, TemplLookupMode,
                                                        TemplKind *kind, bool) {
    *kind = tkNone;
    return nullptr;
}

} // namespace QOR::FEC
