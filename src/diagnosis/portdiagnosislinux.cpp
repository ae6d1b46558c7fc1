// The port diagnosis on Linux.

#include "portdiagnosis.h"

#include "systemfacts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

// The diagnosis speaks to the user for the link, in the link's words: its sentences are
// translated under the link's context.
class LinkText
{
    // Gives tr() the context "Link", so these sentences share translations with the link's own
    // texts.
    Q_DECLARE_TR_FUNCTIONS(Link)
};

namespace {

// The first name is the main program: a holder by that name is reported as another copy of this
// program, the second as a tool to wait for.
const QStringList OwnPrograms{"veltra-setcalibdate", "veltra-calib"};
const QString ModemManager = QStringLiteral("ModemManager");

// "Com port 3 (/dev/ttyUSB0)"; "com port ..." inside a sentence.
QString portName(const OpenAttempt &attempt, bool startsSentence = true)
{
    const QString text =
        startsSentence ? LinkText::tr("Com port %1 (%2)") : LinkText::tr("com port %1 (%2)");
    return text.arg(attempt.portNo).arg(attempt.path);
}

// QMap iterates by ascending port number, so {1: /dev/ttyS0, 3: /dev/ttyUSB0} reads "Serial ports
// present now: com port 1 (/dev/ttyS0), com port 3 (/dev/ttyUSB0)."
QString presentPortsSentence(const QMap<int, QString> &ports)
{
    if (ports.isEmpty())
        return LinkText::tr("No serial port is present now.");
    QStringList entries;
    for (auto it = ports.cbegin(); it != ports.cend(); ++it)
        entries.append(LinkText::tr("com port %1 (%2)").arg(it.key()).arg(it.value()));
    return LinkText::tr("Serial ports present now: ") + entries.join(QStringLiteral(", ")) + u'.';
}

// strerrorname_np is a glibc function giving the symbolic name such as "EACCES", or null for an
// unknown number, which then falls back to "errno N".
QString errorName(int error)
{
    const char *name = ::strerrorname_np(error);
    return name ? QString::fromLatin1(name) : QStringLiteral("errno %1").arg(error);
}

// Holds references only; diagnose() builds it and runs it while the facts and the attempt are
// alive.
class Diagnosis
{
public:
    Diagnosis(const SystemFacts &facts, const OpenAttempt &attempt)
        : m_facts(facts),
          m_attempt(attempt)
    { }

    PortDiagnosis run() const;

private:
    PortDiagnosis absent() const;
    PortDiagnosis brltty(const UsbAdapter &adapter) const;
    PortDiagnosis noPermission() const;
    PortDiagnosis busy(const QList<Holder> &holders) const;
    PortDiagnosis modemManager(int pid, bool certain) const;
    PortDiagnosis other() const;
    QString ownershipSentence(const DeviceNode &node, const Account &account) const;

