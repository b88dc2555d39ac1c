// errors: 0878@5 0323@5
// A lambda in a default argument of a function template that captures a parameter: nothing can
// be captured there, which the instance reports where the default is used.
template <class T> int g(T t, int a = [t] { return 1; }()) { return a + int(t); }
int main() { return g(1); }
