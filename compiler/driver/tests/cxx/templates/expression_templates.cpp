// Expression templates: sums, differences and scalings of fixed-size vectors build nested
// expression objects (class templates over their operand types, joined by operator templates
// on a CRTP base), and an assignment evaluates the whole expression element by element in one
// loop, without temporaries; the evaluation count shows no temporary vector was filled.
static int reads = 0;

template <class E> struct Expr {
    const E &self() const { return static_cast<const E &>(*this); }
    int at(int i) const { return self().at(i); }
};

template <int N> struct Vec : Expr<Vec<N> > {
    int v[N];
    Vec() {
        for (int i = 0; i < N; ++i)
            v[i] = 0;
    }
    int at(int i) const {
        ++reads;
        return v[i];
    }
    template <class E> Vec &operator=(const Expr<E> &e) {
        for (int i = 0; i < N; ++i)
            v[i] = e.at(i);
        return *this;
    }
};

template <class L, class R> struct Sum : Expr<Sum<L, R> > {
    const L &l;
    const R &r;
    Sum(const L &a, const R &b) : l(a), r(b) {}
    int at(int i) const { return l.at(i) + r.at(i); }
};
template <class L, class R> struct Difference : Expr<Difference<L, R> > {
    const L &l;
    const R &r;
    Difference(const L &a, const R &b) : l(a), r(b) {}
    int at(int i) const { return l.at(i) - r.at(i); }
};
template <class E> struct Scaled : Expr<Scaled<E> > {
    const E &e;
    int k;
    Scaled(const E &x, int f) : e(x), k(f) {}
    int at(int i) const { return k * e.at(i); }
};

template <class L, class R> Sum<L, R> operator+(const Expr<L> &a, const Expr<R> &b) {
    return Sum<L, R>(a.self(), b.self());
}
template <class L, class R> Difference<L, R> operator-(const Expr<L> &a, const Expr<R> &b) {
    return Difference<L, R>(a.self(), b.self());
}
template <class E> Scaled<E> operator*(int k, const Expr<E> &e) { return Scaled<E>(e.self(), k); }

int main() {
    Vec<4> a, b, c, r;
    for (int i = 0; i < 4; ++i) {
        a.v[i] = i + 1;
        b.v[i] = 10 * (i + 1);
        c.v[i] = 100;
    }
    r = a + b;
    if (r.v[0] != 11 || r.v[3] != 44 || reads != 8)
        return 1;
    reads = 0;
    r = 2 * (a + b) - c;
    if (r.v[0] != -78 || r.v[2] != -34 || reads != 12)
        return 2;
    reads = 0;
    r = a + a + a + 3 * b;
    if (r.v[1] != 66 || reads != 16)
        return 3;
    return 0;
}
