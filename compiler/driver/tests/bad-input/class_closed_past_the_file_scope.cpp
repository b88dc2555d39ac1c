// errors: 0426@7 0422@8
// clang-format off
// A template header left open by a missing `>` takes the class after it as a parameter's; the
// closing of that class's scope found no scope of its own and closed the file's, so that the
// next template parameter had no scope to be declared in.

template<class Ty struct A { template<class U> avoid f(U); };
template<class T> template<class U> void A<T>:{f:(U )}
