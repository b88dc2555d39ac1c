// The replay of stored template bodies: the tokens of a function template's body (or of a
// member function of a class template) are kept on the function and parsed again for each
// instance, with the template parameters bound to the instance's arguments.
//
// A BodyLexemSentinel performs one replay: it opens the scopes the template was written in,
// binds and shows the parameters of every enclosing template, splices the stored tokens into
// the input behind which an end-of-input token follows, runs the parser and undoes all of it,
// also when the parse is abandoned by an exception. The same class keeps the queue of
// instantiations that wait until the translation unit is parsed.

#pragma once

#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/Object.h"

#include <utility>
#include <vector>

namespace QOR::FEC {

class BodyLexemSentinel {
public:
    // Queues (templ, instance) instead of replaying now when instance already holds a stored
    // body while the unit is still being parsed.
    BodyLexemSentinel(IRI::SmallObject *templ, IRI::SmallObject *instance);
    ~BodyLexemSentinel();
    BodyLexemSentinel(const BodyLexemSentinel &) = delete;
    BodyLexemSentinel &operator=(const BodyLexemSentinel &) = delete;

    // The instantiation was queued: the caller does not instantiate now.
    bool Skip() const { return delayed; }
    // The replay of the body has started.
    bool InstantiatePrototype() const { return prototype; }
    // Opens the scopes from the global scope down to obj, binding and showing the parameters of
    // the templates among them; DestroyContext closes them again.
    void MakeContext(IRI::SmallObject *obj);
    void DestroyContext(IRI::SmallObject *obj);
    // Replays the stored body of Original for instance.
    void Parse();

    // Queues an instantiation while the unit is being parsed; later ones are made at once.
    static void DelayInstantiation(IRI::SmallObject *templ, IRI::SmallObject *inst);
    static IRI::SmallObject *getBodyLexemOriginal() { return Original; }
    // Makes the queued instantiations, batch after batch, until no new ones are queued.
    static void InstantiateSuspendedFunction();

    // Instantiations waiting for the end of the unit, in the order they were queued.
    static std::vector<std::pair<IRI::SmallObject *, IRI::SmallObject *>> DelayedInstantiation;
    // The template whose body is being replayed; null when no replay runs.
    static IRI::SmallObject *Original;
    // The instance a constant evaluation needs the body of: it is made at once, also while the
    // unit is being parsed.
    static IRI::SmallObject *Immediate;

    IRI::SmallObject *instance;
    // The template function whose body is replayed, set when the body is created.
    IRI::SmallObject *templ = nullptr;
    TemplateSentinel sentinel;
    bool delayed = false;
    bool prototype = false;

private:
    // The display level of the innermost scope of the context; -1 while no replay runs.
    int contextLevel_ = -1;
};

// The formal parameters of inst take the names of tmpl's, so that the replayed body finds them.
void renameParameters(IRI::SmallObject *tmpl, IRI::SmallObject *inst);

// For the making of a function instance: the instance is the declaration context and its scope
// is open for the guard's lifetime.
class InstanceScopeSentinel {
public:
    explicit InstanceScopeSentinel(IRI::SmallObject *instance);
    ~InstanceScopeSentinel();
    InstanceScopeSentinel(const InstanceScopeSentinel &) = delete;
    InstanceScopeSentinel &operator=(const InstanceScopeSentinel &) = delete;

private:
    ContextSentinel context_;
};

} // namespace QOR::FEC