    const SystemFacts &m_facts;
    const OpenAttempt &m_attempt;
};

// The order decides overlapping cases: a missing device wins over any errno, permission over busy,
// and holders are looked up only once the device exists and is not refused. A found holder makes
// the port busy even when the open reported 0 or another error; with error 0, no error text and no
// holder the result is problem None with no sentences.
PortDiagnosis Diagnosis::run() const
{
    const int error = m_attempt.error;
    if (m_attempt.path.isEmpty() || !m_facts.exists(m_attempt.path) || error == ENOENT) {
        const QList<UsbAdapter> taken = m_facts.adaptersTakenFromTty();
        // brltty is named only when a device was expected, an adapter was taken from its tty and
        // brltty is installed; the first such adapter is reported.
        if (!m_attempt.path.isEmpty() && !taken.isEmpty() && m_facts.brlttyPresent())
            return brltty(taken.first());
        return absent();
    }
    if (error == EACCES || error == EPERM)
        return noPermission();
    const QList<Holder> holders = m_facts.holders(m_attempt.path);
    if (error == EBUSY || !holders.isEmpty())
        return busy(holders);
    if (error == 0 && m_attempt.errorText.isEmpty())
        return {};
    return other();
}

PortDiagnosis Diagnosis::absent() const
{
    const QString &path = m_attempt.path;
    const int portNo = m_attempt.portNo;
    QString cause;
    // The cause depends on the kind of path: none mapped, a by-id link to a USB adapter, a
    // Bluetooth rfcomm node, or any other device; the present ports always follow as the second
    // sentence.
    if (path.isEmpty()) {
        cause =
            LinkText::tr("Com port %1 names no device: choose a port that is present.").arg(portNo);
    } else if (path.startsWith(QLatin1String("/dev/serial/by-id/"))) {
        cause = LinkText::tr("The adapter %1 of com port %2 is not plugged in: plug it in or "
                             "choose a port that is present.")
                    .arg(QFileInfo(path).fileName())
                    .arg(portNo);
    } else if (path.startsWith(QLatin1String("/dev/rfcomm"))) {
        // The port index is what follows /dev/rfcomm: /dev/rfcomm0 gives "sudo rfcomm bind 0".
        cause = LinkText::tr("The Bluetooth port %1 of com port %2 is not bound: pair the "
                             "instrument and bind it (sudo rfcomm bind %3 followed by the "
                             "instrument's Bluetooth address).")
                    .arg(path)
                    .arg(portNo)
                    .arg(path.mid(QStringLiteral("/dev/rfcomm").size()));
    } else {
        cause = portName(m_attempt)
            + LinkText::tr(" does not exist: the adapter seems unplugged; plug it in or choose "
                           "a port that is present.");
    }
    return {PortProblem::Absent, {cause, presentPortsSentence(m_attempt.presentPorts)}};
}

PortDiagnosis Diagnosis::brltty(const UsbAdapter &adapter) const
{
    // The product name is added in parentheses only when known; without one only the vendor and
    // product IDs appear.
    const QString name =
        adapter.product.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(adapter.product);
    return {PortProblem::Brltty,
            {LinkText::tr("brltty, the service for braille displays, took the USB adapter "
                          "%1:%2%3 as soon as it was plugged in, so %4 has gone: if no braille "
                          "display is used here, remove the brltty package (sudo apt remove "
                          "brltty) and plug the adapter in again.")
                 .arg(adapter.vendorId, adapter.productId, name, portName(m_attempt, false)),
             LinkText::tr("To keep brltty, stop it from taking serial adapters instead: "
                          "sudo systemctl mask brltty-udev.service, then plug the adapter in "
                          "again.")}};
}

QString Diagnosis::ownershipSentence(const DeviceNode &node, const Account &account) const
{
    // Several gids can give the same name, so groups are listed once each by name, in the
    // account's order.
    QStringList groups;
    for (const uint gid : account.gids) {
        if (!groups.contains(m_facts.groupName(gid)))
            groups.append(m_facts.groupName(gid));
    }
    // The mode is printed as at least four octal digits, such as 0660, beside
    // permissionText(node.mode).
    return LinkText::tr("The device %1 belongs to owner %2 and group %3 with mode %4 (%5); "
                        "this program runs as account %6 (uid %7) with the groups %8.")
        .arg(m_facts.resolved(m_attempt.path), m_facts.userName(node.uid),
             m_facts.groupName(node.gid),
             QStringLiteral("%1").arg(node.mode, 4, 8, QLatin1Char('0')), permissionText(node.mode),
             account.name, QString::number(account.uid), groups.join(QStringLiteral(", ")));
}

PortDiagnosis Diagnosis::noPermission() const
{
    const Account account = m_facts.account();
    const std::optional<DeviceNode> node = m_facts.node(m_attempt.path);
    // Without a node to inspect there is nothing to say about ownership, so the general failure
    // text is used.
    if (!node)
        return other();
    const QString group = m_facts.groupName(node->gid);
    // Both group bits, read and write, must be set: 060 in octal.
    const bool groupMayOpen = (node->mode & 060) == 060;
    QStringList sentences;
    // Listed in the group database but missing from this process's groups means the membership
    // came after login.
    if (groupMayOpen && !account.gids.contains(node->gid)
        && m_facts.listedInGroup(account.name, node->gid)) {
        sentences.append(portName(m_attempt)
                         + LinkText::tr(" may not be opened yet: account %1 is in group %2, but "
                                        "this program runs without it; log out and in again (or "
                                        "reboot) for the group to take effect.")
                               .arg(account.name, group));
    } else if (groupMayOpen && !account.gids.contains(node->gid)) {
        sentences.append(portName(m_attempt)
                         + LinkText::tr(" may not be opened by account %1: join group %2 (sudo "
                                        "usermod -aG %2 %1), then log out and in again.")
                               .arg(account.name, group));
        sentences.append(LinkText::tr("Serial ports belong to group dialout on Debian and "
                                      "Ubuntu and to group uucp on Arch."));
    } else {
        // Reached when the group bits deny access or the process already has the group; the advice
        // is a udev rule, naming uucp only where dialout is missing and uucp exists.
        const QString serialGroup = !m_facts.groupExists(QStringLiteral("dialout"))
                && m_facts.groupExists(QStringLiteral("uucp"))
            ? QStringLiteral("uucp")
            : QStringLiteral("dialout");
        sentences.append(portName(m_attempt)
                         + LinkText::tr(" may not be opened by account %1, and its group gives "
                                        "no access either: ask the administrator for a udev "
                                        "rule that gives it group %2 and mode 0660.")
                               .arg(account.name, serialGroup));
    }
    sentences.append(ownershipSentence(*node, account));
    return {PortProblem::NoPermission, sentences};
}

PortDiagnosis Diagnosis::busy(const QList<Holder> &holders) const
{
    // EBUSY with no process found: a running ModemManager is the likely cause, reported as
    // uncertain; otherwise only the fuser hint remains.
    if (holders.isEmpty()) {
        const QList<int> modemManagers = m_facts.processesNamed(ModemManager);
        if (!modemManagers.isEmpty())
            return modemManager(modemManagers.first(), false);
        return {PortProblem::Busy,
                {portName(m_attempt)
                     + LinkText::tr(" is in use by another program: close it or choose another "
                                    "port."),
                 LinkText::tr("That program could not be named, it may run under another "
                              "account: sudo fuser -v %1 names it.")
                     .arg(m_attempt.path)}};
    }
    // Only the first holder is reported.
    const Holder &holder = holders.first();
    if (holder.name == ModemManager)
        return modemManager(holder.pid, true);
    QString cause;
    if (holder.name == OwnPrograms.first())
        cause = LinkText::tr(" is in use by another copy of this program (%1, process %2): "
                             "close it or choose another port.");
    else if (OwnPrograms.contains(holder.name))
        cause = LinkText::tr(" is in use by %1 (process %2): wait for it to finish or stop it.");
    else
        cause = LinkText::tr(" is in use by %1 (process %2): close that program or choose "
                             "another port.");
    // A lock file found for the holder is named; otherwise the holder was found with the device
    // open.
    const QString how = holder.lockFile.isEmpty()
        ? LinkText::tr("Process %1 has the device open.").arg(holder.pid)
        : LinkText::tr("Process %1 holds the lock file %2.").arg(holder.pid).arg(holder.lockFile);
    return {PortProblem::Busy, {portName(m_attempt) + cause.arg(holder.name).arg(holder.pid), how}};
}

PortDiagnosis Diagnosis::modemManager(int pid, bool certain) const
{
    const QString holder = certain ? LinkText::tr(" is held by ModemManager (process %1)")
                                   : LinkText::tr(" is in use, most likely by ModemManager "
                                                  "(process %1)");
    QStringList sentences{
        portName(m_attempt) + holder.arg(pid)
        + LinkText::tr(", which probes serial adapters for modems: tell it to leave this "
                       "adapter alone with a udev rule, then plug the adapter in again.")};
    // With the USB adapter known, the rule is given ready to paste with its vendor and product
    // IDs; otherwise it is only described.
    if (const std::optional<UsbAdapter> adapter = m_facts.usbAdapterOf(m_attempt.path)) {
        sentences.append(LinkText::tr("The rule, as one line in "
                                      "/etc/udev/rules.d/99-veltra-modemmanager.rules: "
                                      "ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\", "
                                      "ENV{ID_MM_DEVICE_IGNORE}=\"1\"")
                             .arg(adapter->vendorId, adapter->productId));
        sentences.append(LinkText::tr("Load it with sudo udevadm control --reload-rules."));
    } else {
        sentences.append(LinkText::tr("The rule sets ENV{ID_MM_DEVICE_IGNORE}=\"1\" for the "
                                      "adapter; without a modem, sudo systemctl disable --now "
                                      "ModemManager stops it altogether."));
    }
    return {PortProblem::Busy, sentences};
}

PortDiagnosis Diagnosis::other() const
{
    const int error = m_attempt.error;
    // An errno is shown both as the system's message and its symbolic name; with errno 0 the
    // serial port's own text is the only clue.
    const QString reported = error != 0
        ? LinkText::tr("the system reports \"%1\" (%2)")
              .arg(QString::fromLocal8Bit(::strerror(error)), errorName(error))
        : LinkText::tr("the serial port reports \"%1\"").arg(m_attempt.errorText);
    return {PortProblem::Other,
            {portName(m_attempt) + LinkText::tr(" cannot be opened: ") + reported
                 + LinkText::tr("; check the adapter and its driver, or choose another port."),
             LinkText::tr("Line settings asked for: %1 (baud rate, parity, data bits, stop "
                          "bits).")
                 .arg(m_attempt.settings)}};
}

// Picks one permission class, as Unix does: owner bits when the uid matches, else group bits when
// any of the process's gids matches, else the rest; root always passes. Read and write are both
// needed: mode 0660 shifted by 3 gives 066 for a group member, whose low bits 6 pass, while for
// others the low bits are 0.
bool mayOpen(const DeviceNode &node, const Account &account)
{
    if (account.uid == 0)
        return true;
    const uint bits = node.uid == account.uid ? node.mode >> 6
        : account.gids.contains(node.gid)     ? node.mode >> 3
                                              : node.mode;
    return (bits & 6) == 6;
}

} // namespace

