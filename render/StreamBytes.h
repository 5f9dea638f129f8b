#pragma once
// Byte routines of the bricks scheme format, on an in-memory buffer.

#include <QByteArray>

// Reverses the bytes at positions first to last (inclusive) in place. A range
// with last < first is left unchanged; the range must lie inside stream.
void ReverseStreamBytes(qsizetype first, qsizetype last, QByteArray& stream);

// The byte at first + k - 1 (k from 1) gets k added when k is odd and k
// subtracted when k is even (mod 256) if addOnOdd, the other way round if not.
// The call with false undoes the call with true. last < first: unchanged.
void ScrambleStreamBytes(bool addOnOdd, qsizetype first, qsizetype last, QByteArray& stream);
