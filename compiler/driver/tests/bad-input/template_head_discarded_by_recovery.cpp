// errors: 0425@7 0225@8 0019@11
// A `;` missing before the `}` of a body: recovery discards the `}` and the template head that
// follows, up to the next `;`. The discarded head's depth used to stay open, so that the next
// template head was taken for a template template parameter's and closed the file's scope: a
// later undefined name then had no scope to go into.

int f() { return 1 }
template <class T> T g() { return 1; }
template <class T> T h() { return 1; }

int k = z;
