// The template headers of the declaration being parsed, and the services of template parameters
// that the grammar and the declaration actions call.
//
// Every `template<...>` prefix becomes a header on one stack, `Templates`, outermost first. The
// declaration actions associate the headers, from the bottom, with the entities they declare;
// when the declaration ends the headers are popped and their parameters hidden again. A
// parameter list is a TemplPars object whose parameters follow it in its block; a parameter is
// bound to an argument in its own attributes, so bindings are global state that the sentinels
// of Templates.h save and restore.

#pragma once

#include "compiler/base/kernel/ErrorCode.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace QOR::IRI {
struct Node;
struct BlockTables;
struct PackInfo;
struct XSYM;
} // namespace QOR::IRI

namespace QOR::FEC {

struct EQTypesContext;
struct Specs;
struct TSP;
class TemplateSentinel;
struct InstTypeMode;

// One template header: the list written in its prefix (null for `template` without a list),
// the list it stands for after association, the template's own instance type, and whether it
// keeps its own list instead of merging into the first declaration's.
struct STemplateHeader {
    STemplateHeader(IRI::SmallObject *params, IRI::SmallObject *assocParams)
        : params(params), assocParams(assocParams) {}

    IRI::SmallObject *params;
    IRI::SmallObject *assocParams;
    IRI::TypeElem *selfType = nullptr;
    bool keepOwnParams = false;
};

// How a class head looks for the template a header belongs to: 0 reports list mismatches, 1
// only suppresses, 2 and 3 reject `template<>` inside a template, 4 resolves, associates and
// reports when nothing matches.
enum TemplLookupMode : int32_t {
    tlmReport = 0,
    tlmSuppress = 1,
    tlmInTemplate = 2,
    tlmInTemplate2 = 3,
    tlmResolve = 4
};
// Whether a header was available: 3, else 0.
enum TemplKind : int32_t { tkNone = 0, tkHeader = 3 };

class TemplateStack {
public:
    void Init();
    int PushTemplate(IRI::SmallObject *params, bool externTemplate);
    TemplateStack &PushNext(IRI::SmallObject *params);
    void PopTemplate();
    void PopTemplates();
    bool NonAssoc() const { return assocCount < headers.size(); }
    // The headers before a declaration that error recovery gave up go with it: none is left to
    // be reported as belonging to no declaration.
    void AbandonDeclaration() {
        prepared = false;
        assocCount = unsigned(headers.size());
    }
    void PopNonAssoc();
    void CheckNonAssoc();
    STemplateHeader *GetFirstFree();
    STemplateHeader *FindAssoc(IRI::SmallObject *tmpl);
    IRI::TypeElem *RestoreActuals(IRI::SmallObject *tmpl);
    // The template or partial specialisation being defined whose own instance type is tmpl
    // applied to args, or null.
    IRI::SmallObject *FindCurrent(IRI::SmallObject *tmpl, IRI::Node *args);
    IRI::SmallObject *CompareLastAssoc(IRI::TypeElem *type);
    bool needSuppress(IRI::SmallObject *params);
    void SuppressTemplateParameters(IRI::SmallObject *firstParams, IRI::SmallObject *decl);
    void SuppressTemplateParameters(STemplateHeader *header);
    // Moves the first free header's parameter list (or that of the given header) into block:
    // the old parameters become placeholders that lead to their copies.
    void RelocateTemplate(IRI::BlockTables *block);
    void RelocateTemplate(STemplateHeader *header, IRI::BlockTables *block);
    bool HeaderChecked() const { return headerChecked; }
    void HeaderChecked(bool on) { headerChecked = on; }

    // Association of headers with declarations.
    STemplateHeader *PrepareTemplate(IRI::SmallObject *entity);
    STemplateHeader *AssociateTemplate(IRI::SmallObject *entity, bool checkDefaults);
    bool CheckExplInst(IRI::SmallObject *entity);
    STemplateHeader *LinkTemplate(IRI::SmallObject *entity, IRI::TypeElem *type, int level,
                                  bool *specialization, bool flag);
    bool LinkName(IRI::SmallObject *entity);
    bool PostProcessing(IRI::SmallObject *entity, bool skip);
    IRI::SmallObject *AssociateClassTemplate(STemplateHeader *header, TemplLookupMode mode,
                                             TemplKind *kind, IRI::SmallObject *entity,
                                             bool friendDeclaration);
    IRI::SmallObject *AssociateClassTemplate(IRI::SmallObject *entity, TemplLookupMode mode,
                                             TemplKind *kind, bool friendDeclaration);
    IRI::SmallObject *AssociateClassTemplate(IRI::TypeElem *type, TemplLookupMode mode,
                                             TemplKind *kind, bool friendDeclaration,
                                             IRI::SmallObject **headerList);

