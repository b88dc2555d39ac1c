// errors: 0425@3
// decltype(auto) and deduced return types, which the dialect leaves off.
template<class T> decltype(auto) ref(T &t) { return (t); }
auto twice(int v) { return 2 * v; }
auto add(int a, int b) -> decltype(a + b) { return a + b; }
struct Box { int v; decltype(auto) get() { return (v); } };
int main() { Box b = {3}; int x = 1; return ref(x) + twice(b.get()) + add(1, 2) - 10; }
