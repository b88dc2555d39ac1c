// errors: 1030@5 0405@5
// A definition of only paste operators: each pair reports its missing operand until the error
// limit ends the compilation inside the definition, whose macro used to be left behind.

#define P ##################################################
