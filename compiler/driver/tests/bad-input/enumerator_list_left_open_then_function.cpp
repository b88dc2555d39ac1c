// errors: 0427@3 0637@4
// An enumerator list that the recovery leaves open, then a function that returns the enumeration.
enum E { : T;
E o() { return E(); }
