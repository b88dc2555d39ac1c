// errors: 0384@6 0425@7
// A name followed by "<" after "." on an object whose declaration was refused (no type): the
// object has no class, and the search for a class template of that name outside it used to ask
// a null class for its name.

g;
int r = g.twice <
