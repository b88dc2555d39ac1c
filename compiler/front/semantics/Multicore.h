// DSP mode: on a target with more than one kernel every function and object belongs to the RISC
// side or the DSP side, and the two are kept apart.
//
// An entity is on the DSP side when its type carries the DSP memory space, which it gets from
// the DSP pragmas (per-namespace lists of names) or by being declared inside a DSP function.
// dspMode counts the open display levels whose owner is on the DSP side; 0 is the RISC side.
#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TTTContainers.h"

namespace QOR::IRI {
class TypeElem;
}

namespace QOR::FEC {

// The set of names one DSP pragma list holds (the DSP list or DSP root list of a namespace or of
// the global scope); the pragma code makes it in tree memory and stores it in the scope.
using DspNameSet = IRI::TTTVector<const char *>;

void initMulticore();
bool multicore();
bool isDspMode();
int getDspMode();
void setDspMode(int n);
int incDspMode();
int decDspMode();

IRI::TypeElem *addDsp(IRI::TypeElem *type);
bool isDsp(IRI::TypeElem *type);
bool isDsp(IRI::SmallObject *object, bool ownScopeOnly);
// Whether a declaration of name in scope (null: the global scope) is a DSP one by pragma;
// fromRootList tells which list named it.
bool declaredAsDsp(IRI::SmallObject *scope, const char *name, bool &fromRootList);
bool checkDsp(IRI::SmallObject *object);
bool checkDsp(IRI::TypeElem *type, bool dsp);
IRI::TypeElem *propagateDsp(IRI::TypeElem *type);

} // namespace QOR::FEC
