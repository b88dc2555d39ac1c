// Pointers to members of class template instances declared with the template-id itself: data
// and member function pointers at file level, in a namespace's template, as parameters, members
// and locals, and in type-ids; a function whose first parameter's type is a template-id beside
// them.
template <class T> struct W {
    T a, b;
    T get(T k) const { return a * k + b; }
    T sum(T k) { return a + b + k; }
};
namespace N {
template <class T> struct Q { T q; };
} // namespace N

int W<int>::*pm = &W<int>::b;
int (W<int>::*pf)(int) = &W<int>::sum;
int (W<int>::*pc)(int) const = &W<int>::get;
int N::Q<int>::*pq = &N::Q<int>::q;
int sizes = sizeof(int W<int>::*) + sizeof(int(W<int>::*)(int));

int through(W<int> &w, int W<int>::*m) { return w.*m; }
int call(W<int> *w, int (W<int>::*f)(int), int k) { return (w->*f)(k); }
int plain(W<int> w) { return w.a; }

struct Holder {
    int W<int>::*member;
    long (W<long>::*method)(long) const;
};

int main() {
    W<int> w;
    w.a = 3;
    w.b = 4;
    if (w.*pm != 4 || through(w, &W<int>::a) != 3)
        return 1;
    if ((w.*pf)(5) != 12 || call(&w, pf, 1) != 8 || (w.*pc)(2) != 10)
        return 2;
    if (plain(w) != 3)
        return 3;
    Holder h;
    h.member = &W<int>::a;
    h.method = &W<long>::get;
    W<long> l;
    l.a = 2;
    l.b = 1;
    if (w.*h.member != 3 || (l.*h.method)(10) != 21)
        return 4;
    int W<int>::*local = pm;
    int (W<int>::*other)(int) const = 0;
    if (w.*local != 4 || other != 0 || sizes != sizeof local + sizeof pf)
        return 5;
    N::Q<int> q;
    q.q = 9;
    if (q.*pq != 9)
        return 6;
    return 0;
}
