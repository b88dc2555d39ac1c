// errors: 0054@9 0056@10
// Alias templates whose instances are no type (an array of functions, a pointer to a
// reference), as the types of members: the errors are reported once and the class is laid out
// without them; measuring their types was an internal error.

template <class T> using Arr = T[3];
template <class T> using P = T *;
struct S {
    Arr<void()> f;
    P<int &> p;
    int k;
};
S s;
int g() { return sizeof(S) + s.k; }
