// errors: 0028@4
// A pseudo-destructor call through a template parameter whose name after '~' is missing, in a
// class template that is then instantiated.
template<class T> struct D { void kill(T *p) { p->T::~#(); } };
void g(double *p) { D<double> d; d.kill(p); }
