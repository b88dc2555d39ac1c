// Stand-ins for the declarations and classes, the qualified-name context and the conversions
// until they are built: every operation fails as not available, except that freeing a class's
// queued access checks has nothing to free, since no check can be queued in this build.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/front/semantics/DeclarationServices.h"

namespace QOR::FEC {

namespace {

[[noreturn]] void absent(const char *what) { throw SubsystemUnavailable(what); }

} // namespace

IRI::Node *NewAnonymousUnion(IRI::SmallObject *) { absent("anonymous unions"); }
void CheckFriend(IRI::SmallObject *, IRI::XSYM *, int32_t, IRI::TypeElem *) {
    absent("friend declarations");
}
void free_nested_access_list(IRI::SmallObject *) {}
IRI::TypeElem *addCaptureUneval(IRI::SmallObject *, IRI::Node *, int, int) {
    absent("lambda captures");
}
IRI::Node *ObjectInitialization(IRI::SmallObject *, uint64_t, IRI::Node *, int32_t) {
    absent("object initialisation");
}
void checkDtor(IRI::SmallObject *, IRI::Node *) { absent("destructor checks"); }
IRI::SmallObject *MakeClassContext(IRI::SmallObject *, bool, bool, bool *) {
    absent("qualified class contexts");
}
IRI::SmallObject *check_copy_ctor_invocation(IRI::SmallObject *, IRI::TypeElem *, IRI::Node *,
                                             IRI::Node *, bool) {
    absent("copy constructor checks");
}

} // namespace QOR::FEC
