// errors: 0696@5 0019@6 0549@7
// A template header that only an empty declaration follows is extra; its parameter is not in
// scope in the declarations after it.
template <class T> struct Box {};
template <class T>;
Box<T> get() { return Box<T>(); }
int size() { return sizeof(Box<T>); }
