// Type and object names in messages: C++ texts of type chains and object records.
//
// Texts are built in growing strings, so no type or name is ever cut while it is built; only the
// message reporters cut the finished line to their line size.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <string>

namespace kvfront {

void TypeToText(std::string &out, const char *name, TypeChain type);
const char *TypeText(TypeChain type);
const char *ObjectText(Object object);
void QualifiedObjectText(std::string &out, Object object);
std::string NamePart(Object object);
void FunctionText(const char *name, std::string &out, Object function);
void MemberFunctionText(std::string &out, Object function);
void ArrayText(std::string &out, const char *name, TypeChain array);
void ClassKeyText(std::string &out, Object object, TpWord code);
void MemberPointerText(Object cls, std::string &out);
void BasicTypeText(TpWord code, const char *name, std::string &out);
// A code of 1000 or more is issued as the warning of code - 1000.
void TypeMismatchError(int code, Node *node, TypeChain a, TypeChain b);
void TypeError(int code, Node *node, Object a, Object b);
const char *CurrentScopeText();
// Makes these texts the ones that the tables' own messages carry.
void InstallTypeNames();

} // namespace kvfront
