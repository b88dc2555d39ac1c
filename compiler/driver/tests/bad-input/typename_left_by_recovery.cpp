// errors: 0383@4 0422@4 0383@7 0571@7
// A "typename" whose name error recovery dropped, outside a template: the qualified names after it
// are no names after "typename".
typename T::B x;
template <class T> void f(T *p) { p->T::~T(); }
struct Outer { struct B { int b; ~B(); }; };
temptale<class T> struct D { void kill(typename T::B *p) { p->T::B::~B(); } };
template <class T> struct P { void kill(T *p) { p->T::~T(); } };
void g(Outer::B *b) { P<Outer::B> q; q.kill(b); }
