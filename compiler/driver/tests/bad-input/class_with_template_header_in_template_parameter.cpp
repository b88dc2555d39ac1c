// errors: 0525@3 0422@3
// A class defined in a template parameter list that then holds a template header of its own.
template<class A{template<class>;};template<class
