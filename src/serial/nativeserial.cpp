/*
 * Does native terminal work for the serial control: parity marking, resetting a terminal to raw
 * 8N1, spotting pseudo-terminals and reading the driver's output queue. Unix builds use termios,
 * ioctl and stat; every other build has stubs that report false or 0.
 */
#include "nativeserial.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QFile>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

bool enableParityMarking(qintptr handle)
{
    termios tio{};
    if (::tcgetattr(int(handle), &tio) != 0)
        return false;
    // INPCK turns on input parity checking and PARMRK marks bad bytes; clearing IGNPAR keeps them
    // from being dropped, and clearing ISTRIP keeps 0xFF from being cut to 7 bits, which the
    // doubling needs.
    tio.c_iflag |= PARMRK | INPCK;
    tio.c_iflag &= ~tcflag_t(IGNPAR | ISTRIP);
    return ::tcsetattr(int(handle), TCSANOW, &tio) == 0;
}

bool resetLineSettings(const QString &path)
{
    // O_NONBLOCK keeps open() from waiting on modem lines; O_NOCTTY keeps the terminal from
    // becoming this process's controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios tio{};
    bool done = false;
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~tcflag_t(CSTOPB | PARENB | CSIZE);
        // CLOCAL ignores the modem control lines and CREAD enables the receiver.
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        done = ::tcsetattr(fd, TCSANOW, &tio) == 0;
    }
    ::close(fd);
    return done;
}

bool isPseudoTerminal(const QString &path)
{
    struct stat info
    { };
    // A path that cannot be stat'ed or is no character device is never a pseudo-terminal.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    // Linux numbers the terminal sides of Unix98 pseudo-terminals with majors 136 to 143.
    const unsigned int major = major(info.st_rdev);
    return major >= 136 && major <= 143;
}

int driverOutputQueue(qintptr handle)
{
    int queued = 0;
    // A failing ioctl reads as an empty queue.
    return ::ioctl(int(handle), TIOCOUTQ, &queued) == 0 ? queued : 0;
}
#else
int driverOutputQueue(qintptr)
{
    return 0;
}

bool isPseudoTerminal(const QString &)
{
    return false;
}

bool enableParityMarking(qintptr)
{
    return false;
}

bool resetLineSettings(const QString &)
{
    return false;
}
#endif
