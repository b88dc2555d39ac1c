// decltype of an expression that depends on a template's parameters stands for a type that each
// instance works out: as a declared type, through a sum, and as the qualifier of a member type.
struct W {
    typedef int type;
    int v;
};

template <class T> int copied(T t) {
    decltype(t) copy = t;
    return copy.v;
}
template <class T> T twice(T t) {
    decltype(t + t) r = t + t;
    return r;
}
template <class T> int member(T t) {
    typename decltype(t)::type x = 3;
    return x + t.v;
}

int main() {
    W w = {4};
    if (copied(w) != 4)
        return 1;
    if (twice(5) != 10 || twice(2.5) != 5.0)
        return 2;
    return member(w) == 7 ? 0 : 3;
}
