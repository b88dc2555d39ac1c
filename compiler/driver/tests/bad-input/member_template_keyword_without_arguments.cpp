// errors: 0406@7 0406@8 0384@10 0380@10 0019@10 0406@10 0425@10
// `template` before a member name after `.` or `->` must start a template-id; a `>` or `,`
// after the name makes it no template template argument, since a member name carries no
// qualification: the missing `<` is reported and the name read as a plain member's.
template <class T> struct Box {};
template <template <class> class H> struct Holder {};
template <class T> int first(T t) { return t.template value > 1; }
template <class T> int second(T *t) { return (t->template count, 0); }
template <class T> Holder<Box<T>::template Inner> *kept();
template <class> f(p->template o>
