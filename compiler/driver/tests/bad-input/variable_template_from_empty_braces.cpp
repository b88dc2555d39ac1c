// errors: 0380@4 0380@5 0422@5 0145
// A variable template, which the dialect leaves off, initialised from empty braces with and
// without `=`: its type is the refused header's parameter, which has no zero value.
template <class T> T zero = {};
template <class T> T none{};
