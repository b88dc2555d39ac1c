// errors: 0225@7 0425@7 0422@9
// A namespace definition after a broken member template left its body open and a stray `}`
// closed more than recovery opened: the namespace stands at file scope.
struct S {
    template <class U, int N> int g(U);
};
template <class V, int M> int S::g(V) { template <class U> void f(U); };
template <class V, int M>
}
namespace N {
int x;
}
