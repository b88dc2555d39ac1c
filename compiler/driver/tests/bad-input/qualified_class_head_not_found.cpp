// errors: 0102@4 0102@6
// A class head qualified by the global namespace with a name never declared, and a static member
// of a class template defined as a class: each is refused and the class read under its last name.
struct ::First { int a; };
template <class T> struct Limits { static T high; };
template <class T> struct Limits<T>::high = T(9);
int main() { return 0; }