    std::size_t size() const { return headers.size(); }
    STemplateHeader &operator[](std::size_t i) { return headers[i]; }

    // The queries of the global stack that the scopes and the typing ask.
    static bool InTemplate();
    static bool IsCurrent(IRI::SmallObject *tmpl);
    // The innermost header is that of an explicit instantiation (`template` without a list).
    static bool ExplInstDeclared();

    std::deque<STemplateHeader> headers;
    unsigned assocCount = 0;
    unsigned sequenceSize = 0;
    int extraCount = 0;
    bool prepared = false;
    bool headerChecked = false;
    bool externTemplate = false;
};

extern TemplateStack Templates;
// The depth of template declarations (raised per pushed header and per replayed template
// body); a setting of the token layer, which a trial parse saves.
extern int32_t WeAreInTemplateDeclaration;
extern IRI::Node *globalActuals;
extern IRI::SmallObject *globalPrimaryTemplate;

void PushTemplate(IRI::SmallObject *params, bool externTemplate);
void PushNextTemplate(IRI::SmallObject *params);
void PopTemplates();
void HideTemplateHeader();
STemplateHeader *LinkTemplate(IRI::SmallObject *entity, IRI::TypeElem *type);
void CheckTemplateHeader(IRI::SmallObject *entity, int level, bool *specialization);
// Makes the class (with its members), function or static data member that an explicit
// instantiation names; a declaration (`extern template`) marks them so that no use in the unit
// makes their bodies.
void MakeExplicitInstantiation(IRI::SmallObject *entity, bool declaration);

// Parameters and their bindings. A template object stands for its parameter list (TmplPar); a
// TemplPars object for itself; parameters are numbered from 1.
IRI::SmallObject *templateParameterList(IRI::SmallObject *tmpl);
// Whether a template parameter is a pack.
bool isPackParameter(IRI::SmallObject *param);
// The pack record of a template parameter pack, or null.
IRI::PackInfo *packRecord(IRI::SmallObject *param);
IRI::SmallObject *TemplateTypeParameter(IRI::SmallObject *param, IRI::TypeElem *defaultType);
void SetTemplateParameters(IRI::SmallObject *tmpl, IRI::Node *list, bool explicitArgs,
                           bool resetPacks);
void SetTemplateParameter(IRI::SmallObject *tmpl, IRI::Node *value, int i);
void SetTemplateParametersEx(IRI::SmallObject *obj, IRI::Node *list, TemplateSentinel &sentinel,
                             bool explicitArgs);
void SetTemplateParameterForTemplate(IRI::SmallObject *tmpl, IRI::SmallObject *other, int i,
                                     bool unused);
void SetTemplateParametersForTemplate(IRI::SmallObject *tmpl, IRI::SmallObject *other);
void SwitchTemplateParameters(IRI::SmallObject *obj, int on);
void nullTemplateParameterValue(IRI::SmallObject *param);
void NullTemplateParameter(IRI::SmallObject *param);
void NullTemplateParameters(IRI::SmallObject *tmpl, bool hide);
void NullTemplateParametersEx(IRI::SmallObject *obj, bool hide);
void desactivateTemplateParameter(IRI::SmallObject *param);
IRI::SmallObject *FindTemplateParameter(IRI::SmallObject *params, IRI::XSYM *name);
void CheckParamName(IRI::SmallObject *params, IRI::SmallObject *param);
void CheckParameterRedeclaration(IRI::SmallObject *scope, IRI::XSYM *name, bool force);
void haulUpLastTemplateParameter(IRI::SmallObject *params, int n);
IRI::Node *MakeActualList(IRI::SmallObject *tmpl, bool partial);
bool ContextEQTypes(IRI::TypeElem *a, IRI::TypeElem *b, IRI::SmallObject *tmpl,
                    IRI::SmallObject *other, bool nullAfter);
bool checkFunctionTemplateForDefaults(IRI::SmallObject *params, ErrorCode code);

// Parameter declarations and header completion (the grammar's actions).
IRI::SmallObject *CreateStartWord(int exportFlag);
IRI::SmallObject *TemplateParameter(Specs specs, TSP *declarator, IRI::Node *defaultValue);
void ProcessTemplateParameters(IRI::SmallObject *list);
void PostProcessTemplate(IRI::SmallObject *list, IRI::SmallObject *entity, bool specialization);
// Leaves a template argument list at its closing ">".
void processRightAngle();
void LinkTemplateError(IRI::SmallObject *obj);

// Template-ids met while parsing: a known template with its arguments, a name not yet known as
// a template; whether a template argument is a pack expansion.
// The first form answers the instance's type when wantType is set; otherwise it inserts the
// identifier that stands for the id into the token stream and answers null.
IRI::TypeElem *ProcessTemplateInstance(int wantType, IRI::SmallObject *tmpl, IRI::Node *arguments,
                                       uint64_t state, IRI::Node *node, InstTypeMode mode);
IRI::TypeElem *ProcessTemplateInstanceId(int unused, IRI::XSYM *name, IRI::Node *arguments,
                                         IRI::Node *qualification, uint64_t flags);
bool checkPackExpansion(IRI::Node *expression);

// Comparison of parameter lists.
bool CompareTemplates(IRI::SmallObject *first, IRI::SmallObject *second, bool report,
                      bool instantiateTypes, IRI::SmallObject *owner = nullptr,
                      bool copyDefaults = false, bool packTolerant = false);
bool CompareTemplateParameters(IRI::SmallObject *p1, IRI::SmallObject *p2, EQTypesContext *context,
                               bool report, int number, IRI::SmallObject *owner,
                               bool instantiateTypes, bool copyDefaults, bool packTolerant);
void ReplaceTemplateParameters(IRI::SmallObject *copy, IRI::SmallObject *source);

// What the template Parts still to come provide; they fail as not available in this build.
IRI::TypeElem *CreateIncompleteTypeWithFormals(IRI::SmallObject *tmpl, IRI::SmallObject *params);
IRI::TypeElem *CreateIncompleteType(IRI::SmallObject *tmpl, IRI::Node *args);
IRI::SmallObject *FindTmplOrigin(IRI::SmallObject *spec);
IRI::SmallObject *GetPrimaryTemplate(IRI::SmallObject *spec);
void SimplifyTemplate(IRI::SmallObject *params);
bool CheckNontypeType(IRI::TypeElem *type);
void CheckFullSpecScope(IRI::SmallObject *entity, bool explicitInstantiation);
bool isGeneratedSpec(IRI::SmallObject *scope);
bool CompareTypeWithTemplate(IRI::TypeElem *type, IRI::SmallObject *params);
IRI::SmallObject *getTemplateOrigin(IRI::SmallObject *entity, bool flag1, bool flag2);
IRI::TypeElem *InstantiateFunctionType(IRI::TypeElem *type, IRI::SmallObject *context,
                                       InstTypeMode mode, bool flag);
// A declared type in canonical form: a template-id that names the class template whose header
// is open with that header's own parameters becomes the class's type; everything else stays.
IRI::TypeElem *SimplifyType(IRI::TypeElem *type);
IRI::Node *InstantiateTree(IRI::Node *tree, IRI::SmallObject *context, InstTypeMode mode);
IRI::Node *instantiateExceptions(IRI::Node *exceptions, IRI::SmallObject *context,
                                 InstTypeMode mode);
// The attribute list of an instance's entity replaced by an instantiated copy of it.
void instantiateObjectAttributes(IRI::SmallObject *obj, IRI::SmallObject *context,
                                 InstTypeMode mode);
// The same, with the alignment its alignas nodes ask evaluated: for a variable, data member or
// anonymous-union member one below what its type needs is error 885.
void instantiateEntityAttributes(IRI::SmallObject *copy, IRI::SmallObject *context,
                                 InstTypeMode mode);
IRI::SmallObject *FindMatchAll(IRI::SmallObject *owner, IRI::SmallObject *tmpl, bool flag1,
                               bool flag2);

} // namespace QOR::FEC
