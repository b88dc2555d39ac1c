// kvcpp: error 0667: Cannot use local type 'class __lambda1$' as template type argument (line 35; the
// switch that lets local types be template arguments, 214, is on in no dialect of kvcc).
// A lambda kept in a member of a class template whose parameter is deduced as the closure's
// type: the holder is made by a function template and calls the closure it keeps.
template <class F> struct Holder {
    F fn;
    int calls;
    int operator()(int x) {
        ++calls;
        return fn(x);
    }
};

template <class F> Holder<F> hold(F f) {
    Holder<F> h = {f, 0};
    return h;
}

template <class H> int useThrice(H h) { return h(1) + h(2) + h(3) + h.calls * 100; }

template <class F, class G> struct Pair {
    F first;
    G second;
    int both(int x) { return second(first(x)); }
};
template <class F, class G> Pair<F, G> pair(F f, G g) {
    Pair<F, G> p = {f, g};
    return p;
}

int main() {
    int k = 10;
    if (useThrice(hold([k](int x) { return x * k; })) != 360)
        return 1;
    if (pair([](int x) { return x + 1; }, [&k](int x) { return x * k; }).both(4) != 50)
        return 2;
    k = 3;
    if (pair([&k](int x) { return x - k; }, [](int x) { return x * x; }).both(5) != 4)
        return 3;
    return 0;
}
