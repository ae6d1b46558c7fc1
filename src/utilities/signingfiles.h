#pragma once
// The lab's certificate (PEM, optionally followed by the certificates of its chain) and its
// private key (PEM, unencrypted, readable by its owner only), as section [Certificate] of the
// settings file names them. Neither set: certificates are unsigned.

#include <QString>

struct SigningFiles
{
    QString certificate;
    QString key;

    bool isSet() const { return !certificate.isEmpty() || !key.isEmpty(); }
};
