/*
 * Answers the port diagnosis's questions about a Linux system by reading plain files under a
 * chosen root: proc status and descriptor links, the passwd and group databases, lock folders,
 * sysfs USB trees and udev rule files. Every query takes a system path and adds m_root only when
 * opening a file; resolved paths have the root stripped again, so callers only ever see system
 * paths. Nothing is cached, so each call rereads its files and repeated calls repeat the reads.
 * holders merges lock files and descriptor links and drops repeated pids, and adaptersTakenFromTty
 * filters sysfs adapters through brlttyClaims.
 */
#include "systemfacts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where QSerialPort and the UUCP tools put their lock files, "LCK.." and the device's name below
// /dev with "/" as "_". Several may exist; a lock in any of them keeps others out.
const QStringList LockFolders{"/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
                              "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};

// The adapter brltty claims best known for it (CH340 serial adapters); its udev rules, when
// installed, name the others.
const QStringList BuiltInBrlttyClaims{"1a86:7523"};
const QStringList BrlttyRuleFolders{"/lib/udev/rules.d", "/usr/lib/udev/rules.d",
                                    "/etc/udev/rules.d"};

// Example: "/dev/ttyUSB0" gives "LCK..ttyUSB0" and "/dev/serial/by-id/x" gives
// "LCK..serial_by-id_x"; a path outside /dev keeps its leading slash, which becomes "_", so
// "/tmp/x" gives "LCK.._tmp_x".
QString lockName(const QString &devicePath)
{
    QString name = devicePath.startsWith(QLatin1String("/dev/")) ? devicePath.mid(5) : devicePath;
    return QStringLiteral("LCK..") + name.replace(u'/', u'_');
}

// Splits on any run of whitespace and keeps only words that parse as unsigned integers, dropping
// the rest without notice: "1000\t1000 x 27" gives [1000, 1000, 27].
QList<uint> numbers(const QString &text)
{
    QList<uint> result;
    for (const QString &word :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint value = word.toUInt(&ok);
        if (ok)
            result.append(value);
    }
    return result;
}

// Brings a hex id to at least four lower-case digits so sysfs values and udev patterns compare
// equal: " 1A86\n" and "1a86" both give "1a86", and "b" gives "000b". Text that is not hex gives
// an empty string, which callers take as no id.
QString hexId(const QString &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    return ok ? QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')) : QString();
}

// readlink neither follows the link further nor adds a terminator, so the returned byte count
// builds the string; a failure (not a link, gone, unreadable) and an empty target both give an
// empty string.
QString linkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return size > 0 ? QFile::decodeName(QByteArray(buffer, size)) : QString();
}

} // namespace

// Walks the owner, group and other triplets from bit 6 down: 0660 gives "rw-rw----" and 0755 gives
// "rwxr-xr-x". Bits above 0777 are not shown.
QString permissionText(uint mode)
{
    QString text;
    for (int shift = 6; shift >= 0; shift -= 3) {
        text += (mode >> shift) & 4 ? u'r' : u'-';
        text += (mode >> shift) & 2 ? u'w' : u'-';
        text += (mode >> shift) & 1 ? u'x' : u'-';
    }
    return text;
}

// Normalises the root so inRoot can simply concatenate: "/" and "//" become empty, and
// "/tmp/fake/" becomes "/tmp/fake".
SystemFacts::SystemFacts(const QString &root)
{
    const QString clean = QDir::cleanPath(root);
    m_root = clean == QLatin1String("/") ? QString() : clean;
}

// Strips the root only at a folder boundary: with root "/tmp/r", "/tmp/r/dev/x" gives "/dev/x",
// while "/tmp/rx" and any path outside the root come back whole.
QString SystemFacts::outOfRoot(const QString &path) const
{
    return m_root.isEmpty() || !path.startsWith(m_root + u'/') ? path : path.mid(m_root.size());
}

QString SystemFacts::readText(const QString &path) const
{
    // A missing or unreadable file reads as an empty string, and callers cannot tell that apart
    // from an empty file.
    QFile file(inRoot(path));
    // Files below /proc and /sys report no size; read what there is, up to a sane limit.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.read(1 << 20)) : QString();
}

