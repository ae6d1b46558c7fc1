/*
 * Chooses the settings folder and file. The program folder is used when it is writable and not an
 * installed copy, otherwise the per-user configuration folder, into which the files shipped beside
 * the program are copied when missing. Folders come back in native separators ending in a
 * separator, so callers append a file name directly.
 */
#include "programpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

const QString ApplicationId = QStringLiteral(VELTRA_APP_ID);
const QString InstallBinFolder = QStringLiteral(VELTRA_INSTALL_BINDIR);

namespace {

// cleanPath drops a trailing slash, so "a/b/" and "a/b" both give "a/b" plus one separator; "/"
// already ends in one and gets no second.
QString withSeparator(const QString &folder)
{
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(folder));
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

// canonicalFilePath is empty for a folder that does not exist, so such folders compare by their
// cleaned text.
QString resolvedFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

bool isInstalledCopy(const QString &programFolder, const QString &installBinFolder)
{
    const QString desktopEntry = QStringLiteral(VELTRA_INSTALL_MARKER);
    // The marker path is taken relative to the program folder, so it is found for an install under
    // any prefix.
    return resolvedFolder(programFolder) == resolvedFolder(installBinFolder)
        || QFileInfo(QDir(programFolder).filePath(desktopEntry)).isFile();
}

} // namespace

QString settingsFolderFor(const QString &programFolder, const QString &installBinFolder)
{
    const QFileInfo info(programFolder);
    if (!programFolder.isEmpty() && info.isDir() && info.isWritable()
        && !isInstalledCopy(programFolder, installBinFolder))
        return withSeparator(programFolder);
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Made here so the first write into the per-user folder finds its folder.
    QDir().mkpath(configFolder);
    return withSeparator(configFolder);
}

QString settingsFileFor(const QString &programFolder)
{
    const QString folder = settingsFolderFor(programFolder);
    // A copy installed where the user cannot write may come with its settings and password
    // files: the per-user files start from them instead of from the defaults (no password).
    for (const QString &name : {SettingsFileName, PasswordFileName}) {
        const QString shipped = withSeparator(programFolder) + name;
        const QString own = folder + name;
        // own equals shipped when both folders are one, and an existing own file is never
        // replaced, so each file is copied at most once.
        if (own != shipped && !QFileInfo::exists(own) && QFileInfo(shipped).isFile())
            QFile::copy(shipped, own);
    }
    return folder + SettingsFileName;
}

QString passwordFileBeside(const QString &settingsFile)
{
    const QFileInfo file(settingsFile);
    // absolutePath makes a relative settings path absolute against the current directory.
    return QDir::toNativeSeparators(file.absolutePath()) + QDir::separator() + PasswordFileName;
}
