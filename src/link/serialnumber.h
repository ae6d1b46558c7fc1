#pragma once
// The one rule for an instrument's serial number, wherever one is compared: the identification,
// the write's re-check before "WW", the bench's watch and the window's read-out.

#include <QString>

// The serial number in an answer to "#R": the instrument pads it with spaces.
QString serialNumber(const QString &reply);
bool sameSerial(const QString &a, const QString &b);