bool SystemFacts::exists(const QString &path) const
{
    return QFileInfo::exists(inRoot(path));
}

// canonicalFilePath follows every link and is empty when the target does not exist; the given path
// then comes back unchanged, so lock and descriptor comparisons still have a name to match.
QString SystemFacts::resolved(const QString &path) const
{
    const QString canonical = QFileInfo(inRoot(path)).canonicalFilePath();
    return canonical.isEmpty() ? path : outOfRoot(canonical);
}

// stat follows links, so a by-id link reports the node it points to. The 07777 mask keeps
// permission, setuid, setgid and sticky bits and drops the file type.
std::optional<DeviceNode> SystemFacts::node(const QString &path) const
{
    struct stat info
    { };
    if (::stat(QFile::encodeName(inRoot(path)).constData(), &info) != 0)
        return std::nullopt;
    return DeviceNode{info.st_uid, info.st_gid, uint(info.st_mode) & 07777};
}

// The effective gid is prepended so gids[0] is the primary group, with the supplementary groups
// after it; the primary group can appear twice when Groups lists it too. A missing or short line
// leaves zero, because value(1) on a short list gives 0.
Account SystemFacts::account() const
{
    Account account;
    const QStringList lines = readText(QStringLiteral("/proc/self/status")).split(u'\n');
    for (const QString &line : lines) {
        const QString value = line.section(u':', 1);
        // Uid and Gid list real, effective, saved and file-system ids; access goes by the
        // effective one.
        if (line.startsWith(QLatin1String("Pid:")))
            account.pid = value.trimmed().toInt();
        else if (line.startsWith(QLatin1String("Uid:")))
            account.uid = numbers(value).value(1);
        else if (line.startsWith(QLatin1String("Gid:")))
            account.gids.prepend(numbers(value).value(1));
        else if (line.startsWith(QLatin1String("Groups:")))
            account.gids += numbers(value);
    }
    account.name = userName(account.uid);
    return account;
}

// A field of the passwd line whose field `keyField` is `key`.
QString SystemFacts::passwdField(const QString &key, int keyField, int field) const
{
    for (const QString &line : readText(QStringLiteral("/etc/passwd")).split(u'\n')) {
        const QStringList fields = line.split(u':');
        // Blank and short lines are skipped, which also keeps the field indexes the callers use
        // (0, 2 and 3) in range; the first matching line wins.
        if (fields.size() >= 4 && fields[keyField] == key)
            return fields[field];
    }
    return {};
}

// An account absent from passwd still gets a printable name, such as "uid 1000".
QString SystemFacts::userName(uint uid) const
{
    const QString name = passwdField(QString::number(uid), 2, 0);
    return name.isEmpty() ? QStringLiteral("uid %1").arg(uid) : name;
}

// Compares the third field as exact text, so gid 20 does not match a line for 200; the first
// matching line is returned, or an empty string when there is none.
QString SystemFacts::groupLine(uint gid) const
{
    for (const QString &line : readText(QStringLiteral("/etc/group")).split(u'\n')) {
        if (line.section(u':', 2, 2) == QString::number(gid))
            return line;
    }
    return {};
}

QString SystemFacts::groupName(uint gid) const
{
    const QString name = groupLine(gid).section(u':', 0, 0);
    return name.isEmpty() ? QStringLiteral("gid %1").arg(gid) : name;
}

bool SystemFacts::groupExists(const QString &name) const
{
    for (const QString &line : readText(QStringLiteral("/etc/group")).split(u'\n')) {
        if (line.section(u':', 0, 0) == name)
            return true;
    }
    return false;
}

// Membership has two routes: the account's primary gid in passwd field 3, or the comma-separated
// member list in field 3 of the group line. An unknown gid gives an empty line and so no real
// member names.
bool SystemFacts::listedInGroup(const QString &account, uint gid) const
{
    if (passwdField(account, 0, 3) == QString::number(gid))
        return true;
    const QStringList members = groupLine(gid).section(u':', 3).trimmed().split(u',');
    return members.contains(account);
}

