// errors: 0384@4 0384@5
// A name followed by "<" selected from an object of no class type (here an int, as a declaration
// without a type gives) names no member and no class template.
g;
r = g.twice <
