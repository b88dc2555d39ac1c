// errors: 0276@9 0276@12 0768@13
// A function template named alone as an operand of an operator on a class object has no type
// to choose by: it is reported, not left without a type for the code generator.
template <class T> int pointee() { return 0; }
struct Pair {
    int a, b;
};
int f(Pair pr) {
    (pointee & pr) = 4;
    return 0;
}
int g(Pair pr) { return pointee == pr; }
int h(Pair pr) { return pr + pointee; }
