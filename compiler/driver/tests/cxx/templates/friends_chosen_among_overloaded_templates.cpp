// Declarations matched against earlier function templates: a friend naming a specialisation
// with <> or explicit arguments finds its template by deduction among overloads, partial ordering
// picking the more specialised one; overloaded member templates and members defined outside the
// class; a template declared first and defined later, with a more specialised overload beside
// it; a function declared locally in a template's body is the namespace's function.
template <class T> struct C;
template <class T> int peek(C<T> c);
template <class T> int peek(C<T> *c);
template <class T> int pick(T);
template <class T> int pick(T *);
int plain(int);
template <class T> struct C {
    friend int peek<>(C<T> c);
    friend int peek<T>(C<T> *c);
    friend int pick<>(C<T> *);
    friend int plain(int);
    template <class U> int get(U u) const;
    template <class U> int get(U *u) const;
    int g(int) const;
    long g(long) const;

private:
    T v;

public:
    C(T x) : v(x) {}
};
template <class T> int peek(C<T> c) { return c.v; }
template <class T> int peek(C<T> *c) { return c->v + 100; }
template <class T> int pick(T) { return 1; }
template <class T> int pick(T *p) { return p->v + 1000; }
int plain(int x) { return x * 2; }
template <class T> template <class U> int C<T>::get(U u) const { return v + int(u); }
template <class T> template <class U> int C<T>::get(U *u) const { return v + int(*u) + 10; }
template <class T> int C<T>::g(int) const { return 1; }
template <class T> long C<T>::g(long) const { return 2; }

template <class T> T twice(T x);
template <class T> T twice(T x) { return x + x; }
template <class T> T *twice(T *x) { return x; }

template <class T> int local(T x) {
    int helper(int);
    return helper(int(x));
}
int helper(int y) { return y + 7; }

int main() {
    C<int> c(5);
    if (peek(c) != 5)
        return 1;
    if (peek(&c) != 105)
        return 2;
    if (pick(&c) != 1005)
        return 3;
    if (plain(4) != 8)
        return 4;
    double d = 2;
    if (c.get(3) != 8 || c.get(&d) != 17)
        return 5;
    if (c.g(1) != 1 || c.g(1L) != 2)
        return 6;
    int k = 3;
    if (twice(4) != 8 || twice(&k) != &k)
        return 7;
    if (local(3) != 10)
        return 8;
    return 0;
}
