// errors: 0813@5 0427@5 0218@6 0218@7 0019@8
// clang-format off
// A scoped enumeration without a name broken off at once leaves its scope open: a namespace
// defined in it is misplaced, and is dropped without staying a used namespace of the file.
enum class );
namespace { int a; }
inline namespace N { int b; }
int x = y;
