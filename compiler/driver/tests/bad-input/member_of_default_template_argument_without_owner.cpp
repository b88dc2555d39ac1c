// errors: 0051@8 0051@9 0157@15
// clang-format off
// A default template argument names a member that a broken declaration left a plain variable
// or data member: instantiating the default for a function template's deduction (with no
// function to own the qualified name) or for an enable_if condition gives no null owner.

template<bool B, class T = void> struct enable_if {};
template<class T> struct is_x { static T bool value = true; };
template<class T> struct is_y { T bool value; };
template<class T, bool B = is_x<T>::value> int f(T) { return B; }
template<class T, bool B = is_y<T>::value> int g(T) { return B; }
template<class T> struct enable_if<true, T> { typedef T type; };
template<class T> typename enable_if<is_x<T>::value, int>::type h(T) { return 1; }
template<class T> typename enable_if<!is_y<T>::value, int>::type h(T) { return 2; }
int main() { return f(1) + f<char>(2) + g(3) + h(4) + h(5L); }
