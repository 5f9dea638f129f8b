// Returns the constant 2 and needs no header or other code.
int down() { return 2; }
