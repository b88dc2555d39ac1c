// Function objects as class templates: comparators and a composition of two callables held by
// value, a binder that fixes one argument, and all of them passed to a generic algorithm.
template <class T> struct Less {
    bool operator()(const T &a, const T &b) const { return a < b; }
};
template <class T> struct Greater {
    // Swapping the operands means T needs only operator<.
    bool operator()(const T &a, const T &b) const { return b < a; }
};
template <class F, class G> struct Compose {
    F f;
    G g;
    Compose(F a, G b) : f(a), g(b) {}
    // g runs first: AddOne after Square turns 3 into 9, then 10. The result is converted back to
    // the argument's type.
    template <class T> T operator()(T v) const { return f(g(v)); }
};
template <class F, class G> Compose<F, G> compose(F f, G g) { return Compose<F, G>(f, g); }
template <class Op, class T> struct BindFirst {
    Op op;
    T first;
    BindFirst(Op o, T f) : op(o), first(f) {}
    // The stored value is the left operand, so Less with 5 tests 5 < second and accepts values
    // above five.
    bool operator()(const T &second) const { return op(first, second); }
};

// Returns an index, not a value. With a strict cmp the earliest of equal elements wins, so Greater
// finds the 9 at index 1, not 4. An n of 0 also returns 0.
template <class T, class Cmp> int best(const T *a, int n, Cmp cmp) {
    int at = 0;
    for (int i = 1; i < n; ++i)
        if (cmp(a[i], a[at]))
            at = i;
    return at;
}
template <class T, class P> int countIf(const T *a, int n, P pred) {
    int c = 0;
    for (int i = 0; i < n; ++i)
        c += pred(a[i]) ? 1 : 0;
    return c;
}
struct AddOne {
    int operator()(int v) const { return v + 1; }
};
struct Square {
    int operator()(int v) const { return v * v; }
};

int main() {
    int v[6] = {4, 9, 2, 7, 9, 1};
    if (best(v, 6, Less<int>()) != 5 || best(v, 6, Greater<int>()) != 1)
        return 1;
    if (compose(AddOne(), Square())(3) != 10 || compose(Square(), AddOne())(3) != 16)
        return 2;
    BindFirst<Less<int>, int> aboveFive(Less<int>(), 5);
    // Matches 9, 7 and 9.
    if (countIf(v, 6, aboveFive) != 3)
        return 3;
    return 0;
}
