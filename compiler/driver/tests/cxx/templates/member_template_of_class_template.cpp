// Member templates of class templates: a member function template defined in its class that
// combines the class's parameter with its own, a nested class template, and a static member
// template called with explicit arguments through a dependent name.
template <class T> struct Vec2 {
    T x, y;
    template <class U> Vec2<U> as() const {
        Vec2<U> r = {static_cast<U>(x), static_cast<U>(y)};
        return r;
    }
    template <class U> T dot(const Vec2<U> &o) const { return x * o.x + y * o.y; }
    template <class U> struct Tagged {
        T value;
        U tag;
    };
    template <int N> static T scaled(T v) { return v * N; }
};

template <class T> T tripled(T v) { return Vec2<T>::template scaled<3>(v); }

int main() {
    Vec2<double> d = {1.5, 2.5};
    Vec2<int> i = d.as<int>();
    if (i.x != 1 || i.y != 2)
        return 1;
    Vec2<long> l = {3, 4};
    if (l.dot(i) != 11 || i.dot(l) != 11)
        return 2;
    Vec2<char>::Tagged<short> t;
    t.value = 'a';
    t.tag = 300;
    if (t.value != 'a' || t.tag != 300)
        return 3;
    if (Vec2<int>::scaled<5>(4) != 20 || tripled(7L) != 21L)
        return 4;
    return 0;
}
