#pragma once
// The serial number in the instrument's reply to "#R": the reply without its leading and trailing
// spaces. The one rule wherever a serial number is read or compared (the identification, the
// bench's polls, the write's re-check), so that the same instrument never reads as two.

#include "settingvalue.h"

#include <QString>

inline QString serialNoOf(const QString &reply)
{
    return trimSpaces(reply);
}
