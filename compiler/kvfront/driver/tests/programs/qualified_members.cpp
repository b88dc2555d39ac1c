/* Qualified names of members used alone as an expression (a static data member, a member named
   through its class inside a member function) and arrays passed to reference-to-array
   parameters, of an ordinary function and of function templates that deduce the bound. */
struct Counter {
    static int total;
    int own;
    int mine() { return Counter::own; }
    int all() { return Counter::total; }
};

int Counter::total = 5;

int sum(int (&a)[3]) { return a[0] + a[1] + a[2]; }

template <int N> int count(int (&)[N]) { return N; }

template <class T, int N> T last(T (&a)[N]) { return a[N - 1]; }

int totalOf() { return Counter::total; }

int main() {
    Counter c;
    c.own = 2;
    int v[3] = {1, 2, 3};
    long w[4] = {4, 5, 6, 7};
    int result = totalOf() + c.mine() + c.all() + sum(v) + count(v) + (int)last(w);
    return result == 5 + 2 + 5 + 6 + 3 + 7 ? 0 : 1;
}
