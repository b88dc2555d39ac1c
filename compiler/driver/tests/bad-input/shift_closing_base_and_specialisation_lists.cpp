// errors: 0422@9 0422@14
// '>>' closing two template argument lists (outside the dialect) in a base clause and in a
// partial specialisation's head: the class body after the base and the declarations after the
// specialisation must still compile, with no error at the class's closing brace.
template <class T> struct Box {
    T v;
    int get() const { return v; }
};
struct Both : Box<Box<int>> {
    int n;
    int twice() const { return n * 2; }
};
template <class T, class U> struct Pick { int k; };
template <class T> struct Pick<T, Box<Box<T>>> { int j; };
int later(int a) { return a + 1; }
int main() {
    Box<int> b = {2};
    return later(b.get());
}
