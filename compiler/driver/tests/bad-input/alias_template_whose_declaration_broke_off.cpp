// errors: 0422@6 0511@8 0019@9
// An alias template whose first declaration breaks off leaves F<long> the type of a failed
// declaration: a variable initialised with it, a value made with F<long>() and a function
// returning it get no internal error (the code, the value and the result's size were one).

template<class T> using F = T (*)(T, c++
template<class T? ;
template<class T> using F = T;
F<long> fp = g;
long x = F<long>();
F<long> f(F<long> a) {
    return a; }
