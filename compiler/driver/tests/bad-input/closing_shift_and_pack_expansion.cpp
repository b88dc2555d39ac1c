// errors: 0422@6 0425@8
// '>>' closing two template argument lists and a pack expansion in call arguments, both outside
// the dialect, with later declarations that must still compile.
template <class T> struct Box { T v; };
template <class T> struct Pair { T a; T b; };
Pair<Box<int>> p;
template <class... T> int count(T... xs) { return sizeof...(T); }
template <class... T> int relay(T... xs) { return count(xs...); }
int later(int a) { return a + 1; }
struct After { int m; int get() { return m; } };
int main() { After a; a.m = 2; return later(a.get()) + relay(1, 2); }
