// errors: 0218@10
// A namespace definition where a broken member template left its body open, in a scope that
// has no block of its own.
struct S {
    template <class U, int N> int g(U);
};
template <class V, int M> int S::g(V) { template <class U> void f(U); };
template <class V, int M>
}
namespace N {
int x;
}
