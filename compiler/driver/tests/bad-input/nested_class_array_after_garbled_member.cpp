// errors: 0422@7 1056@7
// A member declaration of a class template that does not parse gives up the template
// declaration; the array member of a nested class after it used to be measured as a laid-out
// class, an internal error.

template <class T> struct A {
    int a struct P { int i; } ps[2] = {1};
};
