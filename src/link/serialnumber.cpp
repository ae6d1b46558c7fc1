/*
 * Reduces a reply to its trimmed serial number and compares two replies by it.
 */
#include "serialnumber.h"

#include "settingvalue.h"

QString serialNumber(const QString &reply)
{
    return trimSpaces(reply);
}

bool sameSerial(const QString &a, const QString &b)
{
    return serialNumber(a) == serialNumber(b);
}
