// errors: 0019@4 0571@4 0019@5 0019@6
// A decltype of an undeclared name qualifying a name, in template bodies and a parameter list:
// the refused operand stands as int, which qualifies nothing.
template <class T> void f() { typename decltype(v)::type x; }
template <class T> void g(typename decltype(w)::type t);
template <class T> struct S { static const int n = sizeof(typename decltype(u)::type); };
int main() {
    f<int>();
    return 0;
}
