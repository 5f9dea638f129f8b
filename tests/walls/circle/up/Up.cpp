// Returns the constant 1 and needs no header or other code.
int up() { return 1; }
