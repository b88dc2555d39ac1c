// errors: 0426@7 0426@10
// A bit-field whose width runs on into a template head: reading the width looks ahead at
// "template", which reserves the template's parameter record in the class; the width belongs to
// the declared member, not to that record, which was made a bit-field and measured as one.

struct S {
    int x : 3 template <class T> int f(T *) { return 2; }
};
struct U {
    int : 2 template <class T> struct V {};
};
int k = sizeof(S) + sizeof(U);
