// Non-type template parameters of enumeration type given explicitly to function templates: the
// parameter keeps its enumeration type in the body, so it converts back to the enumeration,
// names further instances (Tag<M>, make<M>()) and deduces against them; a member enumeration
// and a parameter beside a type parameter likewise.
enum Mode { slow = 1, fast = 2, turbo = 4 };
struct Box {
    enum Kind { small = 3, large = 5 };
};

template <Mode M> struct Tag { static const Mode mode = M; };
template <Mode M> int pick(Tag<M>) { return M; }
template <Mode M> Mode make() { return M; }
template <Mode M> Tag<M> tagOf() { return Tag<M>(); }
template <Mode M> int twice() {
    Tag<M> t;
    return pick(t) * 2;
}
template <Mode M> struct Pass { typedef Tag<M> tag; };
template <Mode M> int viaPass() {
    typename Pass<M>::tag t;
    return pick(t) + make<M>();
}
template <Mode M> struct User {
    int run() { return make<M>() * 10 + pick(tagOf<M>()); }
};
template <Box::Kind K> Box::Kind kind() { return K; }
template <Mode M, class T> T scaled(T x) { return x * M; }

int main() {
    if (make<turbo>() != turbo)
        return 1;
    Mode m = make<fast>();
    if (m != fast || twice<fast>() != 4)
        return 2;
    if (viaPass<turbo>() != 8 || pick(tagOf<slow>()) != 1)
        return 3;
    User<turbo> u;
    if (u.run() != 44)
        return 4;
    Box::Kind k = kind<Box::large>();
    if (k != Box::large)
        return 5;
    return scaled<turbo>(3) == 12 ? 0 : 6;
}
