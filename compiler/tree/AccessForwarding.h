// The row forms shared by the tables of the tree's access classes (TTTNodes.def, TTTObjects.def,
// TTTBlocks.def, TTTTypes.def). An access class defines KV_ACCESS_ROWS as the path of its table
// and includes this file inside its class body; every row becomes one member.
//
//   KV_STATIC(name, target)               a static member that is the tree function itself, with
//                                         its exact parameters and result
//   KV_STATIC_AS(name, target, signature) the same for one overload of an overloaded function
//   KV_CALL(result, name, params, target, args)
//                                         a static member that calls target with other arguments
//   KV_LOCKED(result, name, params, target, args)
//                                         an instance member that makes the access object's tree
//                                         current for the call; LockCurrentTTT restores the
//                                         previous tree however the call ends
//
// Targets are named from the global namespace, so that a member never calls itself.
#include <type_traits>

#ifndef KV_ACCESS_ROWS
#error "KV_ACCESS_ROWS names the table to expand"
#endif

#define KV_STATIC(name, target) static constexpr auto &name = ::QOR::IRI::target;
#define KV_STATIC_AS(name, target, signature)                                                      \
    static constexpr std::type_identity_t<signature> &name = ::QOR::IRI::target;
#define KV_CALL(result, name, params, target, args)                                                \
    static result name params { return ::QOR::IRI::target args; }
#define KV_LOCKED(result, name, params, target, args)                                              \
    result name params const {                                                                     \
        LockCurrentTTT lock(tree_);                                                                \
        return ::QOR::IRI::target args;                                                            \
    }
#include KV_ACCESS_ROWS
#undef KV_STATIC
#undef KV_STATIC_AS
#undef KV_CALL
#undef KV_LOCKED
#undef KV_ACCESS_ROWS
