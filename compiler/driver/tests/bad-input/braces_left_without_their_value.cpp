// errors: 0384@5 0422@5
// A stray `#` inside the braces of an initialiser: the syntax error leaves the braces without
// their value, which the initialisation of the object read through.

a { (#) }
