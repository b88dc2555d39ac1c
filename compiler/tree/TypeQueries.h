// Questions about a type chain that build nothing (except the array rebuilds of delConstEx and
// delVolatEx and the dimension nodes of calculateDimension). A grp predicate looks at the type
// itself after skipping memory-space layers; a class predicate first looks through references.
// Each predicate is a kind test, or a kind test and a bit test of the fundamental code.
#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::IRI {

// Qualifiers of a reference.
bool classCONSTANT(TypeElem *r);
bool isConst(TypeElem *r);
bool classVOLATILE(TypeElem *r);
bool isVolat(TypeElem *r);
unsigned getQuals(TypeElem *r);
bool classRESTRICT(TypeElem *r);
bool isRestrict(TypeElem *r);
bool isStatic(TypeElem *r);
TypeElem *delConst(TypeElem *r);
TypeElem *delVolat(TypeElem *r);
TypeElem *delQuals(TypeElem *r);
TypeElem *skipTypedefs(TypeElem *r);
bool isConstEx(TypeElem *r);
bool isVolatEx(TypeElem *r);
TypeElem *delConstEx(TypeElem *r);
TypeElem *delVolatEx(TypeElem *r);

// Layers.
TypeElem *skipMemSpec(TypeElem *r);
bool grpMEMSPEC(Btype b);
MemSpec getMemSpec(Btype b);
bool hasMemSpec(TypeElem *r, MemSpec m);
// The kernel of the first memory-space layer whose code names one; unknown-attribute layers
// name none. 0 when no layer does.
int getTypeCore(TypeElem *r);
const char *getUnknownAttributeString(TypeElem *r);

// Kind and chain navigation.
TypeTag NUM(Btype b, bool skipMem);
TypeElem *NextCode(Btype b, bool skipTypedefs, bool skipMem);
TypeElem *skipRefs(TypeElem *r);
TypeElem *fund_btype(Btype b);
SmallObject *OBJ(Btype b);
void setOBJ(Btype b, SmallObject *obj);
Node *NDE(Btype b);
XSYM *XID(Btype b);
TPCODE FND(Btype b);
TypeElem *CALC_TYPE(Btype b);
bool isCalculated(Btype b);
Btype getPtrMembObjectType(Btype b);
int getPackShift(TypeElem *r);
int getPackElemIndex(TypeElem *r);

// Functions, after skipping memory-space layers.
int getNumPars(Btype b);
TypeElem *getRetType(Btype b);
Btype getParamType(Btype b, int i);
bool getEllipsis(Btype b);
bool getFunC(Btype b);
bool getFunV(Btype b);
Linkage getFunLink(Btype b);
unsigned getFunModf(Btype b);
RefQualE getFunRef(Btype b);
Node *getFunExceptions(TypeElem *r);
Node *getParamDef(Btype b, int i);
Node **getAllDefs(Btype b);
int hasPack(TypeElem *r);

// Template instances.
int getInstIdNumPars(Btype b);
TypeElem **getInstIdParams(Btype b);
TypeElem *getInstIdParam(Btype b, int i);
int getInstNumPars(Btype b);
TypeElem *getInstParam(Btype b, int i);

// Kind predicates.
bool grpBASIC(Btype b);
bool grpPOINTER(Btype b);
bool grpLREF(Btype b);
bool grpRREF(Btype b);
bool grpREFERENCE(Btype b);
bool grpARRAY(Btype b);
bool isArray(Btype b);
bool grpENUM(Btype b);
bool grpCLASS(Btype b);
bool grpFUNC(Btype b);
bool grpPTRMEMB(Btype b);
bool grpARRAYNEW(Btype b);
bool grpCLOSURE(Btype b);
bool grpPACK(Btype b);

// Fundamental groups.
bool grpINTEGER(Btype b);
bool grpCHAR(Btype b);
bool grpSHORT(Btype b);
bool grpINT(Btype b);
bool grpLONG(Btype b);
bool grpLONGLONG(Btype b);
bool grpSIGNED(Btype b);
bool grpUNSIGNED(Btype b);
bool grpBOOL(Btype b);
bool grpBIT(Btype b);
bool grpFLOAT(Btype b);
bool grpDOUBLE(Btype b);
bool grpREAL(Btype b);
bool grpCOMPLEX(Btype b);
bool grpNULLPTR(Btype b);
bool grpPROMOTED(Btype b);

// Composite predicates.
bool grpINTEGRAL(Btype b);
bool grpARITHMBASIC(TypeElem *r);
bool grpUNSCOPED_ENUM(Btype b);
bool grpARITHM(Btype b);
bool grpSCALAR(TypeElem *r);
bool grpLITERAL(TypeElem *r);
bool grpUNION(TypeElem *r);
bool grpTERMINATE(Btype b);

// Predicates through references.
bool classREFERENCE(Btype b);
bool classFUNC(Btype b);
bool classPTRMEMB(Btype b);
bool classENUM(Btype b);
bool classCLASS(Btype b);
bool classARRAY(Btype b);
bool classCLOSURE(Btype b);
bool classPOINTER(Btype b);
bool classFUNDAMENTAL(Btype b);
bool classVOID(Btype b);
bool classBOOL(Btype b);
bool classBIT(Btype b);
bool classINTEGER(Btype b);
bool classARITHM(Btype b);
bool classUNSIGNED(Btype b);
bool classUNSIGNEDINT(Btype b);
bool classLONG(Btype b);
bool classUNSIGNEDLONG(Btype b);
bool classLONGLONG(Btype b);
bool classUNSIGNEDLONGLONG(Btype b);
bool classFLOAT(Btype b);
bool classDOUBLE(Btype b);

// Sizes and arrays.
int SIZ(Btype b);
int SIZ(Btype b, Node **dim);
bool isVLA(Btype b);
bool isVLADerived(Btype b);
int ArrayDimensions(Btype b);
TypeElem *ArrayTermType(Btype b);
TypeElem *ArrayElemType(Btype b);
Node *ArrayNewDimension(TypeElem *r);
int ArrayDimension(Btype b, int k, Node **dim);
int HowManyElements(Btype b);
// The size in bits of a fundamental type, cached in the element; 0 when the tree has no types
// description for the type's kernel.
int getFundamentalSize(TypeElem *r);
int getCValueSize(TypeElem *r);
Node *calculateDimension(Btype b);
bool variablyModifiedType(TypeElem *r, bool throughFunctions, bool unspecifiedOnly, Node **dims);

// Function parameters of a function object, n counted from 1.
SmallObject *FunctionParam(SmallObject *obj, int n);
// The object index in a function's parameter block of the first of its n declared parameters:
// they are the block's last n parameters, after the implicit object parameter of a member.
int FirstDeclaredParam(BlockTables *block, int n);
Btype FunctionParamType(SmallObject *obj, int n);

} // namespace QOR::IRI
