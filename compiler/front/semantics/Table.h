// The scope display: the scopes that enclose the point of the parse, innermost last, and the
// block table into which the innermost one declares.
//
// Level 0 is the global block; namespaces, classes, functions, compound statements and typedef
// scopes open above it, at most 256 levels. Beside it the namespace display keeps, per level,
// the namespaces that using-directives make visible there; unqualified lookup refills it when
// the display has changed since the last fill. All state belongs to the one translation unit.
#pragma once

#include "compiler/front/lexer/TreeString.h"
#include "compiler/tree/Object.h"
#include "compiler/tree/TTTContainers.h"

#include <cstdint>

namespace QOR::IRI {
struct BlockTables;
struct ClassRepresentation;
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

constexpr int DISPLAY_LEVELS = 256;

// The per-level lists of namespaces nominated by using-directives.
class NamespaceDisplay {
public:
    NamespaceDisplay();
    IRI::TTTVector<IRI::SmallObject *> &operator[](int level) { return lists_[level]; }
    bool changed() const { return changed_; }
    void setChanged(bool on) { changed_ = on; }
    // Empties every list the last fill may have written and records top as the new extent.
    void reset(int top);

private:
    bool changed_ = true;
    IRI::TTTVector<IRI::SmallObject *> lists_[DISPLAY_LEVELS];
    int filled_ = DISPLAY_LEVELS;
};

extern IRI::SmallObject *Display[DISPLAY_LEVELS];
extern int Level;
extern IRI::BlockTables *CurrLevel;
extern int Depths[DISPLAY_LEVELS];
extern IRI::SmallObject TopLevelBlock;
extern NamespaceDisplay *nsDisplay;

// Levels and scopes.
void StartTables();
void NextLevel(IRI::SmallObject *owner, IRI::BlockTables *block);
void AddScope(IRI::SmallObject *owner);
// Opens a scope of kind 7, 11, 12 or 16 and answers its object; tag 84 marks a try block, 85 a
// handler block.
IRI::SmallObject *NewScope(IRI::ObModeE kind, IRI::SmallObject *owner, int tag);
IRI::SmallObject *newFunctionScope();
inline IRI::SmallObject *CurrentIsFunction() { return newFunctionScope(); }
void PredLevel();
void takeOffScope();
void RemoveScope(bool checkParams);
void RemoveScopes();
IRI::SmallObject *SaveScope();
void RestoreScope();
void PreSaveScope();
int GiveDepth();
void ClearDepth();
void SetDepth(int n);
void setDisplayChanged();

// Queries.
IRI::SmallObject *DisplayTop();
IRI::SmallObject *DisplayUnder();
IRI::SmallObject *DisplayScope(int level);
int CurrentLevel();
IRI::BlockTables *CurrentScope();
bool OutermostBlock();
IRI::SmallObject *CurrentNamespace();
IRI::SmallObject *CurrentFunction(bool skipLambdas);
IRI::SmallObject *CurrentClass(bool skipLambdas);
IRI::SmallObject *CurrentClass();
bool ClassBody();
IRI::BlockTables *FunctionInClass();
IRI::SmallObject *CurrentTemplate();
IRI::SmallObject *detContext(IRI::SmallObject *object);
IRI::SmallObject *detContext(bool skipLambdas);
bool LegalTemplatePosition();
IRI::SmallObject *FirstParameter(bool useContext);
bool FirstParameter(IRI::SmallObject *&out, bool useContext);
IRI::SmallObject *GetUpperOwner();
bool functionPrototypeScope();
bool InTemplateHeader();
void setBlockContext(IRI::SmallObject *object);
IRI::SmallObject *getBlockContext();
IRI::SmallObject *getBlockContextAnyway();

// Block tables.
IRI::SmallObject *AddId(IRI::XSYM *name, IRI::ObModeE kind, IRI::BlockTables *block);
IRI::SmallObject *AddIdPrev(IRI::XSYM *name, IRI::ObModeE kind);
void AddHashChain(IRI::SmallObject *object);
IRI::SmallObject *DuplicateObject(IRI::SmallObject *object);
IRI::SmallObject *CurrentObject();
void DestroyLastObject(IRI::SmallObject *object, IRI::BlockTables *block);
void DestroyLastObject(IRI::SmallObject *object);
IRI::SmallObject *StartSearch();
IRI::SmallObject *PreviousObject();
IRI::SmallObject *getFirstMember(IRI::SmallObject *cls);
void MakeErrorBlock(IRI::Node *node, IRI::XSYM *name);
void RemoveClassOrEnum();
IRI::ClassRepresentation *GiveRepr(IRI::SmallObject *cls);
bool IsAggregateClass(IRI::SmallObject *cls);

// The namespace display.
void fillNamespaceDisplay(int top);
void addNamespaceToDisplay(int level, IRI::SmallObject *scope);
int getNamespacesIntersection(int level, IRI::SmallObject *ns);

} // namespace QOR::FEC
