// Compiled as a part of one library that reaches for the header REACHED. The
// test around it expects the compiler to refuse, or, for an allowed reach, to
// compile.
#include REACHED
