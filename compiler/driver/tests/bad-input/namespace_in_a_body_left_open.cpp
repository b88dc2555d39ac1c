// errors: 0225@7 0425@7 0422@9
// A member template's body with a template header in it, then a header that a brace ends: the
// body closes with its header, and the namespace definition after them stands in the file's scope.
struct S {
    template <class U, int N> int g(U);
};
template <class V, int M> int S::g(V) { template <class U> void f(U); };
template <class V, int M>
}
namespace N {
int x;
}
