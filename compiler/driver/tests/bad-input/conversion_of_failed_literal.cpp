// errors: 0425@7 0621@8
// A written conversion of an operand that failed to be typed, in static members' initialisers
// of a class template: a braced list where the dialect takes no expression, and typeid without
// the class of its result declared.
template <class T> struct X { static const int s, t, u; };
template <class T> const int X<T>::s = 1;
template <class T> const int X<T>::t = ((int)sizeof({1, 2})) * 0;
template <class T> const int X<T>::u = ((int)sizeof(typeid(long))) * 0;
int main() { return X<int>::s + X<int>::t + X<int>::u; }
