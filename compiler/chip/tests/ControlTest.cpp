// The chip operations of one family (cases follow).