PortDiagnoser::PortDiagnoser(QString root) : m_root(std::move(root))
{ }

// Each call builds fresh SystemFacts on the root, so the diagnosis reflects the system as it is
// now.
PortDiagnosis PortDiagnoser::diagnose(const OpenAttempt &attempt) const
{
    const SystemFacts facts(m_root);
    return Diagnosis(facts, attempt).run();
}

// Checks in the same order as diagnose() but without an attempt: absence, the mode bits for this
// account, then holders; brltty is not considered.
QString PortDiagnoser::condition(const QString &path) const
{
    const SystemFacts facts(m_root);
    const std::optional<DeviceNode> node = facts.node(path);
    if (!node)
        return LinkText::tr("Absent: the device is not there.");
    const Account account = facts.account();
    if (!mayOpen(*node, account))
        return LinkText::tr("Not accessible: account %1 may not open it (owner %2, group %3, "
                            "mode %4).")
            .arg(account.name, facts.userName(node->uid), facts.groupName(node->gid),
                 permissionText(node->mode));
    const QList<Holder> holders = facts.holders(path);
    if (!holders.isEmpty())
        return LinkText::tr("Busy: in use by %1 (process %2).")
            .arg(holders.first().name)
            .arg(holders.first().pid);
    return {};
}

int PortDiagnoser::openError(const QString &path)
{
    // O_NONBLOCK keeps the open from waiting for carrier, O_NOCTTY keeps the device from becoming
    // the controlling terminal, and O_CLOEXEC keeps it out of child processes.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // errno is read straight after the failed open, before any other call can change it.
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}