// A process counts as alive while its /proc folder exists; pid 0 or a negative pid, such as an
// unparsable lock file gives, is never alive.
bool SystemFacts::isAlive(int pid) const
{
    return pid > 0 && exists(QStringLiteral("/proc/%1").arg(pid));
}

QString SystemFacts::processName(int pid) const
{
    // The command line keeps the whole program name; comm cuts it at 15 characters.
    const QString commandLine = readText(QStringLiteral("/proc/%1/cmdline").arg(pid));
    // cmdline separates arguments with NUL bytes; the first is the program as it was started,
    // possibly with a path, which fileName strips: "/usr/bin/brltty" gives "brltty". An empty
    // cmdline falls back to comm.
    const QString command = commandLine.section(u'\0', 0, 0);
    if (!command.isEmpty())
        return QFileInfo(command).fileName();
    return readText(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed();
}

// Non-numeric entries of /proc such as "self" convert to 0 and are skipped. Matching is exact on
// processName's result, and this process is included when its name matches.
QList<int> SystemFacts::processesNamed(const QString &name) const
{
    QList<int> pids;
    for (const QString &entry : QDir(inRoot(QStringLiteral("/proc"))).entryList(QDir::Dirs)) {
        const int pid = entry.toInt();
        if (pid > 0 && processName(pid) == name)
            pids.append(pid);
    }
    return pids;
}

// Runs two passes, lock files first, so a process named by both keeps its lock-file entry. Both
// the given path and its resolved form are tried, since a lock or descriptor may name either a
// link or the node itself.
QList<Holder> SystemFacts::holders(const QString &path) const
{
    const int self = account().pid;
    const QString device = resolved(path);
    QList<Holder> found;
    // Drops this process, dead pids and pids already found, so each holder appears once.
    const auto add = [&](int pid, const QString &lockFile) {
        if (pid == self || !isAlive(pid))
            return;
        for (const Holder &holder : found) {
            if (holder.pid == pid)
                return;
        }
        found.append({pid, processName(pid), lockFile});
    };

    for (const QString &folder : LockFolders) {
        // Example: "/dev/serial/by-id/x" resolving to "/dev/ttyUSB0" tries "LCK..serial_by-id_x"
        // and "LCK..ttyUSB0" in each folder; when the path is already resolved, the same file is
        // read twice and add drops the repeat.
        for (const QString &name : {lockName(path), lockName(device)}) {
            const QString lockFile = folder + u'/' + name;
            // Qt and the UUCP tools write the process id first, as text.
            const QString text = readText(lockFile);
            // Only the first line is used; text that does not parse as a number becomes 0, which
            // isAlive rejects.
            if (!text.isEmpty())
                add(text.section(u'\n', 0, 0).trimmed().toInt(), lockFile);
        }
    }

    const QString proc = inRoot(QStringLiteral("/proc"));
    // Lists the fd folder of every numeric /proc entry; a folder that cannot be listed gives no
    // entries and is passed over without notice.
    for (const QString &entry : QDir(proc).entryList(QDir::Dirs)) {
        const int pid = entry.toInt();
        if (pid <= 0 || pid == self)
            continue;
        const QDir fds(proc + u'/' + entry + QStringLiteral("/fd"));
        // System widens the listing to entries QDir would otherwise filter out, such as broken
        // links and special files; each entry is one descriptor number.
        const auto entries = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
        for (const QString &fd : fds.entryList(entries)) {
            const QString target = linkTarget(fds.filePath(fd));
            // The raw link text is compared with both names, and one matching descriptor is enough
            // for a process.
            if (target == device || target == path) {
                add(pid, QString());
                break;
            }
        }
    }
    return found;
}

// A folder counts as a USB device only when both idVendor and idProduct read as hex; folders
// without them give nullopt. The product name may be empty.
std::optional<UsbAdapter> SystemFacts::adapterIn(const QString &folder) const
{
    const QString vendor = hexId(readText(folder + QStringLiteral("/idVendor")));
    const QString product = hexId(readText(folder + QStringLiteral("/idProduct")));
    if (vendor.isEmpty() || product.isEmpty())
        return std::nullopt;
    return UsbAdapter{vendor, product, readText(folder + QStringLiteral("/product")).trimmed()};
}

// Starts from the tty's device link resolved into /sys/devices and climbs toward the root until
// some folder carries USB ids. When the link does not resolve, resolved returns the /sys/class
// path, which fails the prefix test at once and gives nullopt.
std::optional<UsbAdapter> SystemFacts::usbAdapterOf(const QString &path) const
{
    const QString name = QFileInfo(resolved(path)).fileName();
    QString folder = resolved(QStringLiteral("/sys/class/tty/%1/device").arg(name));
    // From the serial device up to the USB device that carries the ids.
    while (folder.startsWith(QLatin1String("/sys/devices/"))) {
        if (const std::optional<UsbAdapter> adapter = adapterIn(folder))
            return adapter;
        // path() drops the last component; the climb ends once the folder is "/sys/devices" or
        // higher, since those lack the "/sys/devices/" prefix.
        folder = QFileInfo(folder).path();
    }
    return std::nullopt;
}

QList<UsbAdapter> SystemFacts::adaptersTakenFromTty() const
{
    const QSet<QString> claims = brlttyClaims();
    QList<UsbAdapter> taken;
    const QDir devices(inRoot(QStringLiteral("/sys/bus/usb/devices")));
    // Entries of /sys/bus/usb/devices are links; resolving each gives the real folder used both
    // for the ids and for the subtree search. Entries without ids are skipped.
    for (const QString &entry : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = resolved(QStringLiteral("/sys/bus/usb/devices/") + entry);
        const std::optional<UsbAdapter> adapter = adapterIn(folder);
        if (!adapter || !claims.contains(adapter->vendorId + u':' + adapter->productId))
            continue;
        // Links lead all over /sys; the adapter's own tree is enough.
        bool hasTty = false;
        QDirIterator it(inRoot(folder), QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        // Any folder below the device whose name starts with "tty" counts as a serial device, and
        // the search stops at the first one found.
        while (!hasTty && it.hasNext())
            hasTty = it.next().section(u'/', -1).startsWith(QLatin1String("tty"));
        if (!hasTty)
            taken.append(*adapter);
    }
    return taken;
}

// Returns system paths without the root, so readText can add it; a file name present in several
// folders is listed once per folder.
QStringList SystemFacts::brlttyRules() const
{
    QStringList files;
    for (const QString &folder : BrlttyRuleFolders) {
        const QDir rules(inRoot(folder));
        for (const QString &name : rules.entryList({QStringLiteral("*brltty*.rules")}, QDir::Files))
            files.append(folder + u'/' + name);
    }
    return files;
}

bool SystemFacts::brlttyPresent() const
{
    // Checking rule files first saves reading every process's cmdline when a rule is installed.
    return !brlttyRules().isEmpty() || !processesNamed(QStringLiteral("brltty")).isEmpty();
}

// Builds "vvvv:pppp" keys in the same form adaptersTakenFromTty builds from sysfs; hexId pads the
// short PRODUCT form, so "b/2" becomes "000b:0002".
QSet<QString> SystemFacts::brlttyClaims() const
{
    QSet<QString> claims(BuiltInBrlttyClaims.cbegin(), BuiltInBrlttyClaims.cend());
    // ENV{PRODUCT}=="1a86/7523/*" (hex without leading zeros), or idVendor and idProduct.
    static const QRegularExpression product(
        QStringLiteral(R"re(ENV\{PRODUCT\}=="([0-9a-fA-F]{1,4})/([0-9a-fA-F]{1,4})/)re"));
    // The attribute form needs both ids on one line with the vendor first, since "." does not
    // cross a newline; both patterns are compiled once, and every match in every rule file is
    // added.
    static const QRegularExpression attributes(
        QStringLiteral(R"re(idVendor\}=="([0-9a-fA-F]{4})".*idProduct\}=="([0-9a-fA-F]{4})")re"));
    for (const QString &file : brlttyRules()) {
        const QString text = readText(file);
        for (const QRegularExpression *pattern : {&product, &attributes}) {
            for (auto it = pattern->globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                claims.insert(hexId(match.captured(1)) + u':' + hexId(match.captured(2)));
            }
        }
    }
    return claims;
}
