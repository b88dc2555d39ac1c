// errors: 0199@8 0199@9
// `static` repeated on the definition of a member outside its class is refused; the definition
// goes on as the static member its parameters were read for, without the object parameter.
struct C {
    static int f(long);
    int g(long);
};
static int C::f(long v) { return int(v); }
static int C::g(long v) { return int(v); }
