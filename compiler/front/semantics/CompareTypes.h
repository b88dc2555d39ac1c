// The semantic context of the front end (the function or class whose body is being processed)
// and the predicates that say whether objects of a type need construction or destruction code.

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>

namespace QOR::FEC {

// The context at one moment: the typing pass and the context object.
struct ContextEx {
    ContextEx(int32_t passNo, IRI::SmallObject *context) : passNo(passNo), context(context) {}

    int32_t passNo;
    IRI::SmallObject *context;
};

// The current semantic context object, null when none; set through the context sentinel.
extern IRI::SmallObject *Context;

void SetContext(IRI::SmallObject *object);
IRI::SmallObject *GetContext();
ContextEx GetContextEx();
// True when the context is the call operator of a lambda closure.
bool lambdaContext();
void InitCompareTypes();

bool DestructableType(IRI::TypeElem *type);
bool ConstructableType(IRI::TypeElem *type);

} // namespace QOR::FEC
