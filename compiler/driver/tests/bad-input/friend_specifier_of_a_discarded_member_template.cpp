// errors: 0384@6 0422@6 0423@9
// A member template broken in its header: the recovery discards it up to a semicolon, with its
// friend specifier, the friend's body and the brace that would close the class. The friend
// specifier is not the next member's: that member is an ordinary one, with its object parameter.
struct B {
    template <class T> vo > friend void g(T) {}
};
int *f(int);
int k(int v) { return v; }
