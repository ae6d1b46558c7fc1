#pragma once
// A part of a window (a control, a menu, an action, a timer) found by its object name: the
// program's windows name each part after its member. A part that is not there ends the test
// run with its name, as no check could go on without it.

#include <QObject>
#include <QString>

template<class Part> Part *part(const QObject &window, const char *name)
{
    auto *found = window.findChild<Part *>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no %s named %s", window.metaObject()->className(),
               Part::staticMetaObject.className(), name);
    return found;
}
